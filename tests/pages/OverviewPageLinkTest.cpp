// Link groups on the overview page: joining a group, choosing the same group, resetting.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>

#include "pages/OverviewFixture.h"
#include "links/NetPort.h"
#include "protocol/Frame.h"
#include "protocol/FrameBuffer.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"
#include "text/Language.h"

namespace korvo::pages::testing {
namespace {

using model::Side;

// Checks what happens when a strip is put into a link group: the joining channel takes over the
// record of the highest-numbered other member, keeps its name, and the link table changes.
// LinkJoinTest and the plain OverviewTest cases look at the model, the strips, the command queue
// and the marked registers. LinkJoinOnTheWireTest repeats the join against a simulated device and
// looks at the frames that arrive. The fixture here gives the two members of group 0 different
// settings, so the source of a copy can be told, and connects last, so that its own setup marks no
// register.
class LinkJoinTest : public OverviewTest {
protected:
    void SetUp() override {
        // Inputs 1 and 2 (channels 0, 1) form group 0 with different settings; input 3 is named.
        Model().Links(Side::Input)[1] = 0;
        SetGain(Side::Input, 0, 12);
        SetGain(Side::Input, 1, 30);
        // Byte 8 is the on flag. Input 2 is muted and input 1 is not, so the mute state also shows
        // which one was copied.
        Model().Live(Side::Input, 1)[8] = 0;
        model::WriteU16(Model().Input(1), model::in::kHighPass, 150);
        // The high-pass was written straight into the record. Rebinding brings the filter set in
        // line with it.
        Model().FilterSet(Side::Input, 1).Rebind();
        Model().SetChannelName(Side::Input, 2, "PODIUM");
        page.RefreshFromModel();
        Connect();
    }
};

TEST_F(LinkJoinTest, JoiningTakesTheHighestOtherMembersSettingsAndSendsOneWholeRecord) {
    ChooseLink(2, 0);

    const auto joined = Model().Live(Side::Input, 2);
    const auto source = Model().Live(Side::Input, 1);
    // The first 8 bytes are left out because they hold the channel's name, which the join must not
    // overwrite.
    EXPECT_TRUE(std::equal(source.begin() + 8, source.end(), joined.begin() + 8))
        << "input 3 takes input 2's record, not input 1's";
    EXPECT_EQ(Model().ChannelName(Side::Input, 2), "PODIUM");
    // The join must also update the filter objects. Copying the bytes alone would leave the old
    // high-pass frequency here.
    EXPECT_EQ(Model().FilterSet(Side::Input, 2).HighPass().SlotFrequency(), 150);
    EXPECT_EQ(Model().Links(Side::Input)[2], 0);
    // Nothing left for the change scanner: the whole record travels in one 0xA3 frame.
    const auto shadow = Model().Shadow(Side::Input, 2);
    // If live and shadow still differed, the scanner would send the same settings a second time,
    // piece by piece.
    EXPECT_TRUE(std::ranges::equal(joined, shadow));
    const auto& queue = session.Commands().Queue();
    ASSERT_EQ(queue.Size(), 1u);
    const auto head = protocol::HeadOf(queue.At(0).buffer);
    EXPECT_EQ(head.code, 0xA3);
    EXPECT_EQ(head.sub, 1);
    EXPECT_EQ(head.channel, 2);
    const auto payload = protocol::Payload(queue.At(0).buffer);
    EXPECT_TRUE(std::ranges::equal(payload, joined));
    // Register 48 is the input link table and 64 the output one; an input join marks just the
    // first.
    EXPECT_TRUE(Registers().IsMarked(48));
    EXPECT_FALSE(Registers().IsMarked(64));
    // The strip shows what the channel now holds.
    EXPECT_EQ(Strip(2).FaderGain(), 30);
    EXPECT_EQ(Strip(2).FieldGain(), 30);
    EXPECT_TRUE(Strip(2).Muted());
}

TEST_F(LinkJoinTest, ChoosingTheSameGroupAgainChangesNothing) {
    ChooseLink(2, 0);
    // Queue and marks are emptied after the first join, so anything found at the end comes from
    // the second choice.
    session.Commands().ClearQueue();
    Registers().ClearAll();
    // A copy of the record, not a reference, so it still holds the old state when it is compared
    // below.
    const model::InputRecord before = Model().Input(2);
    // If the second choice copied again, input 3 would go from 30 to 40.
    SetGain(Side::Input, 1, 40);  // a later difference in the group must not be pulled in

    ChooseLink(2, 0);

    EXPECT_EQ(Model().Input(2), before);
    EXPECT_TRUE(session.Commands().Queue().Empty());
    // FirstMarked returns 0 when no register is marked.
    EXPECT_EQ(Registers().FirstMarked(), 0);
}

TEST_F(LinkJoinTest, WithoutALinkTheJoinCopiesButQueuesAndMarksNothing) {
    Disconnect();
    ChooseLink(2, 0);
    EXPECT_EQ(Gain(Side::Input, 2), 30);
    EXPECT_TRUE(session.Commands().Queue().Empty());
    EXPECT_EQ(Registers().FirstMarked(), 0);
}

TEST_F(LinkJoinTest, LeavingForAGroupOfItsOwnKeepsTheSettings) {
    const model::InputRecord before = Model().Input(2);
    ChooseLink(2, 9);
    EXPECT_EQ(Model().Input(2), before);
    EXPECT_EQ(Model().Links(Side::Input)[2], 9);
    // The record is unchanged, but the move to another group still queues one frame.
    EXPECT_EQ(session.Commands().Queue().Size(), 1u);
}

TEST_F(OverviewTest, AnOutputJoinMarksRegister64AndAsksTheMixerForTheRow) {
    Connect();
    page.ShowOutputs();
    // Output 5 (index 4) is already in group 4, which makes it the source when output 6 joins.
    SetGain(Side::Output, 4, 7);
    QSignalSpy rows(&page, &OverviewPage::OutputLinkChanged);

    ChooseLink(5, 4);

    EXPECT_EQ(Gain(Side::Output, 5), 7);
    EXPECT_EQ(Strip(5).FaderGain(), 7);
    EXPECT_TRUE(Registers().IsMarked(64));
    EXPECT_FALSE(Registers().IsMarked(48));
    ASSERT_EQ(rows.count(), 1);
    // The signal carries the zero-based channel that joined, here output 6.
    EXPECT_EQ(rows.first().at(0).toInt(), 5);
    ASSERT_EQ(session.Commands().Queue().Size(), 1u);
    const auto head = protocol::HeadOf(session.Commands().Queue().At(0).buffer);
    // Whole output records use sub code 4, where input records use 1.
    EXPECT_EQ(head.sub, 4);
    EXPECT_EQ(head.channel, 5);
    EXPECT_EQ(Model().Links(Side::Input)[5], 5) << "the input table is untouched";
}

// The system block keeps the groups as the device holds them (bytes 48..63 and 64..79), so
// korvoctl and the window read the same groups after a join.
TEST_F(OverviewTest, AJoinKeepsTheSystemBlocksCopyOfTheGroups) {
    Connect();
    ChooseLink(2, 7);
    page.ShowOutputs();
    ChooseLink(5, 4);

    // The input table starts at byte 48, so input 3 is at 50; the output table starts at 64, so
    // output 6 is at 69. Each byte holds the zero-based group.
    EXPECT_EQ(Model().System()[48 + 2], 0x07);
    EXPECT_EQ(Model().System()[64 + 5], 0x04);
}

TEST_F(OverviewTest, ResetLinkGroupsShowsEveryStripAloneAndSendsBothTables) {
    context.SetLanguage(text::Language::English);
    page.OnLanguageChanged();
    ChooseLink(3, 0);
    page.ShowOutputs();
    ChooseLink(7, 2);
    // The link comes up after the two joins, so the marks checked below come from the reset alone.
    Connect();

    page.ResetLinkGroups();

    for (int k = 0; k < model::kChannels; ++k) {
        // The table holds k for a channel on its own, and the label shows k + 1.
        EXPECT_EQ(Strip(k).LinkText(), QString("Link %1").arg(k + 1)) << k;
        EXPECT_EQ(Model().Links(Side::Input)[static_cast<std::size_t>(k)], k);
        EXPECT_EQ(Model().Links(Side::Output)[static_cast<std::size_t>(k)], k);
    }
    EXPECT_TRUE(Registers().IsMarked(48));
    EXPECT_TRUE(Registers().IsMarked(64));
}

TEST_F(OverviewTest, SelectorsFollowTheTableOfTheSideShown) {
    Model().Links(Side::Input)[4] = 1;
    Model().Links(Side::Output)[4] = 9;
    // The tables were written directly, so the switch of side is what loads the selectors from
    // them.
    page.ShowOutputs();
    EXPECT_EQ(Strip(4).LinkIndex(), 9);
    page.ShowInputs();
    EXPECT_EQ(Strip(4).LinkIndex(), 1);
}

TEST_F(OverviewTest, ALanguageChangeRelabelsTheEntriesAndKeepsEachSelection) {
    EXPECT_EQ(Strip(0).LinkText(), QString::fromUtf8("联调1"));
    ChooseLink(3, 5);
    context.SetLanguage(text::Language::English);
    page.OnLanguageChanged();
    EXPECT_EQ(Strip(3).LinkText(), "Link 6");
    EXPECT_EQ(Strip(4).LinkText(), "Link 5");
    // Relabelling replaces the entries. If it appended them, the count would grow past 16.
    EXPECT_EQ(Strip(3).LinkSelector()->Count(), 16);
    context.SetLanguage(text::Language::Chinese);
    page.OnLanguageChanged();
    EXPECT_EQ(Strip(3).LinkText(), QString::fromUtf8("联调6"));
    EXPECT_EQ(Strip(15).LinkSelector()->ItemText(15), QString::fromUtf8("联调16"));
}

// The same join against the virtual processor over loopback TCP: what reaches the device.
class LinkJoinOnTheWireTest : public OverviewTest {
protected:
    void SetUp() override {
        device.LoadDemoImage();
        // Port 0 lets the system pick a free port, which is read back below for the client side.
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
        session.SetTickInterval(5);
        auto net = std::make_unique<links::NetPort>();
        net->SetAddress("127.0.0.1");
        net->SetPort(server.TcpPort());
        // The spy is set up before connecting, so an early ImageLoaded cannot be missed. Address
        // and port are also set before Connect, because the port object is moved into the session
        // there.
        QSignalSpy loaded(&session, &session::Session::ImageLoaded);
        session.Connect(std::move(net));
        ASSERT_TRUE(korvo::testing::WaitUntil([&] { return loaded.count() > 0; }));
        page.RefreshFromModel();
        ASSERT_TRUE(korvo::testing::WaitUntil([&] { return Idle(); }));
    }

