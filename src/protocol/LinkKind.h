#pragma once

namespace korvo::protocol {

// The link a frame travels on. Each kind has its own send and receive buffers and its own
// send-step rules.
enum class LinkKind : int { None = 0, Serial = 1, Usb = 2, Network = 3 };

inline constexpr int kLinkKinds = 3;  // serial, USB, network

// Buffer index 0..2 of a real link kind.
inline constexpr int LinkIndex(LinkKind kind) {
    return static_cast<int>(kind) - 1;
}

inline constexpr bool IsRealLink(LinkKind kind) {
    return kind == LinkKind::Serial || kind == LinkKind::Usb || kind == LinkKind::Network;
}

}  // namespace korvo::protocol
