#pragma once

namespace korvo::links {

// The active link kind. The values are the device protocol's link numbers; Wi-Fi uses the
// network link.
enum class LinkKind : int { None = 0, Serial = 1, Usb = 2, Network = 3 };

}  // namespace korvo::links
