#include "session/BackupRun.h"

#include <QTimer>
#include <algorithm>

#include "session/LinkWords.h"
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
    connect(&m_session, &Session::FrameWritten, this, &BackupRun::OnWritten);
    connect(&m_session, &Session::FrameAnswered, this, &BackupRun::OnAnswered);
    connect(&m_session, &Session::FrameRefused, this, &BackupRun::OnRefused);
    connect(&m_session, &Session::LinkFailed, this,
            [this](links::LinkKind, const links::LinkFailure& failure) {
                const QString words = LinkErrorText(failure, m_language);
                Fail(words.isEmpty() ? Text(text::kTextLinkClosed) : words);
            });
    connect(&m_session, &Session::Disconnected, this,
            [this] { Fail(Text(text::kTextLinkClosed)); });
}

BackupRun::~BackupRun() = default;

QString BackupRun::Text(int id) const {
    return QString::fromUtf8(text::Text(id, m_language));
}

bool BackupRun::Begin(Kind kind) {
    if (m_running || !m_session.IsConnected()) {
        return false;
    }
    m_kind = kind;
    m_steps.clear();
    m_items.clear();
    m_needs.clear();
    m_inFlight.reset();
    m_differences.clear();
    m_failure.clear();
    m_step = 0;
    m_writeBackStep = 0;
    m_done = false;
    m_imageComplete = false;
    m_recalled = false;
    m_wroteBack = false;
    m_stopping = false;
    m_ledger = {};
    return true;
}

bool BackupRun::StartBackup(RecoveryKeeper keep) {
    if (!Begin(Kind::Backup)) {
        return false;
    }
    m_keep = std::move(keep);
    m_image = {};
    AddBackupSteps();
    m_running = true;
    StartStep();
    return true;
}

bool BackupRun::StartRestore(const BackupImage& image) {
    if (!Begin(Kind::Restore)) {
        return false;
    }
    m_image = image;
    AddRestoreSteps();
    m_running = true;
    StartStep();
    return true;
}

bool BackupRun::StartPutBack() {
    if (m_running || m_kind != Kind::Backup || !PutBackPending() || !m_session.IsConnected()) {
        return false;
    }
    m_running = true;
    m_done = false;
    m_needs.clear();
    m_inFlight.reset();
    m_step = m_writeBackStep;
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
    if (m_running && m_needs.empty()) {  // nothing to send for this step
        StepDone();
    }
}

void BackupRun::Need(const protocol::FrameHead& head) {
    m_needs.push_back(head);
}

bool BackupRun::Needed(const protocol::FrameHead& head) const {
    return std::ranges::any_of(m_needs, [&](const auto& h) { return SameFrame(h, head); });
}

void BackupRun::OnWritten(const protocol::FrameHead& sent) {
    if (!m_running || !Needed(sent)) {
        return;
    }
    m_inFlight = sent;
    if (m_kind == Kind::Backup && sent.code == protocol::code::kReadImage && sent.slot != 0) {
        m_recalled = true;
    }
}

// A refusal ends the run, but a camera entry the device refuses while the live settings go back
// does not stop their image write.
void BackupRun::OnRefused(const protocol::FrameHead& sent) {
    if (!m_running || !Needed(sent)) {
        return;
    }
    m_inFlight.reset();
    const bool cameraEntry = sent.code == protocol::code::kWrite && sent.sub == protocol::sub::kRaw;
    if (!InWriteBack() || !cameraEntry) {
        Fail(Text(text::kTextDeviceError));
        return;
    }
    if (m_failure.isEmpty()) {
        m_failure = Text(text::kTextDeviceError);
    }
    m_needs.erase(std::ranges::find_if(m_needs, [&](const auto& h) { return SameFrame(h, sent); }));
    if (m_needs.empty()) {
        QTimer::singleShot(0, this, [this] {
            if (m_running) {
                StepDone();
            }
        });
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
    m_inFlight.reset();
    m_stepAnswered = true;
    if (m_kind == Kind::Restore) {
        m_ledger.Answered(sent);
    }
    if (InWriteBack() && sent.code == protocol::code::kWriteImage) {
        m_wroteBack = true;
    }
    if (m_stopping) {
        Finish();
        return;
    }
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
    if (!m_running) {  // the step's end ended the run
        return;
    }
    if (step.item >= 0) {
        m_items[static_cast<std::size_t>(step.item)].done = true;
    }
    ++m_step;
    StartStep();
}

// Whatever ends a run early: the frames it queued go no further; a backup that recalled a
// program writes the live settings back while the link holds.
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
    DropOwnFrames();
    if (m_kind == Kind::Backup && m_recalled && !InWriteBack() && m_session.IsConnected()) {
        GoToWriteBack();
        return;
    }
    Finish();
}

