// A disabled control (a locked panel, a link being opened again) dims; it never changes what it
// shows. Each painted control that lights up for "on" (routed, selected, switched on, the lit
// part of a track) keeps that light, dimmed, while disabled.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>

#include "controls/Fader.h"
#include "controls/CrosspointCell.h"
#include "controls/TileButton.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "support/ImageHue.h"

namespace korvo::controls {
namespace {

using korvo::testing::HueCount;
using korvo::testing::PixelsOfHue;

// One kind of control under test. make builds a fresh widget in the on or off state, and lit is
// the colour whose hue is then counted in its picture.
struct Control {
    const char* name;
    std::function<std::unique_ptr<QWidget>(bool on)> make;
    QColor lit;
};

// Takes the widget over and hands it back, so each factory can set the size in its return
// statement.
std::unique_ptr<QWidget> Sized(std::unique_ptr<QWidget> widget, QSize size) {
    widget->resize(size);
    return widget;
}

// The table is built before main, but the widgets are not: a QWidget needs a running QApplication,
// so each row holds a function that is called inside the test.
const Control kControls[] = {
    {"crosspoint cell",
     [](bool on) {
         auto cell = std::make_unique<CrosspointCell>();
         cell->SetCaption("-85");
         cell->SetOn(on);
         return Sized(std::move(cell), {44, 24});
     },
     skin::Route()},
    {"toggle button",
     [](bool on) {
         auto button = std::make_unique<SkinButton>();
         button->SetCaption("UP");
         button->SetOn(on);
         return Sized(std::move(button), {80, 28});
     },
     skin::Accent()},
    {"tile button",
     [](bool on) {
         auto tile = std::make_unique<TileButton>();
         tile->SetCaption("Key");
         tile->SetSelected(on);
         return Sized(std::move(tile), {84, 84});
     },
     skin::Accent()},
    {"switch",
     [](bool on) {
         // A switch is a Fader with the two positions 0 and 1, so "on" is set through its
         // position.
         auto sw = std::make_unique<Fader>();
         sw->SetLook(Fader::Look::Switch);
         sw->SetRangeMax(1);
         sw->SetPos(on ? 1 : 0);
         return Sized(std::move(sw), {44, 22});
     },
     skin::Accent()},
    {"fader track",
     [](bool on) {
         // The position is 20 both on and off; the active track alone makes the difference, so the
         // comparison measures the light and not a moved thumb.
         auto fader = std::make_unique<Fader>();
         fader->SetVertical(false);
         fader->SetActiveTrack(on);
         fader->SetRangeMax(100);
         fader->SetPos(20);
         return Sized(std::move(fader), {200, 30});
     },
     skin::Accent()},
};

TEST(DisabledLook, LitControlsKeepTheirLightDimmed) {
    for (const Control& control : kControls) {
        SCOPED_TRACE(control.name);
        // Every picture comes from a new widget, so no state carries over from one to the next.
        // grab() paints it without a window on screen.
        const auto render = [&](bool on, bool enabled) {
            auto widget = control.make(on);
            widget->setEnabled(enabled);
            return widget->grab().toImage();
        };
        const HueCount litEnabled = PixelsOfHue(render(true, true), control.lit);
        const HueCount litDisabled = PixelsOfHue(render(true, false), control.lit);
        const HueCount offDisabled = PixelsOfHue(render(false, false), control.lit);
        // The checks below are relative to this count and would mean little on a face with hardly
        // any lit pixels. With 400 lit when enabled, the disabled face needs more than 200; if it
        // has 300, the off face must stay below 30.
        ASSERT_GT(litEnabled.pixels, 40) << "the enabled face is lit";
        EXPECT_GT(litDisabled.pixels, litEnabled.pixels / 2) << "disabled, it is still lit";
        EXPECT_LT(litDisabled.lightness, litEnabled.lightness) << "dimmed";
        EXPECT_LT(offDisabled.pixels, litDisabled.pixels / 10) << "and off stays unlit";
    }
}

}  // namespace
}  // namespace korvo::controls
