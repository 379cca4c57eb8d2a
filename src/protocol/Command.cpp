#include "protocol/Command.h"

#include <algorithm>
#include <string>
#include <utility>

#include "protocol/ChangeScanner.h"
#include "protocol/Dispatch.h"
#include "protocol/FrameBuilders.h"
#include "protocol/ReceiveAssembler.h"
#include "protocol/ReplyRule.h"

namespace korvo::protocol {

namespace {
constexpr std::int64_t kProgramFrameDelayMs = 200;
}  // namespace

Command::Command(model::ParamModel& model, Clock clock, CommandListener* listener)
    : m_model(model), m_engine(std::move(clock)) {
    SetListener(listener);
    for (FrameBuffer& send : m_send) {
        std::fill_n(send.frameBytes.begin(), frame::kSyncCount, frame::kSyncByte);
    }
}

void Command::SetListener(CommandListener* listener) {
    m_listener = listener != nullptr ? listener : &m_silent;
}

void Command::Attach(LinkKind kind, Port& port) {
    if (!IsRealLink(kind)) {
        return;
    }
    m_kind = kind;
    m_port = &port;
    m_engine.Reset();
    ResetLinkBuffers(kind, true);
    ReceiveBuffer(kind).checksumError = 0;
}

void Command::Detach() {
    m_transfers.clear();
    ClearQueue();
    m_kind = LinkKind::None;
    m_port = nullptr;
    m_engine.Reset();
}

bool Command::StartConnectSequence() {
    if (!LinkActive()) {
        return false;
    }
    m_model.CopyLiveToShadow();
    m_model.Registers().ClearAll();
    return RequestImage(0);
}

bool Command::ReceiveBytes(LinkKind kind, const std::uint8_t* bytes, std::size_t count) {
    if (bytes == nullptr || count == 0) {
        return false;
    }
    return ReceiveBytes(kind, std::span<const std::uint8_t>(bytes, count));
}

bool Command::ReceiveBytes(LinkKind kind, std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || !IsRealLink(kind)) {
        return false;
    }
    if (m_trace) {
        m_trace(FormatTraceLine(m_engine.Now(), "RX", bytes));
    }
    m_engine.OnBytesReceived(kind);
    FrameBuffer& receive = ReceiveBuffer(kind);
    bool accepted = false;
    // Every frame in the chunk is assembled, and a rejected one never wedges the buffer: it is
    // cleared and the hunt for the next sync goes on with the following byte.
    while (!bytes.empty()) {
        const AssembleResult result = AssembleBytes(receive, bytes);
        bytes = bytes.subspan(result.consumed);
        if (result.step == AssembleStep::Incomplete) {
            break;
        }
        if (result.step == AssembleStep::BadLength) {
            RejectFrame(receive, "length outside 0..8192");
        } else if (ProcessFrame(receive)) {
            accepted = true;
            receive.checksumError = 0;
            OnFrameAccepted(kind, ViewOf(receive));
        } else {
            RejectFrame(receive, ReceivedChecksumMatches(receive) ? "refused" : "bad checksum");
        }
    }
    return accepted;
}

// The buffer hunts for the next sync at once; checksumError stays set until a frame is accepted.
void Command::RejectFrame(FrameBuffer& receive, std::string_view reason) {
    ++m_rejected;
    const FrameHead head = HeadOf(receive);
    Diagnostic("RX rejected #" + std::to_string(m_rejected) + " (" + std::string(reason) +
               "): code " + std::to_string(head.code) + " sub " + std::to_string(head.sub) + "\n");
    ClearReceiveBuffer(receive);
}

bool Command::ProcessFrame(FrameBuffer& receive) {
    if (!ReceivedChecksumMatches(receive)) {
        receive.checksumError = 1;
        return false;
    }
    return DispatchFrame(ViewOf(receive), m_model, *m_listener, m_kind,
                         [this](std::string_view text) { Diagnostic(text); });
}

