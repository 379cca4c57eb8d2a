/*
 * Carries bytes between a HID caller and the simulated device through one queue. WriteReport feeds
 * the parser, hands each finished frame to the device, queues the replies as input reports and
 * wakes a reader waiting in ReadReport. The queue, parser, device and counter belong to the
 * backend and share its mutex; an opened Device holds just a reference, so the backend must
 * outlive it.
 */
#pragma once

// A USB HID backend whose one device is the virtual processor: output reports are cut into
// frames and answered, the replies come back as 64-byte input reports. The USB I/O thread calls
// it; the device is guarded by a lock, so a test reads it with WithDevice().

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "links/HidBackend.h"
#include "protocol/ReceiveAssembler.h"
#include "sim/VirtualDevice.h"

namespace korvo::testing {

class SimHidBackend : public links::HidBackend {
public:
    static constexpr const char* kPath = "/dev/hidraw-sim";

    SimHidBackend() { m_device.LoadDemoImage(); }

    // f runs with the lock held, so it must not call back into the backend: the mutex is not
    // recursive. The plain auto return type copies a result that f returns by reference.
    template <typename F>
    auto WithDevice(F&& f) {
        std::lock_guard lock(m_mutex);
        return f(m_device);
    }
    // Output reports written so far.
    int ReportsWritten() {
        std::lock_guard lock(m_mutex);
        return m_written;
    }

    std::vector<links::HidDeviceInfo> Enumerate(quint16 vendorId, quint16 productId) override {
        if (vendorId != links::kUsbVendorId || productId != links::kUsbProductId) {
            return {};
        }
        return {{QString::fromLatin1(kPath), links::kUsbVendorId, links::kUsbProductId, links::kUsbRelease}};
    }
    std::unique_ptr<links::HidDevice> Open(const QString& path) override {
        // Opening the path again gives a new handle on the same state, so reports still queued are
        // not lost.
        return path == QLatin1String(kPath) ? std::make_unique<Device>(*this) : nullptr;
    }

private:
    class Device : public links::HidDevice {
    public:
        explicit Device(SimHidBackend& owner) : m_owner(owner) {}
        int ReadReport(std::span<quint8> report, int timeoutMs) override {
            std::unique_lock lock(m_owner.m_mutex);
            // The condition is tested under the lock before waiting, so a reply queued earlier is
            // returned at once. A timeout gives 0.
            if (!m_owner.m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                            [&] { return !m_owner.m_input.empty(); })) {
                return 0;
            }
            const auto next = std::move(m_owner.m_input.front());
            m_owner.m_input.pop_front();
            // A buffer shorter than the report gets its beginning; the rest is dropped with the
            // report.
            const std::size_t n = std::min(next.size(), report.size());
            std::copy_n(next.begin(), n, report.begin());
            return static_cast<int>(n);
        }
        int WriteReport(std::span<const quint8> report) override {
            {
                // The inner scope releases the mutex before the notify, so a woken reader need not
                // wait for it.
                std::lock_guard lock(m_owner.m_mutex);
                ++m_owner.m_written;
                // Byte 0 is the report ID and no part of the frame data, so a report must not be
                // empty.
                m_owner.m_parser.Feed(report.subspan(1), [this](const protocol::FrameView& frame) {
                    for (const auto& reply : m_owner.m_device.HandleFrame(frame)) {
                        m_owner.QueueReply(reply);
                    }
                });
            }
            m_owner.m_arrived.notify_all();
            return static_cast<int>(report.size());
        }

    private:
        SimHidBackend& m_owner;
    };

    // Call with m_mutex held. Byte 0 stays 0 and the data follows it. A reply one byte longer than
    // kUsbReportDataSize becomes two reports, the second with one data byte and zeros after it.
    void QueueReply(const std::vector<std::uint8_t>& reply) {
        for (std::size_t at = 0; at < reply.size(); at += links::kUsbReportDataSize) {
            std::vector<quint8> report(links::kUsbReportSize, 0);
            const std::size_t n = std::min<std::size_t>(links::kUsbReportDataSize, reply.size() - at);
            std::copy_n(reply.begin() + static_cast<std::ptrdiff_t>(at), n, report.begin() + 1);
            m_input.push_back(std::move(report));
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::vector<quint8>> m_input;
    sim::VirtualDevice m_device;
    protocol::FrameParser m_parser;
    // Counts reports, not frames, including those that complete no frame.
    int m_written = 0;
};

}  // namespace korvo::testing
