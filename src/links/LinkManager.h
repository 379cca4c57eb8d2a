#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "links/LinkError.h"
#include "links/LinkKind.h"
#include "links/LinkUrl.h"
#include "links/Transport.h"

namespace korvo::links {

// The connection settings; they live for the run and are never saved.
struct ConnectionSettings {
    QString deviceAddress;                                            // set by a network connect
    QString defaultDeviceAddress = QStringLiteral("192.168.16.254");  // the Wi-Fi field's text
    quint16 devicePort = kDeviceTcpPort;
    QString serialPort;
    int serialSpeed = kDefaultSerialSpeed;
};

// The link to the one device: which kind is active, opening and closing it, and the texts of
// its states and failures. Opening is asynchronous; the results arrive as signals.
class LinkManager : public QObject {
    Q_OBJECT

public:
    using TransportFactory = std::function<std::unique_ptr<Transport>(const LinkUrl&)>;

    explicit LinkManager(QObject* parent = nullptr);
    ~LinkManager() override;

    ConnectionSettings& Settings() { return m_settings; }
    const ConnectionSettings& Settings() const { return m_settings; }
    // Replaces CreateTransport (the simulator, tests).
    void SetTransportFactory(TransportFactory factory) { m_factory = std::move(factory); }

    // The kind of the open link; None while closed or still opening.
    LinkKind ActiveKind() const { return m_open ? m_kind : LinkKind::None; }
    bool IsOpening() const { return m_transport && !m_open; }
    // The open link's transport (nullptr unless open); the session writes through it.
    Transport* ActiveTransport() const { return m_open ? m_transport.get() : nullptr; }

    // The URL a link kind opens with the kept settings (the network address as typed, with
    // empty octets written as 0).
    LinkUrl UrlFor(LinkKind kind) const;

    // Opens a link; an open or opening link is closed first. LinkOpened or LinkFailed follows.
    void OpenLink(LinkKind kind);
    void OpenUrl(const LinkUrl& url);
    // Opens a transport made elsewhere (tests, the command-line tool, the simulator).
    void OpenTransport(std::unique_ptr<Transport> transport);
    // Closes the open or opening link; false when there is none.
    bool CloseLink();

signals:
    void LinkOpened(LinkKind kind);
    // Emitted whenever the manager returns to the disconnected state (CloseLink, a failed
    // open, a lost link): show the disconnected state.
    void LinkClosed();
    // A link could not be opened or was lost; emitted after LinkClosed, with what went wrong.
    void LinkFailed(korvo::links::LinkKind kind, const korvo::links::LinkFailure& failure);
    // Bytes from the open link.
    void BytesArrived(const QByteArray& bytes);

private:
    void OnOpened();
    void OnEnded(const LinkFailure& failure);
    void Fail(LinkKind kind, const LinkFailure& failure);
    void DropTransport();

    ConnectionSettings m_settings;
    TransportFactory m_factory;
    std::unique_ptr<Transport> m_transport;
    LinkKind m_kind = LinkKind::None;
    bool m_open = false;
    int m_run = 0;  // a queued failure of an abandoned open is dropped
};

}  // namespace korvo::links
