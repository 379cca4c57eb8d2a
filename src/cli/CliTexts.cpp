#include "cli/CliTexts.h"

namespace korvo::cli {

QString CliTextFor(CliText id, links::TextLanguage language) {
    const bool english = language == links::TextLanguage::English;
    switch (id) {
        case CliText::MusicFileReadError:
            return english ? QStringLiteral("MusicFile read Error")
                           : QStringLiteral("音乐文件读错误");
        case CliText::FileReadError:
            return english ? QStringLiteral("File read Error") : QStringLiteral("文件读错误");
        case CliText::MusicFileWriteError:
            return english ? QStringLiteral("MusicFile Write Error")
                           : QStringLiteral("音乐文件写错误");
        case CliText::Locked:
            return english ? QStringLiteral("Locked") : QStringLiteral("已锁定");
    }
    return {};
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
