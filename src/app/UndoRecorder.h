#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QUndoStack>
#include <array>
#include <functional>
#include <vector>

#include "model/EditStep.h"

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace korvo::panels {
class AppContext;
}  // namespace korvo::panels
namespace korvo::session {
class Session;
}

namespace korvo::app {

// Turns the operator's edits into undo steps. A gesture (a press and its release, a key, a wheel
// turn) anywhere in the application is one step: what changed in the model between its start
// and the moment it has been handled. A text field that commits its typing when it loses the
// focus is a step of its own, taken before the control that took the focus acts.
//
// Steps are per field: the next gesture on the same control that changes no value the last step
// did not (a run of clicks or wheel turns on one field within a moment) merges into it; anything
// else is a new step, so a gain drag and then a mute click are two, though both live in one
// piece. Whatever changes between gestures is not the operator's (the device's notices, a
// program store's name, a backup putting the live settings back, a refusal's revert, an image
// read again): it is where the next step starts. An image of a program (a recall, a reconnect,
// an import) clears the history, since the steps no longer describe the device.
//
// Undo and redo write a step back through the model. When a value the step holds changed on the
// device since (a wall panel, another operator, a program change), the window asks first.
class UndoRecorder : public QObject {
    Q_OBJECT
public:
    // A run on one field merges while its clicks come within this time of each other.
    static constexpr int kMergeWithinMs = 1500;
    // The answers to "the device's value changed since".
    enum class Answer { Anyway, KeepDevice, Cancel };

    // refresh: redraws what shows the model after an undo or redo. window: the parent of the
    // question and of this object.
    UndoRecorder(session::Session& session, panels::AppContext& context,
                 std::function<void()> refresh, QWidget* window);
    ~UndoRecorder() override;

    QUndoStack& Stack() { return m_stack; }
    // Undoes (redoes) the next step, or asks first when the device changed one of its values.
    void Undo();
    void Redo();
    // The open question, if any, and its buttons.
    QMessageBox* Question() const;
    QAbstractButton* QuestionButton(Answer answer) const;

    // Compares the model with the last state now; an edit found becomes a step.
    void RecordNow();
    // The device's state replaced the model: history cleared, the current state is the start.
    void Clear();
    // The model's current state is the start of the next step.
    void Rebaseline();
    // While `paused` says so (a backup or restore is writing the model), nothing is recorded.
    void SetPausedWhile(std::function<bool()> paused) { m_paused = std::move(paused); }
    // Step names in the current language.
    void Relabel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Step;
    friend class Step;
    void StartGesture(QObject* control);
    void FlushLater();
    void Flush();
    void Record(QObject* control);
    void OnDeviceChanged(int kind, int channel);
    void Applied();
    Step* Next(bool undoing) const;
    void UndoOrRedo(bool undoing);
    void Ask(bool undoing, const std::vector<model::ValueRef>& changed);
    void Answered(bool undoing, Answer answer, int generation);
    QString Describe(const model::EditStep& step) const;

    session::Session& m_session;
    panels::AppContext& m_context;
    std::function<void()> m_refresh;
    std::function<bool()> m_paused;
    QWidget* m_window;
    QUndoStack m_stack;
    model::ModelSnapshot m_baseline;
    QElapsedTimer m_sinceLastStep;
    bool m_mergeOpen = false;  // the last step may still take a run's next click
    bool m_gestureEnded = false;  // a gesture's step waits for the event to be handled
    bool m_flushQueued = false;
    QPointer<QObject> m_control;          // what the gesture under way pressed, turned or typed
    QPointer<QObject> m_leaving;          // a text field that lost the focus: it commits
    const QEvent* m_seenEvent = nullptr;  // the event that started the gesture (it propagates)
    ulong m_seenTime = 0;
    int m_generation = 0;  // counts changes of the stack, so a late answer finds its step gone
    QPointer<QMessageBox> m_question;
    std::array<QPointer<QAbstractButton>, 3> m_answers;
};

}  // namespace korvo::app
