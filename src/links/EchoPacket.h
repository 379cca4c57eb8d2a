#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace korvo::links {

inline constexpr int kEchoRequestSize = 44;

// RFC 1071 Internet checksum of the bytes (odd lengths padded with a zero byte).
quint16 InternetChecksum(QByteArrayView bytes);

// The 44-byte ICMP echo request: type 8, code 0, checksum, identifier, sequence, the sending
// tick (all big-endian) and 32 bytes of 'E'.
QByteArray BuildEchoRequest(quint16 identifier, quint16 sequence, quint32 tick);

// Whether a received packet is an echo reply for us. A raw socket delivers the IP header in
// front of the ICMP message; a datagram ICMP socket delivers the ICMP message alone and the
// kernel has already matched the identifier (pass no identifier then).
bool IsEchoAnswer(QByteArrayView packet, bool withIpHeader, std::optional<quint16> identifier);

}  // namespace korvo::links
