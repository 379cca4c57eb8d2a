#include "protocol/Command.h"

#include <algorithm>
#include <string>
#include <utility>

#include "model/UnackedEdits.h"
#include "protocol/Acknowledgement.h"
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
    ClearBuffers();
}

void Command::Reset() {
    Detach();
    ClearBuffers();
    m_pendingCode = 0;
    m_programBeforeRecall = 0;
    m_rejected = 0;
    m_ignored = 0;
}

// Every buffer as new: zeroed, each send buffer with its sync bytes in place.
void Command::ClearBuffers() {
    m_send.fill(FrameBuffer{});
    m_receive.fill(FrameBuffer{});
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
    FrameBuffer& receive = ReceiveBuffer(kind);
    bool answered = false;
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
        } else if (!ReceivedChecksumMatches(receive)) {
            receive.checksumError = 1;
            RejectFrame(receive, "bad checksum");
        } else if (!IsReplyCode(HeadOf(receive).code)) {
            RejectFrame(receive, "unknown code");
        } else {
            receive.checksumError = 0;
            answered = TakeFrame(kind, receive) || answered;
            ClearReceiveBuffer(receive);
        }
    }
    if (receive.rxCount > 0) {
        m_engine.OnBytesReceived(kind);  // part of a reply is here, the rest is on its way
    }
    return answered;
}

// The buffer hunts for the next sync at once; checksumError stays set until a frame is accepted.
void Command::RejectFrame(FrameBuffer& receive, std::string_view reason) {
    ++m_rejected;
    if (m_trace) {  // the line is built only while someone reads the trace
        const FrameHead head = HeadOf(receive);
        Diagnostic("RX rejected #" + std::to_string(m_rejected) + " (" + std::string(reason) +
                   "): code " + std::to_string(head.code) + " sub " + std::to_string(head.sub) +
                   "\n");
    }
    ClearReceiveBuffer(receive);
}

// A frame with a good checksum and a known code. Only what answers the frame in flight is
// applied, with a change notice as the one exception: the device reports its own changes whenever
// it likes. True when the frame answered (or refused) the frame in flight.
bool Command::TakeFrame(LinkKind kind, FrameBuffer& receive) {
    const FrameView frame = ViewOf(receive);
    const ReplyKind reply = ClassifyReply(SendBuffer(kind), frame);
    if (reply == ReplyKind::Refusal) {
        Diagnostic("MCU出错\n");
        TakeRefusal(kind);
        return true;
    }
    if (reply == ReplyKind::Answer) {
        TakeAnswer(kind, frame);
        return true;
    }
    if (IsChangeNotice(frame)) {
        DispatchFrame(frame, m_model, *m_listener, m_kind, Diagnostics());
        return false;
    }
    ++m_ignored;
    if (m_trace) {
        const FrameHead sent = HeadOf(SendBuffer(kind));
        Diagnostic("RX ignored: code " + std::to_string(frame.head.code) + " sub " +
                   std::to_string(frame.head.sub) + " answers nothing in flight (in flight: code " +
                   std::to_string(sent.code) + " sub " + std::to_string(sent.sub) + ")\n");
    }
    return false;
}

// The device took the frame in flight: the model learns what the device now holds, the reply is
// applied, the frame leaves the queue and the link is free for the next one.
void Command::TakeAnswer(LinkKind kind, const FrameView& reply) {
    FrameBuffer& send = SendBuffer(kind);
    const FrameHead sent = HeadOf(send);
    ApplyAcknowledged(send, m_model);
    DispatchOptions options;
    options.keepUnackedEdits = send.keepEdits != 0;
    DispatchFrame(reply, m_model, *m_listener, m_kind, Diagnostics(), options);
    CompleteFrameInFlight(kind, FrameOutcome::Answered);
    m_listener->FrameAnswered(kind, sent, reply.head);
}

