#include "session/BackupRun.h"

#include <QTimer>
#include <algorithm>

#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::session {

namespace {

bool SameFrame(const protocol::FrameHead& a, const protocol::FrameHead& b) {
    return a.code == b.code && a.sub == b.sub && a.slot == b.slot && a.item == b.item;
}

QString ListOrDash(const QStringList& items) {
    return items.isEmpty() ? QStringLiteral("-") : items.join(QStringLiteral(", "));
}

}  // namespace

BackupRun::BackupRun(Session& session, text::Language language, QObject* parent)
    : QObject(parent), m_session(session), m_language(language) {
    connect(&m_session, &Session::FrameAnswered, this, &BackupRun::OnAnswered);
    connect(&m_session, &Session::FrameRefused, this, &BackupRun::OnRefused);
    connect(&m_session, &Session::LinkFailed, this, [this](int, const QString& reason) {
        Fail(reason.isEmpty() ? Text(text::kTextLinkClosed) : reason);
    });
    connect(&m_session, &Session::Disconnected, this,
            [this] { Fail(Text(text::kTextLinkClosed)); });
}

BackupRun::~BackupRun() = default;

QString BackupRun::Text(int id) const {
    return QString::fromUtf8(text::Text(id, m_language));
}

bool BackupRun::Begin() {
    if (m_running || !m_session.IsConnected()) {
        return false;
    }
    m_steps.clear();
    m_items.clear();
    m_needs.clear();
    m_differences.clear();
    m_failure.clear();
    m_step = 0;
    m_writeBackStep = 0;
    m_done = false;
    m_imageComplete = false;
    return true;
}

bool BackupRun::StartBackup() {
    if (!Begin()) {
        return false;
    }
    m_image = {};
    AddBackupSteps();
    m_running = true;
    StartStep();
    return true;
}

bool BackupRun::StartRestore(const BackupImage& image) {
    if (!Begin()) {
        return false;
    }
    m_image = image;
    AddRestoreSteps();
    m_running = true;
    StartStep();
    return true;
}

int BackupRun::AddItem(const QString& label) {
    m_items.push_back(Item{label});
    return static_cast<int>(m_items.size()) - 1;
}

void BackupRun::AddStep(const QString& label, int item, std::function<void()> start,
                        std::function<void()> done) {
    m_steps.push_back(Step{label, item, std::move(start), std::move(done)});
}

void BackupRun::StartStep() {
    if (!m_running) {
        return;
    }
    if (m_step >= m_steps.size()) {
        Finish();
        return;
    }
    m_needs.clear();
    m_stepAnswered = false;
    const Step& step = m_steps[m_step];
    emit Progress(static_cast<int>(m_step) + 1, static_cast<int>(m_steps.size()), step.label);
    step.start();
    if (m_needs.empty()) {  // nothing to send for this step
        StepDone();
    }
}

void BackupRun::Need(const protocol::FrameHead& head) {
    m_needs.push_back(head);
}

void BackupRun::OnRefused(const protocol::FrameHead& sent) {
    if (m_running && std::ranges::any_of(m_needs, [&](const auto& h) { return SameFrame(h, sent); })) {
        OnDeviceError();
    }
}

void BackupRun::OnAnswered(const protocol::FrameHead& sent, const protocol::FrameHead& /*reply*/) {
    if (!m_running) {
        return;
    }
    const auto it =
        std::ranges::find_if(m_needs, [&](const auto& h) { return SameFrame(h, sent); });
    if (it == m_needs.end()) {
        return;  // a meter poll or a frame of someone else
    }
    m_needs.erase(it);
    m_stepAnswered = true;
    if (m_needs.empty()) {
        // Leave the receive path before the next step queues frames and replaces the model.
        QTimer::singleShot(0, this, [this] {
            if (m_running) {
                StepDone();
            }
        });
    }
}

void BackupRun::StepDone() {
    Step& step = m_steps[m_step];
    if (step.done) {
        step.done();
    }
    if (step.item >= 0) {
        m_items[static_cast<std::size_t>(step.item)].done = true;
    }
    ++m_step;
    StartStep();
}

void BackupRun::Fail(const QString& reason) {
    if (!m_running) {
        return;
    }
    if (m_failure.isEmpty()) {  // the first cause is the one to tell
        m_failure = reason;
    }
    if (m_step < m_steps.size() && m_stepAnswered && m_steps[m_step].item >= 0) {
        m_items[static_cast<std::size_t>(m_steps[m_step].item)].partly = true;
    }
    Finish();
}

// A backup the device refused a recall still puts the current settings back, once they were
// read and while the link holds; anything else ends the run.
void BackupRun::OnDeviceError() {
    const bool putBack =
        m_writeBackStep > 0 && m_step > 0 && m_step < m_writeBackStep && m_session.IsConnected();
    if (!putBack) {
        Fail(Text(text::kTextDeviceError));
        return;
    }
    m_failure = Text(text::kTextDeviceError);
    m_needs.clear();
    m_step = m_writeBackStep;
    QTimer::singleShot(0, this, [this] { StartStep(); });
}

void BackupRun::Abort(const QString& reason) {
    if (!m_running && !m_done) {  // never started: nothing was sent
        m_failure = reason;
        m_done = true;
        return;
    }
    Fail(reason);
}

void BackupRun::Finish() {
    m_running = false;
    m_done = true;
    m_needs.clear();
    emit Finished(Succeeded());
}

QStringList BackupRun::DoneItems() const {
    QStringList items;
    for (const Item& item : m_items) {
        if (item.done) {
            items << item.label;
        }
    }
    return items;
}

QStringList BackupRun::NotDoneItems() const {
    QStringList items;
    for (const Item& item : m_items) {
        if (!item.done) {
            items << (item.partly ? Text(text::kTextBackupPartly).arg(item.label) : item.label);
        }
    }
    return items;
}

QStringList BackupRun::ReportLines(const QString& command) const {
    QStringList lines;
    if (!m_failure.isEmpty()) {
        lines << Text(text::kTextDidNotComplete).arg(command, m_failure);
    }
    lines << Text(text::kTextBackupDone).arg(ListOrDash(DoneItems()));
    lines << Text(text::kTextBackupNotDone).arg(ListOrDash(NotDoneItems()));
    if (!m_differences.isEmpty()) {
        lines << Text(text::kTextBackupDiffers).arg(m_differences.join(QStringLiteral(", ")));
    }
    return lines;
}

}  // namespace korvo::session
