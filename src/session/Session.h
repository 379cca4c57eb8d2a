#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "links/LinkKind.h"
#include "links/LinkManager.h"
#include "links/LinkUrl.h"
#include "links/Transport.h"
#include "model/ParamModel.h"
#include "protocol/CameraCommands.h"
#include "protocol/Command.h"
#include "protocol/CommandListener.h"
#include "session/SessionOps.h"
#include "session/UnsentEdits.h"

namespace korvo::session {

// One connection to one processor: owns the parameter model, the protocol Command (queue, send
// engine, receive assembler) and the active link, and runs the 100 ms send tick. The window and
// korvoctl drive the same object; nothing in it blocks.
class Session : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;
    // Pauses before the reconnect attempts: 1 s, doubling, at most 10 s.
    static constexpr int kFirstReconnectMs = 1000;
    static constexpr int kMaxReconnectMs = 10000;
    // The pause before attempt n (1-based) with the given first and longest pause.
    static int ReconnectDelay(int attempt, int firstMs = kFirstReconnectMs,
                              int maxMs = kMaxReconnectMs);

    // clock: milliseconds for the send engine's time-outs (steady clock when empty).
    explicit Session(QObject* parent = nullptr, protocol::Clock clock = {});
    ~Session() override;

    model::ParamModel& Model() { return *m_model; }
    const model::ParamModel& Model() const { return *m_model; }
    protocol::Command& Commands() { return *m_command; }

    // The link manager: connection settings and the open transport.
    links::LinkManager& Links() { return m_links; }

    // Starts opening a link; Connected() or ConnectFailed() follows from the event loop.
    void Connect(const links::LinkUrl& url);
    void Connect(std::unique_ptr<links::Transport> transport);
    // Closes the link at once: queue dropped, tick stopped, reconnect attempts cancelled; the
    // device is not told.
    void Disconnect();
    bool IsConnected() const { return m_command->LinkActive(); }
    bool IsConnecting() const { return m_links.IsOpening(); }

    // Automatic reconnect: a link opened by URL that ends on its own (not by Disconnect) is
    // opened again with a growing pause. Off by default. maxAttempts 0 tries until cancelled.
    void SetAutoReconnect(bool on, int maxAttempts = 0);
    bool AutoReconnect() const { return m_autoReconnect; }
    // Shorter pauses (tests).
    void SetReconnectDelays(int firstMs, int maxMs);
    bool IsReconnecting() const { return m_reconnectAttempt > 0; }
    int ReconnectAttempt() const { return m_reconnectAttempt; }

    // True while the link is open and not being opened again after a loss: edits go straight to
    // the device. While reconnecting (the device's image being read again) an edit would be
    // replaced by that image, so pages keep it as unsent work or refuse it.
    bool IsSynced() const { return IsConnected() && !m_resyncing; }
    // Connected and the device's image read on this link: what the model shows is the device's.
    bool HoldsDeviceImage() const { return IsSynced() && m_imageRead; }
    // A lost link's work is being kept (it is down or coming back): an edit made now is offered
    // to that device once it is back.
    bool KeepsUnsentWork() const;
    // A microphone's camera entry, edited in the model while the link is not synced, joins the
    // lost device's work (nothing happens without one).
    void KeepCameraEntry(int mic);

    // The work the device did not hold after the last resync (see UnsentEditsFound): a snapshot;
    // the work itself is kept per device across outages until sent or discarded.
    const std::vector<UnsentEdit>& UnsentEditList() const { return m_unsentList; }
    // Applies the chosen edits (each with its conflict choice) byte by byte over the device's
    // image, then the work of this device is done.
    void SendUnsentEditsAgain(const std::vector<UnsentEdit>& chosen);
    void SendUnsentEditsAgain() { SendUnsentEditsAgain(m_unsentList); }
    // The work of the connected device is dropped.
    void DiscardUnsentEdits();
    links::LinkKind ActiveKind() const;
    // The link last asked for by Connect(url); none when the link was made elsewhere.
    std::optional<links::LinkUrl> LastUrl() const {
        return m_haveUrl ? std::optional(m_lastUrl) : std::nullopt;
    }

    // Program commands (false without a link).
    bool RequestImage(int program);
    bool StartProgramTransfer(std::uint8_t code, int program);
    bool MarkRegister(int id, std::uint8_t channel = 0);

    // Typed operations for the window (SessionOps.cpp); `done` hears how the device took it.
    bool SendSettings(SettingsBlock block, int channel = 0);
    ChannelCopy CopyChannel(model::Side side, int source, int target);
    bool SendGpioBlock(protocol::FrameDone done);
    bool SendCameraCommand(const std::vector<std::uint8_t>& command, protocol::FrameDone done = {});
    bool ClearCameraPresets(const protocol::CameraTarget& target, protocol::FrameDone done);
    void SendMicEntry(int mic);
    void ApplyEditStep(const model::EditStep& step, bool after);
    bool StoreProgram(int program);  // the settings as stored program 1..12
    bool WriteImage();               // the model's whole image to the device (an import)

