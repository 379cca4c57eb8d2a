/*
 * Holds at most one transport and turns its signals into the manager's own. A URL reaches
 * OpenTransport through the factory; there the current link is closed and the new transport is
 * connected and started. Opened leads to LinkOpened, while OpenFailed and Closed both go through
 * OnEnded to LinkClosed and then LinkFailed. m_run changes with each open and close, so a failure
 * queued for an earlier open is dropped.
 */
#include "links/LinkManager.h"

#include <QLoggingCategory>

#include "links/DeviceAddress.h"
#include "links/TransportFactory.h"

namespace korvo::links {

namespace {
Q_LOGGING_CATEGORY(lcLink, "korvo.links", QtWarningMsg)
}

LinkManager::LinkManager(QObject* parent) : QObject(parent), m_factory(&CreateTransport) {}

LinkManager::~LinkManager() {
    if (m_transport) {
        // Disconnected first, so that nothing Close() emits reaches a manager that is being
        // destroyed.
        m_transport->disconnect(this);
        m_transport->Close();
    }
}

LinkUrl LinkManager::UrlFor(LinkKind kind) const {
    LinkUrl url;
    switch (kind) {
        case LinkKind::Serial:
            url.scheme = LinkScheme::Serial;
            url.serialPort = m_settings.serialPort;
            url.baud = m_settings.serialSpeed;
            break;
        case LinkKind::Usb:
            url.scheme = LinkScheme::Usb;
            break;
        case LinkKind::Network:
        // OpenLink() closes the link for None and never asks for its URL; a direct caller gets the
        // network one.
        case LinkKind::None:
            url.scheme = LinkScheme::Tcp;
            url.host =
                NormaliseDeviceAddress(m_settings.deviceAddress).value_or(m_settings.deviceAddress);
            url.port = m_settings.devicePort;
            break;
    }
    return url;
}

void LinkManager::OpenLink(LinkKind kind) {
    if (kind == LinkKind::None) {
        CloseLink();
        return;
    }
    OpenUrl(UrlFor(kind));
}

void LinkManager::OpenUrl(const LinkUrl& url) {
    auto transport = m_factory ? m_factory(url) : nullptr;
    if (!transport) {
        CloseLink();
        ++m_run;
        // Reported from the event loop like every other open result.
        QMetaObject::invokeMethod(
            this,
            [this, kind = KindOf(url), run = m_run] {
                if (run == m_run) {
                    Fail(kind, LinkFailure{LinkError::NoTransport, {}});
                }
            },
            Qt::QueuedConnection);
        return;
    }
    qCDebug(lcLink) << "opening" << ToString(url);
    OpenTransport(std::move(transport));
}

void LinkManager::OpenTransport(std::unique_ptr<Transport> transport) {
    CloseLink();
    ++m_run;
    m_transport = std::move(transport);
    m_kind = m_transport->Kind();
    // Connected before Open(), so a result emitted during that call is not missed.
    connect(m_transport.get(), &Transport::Opened, this, &LinkManager::OnOpened);
    connect(m_transport.get(), &Transport::OpenFailed, this, &LinkManager::OnEnded);
    connect(m_transport.get(), &Transport::Closed, this, &LinkManager::OnEnded);
    connect(m_transport.get(), &Transport::BytesArrived, this, &LinkManager::BytesArrived);
    m_transport->Open();
}

bool LinkManager::CloseLink() {
    // Counted even without a transport, because a NoTransport failure may still be waiting in the
    // queue.
    ++m_run;
    if (!m_transport) {
        return false;
    }
    m_transport->Close();
    DropTransport();
    emit LinkClosed();
    return true;
}

void LinkManager::OnOpened() {
    m_open = true;
    emit LinkOpened(m_kind);
}

void LinkManager::OnEnded(const LinkFailure& failure) {
    // DropTransport() resets m_kind, so the kind is copied for LinkFailed first.
    const LinkKind kind = m_kind;
    qCDebug(lcLink) << "link ended:" << static_cast<int>(failure.error) << failure.detail;
    // Dropped before the signals go out, so their slots find the manager closed and can open a new
    // link.
    DropTransport();
    Fail(kind, failure);
}

void LinkManager::Fail(LinkKind kind, const LinkFailure& failure) {
    emit LinkClosed();
    emit LinkFailed(kind, failure);
}

void LinkManager::DropTransport() {
    m_open = false;
    m_kind = LinkKind::None;
    if (m_transport) {
        // The object lives on until the event loop deletes it; nothing it emits until then may
        // reach the manager.
        m_transport->disconnect(this);
        // It may be the sender of the signal being handled.
        m_transport.release()->deleteLater();
    }
}

}  // namespace korvo::links
