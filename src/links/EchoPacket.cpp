/*
 * Builds ICMP echo requests and recognises replies, working purely on byte arrays with no socket.
 * The 16-bit fields go through the big-endian helpers PutBig16 and Big16, which do no bounds
 * checks of their own, so callers must make sure both bytes exist.
 */
#include "links/EchoPacket.h"

namespace korvo::links {

namespace {

constexpr char kEchoRequest = 8;
constexpr char kEchoReply = 0;
constexpr int kIcmpHeaderSize = 8;
constexpr char kFill = 0x45;

void PutBig16(QByteArray& bytes, int at, quint16 value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

quint16 Big16(QByteArrayView bytes, qsizetype at) {
    // The casts to quint8 stop bytes of 0x80 and above from being sign-extended into the other
    // half.
    return static_cast<quint16>((static_cast<quint8>(bytes[at]) << 8) |
                                static_cast<quint8>(bytes[at + 1]));
}

}  // namespace

quint16 InternetChecksum(QByteArrayView bytes) {
    quint32 sum = 0;
    qsizetype i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        sum += Big16(bytes, i);
    }
    if (i < bytes.size()) {
        sum += static_cast<quint32>(static_cast<quint8>(bytes[i])) << 8;
    }
    // One fold can carry again, so it loops: 0x1FFFF becomes 0x10000 and then 0x0001.
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<quint16>(~sum & 0xFFFF);
}

QByteArray BuildEchoRequest(quint16 identifier, quint16 sequence, quint32 tick) {
    QByteArray packet(kEchoRequestSize, kFill);
    packet[0] = kEchoRequest;
    packet[1] = 0;
    // The checksum field must be zero while the sum is taken; the real value is written last, once
    // all other bytes are in place.
    PutBig16(packet, 2, 0);
    PutBig16(packet, 4, identifier);
    PutBig16(packet, 6, sequence);
    PutBig16(packet, 8, static_cast<quint16>(tick >> 16));
    PutBig16(packet, 10, static_cast<quint16>(tick & 0xFFFF));
    PutBig16(packet, 2, InternetChecksum(packet));
    return packet;
}

bool IsEchoAnswer(QByteArrayView packet, bool withIpHeader, std::optional<quint16> identifier) {
    qsizetype icmp = 0;
    if (withIpHeader) {
        if (packet.isEmpty()) {
            return false;
        }
        // The low four bits count the IP header in 32-bit words: 0x45 gives 5 * 4 = 20 bytes.
        icmp = (static_cast<quint8>(packet[0]) & 0x0F) * 4;
    }
    // Covers every ICMP header byte read below, including the identifier at offset 4.
    if (packet.size() < icmp + kIcmpHeaderSize) {
        return false;
    }
    if (packet[icmp] != kEchoReply) {
        return false;
    }
    return !identifier || Big16(packet, icmp + 4) == *identifier;
}

}  // namespace korvo::links
