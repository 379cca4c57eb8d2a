#pragma once

#include <QString>
#include <QTextStream>

#include "files/PresetFile.h"
#include "text/Language.h"

namespace korvo::cli {

// Messages korvoctl shares with the window, in both languages.
enum class CliText {
    MusicFileReadError,   // a preset file that cannot be read, or is no preset
    MusicFileWriteError,  // a preset file that cannot be written
    Locked,               // the device's panel is locked, and what to do about it
};

QString CliTextFor(CliText id, text::Language language);
// Any text of the string table by its id.
QString TableText(int textId, text::Language language);

// The failure of a command whose output could not be written (a full disk, a closed standard
// output); empty while every write and flush of out succeeded.
QString OutputFailureText(const QTextStream& out, text::Language language);

// The window's message for a failed preset read or write, then the file and the cause:
// "MusicFile read Error: room.qv: too short (12 bytes)"; every failed read has that heading.
// Empty for a report without a failure.
QString PresetReportText(const files::PresetReport& report, const QString& path,
                         text::Language language);

}  // namespace korvo::cli
