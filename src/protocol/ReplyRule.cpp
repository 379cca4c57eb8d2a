#include "protocol/ReplyRule.h"

#include <algorithm>
#include <array>

#include "protocol/CameraCommands.h"
#include "protocol/Dispatch.h"

namespace korvo::protocol {

namespace {

// Which head fields a reply must repeat.
struct Echo {
    bool sub = false;
    bool slot = false;
    bool channel = false;
    bool item = false;
};

struct Rule {
    std::array<std::uint8_t, 3> codes{};  // 0 = unused place
    Echo echo;
    std::uint8_t replySub = 0;  // 0xA2 replies: the sub that tells a name answer from the block
    bool checkReplySub = false;

    bool Takes(std::uint8_t code) const { return std::ranges::find(codes, code) != codes.end(); }
};

constexpr std::uint8_t kNone = 0;

Rule RuleFor(const FrameHead& sent) {
    switch (sent.code) {
        case code::kWrite:
            if (sent.sub == sub::kProgramName) {
                return {{code::kSystem, kNone, kNone}, {false, true, false, false}, sub::kProgramName, true};
            }
            if (sent.sub == sub::kRegister) {
                return {{code::kAck, code::kAck2, kNone}, {true, false, false, true}};
            }
            return {{code::kAck, code::kAck2, kNone}, {true, false, true, true}};
        case code::kSystem:
            return {{code::kSystem, kNone, kNone}, {}, sub::kSystemBlock, true};
        case code::kChannelWrite:
            return {{code::kChannelReply, code::kAck, code::kAck2}, {true, false, true, false}};
        case code::kStoreProgram:
        case code::kReadImage:
        case code::kWriteImage:
            return {{sent.code, kNone, kNone}, {false, true, false, false}};
        case code::kLevels:
            return {{code::kLevels, kNone, kNone}, {}};
        default:
            return {};
    }
}

bool RepeatsNothing(const FrameHead& reply) {
    return reply.sub == 0 && reply.slot == 0 && reply.channel == 0 && reply.item == 0;
}

// Replies whose meaning does not depend on their head (acknowledgements, a confirmed store or
// image write, a refusal) may come bare. A system block, a channel record or an image says by its
// head what it holds and must repeat it.
bool MayComeBare(std::uint8_t reply) {
    return reply == code::kAck || reply == code::kAck2 || reply == code::kStoreProgram ||
           reply == code::kWriteImage || reply == code::kDeviceError;
}

bool RepeatsHead(const Echo& echo, const FrameHead& sent, const FrameHead& reply) {
    if (MayComeBare(reply.code) && RepeatsNothing(reply)) {
        return true;
    }
    return (!echo.sub || reply.sub == sent.sub) && (!echo.slot || reply.slot == sent.slot) &&
           (!echo.channel || reply.channel == sent.channel) &&
           (!echo.item || reply.item == sent.item);
}

}  // namespace

bool WaitsForReply(const FrameBuffer& send) {
    return send.awaitingReply != 0 && send.readyToSend == 0;
}

bool IsChangeNotice(const FrameView& frame) {
    return frame.head.code == code::kLevels && !frame.payload.empty() &&
           frame.payload[0] == change::kMarker;
}

bool IsLevelPoll(const FrameHead& head) {
    return head.code == code::kLevels && head.sub == sub::kLevelPoll;
}

bool IsNeverResent(const FrameHead& head) {
    return head.code == code::kWrite && head.sub == sub::kRaw &&
           head.item == camera::kKindCommand;
}

ReplyKind ClassifyReply(const FrameBuffer& send, const FrameView& reply) {
    if (!WaitsForReply(send)) {
        return ReplyKind::Unrelated;
    }
    const FrameHead sent = HeadOf(send);
    const Rule rule = RuleFor(sent);
    if (reply.head.code == code::kDeviceError) {
        // A refusal repeats the refused command's head; a bare one refuses whatever is in flight.
        const bool sameCommand = RepeatsNothing(reply.head) ||
                                 (reply.head.sub == sent.sub && RepeatsHead(rule.echo, sent, reply.head));
        return sameCommand ? ReplyKind::Refusal : ReplyKind::Unrelated;
    }
    if (!rule.Takes(reply.head.code)) {
        return ReplyKind::Unrelated;
    }
    if (IsChangeNotice(reply)) {
        // A notice stands in for the meters of a level reply and answers nothing else.
        return IsLevelPoll(sent) ? ReplyKind::Answer : ReplyKind::Unrelated;
    }
    if (rule.checkReplySub && reply.head.sub != rule.replySub) {
        return ReplyKind::Unrelated;
    }
    return RepeatsHead(rule.echo, sent, reply.head) ? ReplyKind::Answer : ReplyKind::Unrelated;
}

}  // namespace korvo::protocol