// The device refused the frame in flight. Its edit goes back to what the device holds; a program
// transfer whose name was refused goes no further; then, unless a read was refused, the device's
// settings are read again so the window shows what it holds (an image write refused as a whole
// leaves nothing of it to keep).
void Command::TakeRefusal(LinkKind kind) {
    FrameBuffer& send = SendBuffer(kind);
    FrameHead refused = HeadOf(send);
    RevertRefused(send, m_model);
    if (refused.code == code::kWrite && refused.sub == sub::kProgramName) {
        refused = CancelProgramFrame(refused);
    }
    if (refused.code == code::kReadImage && refused.slot != 0) {
        m_model.SetProgramNumber(m_programBeforeRecall);  // the device did not recall it
    }
    CompleteFrameInFlight(kind, FrameOutcome::Refused);
    if (refused.code == code::kWriteImage) {
        RequestImage(0);
        m_model.SetProgramNumber(m_programBeforeRecall);
    } else if (refused.code != code::kSystem && refused.code != code::kReadImage &&
               refused.code != code::kLevels) {
        RequestRefresh();
    }
    m_listener->FrameRefused(kind, refused);
}

// A program transfer whose name frame was refused goes no further: its program frame, pending
// or already queued behind the name, is dropped. Returns the head to report: the program frame's
// when there was one, else the name frame's.
FrameHead Command::CancelProgramFrame(const FrameHead& name) {
    FrameHead reported = name;
    const auto ofThisName = [&name](const PendingTransfer& t) { return t.program == name.slot; };
    if (const auto it = std::ranges::find_if(m_transfers, ofThisName); it != m_transfers.end()) {
        reported = FrameHead{it->code, 0, name.slot, 0, 0};
        m_transfers.erase(it);
    }
    m_queue.DropQueued([&](const FrameBuffer& queued) {
        const FrameHead head = HeadOf(queued);
        const bool program = head.code == code::kStoreProgram || head.code == code::kWriteImage;
        if (program && head.slot == name.slot) {
            reported = FrameHead{head.code, 0, head.slot, 0, 0};
            return true;
        }
        return false;
    });
    return reported;
}

// The frame in flight is done with: a queued one leaves the queue with its outcome; the link's
// buffers are cleared for the next frame.
void Command::CompleteFrameInFlight(LinkKind kind, FrameOutcome outcome) {
    if (SendBuffer(kind).notFromQueue == 0) {
        m_queue.PopHead(outcome);
    }
    ResetLinkBuffers(kind, true);
}

void Command::OnSendTimer() {
    if (!LinkActive() || m_port == nullptr) {
        return;
    }
    QueueDueTransfers();
    FrameBuffer& send = SendBuffer(m_kind);
    if (send.readyToSend == 0 && send.awaitingReply == 0) {
        NextFrame(send);
    }
    TracingPort wire(*m_port, m_trace, m_engine.Now());
    const bool wasWaiting = send.awaitingReply != 0;
    const StepOutcome outcome = m_engine.Step(m_kind, send, ReceiveBuffer(m_kind), wire);
    if (!wasWaiting && send.awaitingReply != 0) {
        m_listener->FrameWritten(m_kind, HeadOf(send));
    }
    switch (outcome) {
        case StepOutcome::LinkFailed:
            FailLink();
            return;
        case StepOutcome::WaitExpired:
            OnWaitExpired(send);
            return;
        case StepOutcome::Continue:
            return;
    }
}

// The queue head, else the scanner's next change; while an image write is on its way only level
// polls (the image carries every edit).
void Command::NextFrame(FrameBuffer& send) {
    if (m_queue.CopyHeadInto(send)) {
        return;
    }
    const bool imageWritePending = std::ranges::any_of(
        m_transfers, [](const PendingTransfer& t) { return t.code == code::kWriteImage; });
    if (imageWritePending) {
        BuildLevelPoll(send);
        return;
    }
    ScanForChanges(send);
}

