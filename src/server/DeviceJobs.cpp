/*
 * Runs client requests against the device one at a time: setting values, recalling a program and
 * storing one. SetValues, Recall and Store queue a Job, and StartNext wraps the front one in a
 * Running, which sends through the session and tracks the parts of the job as items in an
 * EditLedger. Session signals move the ledger on until Check finds it finished; a failed link or a
 * silent device ends the job early. The job's done callback delivers the status and JSON body and
 * also schedules the next job, so a path that skips it would stall the queue.
 */
#include "server/DeviceJobs.h"

#include <QJsonArray>
#include <QTimer>

#include "session/EditLedger.h"
#include "model/Layout.h"
#include "model/ModelCopy.h"
#include "protocol/FrameBuilders.h"
#include "server/Service.h"
#include "session/LinkWords.h"
#include "session/Session.h"
#include "text/TextIds.h"

namespace korvo::server {

namespace {

using session::EditLedger;
using session::ItemState;
using protocol::FrameHead;

// Longest wait for the device's next answer while a job waits for it.
constexpr int kAnswerWaitMs = 15000;
constexpr int kStoredNameBytes = 8;  // a typed name is stored padded with spaces to 8 bytes

QJsonArray Array(const QStringList& labels) {
    return QJsonArray::fromStringList(labels);
}

// Writes the typed name into the program's name entry as the save dialog does: padded with
// spaces to 8 bytes, bytes 8..15 of the entry left as they were.
void WriteProgramName(model::ParamModel& model, int program, const QByteArray& name) {
    const auto at = static_cast<std::size_t>(model::sys::kProgramNames +
                                             program * model::sys::kProgramNameSize);
    for (int i = 0; i < kStoredNameBytes; ++i) {
        // A name of two characters is followed by six spaces, and one longer than 8 bytes is cut.
        model.System()[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
    }
}

}  // namespace

// One queued request. Values uses assignments and raw, Recall uses program, and Store uses program
// and name.
struct DeviceJobs::Job {
    enum class Kind { Values, Recall, Store } kind = Kind::Values;
    std::vector<model::Assignment> assignments;
    bool raw = false;
    int program = 0;
    QByteArray name;
    Done done;
};

// One job on the wire: its ledger follows the device's answers until nothing more can happen.
class DeviceJobs::Running : public QObject {
public:
    Running(DeviceJobs& owner, std::unique_ptr<Job> job)
        : m_owner(owner), m_session(owner.m_session), m_job(std::move(job)) {
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(kAnswerWaitMs);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            Finish(m_owner.m_service.Text(text::kTextNoReplyWithin).arg(kAnswerWaitMs / 1000));
        });
    }

    void Start();

private:
    bool StartValues();
    void StartRecall();
    void StartStore();
    void Follow();
    void Check();
    void Finish(const QString& reason = {});
    std::optional<FrameHead> FrameInFlight();

    DeviceJobs& m_owner;
    session::Session& m_session;
    std::unique_ptr<Job> m_job;
    EditLedger m_ledger;
    std::unique_ptr<session::SetRecorder> m_recorder;
    QTimer m_deadline;
    // Set when the answer is given. The object lives on until the event loop removes it, so later
    // signals or a timeout must find this flag and not answer again.
    bool m_finished = false;
};

void DeviceJobs::Running::Start() {
    Service& service = m_owner.m_service;
    // Before the device's image is read, an edit would be overwritten by it: nothing is sent.
    if (!m_session.HoldsDeviceImage()) {
        // The keys become items so that Finish can list them in the error body. Recall and Store
        // have no assignments and list none.
        for (const model::Assignment& a : m_job->assignments) {
            m_ledger.AddItem(QString::fromStdString(a.key->name));
        }
        Finish(service.Text(text::kTextServerNoLink));
        return;
    }
    // The lock flag is read from the model's copy of the device's data, so this test is only
    // meaningful after the image test above.
    if (m_session.Model().System()[model::sys::kPanelLock] != 0) {
        m_finished = true;
        m_job->done(423, service.ErrorBody(text::kTextServerLocked));
        return;
    }
    // Connected before anything is queued, so a signal raised while the job is still starting
    // reaches the ledger.
    Follow();
    switch (m_job->kind) {
        case Job::Kind::Values:
            // False means the job was already answered with 400, so the deadline must not be
            // started.
            if (!StartValues()) {
                return;
            }
            break;
        case Job::Kind::Recall:
            StartRecall();
            break;
        case Job::Kind::Store:
            StartStore();
            break;
    }
    m_deadline.start();
    // If the ledger is already finished here, no further signal may come to end the job. The
    // deadline is started first because Finish stops it.
    Check();
}

