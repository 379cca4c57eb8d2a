#include "links/SerialLink.h"

#include <algorithm>

#include "links/LinkTexts.h"

namespace korvo::links {

bool SerialLink::IsSupportedSpeed(int speed) {
    return std::find(kSpeeds.begin(), kSpeeds.end(), speed) != kSpeeds.end();
}

SerialLink::SerialLink(QObject* parent) : Transport(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        if (m_open) {
            emit BytesArrived(m_port.readAll());
        }
    });
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::OnError);
}

SerialLink::~SerialLink() {
    Close();
}

void SerialLink::Open() {
    Close();
    m_port.setPortName(m_portName);
    if (!m_port.open(QIODevice::ReadWrite)) {
        ReportLater(LinkTextFor(LinkText::SerialPortOpenError, TextLanguage::English));
        return;
    }
    const QString failure = SetUp();
    if (!failure.isEmpty()) {
        m_port.close();
    }
    ReportLater(failure);
}

QString SerialLink::SetUp() {
    if (!IsSupportedSpeed(m_speed)) {
        return QStringLiteral("unsupported speed %1").arg(m_speed);
    }
    const bool ok = m_port.setBaudRate(m_speed) && m_port.setDataBits(QSerialPort::Data8) &&
                    m_port.setParity(QSerialPort::NoParity) &&
                    m_port.setStopBits(QSerialPort::OneStop) &&
                    m_port.setFlowControl(QSerialPort::NoFlowControl);
    return ok ? QString() : m_port.errorString();
}

void SerialLink::ReportLater(const QString& failure) {
    QMetaObject::invokeMethod(
        this,
        [this, failure, run = m_run] {
            if (run != m_run) {
                return;
            }
            if (failure.isEmpty()) {
                m_open = true;
                emit Opened();
            } else {
                emit OpenFailed(failure);
            }
        },
        Qt::QueuedConnection);
}

void SerialLink::OnError(QSerialPort::SerialPortError error) {
    // Only a lost device ends the link; other errors are the send engine's to notice.
    if (!m_open || error != QSerialPort::ResourceError) {
        return;
    }
    const QString reason = m_port.errorString();
    Close();
    emit Closed(reason);
}

void SerialLink::Close() {
    ++m_run;
    m_open = false;
    if (m_port.isOpen()) {
        m_port.close();
    }
}

bool SerialLink::Write(const QByteArray& bytes) {
    return m_open && m_port.write(bytes) == bytes.size();
}

}  // namespace korvo::links
