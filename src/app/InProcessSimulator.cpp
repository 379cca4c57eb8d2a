/*
 * Owns a virtual device with demo contents and the TCP server that gives access to it; Url() is
 * useful only after Start().
 */
#include "app/InProcessSimulator.h"

#include <QHostAddress>

#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"

namespace korvo::app {

InProcessSimulator::InProcessSimulator()
    : m_device(std::make_unique<sim::VirtualDevice>()), m_server(std::make_unique<sim::SimServer>(*m_device)) {
    m_device->LoadDemoImage();
}

// Defined here, where both types are complete; the server goes before the device it refers to.
InProcessSimulator::~InProcessSimulator() = default;

// Port 0 lets the system pick a free one.
bool InProcessSimulator::Start() { return m_server->ListenTcp(QHostAddress::LocalHost, 0); }

QString InProcessSimulator::ErrorText() const { return m_server->ErrorText(); }

links::LinkUrl InProcessSimulator::Url() const {
    links::LinkUrl url;
    url.scheme = links::LinkScheme::Tcp;
    url.host = QStringLiteral("127.0.0.1");
    url.port = m_server->TcpPort();
    return url;
}

sim::VirtualDevice& InProcessSimulator::Device() { return *m_device; }

}  // namespace korvo::app
