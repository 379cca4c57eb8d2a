#include "links/HidapiBackend.h"

#include <hidapi.h>

namespace korvo::links {

namespace {

class HidapiDevice : public HidDevice {
public:
    explicit HidapiDevice(hid_device* device) : m_device(device) {}
    ~HidapiDevice() override { hid_close(m_device); }
    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    // The device uses no numbered reports: hidapi hands over the data bytes alone, so the
    // report id 0 is put in front here.
    int ReadReport(std::span<quint8> report, int timeoutMs) override {
        if (report.size() < 2) {
            return -1;
        }
        report[0] = 0;
        const int got = hid_read_timeout(m_device, report.data() + 1, report.size() - 1, timeoutMs);
        return got <= 0 ? got : got + 1;
    }

    int WriteReport(std::span<const quint8> report) override {
        return hid_write(m_device, report.data(), report.size());
    }

private:
    hid_device* m_device;
};

}  // namespace

// hidapi's library state lives until the process ends; hid_init may be called more than once.
HidapiBackend::HidapiBackend() {
    hid_init();
}

std::vector<HidDeviceInfo> HidapiBackend::Enumerate(quint16 vendorId, quint16 productId) {
    std::vector<HidDeviceInfo> devices;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
        devices.push_back({QString::fromLocal8Bit(info->path), info->vendor_id, info->product_id,
                           info->release_number});
    }
    hid_free_enumeration(list);
    return devices;
}

std::unique_ptr<HidDevice> HidapiBackend::Open(const QString& path) {
    hid_device* device = hid_open_path(path.toLocal8Bit().constData());
    if (device == nullptr) {
        return nullptr;
    }
    return std::make_unique<HidapiDevice>(device);
}

}  // namespace korvo::links
