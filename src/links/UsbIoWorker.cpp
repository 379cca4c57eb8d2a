/*
 * Drives one HID device from its thread's event loop with two timers: one reads, the other checks
 * that the device is still listed. Each timer shot makes one read with a short time limit, so
 * queued open, close and write calls get their turn in between. A failed read and the regular
 * check both look for the device's path; if it is gone, LoseDevice() closes first and then signals
 * with the run number of the last open.
 */
#include "links/UsbIoWorker.h"

#include <array>

namespace korvo::links {

// The timers are children of the worker, so moveToThread() takes them along and they fire on its
// new thread.
UsbIoWorker::UsbIoWorker(std::shared_ptr<HidBackend> backend)
    : m_backend(std::move(backend)), m_readTimer(this), m_presenceTimer(this) {
    m_readTimer.setInterval(0);
    m_presenceTimer.setInterval(kPresenceCheckMs);
    connect(&m_readTimer, &QTimer::timeout, this, &UsbIoWorker::ReadSlice);
    connect(&m_presenceTimer, &QTimer::timeout, this, &UsbIoWorker::CheckPresence);
}

void UsbIoWorker::OpenDevice(int run) {
    CloseDevice();
    m_run = run;
    // The first interface with the right ids and version; others are skipped.
    for (const HidDeviceInfo& info : m_backend->Enumerate(kUsbVendorId, kUsbProductId)) {
        if (info.vendorId != kUsbVendorId || info.productId != kUsbProductId ||
            info.release != kUsbRelease) {
            continue;
        }
        m_device = m_backend->Open(info.path);
        // A match that cannot be opened ends the search; later matches are not tried.
        if (!m_device) {
            emit OpenResult(run, false, info.path);
            return;
        }
        m_path = info.path;
        m_readTimer.setInterval(0);
        m_readTimer.start();
        m_presenceTimer.start();
        emit OpenResult(run, true, m_path);
        return;
    }
    emit OpenResult(run, false, QString());
}

void UsbIoWorker::CloseDevice() {
    m_readTimer.stop();
    m_presenceTimer.stop();
    m_device.reset();
    m_path.clear();
}

void UsbIoWorker::WriteReport(const QByteArray& report) {
    if (!m_device) {
        return;
    }
    // The result is not examined: a lost report is the send engine's reply wait to handle.
    m_device->WriteReport(std::span(reinterpret_cast<const quint8*>(report.constData()),
                                    static_cast<std::size_t>(report.size())));
}

void UsbIoWorker::ReadSlice() {
    if (!m_device) {
        return;
    }
    std::array<quint8, kUsbReportSize> report{};
    const int got = m_device->ReadReport(report, kReadSliceMs);
    if (got < 0) {
        // Pulled out, most likely; otherwise read again a little later instead of spinning.
        if (!DevicePresent()) {
            LoseDevice();
            return;
        }
        m_readTimer.setInterval(kReadSliceMs);
        return;
    }
    // A good read, even an empty one, ends the slower pace set after an error.
    m_readTimer.setInterval(0);
    // Byte 0 is not passed on: a 65-byte report gives 64 data bytes, and a result of 0 or 1 emits
    // nothing.
    if (got > 1) {
        emit ReportArrived(m_run, QByteArray(reinterpret_cast<const char*>(report.data()) + 1,
                                             std::min(got, kUsbReportSize) - 1));
    }
}

bool UsbIoWorker::DevicePresent() {
    for (const HidDeviceInfo& info : m_backend->Enumerate(kUsbVendorId, kUsbProductId)) {
        if (info.path.compare(m_path, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void UsbIoWorker::CheckPresence() {
    if (m_device && !DevicePresent()) {
        LoseDevice();
    }
}

void UsbIoWorker::LoseDevice() {
    CloseDevice();
    emit DeviceLost(m_run);
}

}  // namespace korvo::links
