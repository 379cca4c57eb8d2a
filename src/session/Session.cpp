#include "session/Session.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace korvo::session {

namespace {

protocol::Clock SteadyClock() {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return static_cast<std::int64_t>(timer->elapsed()); };
}

}  // namespace

// The send engine's port: hands frames (or USB reports) to the transport.
class Session::TransportPort : public protocol::Port {
public:
    explicit TransportPort(links::Transport& transport) : m_transport(transport) {}
    bool Write(std::span<const std::uint8_t> bytes) override {
        // USB reports come with report id 0 in front; the transport adds it itself.
        if (m_transport.Kind() == links::LinkKind::Usb && bytes.size() == protocol::kUsbReportSize) {
            bytes = bytes.subspan(1);
        }
        return m_transport.Write(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size())));
    }

private:
    links::Transport& m_transport;
};

// Turns the protocol's notifications into the session's signals.
class Session::Listener : public protocol::CommandListener {
public:
    explicit Listener(Session& session) : m_session(session) {}
    void ImageLoaded(protocol::LinkKind, int program) override { m_session.OnImageLoaded(program); }
    void ImageRefreshed(protocol::LinkKind) override { emit m_session.ImageRefreshed(); }
    void LevelsUpdated(protocol::LinkKind) override { emit m_session.LevelsUpdated(); }
    void SystemBlockLoaded() override {
        m_session.m_device = m_session.DeviceIdentity();
        emit m_session.SystemBlockLoaded();
    }
    void DeviceChanged(protocol::DeviceChange kind, int channel) override {
        m_session.OnDeviceChanged(kind, channel);
    }
    void OperationDone() override { emit m_session.OperationDone(); }
    void FrameWritten(protocol::LinkKind, const protocol::FrameHead& sent) override {
        emit m_session.FrameWritten(sent);
    }
    void FrameAnswered(protocol::LinkKind, const protocol::FrameHead& sent,
                       const protocol::FrameHead& reply) override {
        m_session.OnAnswered();
        if (sent.code == protocol::code::kStoreProgram) {
            m_session.m_device = m_session.DeviceIdentity();  // the name stored is the device's now
        }
        emit m_session.FrameAnswered(sent, reply);
    }
    void FrameRefused(protocol::LinkKind, const protocol::FrameHead& sent) override {
        m_session.OnAnswered();
        emit m_session.FrameRefused(sent);
    }
    void FrameNotConfirmed(protocol::LinkKind, const protocol::FrameHead& sent) override {
        emit m_session.FrameNotConfirmed(sent);
    }
    void ReplyOverdue(protocol::LinkKind, const protocol::FrameHead&, int attempt) override {
        m_session.OnReplyOverdue(attempt);
    }
    void LinkFailing(protocol::LinkKind) override { m_session.NoteLinkLost(); }
    void LinkFailed(protocol::LinkKind kind) override { m_session.OnLinkFailed(kind); }

private:
    Session& m_session;
};

Session::Session(QObject* parent, protocol::Clock clock)
    : QObject(parent),
      m_listener(std::make_unique<Listener>(*this)),
      m_model(std::make_unique<model::ParamModel>()),
      m_command(std::make_unique<protocol::Command>(*m_model, clock ? std::move(clock) : SteadyClock(),
                                                    m_listener.get())) {
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &Session::Tick);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &Session::AttemptReconnect);
    connect(&m_links, &links::LinkManager::LinkOpened, this, &Session::OnLinkOpened);
    connect(&m_links, &links::LinkManager::LinkFailed, this, &Session::OnLinkEnded);
    connect(&m_links, &links::LinkManager::BytesArrived, this, &Session::OnBytes);
    SetTraceEnabled(qEnvironmentVariableIntValue("KORVO_TRACE") == 1);
}

Session::~Session() {
    m_command->SetListener(nullptr);
    StopProtocol();
    m_links.CloseLink();
}

links::LinkKind Session::ActiveKind() const { return m_command->ActiveLink(); }

void Session::Connect(const links::LinkUrl& url) {
    Disconnect();
    m_lastUrl = url;
    m_haveUrl = true;
    m_links.OpenUrl(url);
}

void Session::Connect(std::unique_ptr<links::Transport> transport) {
    Disconnect();
    m_haveUrl = false;  // a transport made elsewhere cannot be made again
    m_links.OpenTransport(std::move(transport));
}

void Session::Disconnect() {
    CancelReconnect();
    m_resyncing = false;
    const bool wasConnected = IsConnected();
    StopProtocol();
    m_links.CloseLink();
    if (wasConnected) {
        emit Disconnected();
    }
}

void Session::StopProtocol() {
    m_tick.stop();
    m_overdue = false;
    m_command->Detach();
    m_port.reset();
}

