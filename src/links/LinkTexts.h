#pragma once

#include <QString>

#include "links/LinkKind.h"
#include "text/Language.h"

namespace korvo::links {

// The interface language; its value is the offset of the English texts in the string table.
using TextLanguage = text::Language;

// User-visible texts of the link layer.
enum class LinkText {
    SerialFailure,        // link manager: serial link could not be opened or failed
    UsbFailure,           // USB link could not be opened, failed or the device was removed
    NetworkFailure,       // network link could not be opened or failed
    SerialPortOpenError,  // the serial port itself could not be opened (shown first)
    Connected,            // status label, link open
    NotConnected,         // status label, no link
    AddressInvalid,       // connect dialog: the network address was refused
    NoEntry,              // the single entry of an empty port or device list
};

QString LinkTextFor(LinkText id, TextLanguage language);

// The failure message of a link kind; empty for LinkKind::None.
QString LinkFailureText(LinkKind kind, TextLanguage language);

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// What the main window's status label shows for the connection state.
struct LinkStateLook {
    QString text;
    Rgb colour;
};

LinkStateLook LinkStateFor(bool connected, TextLanguage language);

}  // namespace korvo::links
