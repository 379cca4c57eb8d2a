#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "cli/CliOptions.h"
#include "cli/CommandContext.h"
#include "cli/Outcome.h"
#include "session/Session.h"

namespace korvo::cli {

// korvoctl's connection to one device: a Session, the wait for its replies on the event loop and
// the failure texts of the window. Every wait gives up after the time-out without an answer.
class DeviceLink : public QObject {
    Q_OBJECT
public:
    explicit DeviceLink(const GlobalOptions& options, QObject* parent = nullptr);
    ~DeviceLink() override;

    // Connects and reads the system block and the image of program 0. Nothing but reads go out.
    Outcome Open();
    // Runs the event loop until done() holds. A failed link, or the time-out passing without
    // done(), ends the wait with the link's failure text.
    Outcome Await(const std::function<bool()>& done);
    // Waits until every change in the model went out and was answered: no marked register, no
    // record differing from its shadow, nothing queued, and no frame awaiting a reply except a
    // meter poll.
    Outcome AwaitSettled();
    void Close();

    session::Session& Session() { return m_session; }
    model::ParamModel& Model() { return m_session.Model(); }
    bool PanelLocked() const;

    int ImagesLoaded() const { return m_images; }
    int LastImage() const { return m_lastImage; }
    int LevelReports() const { return m_levels; }
    int OperationsDone() const { return m_operations; }

private:
    bool Settled();
    void RetryOpen();
    QString FailureText(const QString& detail) const;

    GlobalOptions m_options;
    session::Session m_session;
    QString m_failure;  // set once the link failed
    int m_images = 0;
    int m_lastImage = -1;
    int m_levels = 0;
    int m_operations = 0;
    int m_openRetries = 0;
};

// Opens the device and refuses, as the window does, when its panel is locked.
Outcome OpenUnlocked(const CommandContext& context, DeviceLink& link);

}  // namespace korvo::cli
