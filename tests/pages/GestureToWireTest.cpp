// From the operator's hand to the wire: each test works the real control (a fader dragged, a
// button pressed, a marker dragged, a matrix cell clicked, a dialog saved) and compares every
// frame the send engine then writes with frames written out by hand. The device in the loop is
// the virtual processor: it answers each frame, so the engine moves on, and keeps its own image,
// so a test can also read what the device now holds.
//
// Frame layout: 5a5a5a 0000 | code sub slot channel item | length (le16) | payload | XOR | aa.
// The XOR runs over every byte before it, the sync bytes included.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/CrosspointCell.h"
#include "controls/SelectorPopup.h"
#include "controls/SkinButton.h"
#include "dsp/ChannelFilterSet.h"
#include "model/Layout.h"
#include "panels/AppContext.h"
#include "panels/ResponseGraph.h"
#include "panels/ChannelButtons.h"
#include "panels/ChannelStrip.h"
#include "dialogs/GpioDialog.h"
#include "panels/GainBlock.h"
#include "pages/InputChannelPage.h"
#include "pages/OverviewPage.h"
#include "panels/RoutingMatrix.h"
#include "pages/OutputChannelPage.h"
#include "protocol/Frame.h"
#include "protocol/ReplyRule.h"
#include "session/Session.h"
#include "sim/VirtualDevice.h"
#include "support/Hex.h"
#include "support/RecordingPort.h"

namespace korvo::pages {
namespace {

using korvo::testing::Hex;
using korvo::testing::HexFrames;
using korvo::testing::HexText;
using korvo::testing::RecordingPort;
using model::Side;
using Bytes = std::vector<std::uint8_t>;

// The meter poll the engine sends once it has nothing else to send.
constexpr std::string_view kLevelPoll = "5a5a5a 0000 a9 08 00 00 00 0800 0000000000000000 f3 aa";
constexpr QSize kPageArea{1280, 730};  // what the window leaves a page under its top bar

std::vector<std::string> Frames(std::initializer_list<std::string_view> frames) {
    std::vector<std::string> texts;
    for (std::string_view frame : frames) {
        texts.push_back(HexText(Hex(frame)));
    }
    return texts;
}

class GestureToWireTest : public ::testing::Test {
protected:
    GestureToWireTest() {
        context.SetMessageSink([this](QWidget*, const QString& caption, const QString& text) {
            messages << caption + ": " + text;
        });
        // The device holds what the window shows: both start from the start-up image, every
        // channel alone in its link group.
        Model().CopyLiveToShadow();
        Model().Registers().ClearAll();
        session.Commands().Attach(protocol::LinkKind::Network, port);
    }

    model::ParamModel& Model() { return session.Model(); }
    model::ParamModel& Device() { return device.Image(); }

    // Bytes the window and the device agree on before the gesture, as after a read of the
    // device: the window's live and last-sent records and the device's record.
    void Hold(Side side, int channel, int offset, const Bytes& bytes) {
        for (auto record : {Model().Live(side, channel), Model().Shadow(side, channel),
                            Device().Live(side, channel)}) {
            std::ranges::copy(bytes, record.begin() + offset);
        }
        Model().FilterSet(side, channel).Rebind();
    }
    void Link(Side side, int channel, int partner) {
        Model().Links(side)[partner] = Model().Links(side)[channel];
        const int table = side == Side::Input ? model::sys::kInputLinks : model::sys::kOutputLinks;
        Device().System()[table + partner] = Device().System()[table + channel];
    }
    // `count` bytes from `offset` of a channel's live record in the device or the window.
    static Bytes Read(model::ParamModel& image, Side side, int channel, int offset, int count) {
        const auto bytes = image.Live(side, channel).subspan(offset, count);
        return {bytes.begin(), bytes.end()};
    }