// The values are tried on a copy of the model first: a refused one leaves nothing to send.
bool DeviceJobs::Running::StartValues() {
    model::ParamModel& model = m_session.Model();
    model::CopyModel(model, *m_owner.m_scratch);
    // The trial gets its own copy of the assignments, so whatever it does to them, the real run
    // below starts from the job's.
    std::vector<model::Assignment> trial = m_job->assignments;
    if (const Refusal refused = TryAssignments(*m_owner.m_scratch, trial, m_job->raw);
        refused.Refused()) {
        m_finished = true;
        m_job->done(400, m_owner.m_service.ErrorBody(text::kTextServerBadRequest, refused.detail));
        return false;
    }
    // Items are added in the order of the assignments, so item i belongs to assignment i; SetHooks
    // and the resend hook below rely on that.
    for (const model::Assignment& a : m_job->assignments) {
        m_ledger.AddItem(QString::fromStdString(a.key->name));
    }
    // These hooks carry model edits to the session: a register is only marked there, while a
    // channel is queued as a complete frame built from the model as it stands at that call.
    model::EditHooks queue;
    queue.markRegister = [this](int id, std::uint8_t channel) { m_session.MarkRegister(id, channel); };
    queue.queueChannel = [this](model::Side side, int channel) {
        m_session.Commands().Append(protocol::BuildChannelFrame(m_session.Model(), side, channel));
    };
    m_recorder = std::make_unique<session::SetRecorder>(m_ledger, model, queue);
    model::AssignValues(model, m_job->assignments, m_job->raw, m_recorder->Hooks());
    m_recorder->ForgetUnchangedPieces();
    // After the link came back or the device changed its program, a key is judged by the image
    // read again, and one the device no longer holds is applied again.
    for (std::size_t i = 0; i < m_job->assignments.size(); ++i) {
        const model::Key& key = *m_job->assignments[i].key;
        // Read back after all assignments ran, so it is the value as the model holds it, not as
        // the client typed it. The hook keeps a copy because a new image changes the model; if two
        // assignments name the same key, both expect the final value.
        const model::FieldValue expected = model::ReadValue(model, key);
        EditLedger::Hooks hooks;
        hooks.held = [&model, &key, expected] { return model::ReadValue(model, key) == expected; };
        // Applies only this one assignment again, bracketed with its index so that the recorder is
        // told which assignment the edit belongs to.
        hooks.resend = [this, &model, &key, i, value = m_job->assignments[i].parsed] {
            const model::EditHooks edit = m_recorder->Hooks();
            edit.beforeAssignment(i);
            model::ApplyValue(model, key, value, edit);
            edit.afterAssignment(i);
        };
        m_ledger.SetHooks(i, std::move(hooks));
    }
    return true;
}

void DeviceJobs::Running::StartRecall() {
    const int program = m_job->program;
    const FrameHead read{protocol::code::kReadImage, 0, static_cast<std::uint8_t>(program), 0, 0};
    const std::size_t item = m_ledger.AddItem(QStringLiteral("recall %1").arg(program));
    // A repeated recall must register its need again before asking for the image, just as the
    // first attempt does below.
    m_ledger.SetHooks(item, {{}, [this, item, read, program] {
                                 m_ledger.Need(item, read);
                                 m_session.RequestImage(program);
                             }, false});
    // Registered before the request, so the ledger already expects this frame when the session
    // reports it as written.
    m_ledger.Need(item, read);
    m_session.RequestImage(program);
}