// Only a frame that answers the one in flight ends its wait (ReplyRule.h); anything else the
// device sends (a change notice, a reply that comes while the frame is being written or waits to
// be written again) is applied and leaves the queue and the send buffer alone.
void Command::OnFrameAccepted(LinkKind kind, const FrameView& frame) {
    if (!AnswersFrameInFlight(SendBuffer(kind), frame)) {
        ClearReceiveBuffer(ReceiveBuffer(kind));
        return;
    }
    const FrameHead answered = HeadOf(SendBuffer(kind));
    CompleteAnsweredFrame(kind);
    m_listener->FrameAnswered(kind, answered, frame.head);
}

// The one place where a queued frame leaves the queue because the device answered it: the head
// is the frame in flight unless the change scanner built it.
void Command::CompleteAnsweredFrame(LinkKind kind) {
    if (SendBuffer(kind).notFromQueue == 0) {
        m_queue.PopHead();
    }
    ResetLinkBuffers(kind, true);
}

void Command::OnSendTimer() {
    if (!LinkActive() || m_port == nullptr) {
        return;
    }
    QueueDueTransfers();
    FrameBuffer& send = SendBuffer(m_kind);
    if (send.readyToSend == 0 && send.awaitingReply == 0 && !m_queue.CopyHeadInto(send)) {
        ScanForChanges(send);
    }
    TracingPort wire(*m_port, m_trace, m_engine.Now());
    if (m_engine.Step(m_kind, send, ReceiveBuffer(m_kind), wire) == StepOutcome::LinkFailed) {
        FailLink();
    }
}

void Command::FailLink() {
    const LinkKind kind = m_kind;
    m_listener->LinkFailing(kind);
    Detach();
    m_listener->LinkFailed(kind);
}

bool Command::MarkRegister(int id, std::uint8_t channel) {
    return LinkActive() && m_model.Registers().Mark(id, channel);
}

void Command::ScanForChanges(FrameBuffer& send) {
    protocol::ScanForChanges(m_model, send);
}

bool Command::RequestImage(int program) {
    if (!LinkActive() || program < 0 || program > model::kPrograms) {
        return false;
    }
    if (program == 0) {
        Append(BuildSystemReadFrame());
    }
    Append(BuildProgramFrame(m_model, code::kReadImage, program));
    m_model.SetProgramNumber(program);
    return true;
}

bool Command::StartProgramTransfer(std::uint8_t code, int program) {
    if ((code != code::kStoreProgram && code != code::kWriteImage) || program < 0 ||
        program > model::kPrograms) {
        return false;
    }
    m_model.SetProgramNumber(program);
    m_pendingCode = code;
    if (!LinkActive()) {
        return false;
    }
    Append(BuildNameFrame(m_model, program));
    m_transfers.push_back(PendingTransfer{m_engine.Now() + kProgramFrameDelayMs, code, program});
    return true;
}

void Command::QueueDueTransfers() {
    const std::int64_t now = m_engine.Now();
    auto due = [now](const PendingTransfer& t) { return t.due <= now; };
    for (const PendingTransfer& transfer : m_transfers) {
        if (due(transfer)) {
            Diagnostic("导入数据\n");
            Append(BuildProgramFrame(m_model, transfer.code, transfer.program));
        }
    }
    std::erase_if(m_transfers, due);
}

void Command::ClearQueue() {
    m_queue.Clear();
    if (LinkActive()) {
        ResetLinkBuffers(m_kind, true);
    }
}

void Command::ResetLinkBuffers(LinkKind kind, bool alsoSend) {
    if (!IsRealLink(kind)) {
        return;
    }
    ClearReceiveBuffer(ReceiveBuffer(kind));
    if (alsoSend) {
        ClearSendBuffer(SendBuffer(kind));
    }
}

void Command::ClearActiveReceiveBuffer() {
    if (LinkActive()) {
        ClearReceiveBuffer(ReceiveBuffer(m_kind));
    }
}

void Command::Diagnostic(std::string_view text) {
    if (m_trace) {
        m_trace(text);
    }
}

}  // namespace korvo::protocol
