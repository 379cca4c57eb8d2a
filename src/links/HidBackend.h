#pragma once

#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace korvo::links {

inline constexpr quint16 kUsbVendorId = 0x0483;
inline constexpr quint16 kUsbProductId = 0x5750;
inline constexpr quint16 kUsbRelease = 0x0200;
// A report on the wire: report id 0, then 64 data bytes.
inline constexpr int kUsbReportSize = 65;
inline constexpr int kUsbReportDataSize = 64;

struct HidDeviceInfo {
    QString path;
    quint16 vendorId = 0;
    quint16 productId = 0;
    quint16 release = 0;
};

// One open HID interface. One thread may read while another writes.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    // Waits up to timeoutMs for one input report and stores it as report id 0 plus data.
    // Returns the bytes stored (at most report.size()), 0 when nothing came, -1 on error.
    virtual int ReadReport(std::span<quint8> report, int timeoutMs) = 0;
    // Writes one report (report id first). Returns the bytes written or -1.
    virtual int WriteReport(std::span<const quint8> report) = 0;
};

// Access to the HID devices of the computer.
class HidBackend {
public:
    virtual ~HidBackend() = default;
    // The HID interfaces present now with these ids, in enumeration order.
    virtual std::vector<HidDeviceInfo> Enumerate(quint16 vendorId, quint16 productId) = 0;
    virtual std::unique_ptr<HidDevice> Open(const QString& path) = 0;
};

}  // namespace korvo::links
