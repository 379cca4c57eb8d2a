#pragma once

// The undo stack's command for one recorded step (private to the recorder).
#include <QPointer>
#include <QUndoCommand>

#include "app/UndoRecorder.h"

namespace korvo::app {

// One operator action. The first redo() is the edit itself, already in the model.
class UndoRecorder::Step : public QUndoCommand {
public:
    Step(UndoRecorder& recorder, model::EditStep step, QObject* control);

    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;
    void undo() override { Apply(false); }
    void redo() override;

    void Relabel() { setText(m_recorder.Describe(m_step)); }
    model::EditStep& Edit() { return m_step; }

private:
    void Apply(bool after);

    UndoRecorder& m_recorder;
    model::EditStep m_step;
    QPointer<QObject> m_control;  // what the operator pressed, turned or typed into
    bool m_done = false;
};

}  // namespace korvo::app