// A store is two frames: the program's name, then the store command; each an item of its own.
void DeviceJobs::Running::StartStore() {
    const int program = m_job->program;
    const auto slot = static_cast<std::uint8_t>(program);
    const FrameHead nameFrame{protocol::code::kWrite, protocol::sub::kProgramName, slot, 0, 0};
    const FrameHead storeFrame{protocol::code::kStoreProgram, 0, slot, 0, 0};
    const std::size_t name = m_ledger.AddItem(QStringLiteral("system.program.%1.name").arg(program));
    const std::size_t body = m_ledger.AddItem(QStringLiteral("store %1").arg(program));
    // Both items share this function, so repeating either one repeats the name and the store
    // together. It also writes the name into the model again, since an image read in between may
    // have replaced it.
    const auto start = [this, program, name, body, nameFrame, storeFrame] {
        m_ledger.Need(name, nameFrame);
        m_ledger.Need(body, storeFrame);
        // Must come before the transfer, which is given only the command code and the program
        // number, not the name.
        WriteProgramName(m_session.Model(), program, m_job->name);
        m_session.StartProgramTransfer(protocol::code::kStoreProgram, program);
    };
    m_ledger.SetHooks(name, {{}, start, false});
    m_ledger.SetHooks(body, {{}, start, false});
    start();
}

std::optional<FrameHead> DeviceJobs::Running::FrameInFlight() {
    protocol::Command& command = m_session.Commands();
    if (!command.LinkActive()) {
        return std::nullopt;
    }
    const protocol::FrameBuffer& send = command.SendBuffer(command.ActiveLink());
    // A frame counts as in flight from the moment it is ready to send until its reply is no longer
    // awaited; otherwise the buffer is idle and there is no head to report.
    if (send.awaitingReply == 0 && send.readyToSend == 0) {
        return std::nullopt;
    }
    return protocol::HeadOf(send);
}

// The device's answers go into the ledger; every one is a moment to see whether the job is done.
void DeviceJobs::Running::Follow() {
    session::Session* s = &m_session;
    connect(s, &session::Session::FrameWritten, this, [this](const FrameHead& sent) {
        m_ledger.OnWritten(sent);
        Check();
    });
    connect(s, &session::Session::FrameAnswered, this, [this](const FrameHead& sent, const FrameHead&) {
        // Answers to kLevels frames do not extend the deadline, since a steady flow of them could
        // keep a stuck job waiting without end. Other answers grant a fresh 15 seconds.
        if (sent.code != protocol::code::kLevels) {
            m_deadline.start();
        }
        m_ledger.OnAnswered(sent);
        Check();
    });
    connect(s, &session::Session::FrameRefused, this, [this](const FrameHead& sent) {
        // The refusal names only the store command. The name write for the same slot is reported
        // as refused too, so both items of a store share the outcome.
        if (sent.code == protocol::code::kStoreProgram) {
            m_ledger.OnRefused(FrameHead{protocol::code::kWrite, protocol::sub::kProgramName, sent.slot, 0, 0});
        }
        m_ledger.OnRefused(sent);
        Check();
    });
    connect(s, &session::Session::FrameNotConfirmed, this, [this](const FrameHead& sent) {
        m_ledger.OnGivenUp(sent);
        Check();
    });
    connect(s, &session::Session::DeviceChanged, this, [this](protocol::DeviceChange kind, int) {
        // While the image is read again the model is no basis for judging items, so the ledger is
        // frozen, with the frame in flight handed to it, until ImageLoaded rechecks it. A recall
        // asks for an image itself and is not frozen.
        if (kind == protocol::DeviceChange::Reread && m_job->kind != Job::Kind::Recall) {
            m_ledger.Freeze(FrameInFlight());
        }
    });
    connect(s, &session::Session::ImageLoaded, this, [this](int) {
        if (m_ledger.Frozen()) {
            m_ledger.Recheck();
        }
        Check();
    });
    connect(s, &session::Session::LinkFailed, this,
            [this](links::LinkKind, const links::LinkFailure& failure) {
                // A failed link ends the job at once with the link's own error text instead of
                // waiting for the deadline.
                Finish(session::LinkErrorText(failure, m_owner.m_service.Language()));
            });
}

void DeviceJobs::Running::Check() {
    // After a refused trial the signals are still connected, so this flag is what keeps a late one
    // from ending the job twice.
    if (!m_finished && m_ledger.Finished()) {
        Finish();
    }
}