    // Tick period (tests shorten it) and one tick by hand (tests with a fake clock).
    void SetTickInterval(int ms);
    void Tick();
    // TX/RX trace lines to standard error (also switched on by KORVO_TRACE=1).
    void SetTraceEnabled(bool on);

signals:
    void Connected();
    void ConnectFailed(links::LinkKind kind, const links::LinkFailure& failure);
    // The link ended on its own: retries exhausted, device removed, port lost.
    // A failure of the protocol (no answer) has LinkError::None.
    void LinkFailed(links::LinkKind kind, const links::LinkFailure& failure);
    void Disconnected();
    // Attempt `attempt` to open the lost link again starts in delayMs.
    void Reconnecting(int attempt, int delayMs);
    // A program store, image read or image write is under way: `done` of `total` reports (USB
    // image write) or bytes (total 0 while a reply's length is not yet known); `retrying` once a
    // wait for the reply expired. Emitted on every tick while such a frame is in flight.
    void TransferProgress(int done, int total, bool reports, bool retrying);
    // After a resync: edits that were in flight, queued or made while the link was down and
    // that the device does not hold (UnsentEditList()). Emitted again, with the list brought up
    // to date, after a later resync while the work is still undecided.
    void UnsentEditsFound();
    // A lost link was opened again and the device's image read again: the link is usable.
    void Resynced();
    void ImageLoaded(int program);
    // The image was read again to show what the device holds; unacknowledged edits kept.
    void ImageRefreshed();
    void LevelsUpdated();
    void SystemBlockLoaded();
    void DeviceChanged(protocol::DeviceChange kind, int channel);
    // The device confirmed a program store or an image write.
    void OperationDone();
    // A frame went out whole and waits for its reply (again, after a lost reply).
    void FrameWritten(const protocol::FrameHead& sent);
    // The device answered the frame that was waiting for a reply: the heads of both frames.
    void FrameAnswered(const protocol::FrameHead& sent, const protocol::FrameHead& reply);
    // The device refused a frame (0xAB); its settings are being read again. For a store or image
    // write whose name frame was refused, `sent` is the program frame's head (code 0xA5 / 0xA7).
    void FrameRefused(const protocol::FrameHead& sent);
    // A camera movement went out and no answer came; it is not sent twice.
    void FrameNotConfirmed(const protocol::FrameHead& sent);
    // No reply to the frame in flight: `attempt` counts the waits that ran out; answering false
    // until the device answers again (then true, once).
    void DeviceAnswering(bool answering, int attempt);

private:
    class TransportPort;
    class Listener;

    void OnDeviceChanged(protocol::DeviceChange kind, int channel);
    void OnReplyOverdue(int attempt);
    void OnAnswered();
    void OnLinkFailed(protocol::LinkKind kind);
    void OnImageLoaded(int program);
    void ReportProgress();
    void NoteLinkLost();
    void SettleUnsentWork();
    std::string LinkName() const;
    std::string DeviceIdentity() const;
    void FailResyncAttempt(links::LinkKind kind, const links::LinkFailure& failure);
    void ScheduleReconnect();
    void AttemptReconnect();
    void CancelReconnect();

    void OnLinkOpened(links::LinkKind kind);
    void OnLinkEnded(links::LinkKind kind, const links::LinkFailure& failure);
    void OnBytes(const QByteArray& bytes);
    void StopProtocol();

    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<model::ParamModel> m_model;
    std::unique_ptr<protocol::Command> m_command;
    links::LinkManager m_links;
    std::unique_ptr<TransportPort> m_port;
    QTimer m_tick;
    QTimer m_reconnectTimer;
    links::LinkUrl m_lastUrl;
    bool m_haveUrl = false;
    bool m_linkFailing = false;
    bool m_autoReconnect = false;
    int m_maxAttempts = 0;
    int m_reconnectAttempt = 0;
    int m_firstReconnectMs = kFirstReconnectMs;
    int m_maxReconnectMs = kMaxReconnectMs;
    bool m_resyncPending = false;
    bool m_resyncing = false;   // opened by a reconnect attempt, image not read yet
    bool m_answered = false;    // the device answered since the link opened
    bool m_imageRead = false;   // the device's image arrived since the link opened
    bool m_overdue = false;
    std::map<std::string, UnsentEdits> m_work;  // unsent work by device identity
    std::string m_lostDevice;                   // the device the last loss was of
    std::string m_device;  // the connected device as it last said: address and stored names
    std::vector<UnsentEdit> m_unsentList;
};

}  // namespace korvo::session
