/*
 * Forwards transport calls to a worker on a thread of its own and turns the worker's signals into
 * transport signals. m_state and m_run are used on this object's thread only; the worker gets
 * copies of the run number. That number rises with each Close(), Open() and removal, and a reply
 * that carries an older one, or does not fit the state, is ignored.
 */
#include "links/UsbPort.h"

#include "links/HidapiBackend.h"
#include "links/UsbIoWorker.h"

namespace korvo::links {

UsbPort::UsbPort(std::shared_ptr<HidBackend> backend, QObject* parent) : Transport(parent) {
    if (!backend) {
        backend = std::make_shared<HidapiBackend>();
    }
    // The worker gets no parent, because Qt does not move an object with a parent to another
    // thread.
    m_worker = new UsbIoWorker(std::move(backend));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &UsbIoWorker::OpenResult, this, &UsbPort::OnOpenResult);
    connect(m_worker, &UsbIoWorker::ReportArrived, this, &UsbPort::OnReport);
    connect(m_worker, &UsbIoWorker::DeviceLost, this, &UsbPort::OnDeviceLost);
    m_thread.setObjectName(QStringLiteral("usb-io"));
    m_thread.start();
}

UsbPort::~UsbPort() {
    Close();
    // Once the loop ends, finished() deletes the worker and any device it still holds. The wait
    // must come before m_thread is destroyed, as destroying a running QThread aborts the program.
    m_thread.quit();
    // Bounded by one read slice of the I/O thread.
    m_thread.wait();
}

void UsbPort::Open() {
    Close();
    m_state = State::Opening;
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, run = m_run] { worker->OpenDevice(run); });
}

void UsbPort::Close() {
    ++m_run;
    const bool wasActive = m_state != State::Closed;
    m_state = State::Closed;
    m_path.clear();
    if (wasActive) {
        QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->CloseDevice(); });
    }
}

bool UsbPort::Write(const QByteArray& payload) {
    if (m_state != State::Open || payload.size() > kUsbReportDataSize) {
        return false;
    }
    // Byte 0 stays zero as the report id: a payload of 3 bytes fills bytes 1 to 3 and the rest
    // stays zero.
    QByteArray report(kUsbReportSize, '\0');
    std::copy(payload.begin(), payload.end(), report.begin() + 1);
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, report] { worker->WriteReport(report); });
    // True means queued for the worker, not yet sent.
    return true;
}

void UsbPort::OnOpenResult(int run, bool ok, const QString& path) {
    if (run != m_run || m_state != State::Opening) {
        return;
    }
    if (!ok) {
        m_state = State::Closed;
        emit OpenFailed(path.isEmpty() ? LinkFailure{LinkError::UsbNotFound, {}}
                                       : LinkFailure{LinkError::UsbOpenFailed, path});
        return;
    }
    m_state = State::Open;
    m_path = path;
    emit Opened();
}

void UsbPort::OnReport(int run, const QByteArray& data) {
    if (run == m_run && m_state == State::Open) {
        emit BytesArrived(data);
    }
}

void UsbPort::OnDeviceLost(int run) {
    if (run != m_run || m_state != State::Open) {
        return;
    }
    m_state = State::Closed;
    m_path.clear();
    ++m_run;
    emit Closed(LinkFailure{LinkError::UsbRemoved, {}});
}

}  // namespace korvo::links
