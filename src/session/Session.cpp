#include "session/Session.h"

#include <QElapsedTimer>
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
    void ImageLoaded(protocol::LinkKind, int program) override { emit m_session.ImageLoaded(program); }
    void LevelsUpdated(protocol::LinkKind) override { emit m_session.LevelsUpdated(); }
    void SystemBlockLoaded() override { emit m_session.SystemBlockLoaded(); }
    void DeviceChanged(int kind, int channel) override { m_session.OnDeviceChanged(kind, channel); }
    void OperationDone() override { emit m_session.OperationDone(); }
    void FrameAnswered(protocol::LinkKind, const protocol::FrameHead& sent,
                       const protocol::FrameHead& reply) override {
        emit m_session.FrameAnswered(sent, reply);
    }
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
    connect(&m_links, &links::LinkManager::LinkOpened, this, &Session::OnLinkOpened);
    connect(&m_links, &links::LinkManager::LinkFailed, this,
            [this](links::LinkKind kind, const QString&, const QString& detail) { OnLinkEnded(kind, detail); });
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
    m_links.OpenUrl(url);
}

void Session::Connect(std::unique_ptr<links::Transport> transport) {
    Disconnect();
    m_links.OpenTransport(std::move(transport));
}

void Session::Disconnect() {
    const bool wasConnected = IsConnected();
    StopProtocol();
    m_links.CloseLink();
    if (wasConnected) {
        emit Disconnected();
    }
}

void Session::StopProtocol() {
    m_tick.stop();
    m_command->Detach();
    m_port.reset();
}

void Session::OnLinkOpened(links::LinkKind kind) {
    m_port = std::make_unique<TransportPort>(*m_links.ActiveTransport());
    m_command->Attach(kind, *m_port);
    m_command->StartConnectSequence();
    m_tick.start();
    emit Connected();
}

// The link could not be opened, or an open link ended on its own (peer closed, device removed).
void Session::OnLinkEnded(links::LinkKind kind, const QString& detail) {
    const bool wasConnected = IsConnected();
    StopProtocol();
    if (wasConnected) {
        emit LinkFailed(static_cast<int>(kind), detail);
    } else {
        emit ConnectFailed(static_cast<int>(kind), detail);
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

void Session::OnDeviceChanged(int kind, int channel) {
    if (kind == 1) {
        m_command->RequestImage(0);  // the device asks for its image to be read again
    }
    emit DeviceChanged(kind, channel);
}

void Session::OnLinkFailed(protocol::LinkKind kind) {
    // Called from inside the send engine's tick: close once the tick has returned.
    if (m_linkFailing) {
        return;
    }
    m_linkFailing = true;
    QTimer::singleShot(0, this, [this, kind] {
        m_linkFailing = false;
        StopProtocol();
        m_links.CloseLink();
        emit LinkFailed(static_cast<int>(kind), QString());
    });
}

}  // namespace korvo::session