// The wait for a reply ran out and the link allows another attempt. A camera movement is given up
// unconfirmed rather than moved twice; a lost level reply may have carried a change made at the
// device, so the device's settings are read again instead of polling; anything else goes again.
void Command::OnWaitExpired(FrameBuffer& send) {
    const FrameHead head = HeadOf(send);
    m_listener->ReplyOverdue(m_kind, head, send.retries);
    if (IsNeverResent(head)) {
        Diagnostic("no reply to a camera command: not sent again\n");
        CompleteFrameInFlight(m_kind, FrameOutcome::NotConfirmed);
        m_listener->FrameNotConfirmed(m_kind, head);
        return;
    }
    if (IsLevelPoll(head) && send.notFromQueue != 0) {
        const std::uint8_t retries = send.retries;
        ResetLinkBuffers(m_kind, true);
        if (RequestRefresh()) {
            // The reads take over the count, so a device that went silent still fails the link.
            m_queue.CopyHeadInto(send);
            send.readyToSend = 1;
            send.retries = retries;
        }
        return;
    }
    MakeReadyAgain(send, ReceiveBuffer(m_kind));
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
    m_programBeforeRecall = m_model.ProgramNumber();
    m_model.SetProgramNumber(program);
    return true;
}

bool Command::RequestRefresh() {
    if (!LinkActive()) {
        return false;
    }
    if (RefreshQueued()) {
        return true;
    }
    Append(BuildSystemReadFrame());
    SendData image = BuildProgramFrame(m_model, code::kReadImage, 0);
    image.buffer.keepEdits = 1;
    Append(std::move(image));
    return true;
}

std::vector<FrameHead> Command::PendingProgramFrames() const {
    std::vector<FrameHead> heads;
    for (const PendingTransfer& t : m_transfers) {
        heads.push_back(FrameHead{t.code, 0, static_cast<std::uint8_t>(t.program), 0, 0});
    }
    return heads;
}

bool Command::RefreshQueued() const {
    for (std::size_t i = 0; i < m_queue.Size(); ++i) {
        if (m_queue.At(i).buffer.keepEdits != 0) {
            return true;
        }
    }
    return false;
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

// A program frame goes 200 ms after its name frame; a store also waits until the device
// acknowledged every edit made before it, so it stores what the operator sees.
bool Command::TransferDue(const PendingTransfer& transfer) const {
    if (transfer.due > m_engine.Now()) {
        return false;
    }
    return transfer.code != code::kStoreProgram || !model::HasUnackedEdits(m_model);
}

void Command::QueueDueTransfers() {
    const auto due = [this](const PendingTransfer& t) { return TransferDue(t); };
    for (const PendingTransfer& transfer : m_transfers) {
        if (due(transfer)) {
            Diagnostic("导入数据\n");
            Append(BuildProgramFrame(m_model, transfer.code, transfer.program));
        }
    }
    std::erase_if(m_transfers, due);
}

void Command::ClearQueue() {
    bool headWentOut = false;
    if (LinkActive()) {
        const FrameBuffer& send = SendBuffer(m_kind);
        headWentOut = send.notFromQueue == 0 && (send.awaitingReply != 0 || send.retries > 0);
    }
    m_queue.Clear(headWentOut);
    if (LinkActive()) {
        ResetLinkBuffers(m_kind, true);
    }
}

void Command::DropQueued(const std::function<bool(const FrameBuffer&)>& unwanted) {
    bool headInFlight = false;
    if (LinkActive()) {
        const FrameBuffer& send = SendBuffer(m_kind);
        headInFlight = send.notFromQueue == 0 && (send.readyToSend != 0 || send.awaitingReply != 0);
    }
    m_queue.DropQueued(unwanted, headInFlight);
}

void Command::CancelTransfer(int program) {
    std::erase_if(m_transfers,
                  [program](const PendingTransfer& t) { return t.program == program; });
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

// Empty while nobody reads the trace, so dispatch builds no lines for nobody.
DiagnosticSink Command::Diagnostics() {
    if (!m_trace) {
        return {};
    }
    return [this](std::string_view text) { m_trace(text); };
}

}  // namespace korvo::protocol
