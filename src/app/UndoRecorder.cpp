#include "app/UndoRecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "app/UndoStep.h"
#include "model/FieldChanges.h"
#include "panels/AppContext.h"
#include "dialogs/UnsentEditsDialog.h"
#include "session/Session.h"
#include "text/TextIds.h"

namespace korvo::app {

namespace {

constexpr int kStepId = 1;  // every step may merge with the one before

using model::EditArea;
using model::Side;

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

ulong TimeOf(const QEvent* event) {
    return event->isInputEvent() ? static_cast<const QInputEvent*>(event)->timestamp() : 0;
}

}  // namespace

// --- steps --------------------------------------------------------------------------------

UndoRecorder::Step::Step(UndoRecorder& recorder, model::EditStep step, QObject* control)
    : m_recorder(recorder), m_step(std::move(step)), m_control(control) {
    setText(recorder.Describe(m_step));
}

int UndoRecorder::Step::id() const {
    return kStepId;
}

// The next click of a run on the same control, changing no other value.
bool UndoRecorder::Step::mergeWith(const QUndoCommand* other) {
    const auto* later = static_cast<const Step*>(other);
    if (!m_recorder.m_mergeOpen || m_recorder.m_sinceLastStep.elapsed() > kMergeWithinMs ||
        m_control.isNull() || m_control != later->m_control || !m_step.Absorb(later->m_step)) {
        return false;
    }
    setObsolete(m_step.ChangesNothing());
    return true;
}

void UndoRecorder::Step::redo() {
    if (m_done) {
        Apply(true);
    }
    m_done = true;
}

void UndoRecorder::Step::Apply(bool after) {
    m_recorder.m_session.ApplyEditStep(m_step, after);
    m_recorder.Applied();
}

// --- recording ----------------------------------------------------------------------------

UndoRecorder::UndoRecorder(session::Session& session, panels::AppContext& context,
                           std::function<void()> refresh, QWidget* window)
    : QObject(window),
      m_session(session),
      m_context(context),
      m_refresh(std::move(refresh)),
      m_window(window) {
    m_baseline = model::ModelSnapshot::Of(session.Model());
    session.Model().TakeShadowEdits();
    m_sinceLastStep.start();
    connect(&session, &session::Session::ImageLoaded, this, &UndoRecorder::Clear);
    connect(&session, &session::Session::ImageRefreshed, this, &UndoRecorder::Rebaseline);
    connect(&session, &session::Session::SystemBlockLoaded, this, &UndoRecorder::Rebaseline);
    connect(&session, &session::Session::FrameRefused, this, &UndoRecorder::Rebaseline);
    connect(&session, &session::Session::DeviceChanged, this, &UndoRecorder::OnDeviceChanged);
    qApp->installEventFilter(this);
}

UndoRecorder::~UndoRecorder() {
    qApp->removeEventFilter(this);
}

bool UndoRecorder::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // A field that holds no typing of its own leaves Ctrl+Z and Ctrl+Y to the window.
        const auto* field = qobject_cast<QLineEdit*>(watched);
        if (field != nullptr && !field->isModified() &&
            IsUndoKey(*static_cast<QKeyEvent*>(event))) {
            return true;
        }
    } else if (type == QEvent::FocusOut && qobject_cast<QLineEdit*>(watched) != nullptr) {
        // The field commits its typing now; the focus may be leaving the window altogether.
        m_leaving = watched;
        FlushLater();
    } else if (type == QEvent::FocusIn && !m_leaving.isNull()) {
        // Before the control that took the focus acts: the field's commit is a step of its own.
        Record(m_leaving);
        m_leaving.clear();
    } else if (!watched->isWidgetType()) {
        // Input reaches the window object first and then, as another event, the widget.
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
               type == QEvent::KeyPress || type == QEvent::Wheel) {
        // The same event climbs to the parents of a widget that leaves it: one gesture.
        if (event != m_seenEvent || TimeOf(event) != m_seenTime) {
            m_seenEvent = event;
            m_seenTime = TimeOf(event);
            StartGesture(watched);
        }
        if (type == QEvent::Wheel) {
            m_gestureEnded = true;
            FlushLater();
        }
    } else if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) {
        m_seenEvent = nullptr;
        m_gestureEnded = true;
        FlushLater();
    }
    return QObject::eventFilter(watched, event);
}

// A gesture begins: what the last one (or a field's commit) changed is taken if it is still
// waiting; anything else that changed since is not this operator's doing and becomes the start.
void UndoRecorder::StartGesture(QObject* control) {
    if (m_gestureEnded || !m_leaving.isNull()) {
        Flush();
    } else {
        Rebaseline();
    }
    m_control = control;
}

