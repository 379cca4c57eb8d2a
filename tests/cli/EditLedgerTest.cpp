// The ledger after the link came back: an item counts as applied only when the device's image
// read again holds it, or when what was sent again for it was answered.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "cli/EditLedger.h"
#include "protocol/Frame.h"

namespace korvo::cli {
namespace {

using protocol::FrameHead;

const FrameHead kGainPiece{protocol::code::kWrite, protocol::sub::kInputPiece, 0, 0, 1};

struct ResumeCase {
    const char* what;
    bool heldAfterReread;
    bool resendQueuesAFrame;
    bool resentFrameAnswered;
    ItemState expected;
};

class EditLedgerResumeTest : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(EditLedgerResumeTest, JudgesTheItemByTheDeviceOrByTheAnswerToWhatWentAgain) {
    const ResumeCase& c = GetParam();
    EditLedger ledger;
    EditLedger::Hooks hooks;
    hooks.held = [&c] { return c.heldAfterReread; };
    const std::size_t item = ledger.AddItem(QStringLiteral("input.1.gain"));
    hooks.resend = [&] {
        if (c.resendQueuesAFrame) {
            ledger.Need(item, kGainPiece);
        }
    };
    ledger.SetHooks(item, hooks);
    ledger.Need(item, kGainPiece);
    ledger.OnWritten(kGainPiece);  // then the link was lost before the answer

    ledger.Resume();
    if (c.resentFrameAnswered) {
        ledger.OnWritten(kGainPiece);
        ledger.OnAnswered(kGainPiece);
    }
    EXPECT_EQ(ledger.State(item), c.expected);
    EXPECT_EQ(ledger.AllApplied(), c.expected == ItemState::Applied);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditLedgerResumeTest,
    ::testing::Values(
        ResumeCase{"the device holds it", true, false, false, ItemState::Applied},
        ResumeCase{"sent again and answered", false, true, true, ItemState::Applied},
        ResumeCase{"sent again, no answer yet", false, true, false, ItemState::NotApplied},
        // A value the device lost, for which the edit made no frame again (a group the model
        // still counted as joined): nothing was answered, so it is not applied.
        ResumeCase{"nothing went again", false, false, false, ItemState::NotApplied}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
        return name;
    });

}  // namespace
}  // namespace korvo::cli
