#include "app/UndoRecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QUndoCommand>

#include "pages/AppContext.h"
#include "pages/UnsentEditsDlg.h"
#include "session/Session.h"
#include "text/TextIds.h"

namespace korvo::app {

namespace {

constexpr int kStepId = 1;  // every step may merge with the one before

session::UnsentEdit AsEdit(const model::EditPlace& place) {
    session::UnsentEdit edit;
    if (place.isRegister) {
        edit.kind = session::UnsentEdit::Kind::Register;
        edit.registerId = place.registerId;
    } else {
        edit.side = place.side;
        edit.channel = place.channel;
        edit.piece = place.piece;
    }
    return edit;
}

bool IsUndoKey(const QKeyEvent& key) {
    return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo) ||
           key.keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y) ||
           key.keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z);
}

}  // namespace

// One operator action. The first redo() is the edit itself, already in the model.
class UndoRecorder::Step : public QUndoCommand {
public:
    Step(UndoRecorder& recorder, model::EditStep step)
        : m_recorder(recorder), m_step(std::move(step)) {
        setText(recorder.Describe(m_step));
    }

    int id() const override { return kStepId; }

    bool mergeWith(const QUndoCommand* other) override {
        if (!m_recorder.m_mergeOpen || m_recorder.m_sinceLastStep.elapsed() > kMergeWithinMs) {
            return false;
        }
        const auto* later = static_cast<const Step*>(other);
        if (!m_step.Absorb(later->m_step)) {
            return false;
        }
        setObsolete(m_step.ChangesNothing());
        return true;
    }

    void undo() override { Apply(false); }

    void redo() override {
        if (m_done) {
            Apply(true);
        }
        m_done = true;
    }

    void Relabel() { setText(m_recorder.Describe(m_step)); }

private:
    void Apply(bool after) {
        auto& session = m_recorder.m_session;
        const auto mark = [&session](int id, std::uint8_t channel) {
            session.MarkRegister(id, channel);
        };
        after ? m_step.Redo(session.Model(), mark) : m_step.Undo(session.Model(), mark);
        m_recorder.Applied();
    }

    UndoRecorder& m_recorder;
    model::EditStep m_step;
    bool m_done = false;
};

UndoRecorder::UndoRecorder(session::Session& session, pages::AppContext& context,
                           std::function<void()> refresh, QObject* parent)
    : QObject(parent), m_session(session), m_context(context), m_refresh(std::move(refresh)) {
    m_baseline = model::ModelSnapshot::Of(session.Model());
    session.Model().TakeShadowEdits();
    m_sinceLastStep.start();
    connect(&session, &session::Session::ImageLoaded, this, &UndoRecorder::Clear);
    connect(&session, &session::Session::SystemBlockLoaded, this, &UndoRecorder::Rebaseline);
    connect(&session, &session::Session::DeviceChanged, this, &UndoRecorder::Rebaseline);
    qApp->installEventFilter(this);
}

UndoRecorder::~UndoRecorder() {
    qApp->removeEventFilter(this);
}

bool UndoRecorder::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // A field that holds no typing of its own leaves Ctrl+Z and Ctrl+Y to the window.
            if (IsUndoKey(*static_cast<QKeyEvent*>(event))) {
                const auto* field = qobject_cast<QLineEdit*>(watched);
                if (field != nullptr && !field->isModified()) {
                    return true;
                }
            }
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            // After the widget has handled it: the edit is in the model then.
            if (!m_recordPending) {
                m_recordPending = true;
                QTimer::singleShot(0, this, [this] {
                    m_recordPending = false;
                    RecordNow();
                });
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void UndoRecorder::RecordNow() {
    auto& model = m_session.Model();
    model::EditStep step = model::EditStep::Between(m_baseline, model, model.TakeShadowEdits());
    if (step.Empty()) {
        return;
    }
    m_baseline = model::ModelSnapshot::Of(model);
    m_stack.push(new Step(*this, std::move(step)));
    m_sinceLastStep.restart();
    m_mergeOpen = true;
}

void UndoRecorder::Clear() {
    m_stack.clear();
    m_mergeOpen = false;
    Rebaseline();
}

void UndoRecorder::Rebaseline() {
    m_baseline = model::ModelSnapshot::Of(m_session.Model());
    m_session.Model().TakeShadowEdits();
}

void UndoRecorder::Applied() {
    Rebaseline();
    m_mergeOpen = false;  // an undone or redone step takes no more clicks
    if (m_refresh) {
        m_refresh();
    }
}

void UndoRecorder::Relabel() {
    for (int i = 0; i < m_stack.count(); ++i) {
        // The stack hands out its commands as const; their names are ours to change.
        const_cast<Step*>(static_cast<const Step*>(m_stack.command(i)))->Relabel();
    }
}

QString UndoRecorder::Describe(const model::EditStep& step) const {
    const auto places = step.Places();
    if (places.empty()) {
        return {};
    }
    const QString first = pages::DescribeEdit(m_context, AsEdit(places.front()));
    if (places.size() == 1) {
        return first;
    }
    return m_context.Text(text::kTextUndoMore).arg(first).arg(places.size() - 1);
}

}  // namespace korvo::app
