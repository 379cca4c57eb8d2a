#pragma once

#include <QString>
#include <QStringView>

#include <optional>

#include "links/LinkKind.h"

namespace korvo::links {

inline constexpr quint16 kDeviceTcpPort = 8080;
inline constexpr int kDefaultSerialSpeed = 115200;

enum class LinkScheme { Tcp, Serial, Usb, Sim };

// A link named by a URL:
//   tcp://host[:port]                 network link (port 8080 when not given)
//   serial:///dev/ttyUSB0[?baud=N]    serial link (115200 baud when not given)
//   usb://                            the USB HID device
//   sim://[name]                      the simulator; resolved by the layer that owns it
struct LinkUrl {
    LinkScheme scheme = LinkScheme::Tcp;
    QString host;                    // tcp
    quint16 port = kDeviceTcpPort;   // tcp
    QString serialPort;              // serial: device path or port name
    int baud = kDefaultSerialSpeed;  // serial; the serial link refuses speeds it does not know
    QString simName;                 // sim: whatever follows "sim://"

    friend bool operator==(const LinkUrl&, const LinkUrl&) = default;
};

struct LinkUrlResult {
    std::optional<LinkUrl> url;
    QString error;  // why the text was refused; empty on success
};

LinkUrlResult ParseLinkUrl(QStringView text);

// The link kind a URL opens; the simulator speaks over the network link.
LinkKind KindOf(const LinkUrl& url);

// The canonical text of a URL (ParseLinkUrl(ToString(u)) gives u back).
QString ToString(const LinkUrl& url);

}  // namespace korvo::links
