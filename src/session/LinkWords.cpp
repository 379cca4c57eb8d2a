/*
 * Maps the link layer's kinds, errors and connected flag to string-table texts in the given
 * language. Kinds and errors without a message give an empty string, which a caller can test for.
 * An error's words are built in steps: look up the text, fill in the detail if the error takes
 * one, then wrap the result if the failure is marked noEcho.
 */
#include "session/LinkWords.h"

#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::session {

namespace {

QString Words(int id, text::Language language) {
    return QString::fromUtf8(text::Text(id, language));
}

// LinkErrorText takes 0 as "no message" and returns before any table lookup, so an id of 0 cannot
// be used for a real error text.
int ErrorTextId(links::LinkError error) {
    using links::LinkError;
    switch (error) {
        case LinkError::None:
            return 0;
        case LinkError::NoTransport:
            return text::kTextLinkErrorNoTransport;
        case LinkError::SerialPortUnavailable:
            return text::kTextSerialPortOpenError;
        case LinkError::SerialSpeed:
            return text::kTextLinkErrorSerialSpeed;
        case LinkError::SerialSetup:
            return text::kTextLinkErrorSerialSetup;
        case LinkError::SerialPortLost:
            return text::kTextLinkErrorSerialLost;
        case LinkError::ConnectTimeout:
            return text::kTextLinkErrorTimeout;
        case LinkError::ConnectRefused:
            return text::kTextLinkErrorRefused;
        case LinkError::HostNotFound:
            return text::kTextLinkErrorHostNotFound;
        case LinkError::PeerClosed:
            return text::kTextLinkErrorPeerClosed;
        case LinkError::NetworkError:
            return text::kTextLinkErrorNetwork;
        case LinkError::UsbNotFound:
            return text::kTextLinkErrorUsbNotFound;
        case LinkError::UsbOpenFailed:
            return text::kTextLinkErrorUsbOpen;
        case LinkError::UsbRemoved:
            return text::kTextLinkErrorUsbRemoved;
    }
    return 0;
}

}  // namespace

QString LinkFailureText(links::LinkKind kind, text::Language language) {
    switch (kind) {
        case links::LinkKind::Serial:
            return Words(text::kTextSerialFailure, language);
        case links::LinkKind::Usb:
            return Words(text::kTextUsbFailure, language);
        case links::LinkKind::Network:
            return Words(text::kTextNetworkFailure, language);
        case links::LinkKind::None:
            break;
    }
    return {};
}

QString LinkErrorText(const links::LinkFailure& failure, text::Language language) {
    const int id = ErrorTextId(failure.error);
    // This comes before the noEcho test, so a failure with LinkError::None stays empty even when
    // noEcho is set.
    if (id == 0) {
        return {};
    }
    QString words = Words(id, language);
    // Only this error takes the detail; for the others failure.detail is ignored.
    if (failure.error == links::LinkError::SerialSpeed) {
        words = words.arg(failure.detail);
    }
    // The finished words become the argument of the no-echo text, so the detail must be filled in
    // before this point.
    return failure.noEcho ? Words(text::kTextLinkErrorNoEcho, language).arg(words) : words;
}

QString LinkStateText(bool connected, text::Language language) {
    return Words(connected ? text::kTextLinkConnected : text::kTextLinkNotConnected, language);
}

}  // namespace korvo::session
