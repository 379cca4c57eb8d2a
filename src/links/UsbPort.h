#pragma once

#include <QThread>

#include <memory>

#include "links/HidBackend.h"
#include "links/Transport.h"

namespace korvo::links {

class UsbIoWorker;

// The USB HID link. The first device with vendor 0x0483, product 0x5750 and version 0x0200 is
// opened. Write() takes one 64-byte report payload (shorter ones are padded with zeros) and
// sends it as a 65-byte report with id 0; BytesArrived carries the 64 data bytes of each input
// report. Reading, writing and the removal watch run on an I/O thread of their own; results
// reach this object's thread as queued signals. Removal of the open device ends the link with
// Closed().
class UsbPort : public Transport {
    Q_OBJECT

public:
    // Without a backend the hidapi backend is used.
    explicit UsbPort(std::shared_ptr<HidBackend> backend = nullptr, QObject* parent = nullptr);
    ~UsbPort() override;

    LinkKind Kind() const override { return LinkKind::Usb; }
    void Open() override;
    void Close() override;
    bool IsOpen() const override { return m_state == State::Open; }
    bool Write(const QByteArray& payload) override;

    // The path of the open device; empty when closed.
    QString DevicePath() const { return m_path; }

private:
    enum class State { Closed, Opening, Open };

    void OnOpenResult(int run, bool ok, const QString& path);
    void OnReport(int run, const QByteArray& data);
    void OnDeviceLost(int run);

    State m_state = State::Closed;
    int m_run = 0;
    QString m_path;
    QThread m_thread;
    UsbIoWorker* m_worker = nullptr;  // lives on m_thread, deleted when it finishes
};

}  // namespace korvo::links