// A link opened by a reconnect attempt counts only once the device's image was read again (a
// serial adapter opens whether or not the device behind it is on); until then the window keeps
// showing the attempts.
void Session::OnLinkOpened(links::LinkKind kind) {
    m_resyncing = m_reconnectAttempt > 0;
    m_answered = false;
    m_imageRead = false;
    const auto work = m_work.find(m_lostDevice);
    if (work != m_work.end() && work->second.Tracking()) {
        // Before the connect sequence makes the shadows equal to the live records.
        work->second.TakeOperatorValues(*m_model);
        m_resyncPending = true;
    }
    m_port = std::make_unique<TransportPort>(*m_links.ActiveTransport());
    m_command->Attach(kind, *m_port);
    m_command->StartConnectSequence();
    m_tick.start();
    if (!m_resyncing) {
        emit Connected();
    }
}

// A reconnect attempt whose link opened but whose device did not answer (or the link ended
// again before the image was read): the next attempt follows, and no failure is reported for it.
void Session::FailResyncAttempt(links::LinkKind kind, const links::LinkFailure& failure) {
    StopProtocol();
    m_links.CloseLink();
    m_resyncing = false;
    ScheduleReconnect();
    if (!IsReconnecting()) {  // attempts used up
        emit ConnectFailed(kind, failure);
    }
}

// The link could not be opened, or an open link ended on its own (peer closed, device removed).
void Session::OnLinkEnded(links::LinkKind kind, const links::LinkFailure& failure) {
    const bool wasConnected = IsConnected();
    if (wasConnected && m_resyncing) {
        FailResyncAttempt(kind, failure);
        return;
    }
    if (wasConnected) {
        NoteLinkLost();
    }
    StopProtocol();
    if (wasConnected) {
        emit LinkFailed(kind, failure);
        ScheduleReconnect();
    } else if (IsReconnecting()) {
        ScheduleReconnect();
        if (!IsReconnecting()) {  // attempts used up
            emit ConnectFailed(kind, failure);
        }
    } else {
        emit ConnectFailed(kind, failure);
    }
}

void Session::OnBytes(const QByteArray& bytes) {
    if (!IsConnected()) {
        return;
    }
    m_command->ReceiveBytes(m_command->ActiveLink(), reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size()));
}

void Session::Tick() {
    if (IsConnected()) {
        m_command->OnSendTimer();
        ReportProgress();
    }
}

void Session::ReportProgress() {
    const auto kind = m_command->ActiveLink();
    if (kind == protocol::LinkKind::None) {
        return;
    }
    const auto& send = m_command->SendBuffer(kind);
    const bool inFlight = send.readyToSend != 0 || send.awaitingReply != 0;
    if (!inFlight || (send.bulkRead == 0 && send.bulkWrite == 0)) {
        return;
    }
    const bool retrying = send.retries > 0;
    const auto size = static_cast<int>(protocol::FrameSize(send));
    if (send.bulkWrite != 0 && kind == protocol::LinkKind::Usb) {
        const int chunk = static_cast<int>(protocol::kUsbChunkSize);
        const int total = (size + chunk - 1) / chunk;
        const int done = send.lastChunk != 0 ? total : send.chunkOffset / chunk;
        emit TransferProgress(done, total, true, retrying);
    } else if (send.bulkWrite != 0) {
        emit TransferProgress(send.awaitingReply != 0 ? size : 0, size, false, retrying);
    } else {
        // A read: the reply's bytes as they arrive, against the length its head announces.
        const auto& receive = m_command->ReceiveBuffer(kind);
        const int got = receive.rxCount;
        const int total = got >= static_cast<int>(protocol::frame::kHeadSize)
                              ? static_cast<int>(protocol::FrameSize(receive))
                              : 0;
        emit TransferProgress(got, total, false, retrying);
    }
}

void Session::SetTickInterval(int ms) { m_tick.setInterval(ms); }

