// The overview's matrix, level editor and automatic mixer against the virtual processor over
// loopback TCP: every kind of edit reaches the device image, and a crosspoint changed at the
// device reaches the matrix.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "WindowFixture.h"
#include "controls/CrosspointCell.h"
#include "controls/ValueField.h"
#include "controls/SkinButton.h"
#include "model/MixerRules.h"
#include "panels/AutoMixerPanel.h"
#include "panels/CrosspointLevelEditor.h"
#include "pages/OverviewPage.h"
#include "panels/RoutingMatrix.h"
#include "support/EventLoop.h"

namespace korvo::app {
namespace {

using korvo::testing::WaitUntil;
namespace mx = model::mixer;

// Runs the overview's lower pages in a shown window and compares what they display with the bytes
// the simulated device holds. Edits go from a click or typed value through the window to the
// device image, which the helpers read back afresh on each poll. The second test runs the other
// way, from a device report to the matrix. Connecting is a separate step so that a test can
// prepare the device image first.
class LowerPagesSimTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window->resize(1280, 800);
        window->show();
    }

    void Connect() { ConnectToSimulator(); }

    panels::RoutingMatrix& Mixer() {
        // The cast yields null if the page is of another type, and the result is dereferenced at
        // once, so the overview must really hold a routing matrix here.
        return *qobject_cast<panels::RoutingMatrix*>(window->Overview().MixerPage());
    }
    panels::AutoMixerPanel& AutoMix() {
        return *qobject_cast<panels::AutoMixerPanel*>(window->Overview().AutoMixerPage());
    }
    std::uint8_t DeviceCrosspoint(int output, int column) {
        return device.Image().Output(
            output)[static_cast<std::size_t>(model::out::kCrosspoints + column)];
    }
    std::uint8_t DeviceAutoMix(int offset) {
        return device.Image().System()[static_cast<std::size_t>(model::sys::kAutoMix + offset)];
    }
};

TEST_F(LowerPagesSimTest, MatrixEditorAndAutoMixerEditsReachTheDevice) {
    Connect();
    const std::uint8_t before = DeviceCrosspoint(0, 3);
    QTest::mouseClick(Mixer().Cell(0, 3), Qt::LeftButton);
    // The whole byte is compared, so a click has to flip the route and leave the level as it was.
    ASSERT_TRUE(WaitUntil(
        [&] { return DeviceCrosspoint(0, 3) == mx::WithRoute(before, !mx::Routed(before)); }));

    QTest::mouseClick(Mixer().ColumnHeader(12), Qt::LeftButton);
    // Each output's route is compared with the header's own state, so the check holds whether the
    // click switched the column on or off.
    ASSERT_TRUE(WaitUntil([&] {
        for (int o = 0; o < model::kChannels; ++o) {
            if (mx::Routed(DeviceCrosspoint(o, 12)) != Mixer().ColumnHeader(12)->IsOn()) {
                return false;
            }
        }
        return true;
    }));

    QTest::mouseClick(Mixer().OutputButton(1), Qt::LeftButton);
    ASSERT_NE(Mixer().Editor(), nullptr);
    panels::CrosspointLevelEditor& editor = *Mixer().Editor();
    // Selecting the old text first makes the typed value replace it instead of being added to it.
    editor.Field(16)->selectAll();
    QTest::keyClicks(editor.Field(16), "-20");
    editor.Field(16)->Commit();
    const bool amRouted = mx::Routed(DeviceCrosspoint(1, 16));
    // A level is stored as the shown value plus 100, so -20 becomes 80, and the route bit must
    // survive the edit: a routed crosspoint ends as 0x80 | 80 = 0xD0.
    ASSERT_TRUE(WaitUntil(
        [&] { return DeviceCrosspoint(1, 16) == mx::WithLevel(amRouted ? 0x80 : 0, 80); }));
    editor.close();

    window->Overview().ShowAutoMixer();
    QTest::mouseClick(AutoMix().MuteButton(0), Qt::LeftButton);
    const std::uint8_t mode = window->Session().Model().System()[model::sys::kAutoMix];
    ASSERT_TRUE(WaitUntil([&] { return DeviceAutoMix(model::automix::kInputFlags) == mode; }));
    QTest::mouseClick(AutoMix().OutputMuteButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return DeviceAutoMix(model::automix::kOutputOn) == 0; }));
}

TEST_F(LowerPagesSimTest, ACrosspointChangedAtTheDeviceRefreshesCellAndSelection) {
    for (int o = 0; o < model::kChannels; ++o) {
        auto& byte =
            device.Image().Output(o)[static_cast<std::size_t>(model::out::kCrosspoints + 5)];
        // Column 5 is routed on every output except 2, so a single report is enough to complete
        // it.
        byte = mx::WithRoute(byte, o != 2);
    }
    Connect();
    ASSERT_FALSE(Mixer().ColumnHeader(5)->IsOn());
    ASSERT_FALSE(Mixer().Cell(2, 5)->IsOn());

    // Reports output 2, column 5 as routed at level 100, which the cell shows as "0".
    server.SendUnsolicited({7, 2, 5, mx::kRouteBit | 100});

    ASSERT_TRUE(WaitUntil([&] { return Mixer().Cell(2, 5)->IsOn(); }));
    EXPECT_EQ(Mixer().Cell(2, 5)->Caption(), "0");
    // The header lights only now that the last open output of the column is routed.
    EXPECT_TRUE(Mixer().ColumnHeader(5)->IsOn());
}

}  // namespace
}  // namespace korvo::app
