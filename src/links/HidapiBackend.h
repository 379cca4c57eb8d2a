#pragma once

#include "links/HidBackend.h"

namespace korvo::links {

// The HID backend of the hidapi library (hidraw on Linux).
class HidapiBackend : public HidBackend {
public:
    HidapiBackend();
    std::vector<HidDeviceInfo> Enumerate(quint16 vendorId, quint16 productId) override;
    std::unique_ptr<HidDevice> Open(const QString& path) override;
};

}  // namespace korvo::links
