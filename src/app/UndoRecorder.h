#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QUndoStack>
#include <functional>

#include "model/EditStep.h"

namespace korvo::pages {
class AppContext;
}
namespace korvo::session {
class Session;
}

namespace korvo::app {

// Turns the operator's edits into undo steps. After every finished gesture (mouse release, key
// release, wheel turn) anywhere in the application it compares the model with the state after
// the last step; what differs is one step, so a fader or graph drag is one step, and a run of
// clicks or wheel turns on one field within a moment merges into one. Whatever the device
// changes is taken as the new starting point, not as a step; an image arriving from the device
// (or an import) clears the history, since the steps no longer describe the device.
class UndoRecorder : public QObject {
    Q_OBJECT
public:
    // A run on one field merges while its clicks come within this time of each other.
    static constexpr int kMergeWithinMs = 1500;

    // refresh: redraws what shows the model after an undo or redo.
    UndoRecorder(session::Session& session, pages::AppContext& context,
                 std::function<void()> refresh, QObject* parent = nullptr);
    ~UndoRecorder() override;

    QUndoStack& Stack() { return m_stack; }
    // Compares the model with the last state now; an edit found becomes a step.
    void RecordNow();
    // The device's state replaced the model: history cleared, the current state is the start.
    void Clear();
    // The device changed the model: the current state is the start of the next step.
    void Rebaseline();
    // Step names in the current language.
    void Relabel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Step;
    friend class Step;
    void Applied();
    QString Describe(const model::EditStep& step) const;

    session::Session& m_session;
    pages::AppContext& m_context;
    std::function<void()> m_refresh;
    QUndoStack m_stack;
    model::ModelSnapshot m_baseline;
    QElapsedTimer m_sinceLastStep;
    bool m_mergeOpen = false;  // the last step may still take a run's next click
    bool m_recordPending = false;
};

}  // namespace korvo::app
