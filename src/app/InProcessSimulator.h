#pragma once

#include <QString>
#include <memory>

#include "links/LinkUrl.h"

namespace korvo::sim {
class SimServer;
class VirtualDevice;
}  // namespace korvo::sim

namespace korvo::app {

// The virtual processor inside the application (korvo --simulator): a demo device served on a
// free TCP port of 127.0.0.1, so the window can be tried without hardware.
class InProcessSimulator {
public:
    InProcessSimulator();
    ~InProcessSimulator();

    bool Start();
    QString ErrorText() const;
    links::LinkUrl Url() const;
    sim::VirtualDevice& Device();

private:
    std::unique_ptr<sim::VirtualDevice> m_device;
    std::unique_ptr<sim::SimServer> m_server;
};

}  // namespace korvo::app
