#pragma once

#include <QString>

#include "protocol/Frame.h"
#include "text/Language.h"

namespace korvo::session {

// What a command frame asks of the device, in the operator's words ("the store of program 3", "a
// setting of input 4 (bytes 40..47)"), for messages that name a refused or unconfirmed frame.
QString DescribeFrame(const protocol::FrameHead& head, text::Language language);

}  // namespace korvo::session
