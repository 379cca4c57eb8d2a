// Channel copy: the target takes every setting but its name, the device gets the whole record
// in one frame, and nothing is left for the change scanner.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "panels/DialogFixture.h"
#include "dialogs/SettingFixture.h"
#include "controls/Selector.h"
#include "controls/SelectorPopup.h"
#include "controls/SkinButton.h"
#include "model/ByteOrder.h"
#include "dialogs/ChannelCopyDialog.h"

namespace korvo::dialogs::testing {
using panels::testing::DialogTest;
namespace {

using model::Side;

class ChannelCopyDialogTest : public DialogTest {
protected:
    // The dialog member already exists when this runs, so it must read the model at the time of
    // the copy and not keep values from its construction.
    void SetUp() override {
        auto& model = session.Model();
        model::WriteU16(model.Input(1), model::in::kGain, 40);
        model.Input(1)[model::in::kGateThreshold] = 55;
        model::WriteU16(model.Input(1), model::in::kBands + 0, 2500);  // band 1 frequency
        // The frequency was written straight into the record bytes, so the filter set is rebound
        // to them.
        model.FilterSet(Side::Input, 1).Rebind();
        model.SetChannelName(Side::Input, 4, "PODIUM");
        model::WriteU16(model.Output(2), model::out::kDelay, 300);
        // Makes the prepared values the unchanged state. Otherwise the change scan after a copy
        // would report them too.
        model.CopyLiveToShadow();
    }
    // Emits the popup list's own signal, which stands for a pick without opening the popup.
    void Choose(controls::Selector* selector, int index) { emit selector->List()->Chosen(index); }
    // Both channels are chosen before the click, because the copy starts from the button.
    void CopyWith(Side side, int source, int target) {
        Choose(dialog.SourceSelector(side), source);
        Choose(dialog.TargetSelector(side), target);
        QTest::mouseClick(dialog.CopyButton(side), Qt::LeftButton);
    }

    ChannelCopyDialog dialog{context};
};

TEST_F(ChannelCopyDialogTest, InputCopyKeepsTheNameAndSendsOneWholeRecordOnly) {
    Connect();
    QSignalSpy copied(&dialog, &ChannelCopyDialog::ChannelsCopied);
    CopyWith(Side::Input, 1, 4);

    auto& model = session.Model();
    const auto source = model.Live(Side::Input, 1);
    const auto target = model.Live(Side::Input, 4);
    // The first 8 bytes are left out: the target keeps its own name there, so they may differ from
    // the source.
    EXPECT_TRUE(std::equal(source.begin() + 8, source.end(), target.begin() + 8));
    EXPECT_EQ(model.ChannelName(Side::Input, 4), "PODIUM");
    // The test rebinds only the source's filters, so reading 2500 here shows that the copy also
    // refreshed the target's.
    EXPECT_EQ(model.FilterSet(Side::Input, 4).Filter(0).SlotFrequency(), 2500);
    const auto& queue = session.Commands().Queue();
    // Must hold before the entry is read below.
    ASSERT_EQ(queue.Size(), 1u);
    EXPECT_EQ(protocol::HeadOf(queue.At(0).buffer), (protocol::FrameHead{0xA3, 1, 0, 4, 0}));
    // The device gets the target's record as the model now holds it: its own name included.
    EXPECT_TRUE(std::ranges::equal(protocol::Payload(queue.At(0).buffer), target));
    // The copy has to bring the shadow up to date as well, or the scanner would send the same
    // settings again in pieces.
    EXPECT_TRUE(DrainChanges(model).empty()) << "no piece frame may follow the whole record";
    EXPECT_EQ(copied.count(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("输入通道拷贝成功"));
}

TEST_F(ChannelCopyDialogTest, SeveralCopiesInARowEachSayTheirSideInTheLanguage) {
    Connect();
    UseEnglish();
    CopyWith(Side::Input, 1, 4);
    CopyWith(Side::Output, 2, 9);

    EXPECT_EQ(model::ReadU16(session.Model().Output(9), model::out::kDelay), 300);
    const auto& queue = session.Commands().Queue();
    // Nothing ticks the session, so both records are still queued, in the order of the copies.
    ASSERT_EQ(queue.Size(), 2u);
    EXPECT_EQ(protocol::HeadOf(queue.At(1).buffer), (protocol::FrameHead{0xA3, 4, 0, 9, 0}));
    EXPECT_EQ(protocol::Payload(queue.At(1).buffer).size(), 136u);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text, "Input Channel Copy successful");
    EXPECT_EQ(messages[1].text, "Output Channel Copy successful");
    EXPECT_TRUE(dialog.TargetSelector(Side::Output)->CurrentText().startsWith("Channel"));
}

TEST_F(ChannelCopyDialogTest, SameSourceAndTargetDoesNothing) {
    Connect();
    QSignalSpy copied(&dialog, &ChannelCopyDialog::ChannelsCopied);
    // Held by value, so the comparison is with the old bytes and not with the live record itself.
    const model::InputRecord before = session.Model().Input(3);
    CopyWith(Side::Input, 3, 3);
    EXPECT_EQ(session.Model().Input(3), before);
    EXPECT_TRUE(session.Commands().Queue().Empty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(copied.count(), 0);
}

TEST_F(ChannelCopyDialogTest, WithoutALinkTheModelCopiesButNothingWaitsForTheNextConnect) {
    // Connect() is left out on purpose: the model and the message behave as with a link, but a
    // queued frame would go out late.
    CopyWith(Side::Input, 1, 4);
    EXPECT_EQ(model::ReadU16(session.Model().Input(4), model::in::kGain), 40);
    EXPECT_TRUE(session.Commands().Queue().Empty());
    EXPECT_EQ(messages.size(), 1);
}

}  // namespace
}  // namespace korvo::dialogs::testing
