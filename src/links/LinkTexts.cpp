/*
 * Maps the link layer's text ids, failures and connection state to words in the chosen language.
 * PairFor holds both wordings of an id and LinkTextFor picks one; the other two functions choose
 * an id and go through LinkTextFor. Nothing is kept between calls.
 */
#include "links/LinkTexts.h"

namespace korvo::links {

namespace {

struct TextPair {
    const char* chinese;
    const char* english;
};

// The switch has no default, so a compiler can warn when a new id lacks its texts; the empty pair
// answers only values outside the enum.
TextPair PairFor(LinkText id) {
    switch (id) {
        case LinkText::SerialFailure:
            return {"不能打开串口", "Unable to Open COM-Port"};
        case LinkText::UsbFailure:
            return {"不能打开USB", "Unable to Open USB"};
        case LinkText::NetworkFailure:
            return {"不能打开网络", "Unable to Open NetWork"};
        case LinkText::SerialPortOpenError:
            return {"Unable to open COM-port", "Unable to open COM-port"};
        case LinkText::Connected:
            return {"设备：已连接", "Device: connected"};
        case LinkText::NotConnected:
            return {"设备：未连接", "Device: not connected"};
        case LinkText::AddressInvalid:
            return {"网络IP为空!", "NetWork IPaddres is NULL!"};
        case LinkText::NoEntry:
            return {"NULL", "NULL"};
    }
    return {"", ""};
}

}  // namespace

QString LinkTextFor(LinkText id, TextLanguage language) {
    const TextPair pair = PairFor(id);
    // Any language other than English gets the Chinese text. The literals are read as UTF-8, which
    // the Chinese characters need.
    return QString::fromUtf8(language == TextLanguage::English ? pair.english : pair.chinese);
}

QString LinkFailureText(LinkKind kind, TextLanguage language) {
    switch (kind) {
        case LinkKind::Serial:
            return LinkTextFor(LinkText::SerialFailure, language);
        case LinkKind::Usb:
            return LinkTextFor(LinkText::UsbFailure, language);
        case LinkKind::Network:
            return LinkTextFor(LinkText::NetworkFailure, language);
        case LinkKind::None:
            break;
    }
    return {};
}

LinkStateLook LinkStateFor(bool connected, TextLanguage language) {
    if (connected) {
        return {LinkTextFor(LinkText::Connected, language), Rgb{0, 255, 0}};
    }
    return {LinkTextFor(LinkText::NotConnected, language), Rgb{255, 0, 0}};
}

}  // namespace korvo::links
