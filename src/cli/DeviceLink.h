#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "cli/CliOptions.h"
#include "cli/CommandContext.h"
#include "cli/Outcome.h"
#include "cli/ProgressLine.h"
#include "protocol/Frame.h"
#include "session/Session.h"

namespace korvo::cli {

// korvoctl's connection to one device: a Session, the wait for its replies on the event loop and
// the failure texts of the window. A wait gives up when the time-out passes without a reply: the
// time-out is the longest wait for any one reply, so a long command against a healthy device
// always finishes. With --retry N a link that cannot be opened or is lost is opened again, N
// times in all for the command (pauses of 1, 2, 4 .. 10 s); once it is back and the device's
// image was read again, Resumed() tells the command to go on where it was.
class DeviceLink : public QObject {
    Q_OBJECT
public:
    explicit DeviceLink(const GlobalOptions& options, QObject* parent = nullptr);
    ~DeviceLink() override;

    // Connects and reads the system block and the image of program 0. Nothing but reads go out.
    Outcome Open();
    // Open(), then refuses, as the window does, when the device's panel is locked.
    Outcome OpenUnlocked();
    // Runs the event loop until done() holds. A failed link, or the time-out passing without a
    // reply, ends the wait with the link's failure text.
    Outcome Await(const std::function<bool()>& done);
    // After a failed wait, for work that must still reach the device (a backup putting the room
    // back): the failure is forgotten and, when the link was lost, it is opened once more (besides
    // the --retry budget) and the device's image read again.
    Outcome Recover();
    // Waits until every change in the model went out and was answered: no marked register, no
    // record differing from its shadow, nothing queued, and no frame awaiting a reply except a
    // meter poll.
    Outcome AwaitSettled();
    // AwaitSettled for edits of the model: also ends once the device changed its program (see
    // ProgramChanged()) and the frame then in flight was answered, since the edits not yet sent
    // are then lost.
    Outcome AwaitEdits();
    void Close();

    session::Session& Session() { return m_session; }
    model::ParamModel& Model() { return m_session.Model(); }
    bool PanelLocked() const;

    // Why the last wait failed, in the link's own words ("no reply within 2 s", "the remote host
    // closed the connection", "the device changed its program during the command").
    QString FailureReason() const;
    // The device reported a program change (change kind 1) since the link opened; the model is
    // being read again, so edits not yet answered are lost.
    bool ProgramChanged() const { return m_programChanged; }
    // The frame that was in flight when the program changed (its answer still counts).
    std::optional<protocol::FrameHead> InFlightAtProgramChange() const {
        return m_inFlightAtChange;
    }

    // Connections opened again after a loss or a failed open, of the --retry budget.
    int Reconnects() const { return m_reconnects; }
    int ImagesLoaded() const { return m_images; }
    int LastImage() const { return m_lastImage; }
    int LevelReports() const { return m_levels; }
    int OperationsDone() const { return m_operations; }

signals:
    // The link was opened again after a loss and the device's image read again.
    void Resumed();
    // A pause before opening the link again starts, and ends with the attempt.
    void Pausing();
    void Reopening();

private:
    bool Settled();
    Outcome StartConnect();
    Outcome AwaitImage(int imagesBefore);
    void OnLinkLost(const QString& reason);
    void OnConnected();
    void OnImageLoaded(int program);
    std::optional<protocol::FrameHead> FrameInFlight();
    void OnDeviceChanged(protocol::DeviceChange kind);
    void Fail(const QString& reason);
    void Reopen();
    QString FailureText(const QString& detail) const;

    GlobalOptions m_options;
    session::Session m_session;
    bool m_failed = false;
    QString m_reason;  // the link's own reason; empty when it gave none
    bool m_timedOut = false;
    bool m_programChanged = false;
    std::optional<protocol::FrameHead> m_inFlightAtChange;
    int m_images = 0;
    int m_lastImage = -1;
    int m_levels = 0;
    int m_operations = 0;
    int m_reconnects = 0;
    bool m_reopening = false;  // opened again; Resumed once its image is in
    ProgressLine m_progress;
};

// Opens the device and refuses, as the window does, when its panel is locked.
Outcome OpenUnlocked(const CommandContext& context, DeviceLink& link);

}  // namespace korvo::cli
