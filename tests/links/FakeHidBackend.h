/*
 * Stands in for the HID layer with in-memory queues. Plug registers an interface and hands its
 * shared state to the test; Open wraps the same state in a device, so reports queued by the test
 * come out of ReadReport, and those passed to WriteReport appear in Written. Each state has its
 * own mutex, separate from the one that guards the backend's tables.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "links/HidBackend.h"

namespace korvo::links::testing {

// A HID device that speaks 65-byte reports: the test queues input reports and reads back the
// output reports. Shared between the test thread and the USB I/O thread.
struct FakeHidState {
    // Guards input, output and open, and is the mutex that arrived waits on.
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::vector<quint8>> input;
    std::vector<std::vector<quint8>> output;
    bool open = false;

    void Queue(std::vector<quint8> report) {
        {
            std::lock_guard lock(mutex);
            input.push_back(std::move(report));
        }
        // Notified after the lock is released, so a woken reader does not block on it at once.
        arrived.notify_all();
    }
    std::vector<std::vector<quint8>> Written() {
        std::lock_guard lock(mutex);
        // Returns a copy made under the lock, so the test can inspect it while the I/O thread goes
        // on writing.
        return output;
    }
    bool IsOpen() {
        std::lock_guard lock(mutex);
        return open;
    }
};

class FakeHidDevice : public HidDevice {
public:
    explicit FakeHidDevice(std::shared_ptr<FakeHidState> state) : m_state(std::move(state)) {
        std::lock_guard lock(m_state->mutex);
        m_state->open = true;
    }
    ~FakeHidDevice() override {
        std::lock_guard lock(m_state->mutex);
        m_state->open = false;
    }
    FakeHidDevice(const FakeHidDevice&) = delete;
    FakeHidDevice& operator=(const FakeHidDevice&) = delete;

    int ReadReport(std::span<quint8> report, int timeoutMs) override {
        std::unique_lock lock(m_state->mutex);
        // The predicate covers reports queued before the call as well as spurious wake-ups. A
        // timeout gives 0, not an error.
        if (!m_state->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                       [&] { return !m_state->input.empty(); })) {
            return 0;
        }
        const std::vector<quint8> next = std::move(m_state->input.front());
        m_state->input.pop_front();
        // A report longer than the caller's buffer is cut to fit and its tail is lost, because the
        // whole entry has already left the queue.
        const std::size_t n = std::min(next.size(), report.size());
        std::copy_n(next.begin(), n, report.begin());
        return static_cast<int>(n);
    }

    int WriteReport(std::span<const quint8> report) override {
        std::lock_guard lock(m_state->mutex);
        m_state->output.emplace_back(report.begin(), report.end());
        return static_cast<int>(report.size());
    }

private:
    // Shared ownership lets the test read the output and the open flag after the device is
    // destroyed.
    std::shared_ptr<FakeHidState> m_state;
};

class FakeHidBackend : public HidBackend {
public:
    // Adds a device interface at the end of the enumeration order.
    std::shared_ptr<FakeHidState> Plug(const QString& path, quint16 release = kUsbRelease,
                                       quint16 product = kUsbProductId) {
        std::lock_guard lock(m_mutex);
        m_devices.push_back({path, kUsbVendorId, product, release});
        // Plugging a path again replaces its state with a fresh one; a device opened earlier keeps
        // the old state.
        return m_states[path] = std::make_shared<FakeHidState>();
    }
    void Unplug(const QString& path) {
        std::lock_guard lock(m_mutex);
        // Only the enumeration entry goes. The state remains, so an open device keeps working.
        std::erase_if(m_devices, [&](const HidDeviceInfo& d) { return d.path == path; });
    }
    // The system reports the same interface under a differently cased path.
    void Rename(const QString& path, const QString& newPath) {
        std::lock_guard lock(m_mutex);
        // The key in m_states does not change, so Open still expects the old path and returns null
        // for the new one.
        for (HidDeviceInfo& d : m_devices) {
            if (d.path == path) {
                d.path = newPath;
            }
        }
    }

    std::vector<HidDeviceInfo> Enumerate(quint16 vendorId, quint16 productId) override {
        std::lock_guard lock(m_mutex);
        std::vector<HidDeviceInfo> found;
        for (const HidDeviceInfo& d : m_devices) {
            if (d.vendorId == vendorId && d.productId == productId) {
                found.push_back(d);
            }
        }
        return found;
    }

    std::unique_ptr<HidDevice> Open(const QString& path) override {
        std::lock_guard lock(m_mutex);
        const auto it = m_states.find(path);
        // The device constructor locks the state's mutex while m_mutex is held. Keep that order,
        // backend before state, to avoid a deadlock.
        return it == m_states.end() ? nullptr : std::make_unique<FakeHidDevice>(it->second);
    }

private:
    std::mutex m_mutex;
    std::vector<HidDeviceInfo> m_devices;
    std::map<QString, std::shared_ptr<FakeHidState>> m_states;
};

}  // namespace korvo::links::testing
