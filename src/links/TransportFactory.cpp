/*
 * Maps a URL's scheme to a new transport and copies the address parts it needs into it; nothing is
 * opened, so the caller must still call Open().
 */
#include "links/TransportFactory.h"

#include "links/NetPort.h"
#include "links/SerialLink.h"
#include "links/UsbPort.h"

namespace korvo::links {

std::unique_ptr<Transport> CreateTransport(const LinkUrl& url) {
    switch (url.scheme) {
        case LinkScheme::Tcp: {
            auto port = std::make_unique<NetPort>();
            port->SetAddress(url.host);
            port->SetPort(url.port);
            return port;
        }
        case LinkScheme::Serial: {
            auto link = std::make_unique<SerialLink>();
            link->SetPortName(url.serialPort);
            link->SetSpeed(url.baud);
            return link;
        }
        case LinkScheme::Usb:
            return std::make_unique<UsbPort>();
        // Leaves the switch for the null result, which callers must check for.
        case LinkScheme::Sim:
            break;
    }
    return nullptr;
}

}  // namespace korvo::links
