#include "cli/CliTexts.h"

#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::cli {

QString CliTextFor(CliText id, links::TextLanguage language) {
    int textId = 0;
    switch (id) {
        case CliText::MusicFileReadError: textId = text::kTextMusicFileReadError; break;
        case CliText::FileReadError: textId = text::kTextFileReadError; break;
        case CliText::MusicFileWriteError: textId = text::kTextMusicFileWriteError; break;
        case CliText::Locked: textId = text::kTextLocked; break;
    }
    const std::string_view text = text::Text(textId, language);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString PresetStatusText(files::PresetStatus status, links::TextLanguage language) {
    switch (status) {
        case files::PresetStatus::Ok:
            return {};
        case files::PresetStatus::OpenFailed:
            return CliTextFor(CliText::FileReadError, language);
        case files::PresetStatus::BadContent:
            return CliTextFor(CliText::MusicFileReadError, language);
        case files::PresetStatus::WriteFailed:
            return CliTextFor(CliText::MusicFileWriteError, language);
    }
    return {};
}

}  // namespace korvo::cli
