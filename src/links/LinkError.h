#pragma once

#include <QString>

namespace korvo::links {

// Why a link could not be opened or ended on its own. The links layer says what happened; the
// words for the operator come from the string table above it.
enum class LinkError {
    None,
    NoTransport,            // nothing here can open this kind of link
    SerialPortUnavailable,  // the serial port could not be opened (missing, busy, no access)
    SerialSpeed,            // the speed is not one the device offers (detail: the speed)
    SerialSetup,            // the port refused its settings (detail: the port's reason)
    SerialPortLost,         // the serial device went away while open
    ConnectTimeout,         // no connection within the wait (detail: host:port)
    ConnectRefused,         // the host refused the connection
    HostNotFound,           // the address names no reachable host
    PeerClosed,             // the device closed the connection
    NetworkError,           // any other socket failure (detail: the socket's reason)
    UsbNotFound,            // no USB device with the processor's ids
    UsbOpenFailed,          // the USB device could not be opened (detail: its path)
    UsbRemoved,             // the USB device was removed while open
};

// A failure as the transport saw it. `detail` is a technical addition for logs and the
// command-line tool (a path, a speed, the system's own reason in English), never a sentence
// for the operator. `noEcho`: the host did not answer echo requests either.
struct LinkFailure {
    LinkError error = LinkError::None;
    QString detail;
    bool noEcho = false;
};

}  // namespace korvo::links