// The frame of this run the link has taken from the queue (it goes out whole, or went out).
std::optional<protocol::FrameHead> BackupRun::HeadGoingOut() {
    auto& commands = m_session.Commands();
    if (!commands.LinkActive()) {
        return std::nullopt;
    }
    const protocol::FrameBuffer& send = commands.SendBuffer(commands.ActiveLink());
    const bool taken = send.notFromQueue == 0 && (send.readyToSend != 0 || send.awaitingReply != 0);
    if (!taken || !Needed(protocol::HeadOf(send))) {
        return std::nullopt;
    }
    return protocol::HeadOf(send);
}

// Frames of this run still queued (not the one the link has taken) and program frames still
// waiting for their pause are dropped; reads another part queued (a refresh after a refusal)
// stay. The frame the link has taken counts as sent: its answer is still awaited.
void BackupRun::DropOwnFrames() {
    auto& commands = m_session.Commands();
    if (const auto head = HeadGoingOut()) {
        m_inFlight = head;
        if (m_kind == Kind::Backup && head->code == protocol::code::kReadImage && head->slot != 0) {
            m_recalled = true;
        }
    }
    commands.DropQueued([this](const protocol::FrameBuffer& queued) {
        return queued.keepEdits == 0 && Needed(protocol::HeadOf(queued));
    });
    for (const auto& head : m_needs) {
        if (head.code == protocol::code::kStoreProgram ||
            head.code == protocol::code::kWriteImage) {
            commands.CancelTransfer(head.slot);
        }
    }
}

void BackupRun::GoToWriteBack() {
    m_needs.clear();
    m_inFlight.reset();  // its answer no longer matters
    m_step = m_writeBackStep;
    QTimer::singleShot(0, this, [this] { StartStep(); });
}

void BackupRun::Stop(const QString& reason) {
    if (!m_running || m_stopping || InWriteBack()) {
        return;  // already on its way to the end
    }
    if (m_kind == Kind::Backup) {
        Fail(reason);
        return;
    }
    if (m_failure.isEmpty()) {
        m_failure = reason;
    }
    DropOwnFrames();
    if (m_inFlight && m_session.IsConnected()) {
        m_stopping = true;  // its answer tells what the device holds
        return;
    }
    Finish();
}

void BackupRun::Abort(const QString& reason) {
    if (!m_running && !m_done) {  // never started: nothing was sent
        m_failure = reason;
        m_done = true;
        return;
    }
    Fail(reason);
}

void BackupRun::StopNow(const QString& reason) {
    if (!m_running) {
        return;
    }
    if (m_failure.isEmpty()) {
        m_failure = reason;
    }
    DropOwnFrames();
    Finish();
}

void BackupRun::Finish() {
    if (m_inFlight && m_kind == Kind::Restore) {
        m_ledger.Lost(*m_inFlight);  // it went out; whether the device took it is not known
    }
    m_running = false;
    m_done = true;
    m_stopping = false;
    m_inFlight.reset();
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
    if (m_kind == Kind::Restore) {
        if (!m_failure.isEmpty()) {
            lines << m_ledger.Lines(m_language);
        }
    } else {
        lines << Text(text::kTextBackupDone).arg(ListOrDash(DoneItems()));
        lines << Text(text::kTextBackupNotDone).arg(ListOrDash(NotDoneItems()));
    }
    if (!m_differences.isEmpty()) {
        lines << Text(text::kTextBackupDiffers).arg(m_differences.join(QStringLiteral(", ")));
    }
    if (m_kind == Kind::Restore) {
        lines << NeverWrittenNote();
    }
    return lines;
}

QString BackupRun::NeverWrittenNote() const {
    return Text(text::kTextRestoreNeverWrites);
}

}  // namespace korvo::session
