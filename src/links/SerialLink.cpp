/*
 * Runs a QSerialPort as a transport: opening and set-up happen inside Open(), but the outcome is
 * held back and delivered from the event loop. m_open turns true only with that delivery, so until
 * then writes are refused and incoming bytes are not passed on. Close(), and so Open() too, raises
 * m_run, by which an outcome still in the queue finds out that it is stale.
 */
#include "links/SerialLink.h"

#include <algorithm>

namespace korvo::links {

bool SerialLink::IsSupportedSpeed(int speed) {
    return std::find(kSpeeds.begin(), kSpeeds.end(), speed) != kSpeeds.end();
}

SerialLink::SerialLink(QObject* parent) : Transport(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        // Bytes received before the open is reported stay in the port's buffer; a later readAll()
        // takes them along.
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
        ReportLater(LinkFailure{LinkError::SerialPortUnavailable, m_port.errorString()});
        return;
    }
    const LinkFailure failure = SetUp();
    if (failure.error != LinkError::None) {
        m_port.close();
    }
    ReportLater(failure);
}

LinkFailure SerialLink::SetUp() {
    if (!IsSupportedSpeed(m_speed)) {
        return {LinkError::SerialSpeed, QString::number(m_speed)};
    }
    // The chain stops at the first setting the port refuses, so the error text belongs to that
    // one.
    const bool ok = m_port.setBaudRate(m_speed) && m_port.setDataBits(QSerialPort::Data8) &&
                    m_port.setParity(QSerialPort::NoParity) &&
                    m_port.setStopBits(QSerialPort::OneStop) &&
                    m_port.setFlowControl(QSerialPort::NoFlowControl);
    return ok ? LinkFailure{} : LinkFailure{LinkError::SerialSetup, m_port.errorString()};
}

void SerialLink::ReportLater(const LinkFailure& failure) {
    QMetaObject::invokeMethod(
        this,
        [this, failure, run = m_run] {
            // Two quick Open() calls on a new link queue runs 1 and 2; when the first is delivered
            // m_run is 2, so only the second reports.
            if (run != m_run) {
                return;
            }
            if (failure.error == LinkError::None) {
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
    // The text is fetched first because closing a QIODevice clears its error string.
    const LinkFailure failure{LinkError::SerialPortLost, m_port.errorString()};
    Close();
    emit Closed(failure);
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
