#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "links/LinkError.h"
#include "links/LinkKind.h"

namespace korvo::links {

// One byte pipe to a device. Transports carry raw bytes only; framing belongs to the protocol.
//
// Contract shared by every transport:
// - Open() starts opening and returns at once. Exactly one of Opened() or OpenFailed() follows,
//   always from the event loop, never from inside Open().
// - Close() is silent: it emits nothing and may be called in any state, also while opening.
// - Closed(failure) reports a link that ended without its owner asking (peer closed, I/O error,
//   device removed). The transport is closed when the signal is emitted.
// - BytesArrived() is emitted on the thread that owns the transport.
class Transport : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Transport() override = default;

    virtual LinkKind Kind() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Hands bytes to the medium. False when the link is not open or the medium refused them.
    virtual bool Write(const QByteArray& bytes) = 0;

signals:
    void Opened();
    void OpenFailed(const korvo::links::LinkFailure& failure);
    void BytesArrived(const QByteArray& bytes);
    void Closed(const korvo::links::LinkFailure& failure);
};

}  // namespace korvo::links
