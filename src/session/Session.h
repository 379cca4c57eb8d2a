#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "links/LinkKind.h"
#include "links/LinkManager.h"
#include "links/LinkUrl.h"
#include "links/Transport.h"
#include "model/ParamModel.h"
#include "protocol/Command.h"
#include "protocol/CommandListener.h"

namespace korvo::session {

// One connection to one processor: owns the parameter model, the protocol Command (queue, send
// engine, receive assembler) and the active link, and runs the 100 ms send tick. The window and
// korvoctl drive the same object; nothing in it blocks.
class Session : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;

    // clock: milliseconds for the send engine's time-outs (steady clock when empty).
    explicit Session(QObject* parent = nullptr, protocol::Clock clock = {});
    ~Session() override;

    model::ParamModel& Model() { return *m_model; }
    const model::ParamModel& Model() const { return *m_model; }
    protocol::Command& Commands() { return *m_command; }

    // The link manager: connection settings, the open transport, failure texts.
    links::LinkManager& Links() { return m_links; }

    // Starts opening a link; Connected() or ConnectFailed() follows from the event loop.
    void Connect(const links::LinkUrl& url);
    void Connect(std::unique_ptr<links::Transport> transport);
    // Closes the link at once: queue dropped, tick stopped; the device is not told.
    void Disconnect();
    bool IsConnected() const { return m_command->LinkActive(); }
    bool IsConnecting() const { return m_links.IsOpening(); }
    links::LinkKind ActiveKind() const;

    // Program commands (false without a link).
    bool RequestImage(int program);
    bool StartProgramTransfer(std::uint8_t code, int program);
    bool MarkRegister(int id, std::uint8_t channel = 0);

    // Tick period (tests shorten it) and one tick by hand (tests with a fake clock).
    void SetTickInterval(int ms);
    void Tick();
    // TX/RX trace lines to standard error (also switched on by KORVO_TRACE=1).
    void SetTraceEnabled(bool on);

signals:
    void Connected();
    void ConnectFailed(int kind, const QString& reason);
    // The link ended on its own: retries exhausted, device removed, port lost.
    void LinkFailed(int kind, const QString& reason);
    void Disconnected();
    void ImageLoaded(int program);
    void LevelsUpdated();
    void SystemBlockLoaded();
    void DeviceChanged(int kind, int channel);
    void OperationDone();
    // The device answered the frame that was waiting for a reply: the heads of both frames.
    void FrameAnswered(const protocol::FrameHead& sent, const protocol::FrameHead& reply);

private:
    class TransportPort;
    class Listener;

    void OnDeviceChanged(int kind, int channel);
    void OnLinkFailed(protocol::LinkKind kind);

    void OnLinkOpened(links::LinkKind kind);
    void OnLinkEnded(links::LinkKind kind, const QString& detail);
    void OnBytes(const QByteArray& bytes);
    void StopProtocol();

    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<model::ParamModel> m_model;
    std::unique_ptr<protocol::Command> m_command;
    links::LinkManager m_links;
    std::unique_ptr<TransportPort> m_port;
    QTimer m_tick;
    bool m_linkFailing = false;
};

}  // namespace korvo::session