void Session::SetTraceEnabled(bool on) {
    if (!on) {
        m_command->SetTraceSink({});
        return;
    }
    m_command->SetTraceSink([](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
}

bool Session::RequestImage(int program) { return m_command->RequestImage(program); }

bool Session::StartProgramTransfer(std::uint8_t code, int program) {
    return m_command->StartProgramTransfer(code, program);
}

bool Session::MarkRegister(int id, std::uint8_t channel) { return m_command->MarkRegister(id, channel); }

void Session::OnDeviceChanged(protocol::DeviceChange kind, int channel) {
    if (kind == protocol::DeviceChange::Reread) {
        m_command->RequestImage(0);  // the device asks for its image to be read again
    }
    emit DeviceChanged(kind, channel);
}

void Session::OnReplyOverdue(int attempt) {
    m_overdue = true;
    if (m_resyncing && !m_answered) {
        // A device that does not answer the first read of an attempt is not back (a serial
        // adapter opens whether or not its device is on): the next attempt follows.
        const auto kind = static_cast<links::LinkKind>(m_command->ActiveLink());
        QTimer::singleShot(0, this, [this, kind] {
            if (m_resyncing && !m_answered && IsConnected()) {
                FailResyncAttempt(kind, {});
            }
        });
        return;
    }
    emit DeviceAnswering(false, attempt);
}

void Session::OnAnswered() {
    m_answered = true;
    if (m_overdue) {
        m_overdue = false;
        emit DeviceAnswering(true, 0);
    }
}

void Session::OnLinkFailed(protocol::LinkKind kind) {
    // Called from inside the send engine's tick: close once the tick has returned.
    if (m_linkFailing) {
        return;
    }
    m_linkFailing = true;
    QTimer::singleShot(0, this, [this, kind] {
        m_linkFailing = false;
        if (m_resyncing) {
            FailResyncAttempt(kind, {});
            return;
        }
        StopProtocol();
        m_links.CloseLink();
        emit LinkFailed(kind, {});
        ScheduleReconnect();
    });
}

std::string Session::LinkName() const {
    return m_haveUrl ? links::ToString(m_lastUrl).toStdString() : std::string();
}

std::string Session::DeviceIdentity() const {
    return UnsentEdits::Identity(LinkName(), *m_model);
}

// The work is the lost device's; a failed attempt to open it again keeps it so (its model may
// hold a half-read system block).
void Session::NoteLinkLost() {
    if (!m_resyncing) {
        m_lostDevice = m_device.empty() ? DeviceIdentity() : m_device;
    }
    m_work[m_lostDevice].NoteLinkLost(*m_command, *m_model, m_lostDevice);
    m_resyncPending = false;
}

void Session::OnImageLoaded(int program) {
    if (program == 0) {
        m_imageRead = true;
    }
    if (program == 0 && m_resyncing) {
        m_resyncing = false;
        m_reconnectAttempt = 0;
        emit Resynced();
    }
    emit ImageLoaded(program);
    if (m_resyncPending && program == 0) {
        SettleUnsentWork();
    }
}

// The device's image is in: the work kept for this device (by its address and program names) is
// offered, brought up to date; another device's work stays kept for it.
void Session::SettleUnsentWork() {
    m_resyncPending = false;
    const std::string device = m_device = DeviceIdentity();
    const auto work = m_work.find(device);
    m_unsentList = work == m_work.end() ? std::vector<UnsentEdit>{} : work->second.Settle(*m_model, device);
    if (work != m_work.end() && m_unsentList.empty()) {
        m_work.erase(work);  // the device holds it all
    }
    if (!m_unsentList.empty()) {
        emit UnsentEditsFound();
    }
}

bool Session::KeepsUnsentWork() const {
    const auto work = m_work.find(m_lostDevice);
    return !IsSynced() && work != m_work.end() && work->second.Tracking();
}

void Session::KeepCameraEntry(int mic) {
    if (!KeepsUnsentWork() || mic < 0 || mic >= model::kChannels) {
        return;
    }
    const auto entry = std::span(m_model->Camera())
                           .subspan(static_cast<std::size_t>(mic) * model::camera::kEntrySize,
                                    model::camera::kEntrySize);
    m_work[m_lostDevice].NoteCameraEntry(mic, entry);
}

void Session::SendUnsentEditsAgain(const std::vector<UnsentEdit>& chosen) {
    UnsentEdits::Apply(chosen, *m_model, *m_command);
    DiscardUnsentEdits();
}

void Session::DiscardUnsentEdits() {
    m_work.erase(m_device.empty() ? DeviceIdentity() : m_device);
    m_unsentList.clear();
}

int Session::ReconnectDelay(int attempt, int firstMs, int maxMs) {
    int delay = firstMs;
    for (int i = 1; i < attempt && delay < maxMs; ++i) {
        delay *= 2;
    }
    return std::min(delay, maxMs);
}

void Session::SetAutoReconnect(bool on, int maxAttempts) {
    m_autoReconnect = on;
    m_maxAttempts = std::max(0, maxAttempts);
    if (!on) {
        CancelReconnect();
    }
}

void Session::SetReconnectDelays(int firstMs, int maxMs) {
    m_firstReconnectMs = std::max(1, firstMs);
    m_maxReconnectMs = std::max(m_firstReconnectMs, maxMs);
}

// After a lost link or a failed attempt: the next attempt, unless reconnecting is off, the
// link cannot be made again or the attempts are used up.
void Session::ScheduleReconnect() {
    if (!m_autoReconnect || !m_haveUrl ||
        (m_maxAttempts > 0 && m_reconnectAttempt >= m_maxAttempts)) {
        m_reconnectAttempt = 0;
        return;
    }
    ++m_reconnectAttempt;
    const int delay = ReconnectDelay(m_reconnectAttempt, m_firstReconnectMs, m_maxReconnectMs);
    m_reconnectTimer.start(delay);
    emit Reconnecting(m_reconnectAttempt, delay);
}

void Session::AttemptReconnect() {
    if (IsReconnecting()) {
        m_links.OpenUrl(m_lastUrl);
    }
}

void Session::CancelReconnect() {
    m_reconnectTimer.stop();
    m_reconnectAttempt = 0;
}

}  // namespace korvo::session
