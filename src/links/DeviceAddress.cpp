/*
 * Checks and rewrites typed IPv4 addresses. Both public functions run the same single-pass parser,
 * so a text passes validation exactly when it can be normalised.
 */
#include "links/DeviceAddress.h"

#include <QLoggingCategory>

#include <array>

namespace korvo::links {

namespace {

// The warning threshold keeps the debug messages about refused input silent unless logging rules
// enable them.
Q_LOGGING_CATEGORY(lcAddress, "korvo.links.address", QtWarningMsg)

constexpr int kMaxOctet = 255;
constexpr int kDots = 3;

// Parses the four octets; nothing on the first rule broken.
std::optional<std::array<int, 4>> ParseOctets(QStringView text) {
    std::array<int, 4> octets{};
    int dots = 0;
    int value = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            value = value * 10 + (c.unicode() - u'0');
            // Checking after each digit also bounds the number: it is at most 255 before the next
            // step, so it can't exceed 2559 however many digits follow.
            if (value > kMaxOctet) {  // refused at the next dot or the end anyway
                qCDebug(lcAddress, "max value is larger than 255 value=%d", value);
                return std::nullopt;
            }
        } else if (c == u'.') {
            if (++dots > kDots) {
                qCDebug(lcAddress, "dot num is large than 3");
                return std::nullopt;
            }
            // The dot closes the octet before it, hence dots - 1; with no digits in between, value
            // is still 0, so "1..2.3" yields 1, 0, 2, 3.
            octets[static_cast<std::size_t>(dots - 1)] = value;
            value = 0;
        } else {
            qCDebug(lcAddress, "ipstring char is illegal");
            return std::nullopt;
        }
    }
    // Too few dots end here, and so does an empty text.
    if (dots != kDots) {
        return std::nullopt;
    }
    // No dot follows the last octet, so the loop never stores it.
    octets[kDots] = value;
    return octets;
}

}  // namespace

bool ValidateDeviceAddress(QStringView text) {
    return ParseOctets(text).has_value();
}

std::optional<QString> NormaliseDeviceAddress(QStringView text) {
    const auto octets = ParseOctets(text);
    if (!octets) {
        return std::nullopt;
    }
    return QStringLiteral("%1.%2.%3.%4")
        .arg((*octets)[0])
        .arg((*octets)[1])
        .arg((*octets)[2])
        .arg((*octets)[3]);
}

}  // namespace korvo::links
