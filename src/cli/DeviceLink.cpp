#include "cli/DeviceLink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "cli/CliTexts.h"
#include "links/NetPort.h"
#include "links/TransportFactory.h"
#include "protocol/Frame.h"
#include "session/LinkWords.h"
#include "text/TextIds.h"

namespace korvo::cli {

namespace {

constexpr int kCheckMs = 5;
constexpr int kLoopDone = 0;
constexpr int kLoopFailed = 1;
constexpr int kLoopTimedOut = 2;
constexpr double kMsPerSecond = 1000.0;

}  // namespace

DeviceLink::DeviceLink(const GlobalOptions& options, QObject* parent)
    : QObject(parent), m_options(options), m_progress(stderr, options.language) {
    connect(&m_session, &session::Session::ImageLoaded, this, &DeviceLink::OnImageLoaded);
    connect(&m_session, &session::Session::LevelsUpdated, this, [this] { ++m_levels; });
    connect(&m_session, &session::Session::OperationDone, this, [this] {
        m_progress.Finish();
        ++m_operations;
    });
    if (m_progress.Active()) {  // image reads and writes on a terminal
        connect(&m_session, &session::Session::TransferProgress, this,
                [this](int done, int total, bool reports, bool retrying) {
                    m_progress.Show(done, total, reports, retrying);
                });
    }
    connect(&m_session, &session::Session::DeviceChanged, this,
            [this](protocol::DeviceChange kind, int) { OnDeviceChanged(kind); });
    connect(&m_session, &session::Session::ConnectFailed, this,
            [this](links::LinkKind, const links::LinkFailure& failure) {
                OnLinkLost(session::LinkErrorText(failure, m_options.language));
            });
    connect(&m_session, &session::Session::LinkFailed, this,
            [this](links::LinkKind, const links::LinkFailure& failure) {
                OnLinkLost(session::LinkErrorText(failure, m_options.language));
            });
    m_session.SetTickInterval(m_options.tickMs);
    if (m_options.trace) {
        m_session.SetTraceEnabled(true);
    }
}

// A link that could not be opened or was lost is opened again while the --retry budget lasts.
void DeviceLink::OnLinkLost(const QString& reason) {
    if (m_reconnects >= m_options.retries || !m_options.link) {
        Fail(reason);
        return;
    }
    ++m_reconnects;
    m_progress.Finish();
    const int delay = session::Session::ReconnectDelay(m_reconnects);
    const QString why = reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
    std::fprintf(stderr, "korvoctl: link lost or not opened%s; reconnect attempt %d of %d in %.0f s\n",
                 qPrintable(why), m_reconnects, m_options.retries, delay / kMsPerSecond);
    m_reopening = true;
    emit Pausing();
    QTimer::singleShot(delay, this, [this] { Reopen(); });
}

void DeviceLink::Reopen() {
    if (!m_failed) {
        emit Reopening();
        m_session.Connect(*m_options.link);
    }
}

void DeviceLink::OnImageLoaded(int program) {
    m_progress.Finish();
    ++m_images;
    m_lastImage = program;
    // After a loss the connect sequence read program 0 again: the command may go on.
    if (!m_reopening || program != 0) {
        return;
    }
    // Once the reply has left the receive path and the queue.
    QTimer::singleShot(0, this, [this] {
        if (m_reopening && m_session.IsConnected() && m_session.Commands().Queue().Empty()) {
            m_reopening = false;
            // Every channel starts alone with each connection, as at the first one: a group the
            // command joined counts only as the device now reports it, and is joined again
            // (with its register writes) when the device lost it.
            m_session.Model().ResetLinks(model::Side::Input);
            m_session.Model().ResetLinks(model::Side::Output);
            m_programChanged = false;
            m_inFlightAtChange.reset();
            emit Resumed();
        }
    });
}

DeviceLink::~DeviceLink() {
    Close();
}

void DeviceLink::Fail(const QString& reason) {
    m_progress.Finish();
    if (!m_failed) {
        m_failed = true;
        m_reason = reason;
    }
}

// A recalled program (its image is read again) freezes what was in flight.
void DeviceLink::OnDeviceChanged(protocol::DeviceChange kind) {
    if (kind != protocol::DeviceChange::Reread || m_programChanged) {
        return;
    }
    m_programChanged = true;
    m_inFlightAtChange = FrameInFlight();
}

std::optional<protocol::FrameHead> DeviceLink::FrameInFlight() {
    auto& command = m_session.Commands();
    if (!command.LinkActive()) {
        return std::nullopt;
    }
    const protocol::FrameBuffer& send = command.SendBuffer(command.ActiveLink());
    if (send.awaitingReply == 0 && send.readyToSend == 0) {
        return std::nullopt;
    }
    return protocol::HeadOf(send);
}

QString DeviceLink::FailureText(const QString& detail) const {
    const links::LinkKind kind =
        m_options.link ? links::KindOf(*m_options.link) : links::LinkKind::Network;
    QString text = session::LinkFailureText(kind, m_options.language);
    if (!detail.isEmpty()) {
        text += QStringLiteral(" (%1)").arg(detail);
    }
    return text;
}

QString DeviceLink::FailureReason() const {
    if (m_timedOut) {
        return TableText(text::kTextNoReplyWithin, m_options.language)
            .arg(m_options.timeoutMs / kMsPerSecond);
    }
    if (m_programChanged) {
        return TableText(text::kTextProgramChanged, m_options.language);
    }
    if (!m_reason.isEmpty()) {
        return m_reason;
    }
    return TableText(text::kTextLinkClosed, m_options.language);
}

Outcome DeviceLink::StartConnect() {
    if (!m_options.link) {
        return Outcome::Usage(
            QStringLiteral("no device given: use --host ADDR[:PORT], --serial DEVICE or --usb"));
    }
    std::unique_ptr<links::Transport> transport = links::CreateTransport(*m_options.link);
    if (!transport) {
        return Outcome::Usage(QStringLiteral("this link kind cannot be opened here"));
    }
    if (auto* net = qobject_cast<links::NetPort*>(transport.get())) {
        net->SetConnectTimeout(m_options.timeoutMs);
    }
    if (m_options.retries > 0) {
        m_session.Connect(*m_options.link);  // by URL, so it can be opened again
    } else {
        m_session.Connect(std::move(transport));
    }
    return Outcome::Success();
}

// As in the window right after connecting, every channel starts alone in its link group; the
// window's reset of the groups (registers 48 and 64) is not sent, so the link stays read-only.
// A program change while connecting only means reading again: wait until every read is done.
Outcome DeviceLink::AwaitImage(int imagesBefore) {
    Outcome opened = Await([this, imagesBefore] {
        return m_images > imagesBefore && m_lastImage == 0 && m_session.Commands().Queue().Empty();
    });
    m_programChanged = false;
    m_inFlightAtChange.reset();
    return opened;
}

Outcome DeviceLink::Open() {
    const int before = m_images;
    if (Outcome started = StartConnect(); !started.Ok()) {
        return started;
    }
    Outcome opened = AwaitImage(before);
    if (opened.Ok()) {
        // A link lost while it was being opened came back with this image: nothing of a command
        // is on the way yet, so the reopening ends here. Left pending, it would end later, once
        // the command had made its edits, and those would count as held by the device.
        m_reopening = false;
    }
    return opened;
}

Outcome DeviceLink::Recover() {
    m_failed = false;
    m_timedOut = false;
    m_reason.clear();
    if (m_session.IsConnected() && !m_reopening) {
        return Outcome::Success();
    }
    if (m_reopening) {  // the --retry budget is at it already
        return Await([this] { return !m_reopening; });
    }
    return Open();
}

Outcome DeviceLink::OpenUnlocked() {
    if (Outcome opened = Open(); !opened.Ok()) {
        return opened;
    }
    if (PanelLocked()) {
        return Outcome::Failure(CliTextFor(CliText::Locked, m_options.language));
    }
    return Outcome::Success();
}


Outcome DeviceLink::Await(const std::function<bool()>& done) {
    if (!m_failed && done()) {
        return Outcome::Success();
    }
    if (m_failed) {
        return Outcome::Failure(FailureText(m_reason));
    }
    QEventLoop loop;
    auto check = [&] {
        if (m_failed) {
            loop.exit(kLoopFailed);
        } else if (done()) {
            loop.exit(kLoopDone);
        }
    };
    QTimer poll;
    poll.setInterval(kCheckMs);
    connect(&poll, &QTimer::timeout, &loop, check);
    // Every answer of the device is a moment to check.
    connect(&m_session, &session::Session::LevelsUpdated, &loop, check);
    connect(&m_session, &session::Session::OperationDone, &loop, check);
    connect(&m_session, &session::Session::SystemBlockLoaded, &loop, check);
    connect(&m_session, &session::Session::ImageLoaded, &loop, check);
    connect(&m_session, &session::Session::ConnectFailed, &loop, check);
    connect(&m_session, &session::Session::LinkFailed, &loop, check);
    // The time-out runs from the last reply (or from the start of the wait, or the connection).
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(m_options.timeoutMs);
    connect(&deadline, &QTimer::timeout, &loop, [&] { loop.exit(kLoopTimedOut); });
    auto restart = [&deadline] { deadline.start(); };
    // A level poll's answer says the device is there, not that the command moves on.
    connect(&m_session, &session::Session::FrameAnswered, &loop,
            [&deadline](const protocol::FrameHead& sent, const protocol::FrameHead&) {
                if (sent.code != protocol::code::kLevels) {
                    deadline.start();
                }
            });
    connect(&m_session, &session::Session::Connected, &loop, restart);
    connect(&m_session, &session::Session::FrameRefused, &loop, restart);
    // The pause before the link is opened again is no wait for a reply.
    connect(this, &DeviceLink::Pausing, &loop, [&deadline] { deadline.stop(); });
    connect(this, &DeviceLink::Reopening, &loop, restart);
    poll.start();
    deadline.start();
    const int result = loop.exec();
    if (result == kLoopDone) {
        return Outcome::Success();
    }
    m_progress.Finish();
    if (result == kLoopTimedOut) {
        m_timedOut = true;
        m_failed = true;
        return Outcome::Failure(FailureText(FailureReason()));
    }
    return Outcome::Failure(FailureText(m_reason));
}

bool DeviceLink::Settled() {
    auto& command = m_session.Commands();
    const auto& model = Model();
    if (!command.LinkActive() || !command.Queue().Empty() || command.TransferPending() ||
        model.Registers().FirstMarked() != 0) {
        return false;
    }
    for (const model::Side side : {model::Side::Input, model::Side::Output}) {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            if (!std::ranges::equal(model.Live(side, ch), model.Shadow(side, ch))) {
                return false;
            }
        }
    }
    const protocol::FrameBuffer& send = command.SendBuffer(command.ActiveLink());
    if (send.readyToSend == 0 && send.awaitingReply == 0) {
        return true;
    }
    return protocol::HeadOf(send).code == protocol::code::kLevels;
}

Outcome DeviceLink::AwaitSettled() {
    return Await([this] { return Settled(); });
}

Outcome DeviceLink::AwaitEdits() {
    return Await([this] {
        // After a program change nothing more of the command goes out; only the answer to the
        // frame then in flight is still awaited.
        return m_programChanged ? FrameInFlight() != m_inFlightAtChange || !m_inFlightAtChange
                                : Settled();
    });
}

bool DeviceLink::PanelLocked() const {
    return m_session.Model().System()[model::sys::kPanelLock] != 0;
}

void DeviceLink::Close() {
    m_session.Disconnect();
    // The session hands its transport to the event loop for deletion; let that happen now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Outcome OpenUnlocked(const CommandContext& context, DeviceLink& link) {
    if (Outcome opened = link.Open(); !opened.Ok()) {
        return opened;
    }
    if (link.PanelLocked()) {
        return Outcome::Failure(CliTextFor(CliText::Locked, context.options.language));
    }
    return Outcome::Success();
}

}  // namespace korvo::cli
