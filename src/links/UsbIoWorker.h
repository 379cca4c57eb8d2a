#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

#include "links/HidBackend.h"

namespace korvo::links {

// The USB link's I/O thread side: owns the open HID device, reads its input reports in short
// slices, writes output reports and watches for the device's removal. Every request carries
// the run number of the open it belongs to; the replies carry it back.
class UsbIoWorker : public QObject {
    Q_OBJECT

public:
    static constexpr int kReadSliceMs = 50;
    static constexpr int kPresenceCheckMs = 500;

    explicit UsbIoWorker(std::shared_ptr<HidBackend> backend);

    void OpenDevice(int run);
    void CloseDevice();
    void WriteReport(const QByteArray& report);

signals:
    // ok false: an empty path means no matching device, a path one that could not be opened.
    void OpenResult(int run, bool ok, const QString& path);
    void ReportArrived(int run, const QByteArray& data);
    void DeviceLost(int run);

private:
    void ReadSlice();
    void CheckPresence();
    bool DevicePresent();
    void LoseDevice();

    std::shared_ptr<HidBackend> m_backend;
    std::unique_ptr<HidDevice> m_device;
    QString m_path;
    int m_run = 0;
    QTimer m_readTimer;
    QTimer m_presenceTimer;
};

}  // namespace korvo::links
