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
    SetTraceEnabled(qEnvironmentVariableIntValue("KORVO_TRACE") == 1);
}

Session::~Session() {
    m_command->SetListener(nullptr);
    DropTransport();
}

links::LinkKind Session::ActiveKind() const {
    return m_command->ActiveLink();
}

void Session::Connect(std::unique_ptr<links::Transport> transport) {
    Disconnect();
    m_transport = std::move(transport);
    links::Transport* t = m_transport.get();
    connect(t, &links::Transport::Opened, this, &Session::OnOpened);
    connect(t, &links::Transport::OpenFailed, this, &Session::OnOpenFailed);
    connect(t, &links::Transport::BytesArrived, this, &Session::OnBytes);
    connect(t, &links::Transport::Closed, this, &Session::OnTransportClosed);
    t->Open();
}

void Session::Disconnect() {
    const bool wasConnected = IsConnected();
    DropTransport();
    if (wasConnected) {
        emit Disconnected();
    }
}

void Session::DropTransport() {
    m_tick.stop();
    m_command->Detach();
    if (m_transport) {
        m_transport->disconnect(this);
        m_transport->Close();
        // The transport may be inside one of its own signals: let the event loop delete it.
        m_transport.release()->deleteLater();
    }
    m_port.reset();
}

void Session::OnOpened() {
    m_port = std::make_unique<TransportPort>(*m_transport);
    m_command->Attach(m_transport->Kind(), *m_port);
    m_command->StartConnectSequence();
    m_tick.start();
    emit Connected();
}

void Session::OnOpenFailed(const QString& reason) {
    const int kind = static_cast<int>(m_transport->Kind());
    DropTransport();
    emit ConnectFailed(kind, reason);
}

void Session::OnBytes(const QByteArray& bytes) {
    if (!IsConnected()) {
        return;
    }
    m_command->ReceiveBytes(m_command->ActiveLink(), reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size()));
}

void Session::OnTransportClosed(const QString& reason) {
    if (!IsConnected()) {
        return;
    }
    if (m_command->ActiveLink() == protocol::LinkKind::Network) {
        // A lost connection counts as failed reads until the retry limit closes the link.
        m_command->OnConnectionLost(protocol::LinkKind::Network);
        return;
    }
    const int kind = static_cast<int>(m_command->ActiveLink());
    DropTransport();
    emit LinkFailed(kind, reason);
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
        DropTransport();
        emit LinkFailed(static_cast<int>(kind), QString());
    });
}

}  // namespace korvo::session
