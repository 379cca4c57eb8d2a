#pragma once

#include <QSerialPort>

#include <array>

#include "links/LinkUrl.h"
#include "links/Transport.h"

namespace korvo::links {

// The serial link: 8 data bits, no parity, 1 stop bit, no handshaking, at one of six speeds.
class SerialLink : public Transport {
    Q_OBJECT

public:
    static constexpr std::array<int, 6> kSpeeds{4800, 9600, 19200, 38400, 57600, 115200};
    static bool IsSupportedSpeed(int speed);

    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    // A port name ("ttyUSB0", "COM3") or a device path ("/dev/ttyUSB0").
    void SetPortName(const QString& name) { m_portName = name; }
    QString PortName() const { return m_portName; }
    // Any speed outside kSpeeds makes the set-up, and so the open, fail.
    void SetSpeed(int speed) { m_speed = speed; }
    int Speed() const { return m_speed; }

    LinkKind Kind() const override { return LinkKind::Serial; }
    void Open() override;
    void Close() override;
    bool IsOpen() const override { return m_open; }
    bool Write(const QByteArray& bytes) override;

private:
    LinkFailure SetUp();  // error None on success
    void OnError(QSerialPort::SerialPortError error);
    void ReportLater(const LinkFailure& failure);

    QString m_portName;
    int m_speed = kDefaultSerialSpeed;
    bool m_open = false;
    int m_run = 0;  // a queued open result of an abandoned open is dropped
    QSerialPort m_port;
};

}  // namespace korvo::links
