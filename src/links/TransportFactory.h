#pragma once

#include <memory>

#include "links/LinkUrl.h"
#include "links/Transport.h"

namespace korvo::links {

// The transport a URL names, not yet opened: NetPort, SerialLink or UsbPort (hidapi). Nothing
// for sim://, which the layer owning the simulator resolves.
std::unique_ptr<Transport> CreateTransport(const LinkUrl& url);

}  // namespace korvo::links