    void Show(QWidget& page) {
        page.resize(kPageArea);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    // The send engine's 100 ms ticks, the device answering every frame, until the engine has
    // nothing left to send and polls the meters: every frame written since the link opened.
    std::vector<std::string> Wire() {
        for (int tick = 0; tick < kMaxTicks; ++tick) {
            session.Tick();
            port.DeliverReplies(session.Commands(), protocol::LinkKind::Network);
            if (!port.frames.empty() && IsLevelPoll(port.frames.back())) {
                return HexFrames(port.frames);
            }
        }
        ADD_FAILURE() << "the send engine never fell idle";
        return HexFrames(port.frames);
    }

    static bool IsLevelPoll(const Bytes& frame) {
        const auto view = protocol::DecodeFrame(frame);
        return view && protocol::IsLevelPoll(view->head);
    }

    static constexpr int kMaxTicks = 200;

    sim::VirtualDevice device;
    RecordingPort port{
        [this](const protocol::FrameView& frame) { return device.HandleFrame(frame); }};
    session::Session session;  // detaches from the port when it goes
    panels::AppContext context{session};
    QStringList messages;
};

// Drag from `from` to `to` with the left button held.
void Drag(QWidget* widget, QPoint from, QPoint to) {
    QTest::mouseMove(widget, from);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

// Opens a selector's list with a click and clicks its item `index`.
void ChooseItem(controls::Selector* selector, int index) {
    ASSERT_NE(selector, nullptr);
    QTest::mouseClick(selector, Qt::LeftButton);
    controls::SelectorPopup* list = selector->List();
    ASSERT_TRUE(selector->IsListOpen());
    const QPoint item(10,
                      index * controls::SelectorPopup::kRowHeight + controls::SelectorPopup::kRowHeight / 2);
    ASSERT_EQ(list->RowAt(item), index);
    QTest::mouseMove(list, item);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, item);
    ASSERT_EQ(selector->CurrentIndex(), index);
}

TEST(HexHelper, ReadsPairsIgnoringSpacesInEitherCaseAndFailsOnABadDigit) {
    EXPECT_EQ(Hex("5a5A5a 00\n0 0 Ff"), (Bytes{0x5A, 0x5A, 0x5A, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(Hex(""), Bytes{});
    EXPECT_NONFATAL_FAILURE(Hex("5a 5g"), "'g' at 4 is no hex digit");
    EXPECT_NONFATAL_FAILURE(Hex("a1 0"), "odd number of digits");
    EXPECT_EQ(HexText(Bytes{0x5A, 0x0F, 0xA1}), "5a 0f a1");
}

// Input 3's gain fader dragged from the top (raw 48, +12 dB) down 18 steps to raw 30 (−6 dB).
TEST_F(GestureToWireTest, GainFaderDragOnTheInputPage) {
    InputChannelPage page{context};
    Show(page);
    QTest::mouseClick(page.Buttons()->Button(2), Qt::LeftButton);
    controls::Fader* fader = page.Levels()->Fader();
    ASSERT_TRUE(fader->IsVertical());
    const controls::SliderGeometry track = fader->Geometry();
    const int x = fader->width() / 2;
    Drag(fader, {x, track.ThumbCentre(fader->GetPos())}, {x, track.ThumbCentre(48 - 30)});

    // Piece 1 of input 3 (bytes 8..15): on 1, polarity 0, gain 30, delay 0, two zero bytes.
    EXPECT_EQ(Wire(),
              Frames({"5a5a5a 0000 a1 01 00 02 01 0800 01 00 1e00 0000 00 00 ee aa", kLevelPoll}));
    EXPECT_EQ(Read(Device(), Side::Input, 2, model::in::kGain, 2), Hex("1e 00"));
}

// The mute button of input 5's strip on the overview page.
TEST_F(GestureToWireTest, MuteButtonOfAnOverviewStrip) {
    OverviewPage page{context};
    Show(page);
    QTest::mouseClick(page.Strip(4)->MuteButton(), Qt::LeftButton);

    // Piece 1 of input 5: on 0, polarity 0, gain 48, delay 0.
    EXPECT_EQ(Wire(),
              Frames({"5a5a5a 0000 a1 01 00 04 01 0800 00 00 3000 0000 00 00 c7 aa", kLevelPoll}));
    EXPECT_EQ(Device().Live(Side::Input, 4)[model::in::kOn], 0);
}

// Output 3 unmuted on the output page while the global switch has every output muted: the
// switch comes on first (register 4, one byte), then the output's piece.
TEST_F(GestureToWireTest, UnmutingAnOutputWhileAllOutputsAreMutedTurnsTheGlobalSwitchOn) {
    Hold(Side::Output, 2, model::out::kOn, {0});
    Model().System()[model::sys::kGlobalOutput] = 0;
    Device().System()[model::sys::kGlobalOutput] = 0;
    OutputChannelPage page{context};
    Show(page);
    QTest::mouseClick(page.Buttons()->Button(2), Qt::LeftButton);
    QTest::mouseClick(page.Levels()->MuteButton(), Qt::LeftButton);

    EXPECT_EQ(Wire(),
              Frames({"5a5a5a 0000 a1 06 00 00 04 0100 01 f9 aa",
                      "5a5a5a 0000 a1 04 00 02 01 0800 01 00 3000 0000 00 00 c5 aa", kLevelPoll}));
    EXPECT_EQ(Device().System()[model::sys::kGlobalOutput], 1);
}

// Inputs 3 and 6 are linked. Band 4 (195 Hz, 0 dB) of input 3 is dragged straight up past the
// top of the graph: +20 dB, gain raw 400. Only input 3's piece goes out; the device gives the
// band to input 6 itself, so the window sends no piece of input 6.
TEST_F(GestureToWireTest, GraphDragOnALinkedInput) {
    Link(Side::Input, 2, 5);
    InputChannelPage page{context};
    Show(page);
    QTest::mouseClick(page.Buttons()->Button(2), Qt::LeftButton);
    panels::ResponseGraph* graph = page.Graph();
    const korvo::graph::Point centre = graph->Pointer().Marker(3).marker.Center();
    const QPoint from(centre.x, centre.y);
    Drag(graph, from, {from.x(), 0});  // the graph's top edge, above the plot

    // Piece 9 of input 3 (band 4): frequency 195 (c3 00), gain 400 (90 01), Q index 25, slope 0,
    // type 0.
    EXPECT_EQ(Wire(),
              Frames({"5a5a5a 0000 a1 01 00 02 09 0800 c300 9001 1900 00 00 b2 aa", kLevelPoll}));
    const int band4 = model::in::kBands + 3 * 8;
    EXPECT_EQ(Read(Device(), Side::Input, 5, band4, 8), Hex("c300 9001 1900 00 00"));
    EXPECT_EQ(Read(Model(), Side::Input, 5, band4, 8), Hex("c300 9001 1900 00 00"));
}

// Output 2's row is all off at 0 dB (level raw 100, 0x64); a click on its cell for input 4 routes
// it: byte 112 + 3 becomes 0xe4, and piece 14 (bytes 112..119) goes out.
TEST_F(GestureToWireTest, MatrixClickRoutesACrosspoint) {
    Hold(Side::Output, 1, model::out::kCrosspoints, Bytes(18, 0x64));
    panels::RoutingMatrix mixer{context};
    mixer.resize(1060, 280);
    mixer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mixer));
    mixer.RefreshAll();
    QTest::mouseClick(mixer.Cell(1, 3), Qt::LeftButton);

    EXPECT_EQ(Wire(),
              Frames({"5a5a5a 0000 a1 04 00 01 0e 0800 646464e464646464 78 aa", kLevelPoll}));
    EXPECT_EQ(Device().Live(Side::Output, 1)[model::out::kCrosspoints + 3], 0xE4);
}

// Input 4, linked with input 7, has bands 1, 3 and 10 away from their start-up values. EQ reset,
// answered OK: the three pieces go back to 24 Hz, 97 Hz and 12500 Hz at gain 200 (0 dB), Q index
// 25; the other bands already hold those values and are not sent, nor is anything of input 7.
TEST_F(GestureToWireTest, EqResetOfALinkedInput) {
    const int bands = model::in::kBands;
    for (int channel : {3, 6}) {
        Hold(Side::Input, channel, bands + 0 * 8, Hex("1f00 0401 0a00 01 01"));  // 31 Hz +6 dB
        Hold(Side::Input, channel, bands + 2 * 8, Hex("7800 9600 1900 00 00"));  // 120 Hz −5 dB
        Hold(Side::Input, channel, bands + 9 * 8, Hex("d430 6400 1900 00 02"));  // high shelf
    }
    Link(Side::Input, 3, 6);
    InputChannelPage page{context};
    Show(page);
    QTest::mouseClick(page.Buttons()->Button(3), Qt::LeftButton);
    QTest::mouseClick(page.EqResetButton(), Qt::LeftButton);
    QMessageBox* question = page.EqResetQuestion();
    ASSERT_NE(question, nullptr);
    QAbstractButton* ok = nullptr;
    for (QAbstractButton* button : question->buttons()) {
        if (question->buttonRole(button) == QMessageBox::AcceptRole) {
            ok = button;
        }
    }
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);

    EXPECT_EQ(Wire(),
              Frames({"5a5a5a 0000 a1 01 00 03 06 0800 1800 c800 1900 00 00 3e aa",
                      "5a5a5a 0000 a1 01 00 03 08 0800 6100 c800 1900 00 00 49 aa",
                      "5a5a5a 0000 a1 01 00 03 0f 0800 d430 c800 1900 00 00 cb aa", kLevelPoll}));
    EXPECT_EQ(Read(Device(), Side::Input, 6, bands, 8), Hex("1800 c800 1900 00 00"));
    EXPECT_EQ(Read(Device(), Side::Input, 6, bands + 9 * 8, 8), Hex("d430 c800 1900 00 00"));
}

// Pin 2 of the GPIO page made an input that mutes output 5 (control type 3, trigger option 2,
// Outputs, Channel 5) and switched on, then Save: register 192 carries all six pin records
// (24 bytes each: index, direction, type, active, trigger, channel, step, scene/count,
// 16 command bytes). Input triggers go out as 2 × option + 1, so the untouched pins say 1.
TEST_F(GestureToWireTest, GpioSaveSendsTheSixPinRecords) {
    dialogs::GpioDialog page{context};
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const auto find = [&page](const char* name) {
        return page.findChild<controls::Selector*>(QLatin1StringView(name));
    };
    QTest::mouseClick(page.findChild<controls::SkinButton*>("pin2"), Qt::LeftButton);
    ChooseItem(find("controlType"), 3);  // Mute/Unmute
    ChooseItem(find("trigger"), 1);      // low level triggers, high level cancels
    ChooseItem(find("side"), 1);         // Outputs
    ChooseItem(find("channel"), 4);      // Channel 5
    auto* active = page.findChild<controls::Fader*>("active");
    QTest::mouseClick(active, Qt::LeftButton, Qt::NoModifier,
                      {active->width() - 2, active->height() / 2});
    QTest::mouseClick(page.findChild<controls::SkinButton*>("save"), Qt::LeftButton);

    const std::string zeros = " 00000000 00000000 00000000 00000000";
    const std::string frame = std::string("5a5a5a 0000 a1 06 00 00 c0 9000") +
                              " 00 00 00 00 01 00 00 00" + zeros +  // pin 1
                              " 01 00 03 01 03 14 00 01" + zeros +  // pin 2
                              " 02 00 00 00 01 00 00 00" + zeros +  // pin 3
                              " 03 00 00 00 01 00 00 00" + zeros +  // pin 4
                              " 04 00 00 00 01 00 00 00" + zeros +  // pin 5
                              " 05 00 00 00 01 00 00 00" + zeros +  // pin 6
                              " b9 aa";
    EXPECT_EQ(Wire(), Frames({frame, kLevelPoll}));
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("GPIO 设置: GPIO设置成功")})
        << "said once the device took it";
}

}  // namespace
}  // namespace korvo::pages
