#pragma once

#include <QString>

#include "files/GpioFile.h"
#include "text/Language.h"

namespace korvo::session {

// Why a ".gpio" file could not be read, naming the file and the cause: "room.gpio: too short
// (100 bytes)", "room.gpio: pin 2: direction is 255 (allowed: 0..1)". Empty for a report
// without a failure. The GPIO page and korvoctl put it after their own heading.
QString GpioReadCause(const files::GpioFileReport& report, const QString& path,
                      text::Language language);

}  // namespace korvo::session