    // Both parts are needed: a marked register may not have become a frame yet, so an empty queue
    // alone does not mean that nothing is left to send.
    bool Idle() { return session.Commands().Queue().Empty() && Registers().FirstMarked() == 0; }

    std::vector<protocol::FrameHead> Received(std::uint8_t code, std::uint8_t sub) const {
        std::vector<protocol::FrameHead> heads;
        for (const auto& bytes : device.Received()) {
            const auto view = protocol::DecodeFrame(bytes);
            // Frames that do not decode are skipped, so the counts cover well-formed frames of the
            // wanted kind.
            if (view && view->head.code == code && view->head.sub == sub) {
                heads.push_back(view->head);
            }
        }
        return heads;
    }

    sim::VirtualDevice device;
    // Declared after the device because it holds a reference to it: it is built later and
    // destroyed first.
    sim::SimServer server{device};
};

TEST_F(LinkJoinOnTheWireTest, TheDeviceGetsOneWholeRecordAndTheTableButNoPieces) {
    ChooseLink(1, 0);             // inputs 1 and 2 linked
    // Written to the model without telling the page, so the change scanner has to find the
    // difference.
    SetGain(Side::Input, 1, 17);  // the group differs from input 3; the scanner sends the piece
    ASSERT_TRUE(korvo::testing::WaitUntil([&] { return Idle(); }));
    // Idle does not see a live change that has not been scanned yet. The 50 ms leave room for
    // several 5 ms ticks, and the wait after it covers what they queue.
    korvo::testing::Spin(50);
    ASSERT_TRUE(korvo::testing::WaitUntil([&] { return Idle(); }));
    device.ClearReceived();

    ChooseLink(2, 0);  // input 3 joins
    ASSERT_TRUE(korvo::testing::WaitUntil([&] { return Idle(); }));
    // The checks below include frames that must not arrive, so late ones get time to show up
    // first.
    korvo::testing::Spin(100);

    const auto records = Received(0xA3, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channel, 2);
    const auto registers = Received(0xA1, 6);
    ASSERT_EQ(registers.size(), 1u);
    EXPECT_EQ(registers[0].item, 48);
    for (const auto& piece : Received(0xA1, 1)) {
        EXPECT_NE(piece.channel, 2) << "piece " << int(piece.item) << " of input 3 was sent";
    }
    EXPECT_TRUE(std::ranges::equal(device.Image().Input(2), Model().Input(2)));
    // Of the other members, input 2 has the higher number, so its 17 is taken and not input 1's
    // gain.
    EXPECT_EQ(Gain(Side::Input, 2), 17);
    EXPECT_EQ(device.Image().System()[model::sys::kInputLinks + 2], 0);
}

}  // namespace
}  // namespace korvo::pages::testing
