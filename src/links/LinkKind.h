#pragma once

#include "protocol/LinkKind.h"

namespace korvo::links {

// The active link kind is the protocol's: 0 none, 1 serial, 2 USB, 3 network (Wi-Fi uses the
// network link).
using protocol::LinkKind;

}  // namespace korvo::links