// Once the event has been handled (the edit is in the model then), at the next turn of the
// event loop.
void UndoRecorder::FlushLater() {
    if (m_flushQueued) {
        return;
    }
    m_flushQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_flushQueued = false;
        m_seenEvent = nullptr;
        Flush();
    });
}

void UndoRecorder::Flush() {
    if (!m_leaving.isNull()) {
        Record(m_leaving);
        m_leaving.clear();
    }
    if (m_gestureEnded) {
        m_gestureEnded = false;
        Record(m_control);
    }
}

void UndoRecorder::RecordNow() {
    m_gestureEnded = true;
    Flush();
}

void UndoRecorder::Record(QObject* control) {
    if (m_paused && m_paused()) {
        Rebaseline();  // a backup or restore is writing the model, not the operator
        return;
    }
    auto& model = m_session.Model();
    model::EditStep step = model::EditStep::Between(m_baseline, model, model.TakeShadowEdits());
    if (step.Empty()) {
        return;
    }
    m_baseline = model::ModelSnapshot::Of(model);
    ++m_generation;
    m_stack.push(new Step(*this, std::move(step), control));
    m_sinceLastStep.restart();
    m_mergeOpen = true;
}

void UndoRecorder::Clear() {
    m_stack.clear();
    ++m_generation;
    m_mergeOpen = false;
    Rebaseline();
}

void UndoRecorder::Rebaseline() {
    m_baseline = model::ModelSnapshot::Of(m_session.Model());
    m_session.Model().TakeShadowEdits();
}

// The bytes a device's notice wrote (and the linked channels the window copied them to) are
// where the next step starts; a gesture under way keeps the rest of what it changed.
void UndoRecorder::OnDeviceChanged(protocol::DeviceChange kind, int channel) {
    using Change = protocol::DeviceChange;
    auto& params = m_session.Model();
    std::set<model::ParamModel::PieceRef> taken;
    const auto takeLinkedLevels = [&](Side side) {
        const auto& links = params.Links(side);
        const EditArea area = side == Side::Input ? EditArea::Input : EditArea::Output;
        const int piece = model::in::kOn / model::kPieceSize;
        for (int other = 0; other < model::kChannels; ++other) {
            if (other != channel && links[static_cast<std::size_t>(other)] ==
                                        links[static_cast<std::size_t>(channel)]) {
                m_baseline.Take(params, area, other, piece * model::kPieceSize, model::kPieceSize);
                taken.insert({side, other, piece});
            }
        }
    };
    if (kind == Change::GlobalMute) {
        m_baseline.Take(params, EditArea::System, 0, model::sys::kGlobalOutput, 1);
        for (int ch = 0; ch < model::kChannels; ++ch) {
            m_baseline.Take(params, EditArea::Output, ch, model::out::kOn, 1);
        }
    } else if (kind >= Change::InputOn && kind <= Change::OutputGain && channel >= 0 &&
               channel < model::kChannels) {
        const bool input = kind == Change::InputOn || kind == Change::InputGain;
        const bool gain = kind == Change::InputGain || kind == Change::OutputGain;
        m_baseline.Take(params, input ? EditArea::Input : EditArea::Output, channel,
                        gain ? model::in::kGain : model::in::kOn, gain ? 2 : 1);
        takeLinkedLevels(input ? Side::Input : Side::Output);
    } else if (kind == Change::Crosspoint) {
        m_baseline.Take(params, EditArea::Output, channel, model::out::kCrosspoints,
                        model::out::kCrosspointCount);
    }
    // The window's copies to the linked channels are the device's too.
    for (const auto& piece : params.TakeShadowEdits()) {
        if (!taken.contains(piece)) {
            params.NoteShadowEdit(piece);
        }
    }
}

void UndoRecorder::Applied() {
    Rebaseline();
    ++m_generation;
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
    const QString first = dialogs::DescribeEdit(m_context, AsEdit(places.front()));
    if (places.size() == 1) {
        // One numbered field: its values before and after ("Input 3: crossover 80 → 120 Hz").
        const auto fields = model::FieldChangesOf(step);
        if (fields.size() == 1) {
            QString before = dialogs::FieldValueText(m_context, *fields[0].key, fields[0].before);
            const QString after = dialogs::FieldValueText(m_context, *fields[0].key, fields[0].after);
            // A unit both values share is said once, after the second ("80 → 120 Hz").
            const qsizetype space = after.lastIndexOf(u' ');
            if (space > 0 && before.size() > after.size() - space &&
                before.endsWith(after.mid(space))) {
                before.chop(after.size() - space);
            }
            if (!before.isEmpty() && !after.isEmpty()) {
                return m_context.Text(text::kTextEditChange)
                    .arg(dialogs::DescribeField(m_context, *fields[0].key), before, after);
            }
        }
        return first;
    }
    return m_context.Text(text::kTextUndoMore).arg(first).arg(places.size() - 1);
}

}  // namespace korvo::app
