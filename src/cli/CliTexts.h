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

// The window's message for a failed preset read or write; empty for PresetStatus::Ok.
QString PresetStatusText(files::PresetStatus status, links::TextLanguage language);

}  // namespace korvo::cli