void DeviceJobs::Running::Finish(const QString& reason) {
    if (m_finished) {
        return;
    }
    // The flag, the timer and the connections are settled before done is called, so nothing the
    // callback sets off can lead to a second answer.
    m_finished = true;
    m_deadline.stop();
    disconnect(&m_session, nullptr, this, nullptr);
    Service& service = m_owner.m_service;
    const QStringList applied = m_ledger.Labels(ItemState::Applied);
    // A reason rules out success even when every item is applied, so a timeout or link failure is
    // answered with 502.
    if (reason.isEmpty() && m_ledger.AllApplied()) {
        if (m_job->kind == Job::Kind::Values) {
            QStringList keys;
            for (const model::Assignment& a : m_job->assignments) {
                keys.append(QString::fromStdString(a.key->name));
            }
            m_job->done(200, {{QStringLiteral("applied"), Array(keys)}});
        } else {
            const int program = m_job->program;
            // The name comes from the model as it is now, with the padding spaces trimmed off.
            m_job->done(200, {{QStringLiteral("program"), program},
                              {QStringLiteral("name"),
                               QString::fromStdString(m_session.Model().ProgramName(program)).trimmed()}});
        }
        return;
    }
    QString why = reason;
    // A refusal by the device outranks the reason passed in. With neither, a frozen ledger is
    // reported as a changed program and anything else as a closed link.
    if (m_ledger.AnyRefused()) {
        why = service.Text(text::kTextDeviceRefusedIt);
    } else if (why.isEmpty()) {
        why = service.Text(m_ledger.Frozen() ? text::kTextProgramChanged : text::kTextLinkClosed);
    }
    QJsonObject body = service.ErrorBody(text::kTextServerNotApplied, why);
    body.insert(QStringLiteral("applied"), Array(applied));
    body.insert(QStringLiteral("not_confirmed"), Array(m_ledger.Labels(ItemState::NotConfirmed)));
    body.insert(QStringLiteral("not_applied"), Array(m_ledger.Labels(ItemState::NotApplied)));
    m_job->done(502, body);
}

DeviceJobs::DeviceJobs(session::Session& session, Service& service, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_service(service),
      m_scratch(std::make_unique<model::ParamModel>()) {
    // Work a lost link left behind was answered as not applied; it is not sent later.
    connect(&m_session, &session::Session::UnsentEditsFound, this,
            [this] { m_session.DiscardUnsentEdits(); });
}

// Defined here because destroying a unique_ptr needs the complete type, and Job and Running are
// completed in this file.
DeviceJobs::~DeviceJobs() = default;

void DeviceJobs::Push(std::unique_ptr<Job> job) {
    m_waiting.push_back(std::move(job));
    // A request made from inside a done callback finds m_running still set and is only queued; the
    // event loop starts it later.
    if (!m_running) {
        StartNext();
    }
}

void DeviceJobs::StartNext() {
    // Even a job answered inside Start keeps m_running set until the timer below fires, so one
    // call starts at most one job.
    while (!m_running && !m_waiting.empty()) {
        auto job = std::move(m_waiting.front());
        m_waiting.pop_front();
        // The job's answer ends it; the next one starts from the event loop.
        Done done = std::move(job->done);
        // The callback is called from inside a method of Running, so deleting that object here
        // would pull it away from under its own code. The zero timer resets it after the method
        // has returned, and with this object as context the timer is dropped if DeviceJobs is
        // destroyed first.
        job->done = [this, done](int status, const QJsonObject& body) {
            done(status, body);
            QTimer::singleShot(0, this, [this] {
                m_running.reset();
                StartNext();
            });
        };
        m_running = std::make_unique<Running>(*this, std::move(job));
        m_running->Start();
    }
}

void DeviceJobs::SetValues(std::vector<model::Assignment> assignments, bool raw, Done done) {
    // The kind keeps its default, Values.
    auto job = std::make_unique<Job>();
    job->assignments = std::move(assignments);
    job->raw = raw;
    job->done = std::move(done);
    Push(std::move(job));
}

void DeviceJobs::Recall(int program, Done done) {
    auto job = std::make_unique<Job>();
    job->kind = Job::Kind::Recall;
    job->program = program;
    job->done = std::move(done);
    Push(std::move(job));
}

void DeviceJobs::Store(int program, const QByteArray& name, Done done) {
    auto job = std::make_unique<Job>();
    job->kind = Job::Kind::Store;
    job->program = program;
    job->name = name;
    job->done = std::move(done);
    Push(std::move(job));
}

int DeviceJobs::Pending() const {
    // An answered job still counts until the event loop has removed it.
    return static_cast<int>(m_waiting.size()) + (m_running ? 1 : 0);
}

}  // namespace korvo::server
