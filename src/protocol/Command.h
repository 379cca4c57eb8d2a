#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ParamModel.h"
#include "protocol/CommandListener.h"
#include "protocol/Dispatch.h"
#include "protocol/FrameBuffer.h"
#include "protocol/LinkKind.h"
#include "protocol/Port.h"
#include "protocol/SendDataQueue.h"
#include "protocol/SendEngine.h"
#include "protocol/Trace.h"

namespace korvo::protocol {

// The device protocol of one session: the command queue, the send and receive buffers of the
// three link kinds, the receive assembler and dispatch, the change scanner and the send engine.
// It references the parameter model and reports to a listener.
//
// Driving it: Attach(kind, port) when a link opens, then StartConnectSequence(); call
// OnSendTimer() every 100 ms while the link is open; hand every chunk of bytes the link delivers
// to ReceiveBytes() (USB: the 64 data bytes of each input report); Detach() when the link closes.
// Everything runs on one thread; nothing blocks.
class Command {
public:
    Command(model::ParamModel& model, Clock clock, CommandListener* listener = nullptr);
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    void SetListener(CommandListener* listener);
    // Back to the state just after construction: no link, nothing queued or pending, every
    // buffer and counter as new. The model, listener and trace sink stay; queued frames leave
    // as on Detach().
    void Reset();
    // Wire trace (TX/RX hex lines with a time stamp) and diagnostic lines; empty = off.
    void SetTraceSink(TraceSink sink) { m_trace = std::move(sink); }

    // --- link ---------------------------------------------------------------------------
    // `kind` becomes the active link, writing to `port`; both of its buffers are cleared.
    void Attach(LinkKind kind, Port& port);
    // The link closed: queue and pending program transfers dropped, the active link's buffers
    // cleared, no link active.
    void Detach();
    LinkKind ActiveLink() const { return m_kind; }
    bool LinkActive() const { return m_kind != LinkKind::None; }
    // Connect sequence: live records copied into the shadows, register flags cleared, system
    // block read and full-image read of program 0 queued. False when no link is active.
    bool StartConnectSequence();

    // --- receive ---------------------------------------------------------------------------
    // Feeds one chunk from a link; true when a frame in it answered the frame in flight.
    // Every frame in the chunk is assembled. A frame that answers the frame in flight (ReplyRule.h)
    // is applied and ends its wait; a refusal ends it as a failure; a change notice is always
    // applied; anything else is traced and ignored.
    bool ReceiveBytes(LinkKind kind, std::span<const std::uint8_t> bytes);
    bool ReceiveBytes(LinkKind kind, const std::uint8_t* bytes, std::size_t count);
    // The link reported its connection closed or reset (network: the next step fails the link).
    void OnConnectionLost(LinkKind kind) { m_engine.OnConnectionLost(kind); }

    // --- send ---------------------------------------------------------------------------
    // The 100 ms tick: due program frames are queued; an idle link takes the queue head or the
    // scanner's next frame; then the link's send step runs.
    void OnSendTimer();
    void Append(SendData data) { m_queue.Append(std::move(data)); }
    // Marks a system register for sending; only while a link is active.
    bool MarkRegister(int id, std::uint8_t channel = 0);
    void ScanForChanges(FrameBuffer& send);
    // Program 0: system block read, then full-image read of program 0; 1..12: the full-image
    // read of that program. The current program number becomes `program`.
    bool RequestImage(int program);
    // Reads the system block and the image of program 0 again to show what the device holds, the
    // operator's unacknowledged edits kept over them and the program number left as it is.
    // Nothing is queued while such a read is already queued. False without a link.
    bool RequestRefresh();
    // Store (0xA5) or image write (0xA7): the name frame is queued now, the program frame 200 ms
    // later by the engine clock. A store waits until every edit made before it was acknowledged,
    // so the device stores what the operator sees; while an image write is pending no edit goes
    // out on its own (the image carries them all). Sets the current program number and the
    // pending code first; false without a link.
    bool StartProgramTransfer(std::uint8_t code, int program);
    int PendingProgramCode() const { return m_pendingCode; }
    bool TransferPending() const { return !m_transfers.empty(); }
    // The program frames (0xA5 / 0xA7, slot = program) waiting for their 200 ms.
    std::vector<FrameHead> PendingProgramFrames() const;
    // Drops every queued frame and clears the active link's buffers.
    void ClearQueue();
    // Drops the queued frames `unwanted` picks, except one that is in flight; each callback hears
    // NotSent.
    void DropQueued(const std::function<bool(const FrameBuffer&)>& unwanted);
    // A store or image write of this program whose program frame still waits for its pause goes
    // no further (its name frame, if queued, stays).
    void CancelTransfer(int program);
    void ResetLinkBuffers(LinkKind kind, bool alsoSend);
    void ClearActiveReceiveBuffer();

    // --- state --------------------------------------------------------------------------
    const SendDataQueue& Queue() const { return m_queue; }
    FrameBuffer& SendBuffer(LinkKind kind) { return m_send.at(Index(kind)); }
    const FrameBuffer& SendBuffer(LinkKind kind) const { return m_send.at(Index(kind)); }
    FrameBuffer& ReceiveBuffer(LinkKind kind) { return m_receive.at(Index(kind)); }
    int RejectedFrames() const { return m_rejected; }
    // Frames with a good checksum that answered nothing in flight (late, stray).
    int IgnoredFrames() const { return m_ignored; }
    model::ParamModel& Model() { return m_model; }

private:
    struct PendingTransfer {
        std::int64_t due = 0;
        std::uint8_t code = 0;
        int program = 0;
    };

    static std::size_t Index(LinkKind kind) { return static_cast<std::size_t>(LinkIndex(kind)); }
    bool TakeFrame(LinkKind kind, FrameBuffer& receive);
    void TakeAnswer(LinkKind kind, const FrameView& reply);
    void TakeRefusal(LinkKind kind);
    FrameHead CancelProgramFrame(const FrameHead& name);
    void CompleteFrameInFlight(LinkKind kind, FrameOutcome outcome);
    void RejectFrame(FrameBuffer& receive, std::string_view reason);
    void OnWaitExpired(FrameBuffer& send);
    void NextFrame(FrameBuffer& send);
    void QueueDueTransfers();
    bool TransferDue(const PendingTransfer& transfer) const;
    bool RefreshQueued() const;
    void FailLink();
    void Diagnostic(std::string_view text);
    DiagnosticSink Diagnostics();
    void ClearBuffers();

    model::ParamModel& m_model;
    CommandListener m_silent;
    CommandListener* m_listener = &m_silent;
    SendEngine m_engine;
    SendDataQueue m_queue;
    std::array<FrameBuffer, kLinkKinds> m_send{};
    std::array<FrameBuffer, kLinkKinds> m_receive{};
    std::vector<PendingTransfer> m_transfers;
    LinkKind m_kind = LinkKind::None;
    Port* m_port = nullptr;
    TraceSink m_trace;
    int m_pendingCode = 0;
    int m_programBeforeRecall = 0;
    int m_rejected = 0;
    int m_ignored = 0;
};

}  // namespace korvo::protocol
