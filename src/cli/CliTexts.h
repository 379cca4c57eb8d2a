#pragma once

#include <QString>

#include "files/PresetFile.h"
#include "links/LinkTexts.h"

namespace korvo::cli {

// Messages korvoctl shares with the window, in both languages.
enum class CliText {
    MusicFileReadError,   // a preset file with the wrong version or damaged content
    FileReadError,        // a preset file that cannot be opened
    MusicFileWriteError,  // a preset file that cannot be written
    Locked,               // the device's panel is locked
};

QString CliTextFor(CliText id, links::TextLanguage language);
// Any text of the string table by its id.
QString TableText(int textId, links::TextLanguage language);

// The window's message for a failed preset read or write, then the file and the cause:
// "MusicFile read Error: room.qv: too short (12 bytes)". Empty for a report without a failure.
QString PresetReportText(const files::PresetReport& report, const QString& path,
                         links::TextLanguage language);

}  // namespace korvo::cli
