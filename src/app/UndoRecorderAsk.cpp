// UndoRecorder: undo and redo, asking first when the device changed a value of the step since.
#include <QMessageBox>
#include <QPushButton>

#include "app/UndoRecorder.h"
#include "app/UndoStep.h"
#include "panels/AppContext.h"
#include "session/Session.h"
#include "text/TextIds.h"

namespace korvo::app {

namespace {

std::size_t Index(UndoRecorder::Answer answer) {
    return static_cast<std::size_t>(answer);
}

}  // namespace

void UndoRecorder::Undo() {
    UndoOrRedo(true);
}

void UndoRecorder::Redo() {
    UndoOrRedo(false);
}

QMessageBox* UndoRecorder::Question() const {
    return m_question.data();
}

QAbstractButton* UndoRecorder::QuestionButton(Answer answer) const {
    return m_question.isNull() ? nullptr : m_answers.at(Index(answer)).data();
}

UndoRecorder::Step* UndoRecorder::Next(bool undoing) const {
    const int index = undoing ? m_stack.index() - 1 : m_stack.index();
    if (index < 0 || index >= m_stack.count()) {
        return nullptr;
    }
    // The stack hands out its commands as const; they are ours.
    return const_cast<Step*>(static_cast<const Step*>(m_stack.command(index)));
}

void UndoRecorder::UndoOrRedo(bool undoing) {
    if (!m_question.isNull()) {
        return;  // the step in question is still being asked about
    }
    Flush();  // a gesture just finished is a step before anything is undone
    Step* step = Next(undoing);
    if (step == nullptr) {
        return;
    }
    const auto changed = step->Edit().ChangedSince(m_session.Model(), undoing);
    if (!changed.empty()) {
        Ask(undoing, changed);
        return;
    }
    undoing ? m_stack.undo() : m_stack.redo();
}

// A window-modal question that does not wait: the answer arrives as a click.
void UndoRecorder::Ask(bool undoing, const std::vector<model::ValueRef>& changed) {
    const QString what = Describe(Next(undoing)->Edit().Only(changed));
    const int questionId = undoing ? text::kTextUndoChangedSince : text::kTextRedoChangedSince;
    auto* box = new QMessageBox(QMessageBox::Question, m_context.Text(text::kTextTips),
                                m_context.Text(questionId).arg(what), QMessageBox::NoButton,
                                m_window);
    const int anywayId = undoing ? text::kTextUndoAnyway : text::kTextRedoAnyway;
    m_answers.at(Index(Answer::Anyway)) =
        box->addButton(m_context.Text(anywayId), QMessageBox::AcceptRole);
    QPushButton* keep =
        box->addButton(m_context.Text(text::kTextKeepDeviceValue), QMessageBox::ActionRole);
    m_answers.at(Index(Answer::KeepDevice)) = keep;
    m_answers.at(Index(Answer::Cancel)) =
        box->addButton(m_context.Text(text::kTextCancel), QMessageBox::RejectRole);
    box->setDefaultButton(keep);  // overwriting the device's value takes a deliberate click
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    const int generation = m_generation;
    connect(box, &QMessageBox::buttonClicked, this,
            [this, undoing, generation](QAbstractButton* clicked) {
                m_question.clear();  // answered: the box closes and goes later
                Answer answer = Answer::Cancel;
                if (clicked == m_answers.at(Index(Answer::Anyway))) {
                    answer = Answer::Anyway;
                } else if (clicked == m_answers.at(Index(Answer::KeepDevice))) {
                    answer = Answer::KeepDevice;
                }
                Answered(undoing, answer, generation);
            });
    m_question = box;
    box->open();
}

// Keeping the device's value leaves those values out of the step for good (they are the
// device's now) and undoes the rest; a step left with nothing goes from the history.
void UndoRecorder::Answered(bool undoing, Answer answer, int generation) {
    Step* step = Next(undoing);
    if (answer == Answer::Cancel || generation != m_generation || step == nullptr) {
        return;  // cancelled, or the history changed while the question was open
    }
    if (answer == Answer::KeepDevice) {
        model::EditStep& edit = step->Edit();
        edit.Drop(edit.ChangedSince(m_session.Model(), undoing));
        step->setObsolete(edit.Empty());
        step->Relabel();
    }
    undoing ? m_stack.undo() : m_stack.redo();
    ++m_generation;
    m_mergeOpen = false;
}

}  // namespace korvo::app
