// Where the main window opens: a fresh start, a remembered place on a screen that is still
// there, and one on a screen that has gone; and the --size option of the screenshot mode.
#include <gtest/gtest.h>

#include "app/KorvoApp.h"
#include "app/WindowPlacement.h"

namespace korvo::app {
namespace {

const QSize kPreferred{1280, 800};
const QSize kMinimum{1200, 640};
// A 1366 x 768 laptop with a 40-pixel taskbar, and a 1920 x 1080 monitor to its right.
const QRect kLaptop{0, 0, 1366, 728};
const QRect kMonitor{1366, 0, 1920, 1040};

struct PlacementCase {
    const char* what;
    std::optional<WindowPlacement> saved;
    QList<QRect> screens;
    int primary;
    WindowPlacement expected;
};

TEST(WindowPlacementTest, OpensOnAScreenThatExistsAndFitsIt) {
    const PlacementCase cases[] = {
        {"first start on the laptop: cut to its height, centred",
         std::nullopt,
         {kLaptop},
         0,
         {QRect(43, 0, 1280, 728), false}},
        {"first start on the monitor as primary: the preferred size, centred on it",
         std::nullopt,
         {kLaptop, kMonitor},
         1,
         {QRect(1686, 120, 1280, 800), false}},
        {"remembered on the monitor, which is still there",
         WindowPlacement{QRect(1500, 100, 1600, 900), false},
         {kLaptop, kMonitor},
         0,
         {QRect(1500, 100, 1600, 900), false}},
        {"remembered on the monitor, now unplugged: centred on the laptop, cut to it",
         WindowPlacement{QRect(1500, 100, 1600, 900), true},
         {kLaptop},
         0,
         {QRect(0, 0, 1366, 728), true}},
        {"remembered half off the laptop's bottom right: moved inside",
         WindowPlacement{QRect(600, 500, 1280, 720), false},
         {kLaptop},
         0,
         {QRect(86, 8, 1280, 720), false}},
        {"remembered larger than the screen it is on: shrunk to it",
         WindowPlacement{QRect(-50, -20, 1900, 1000), false},
         {kLaptop},
         0,
         {QRect(0, 0, 1366, 728), false}},
        {"straddling both: kept on the one it covers most",
         WindowPlacement{QRect(1000, 50, 1300, 700), false},
         {kLaptop, kMonitor},
         0,
         {QRect(1366, 50, 1300, 700), false}},
        {"a screen smaller than the window can be: the window keeps its least size",
         std::nullopt,
         {QRect(0, 0, 1024, 600)},
         0,
         {QRect(-88, -20, 1200, 640), false}},
        {"an empty remembered rectangle counts as none",
         WindowPlacement{QRect(), true},
         {kLaptop},
         0,
         {QRect(43, 0, 1280, 728), false}},
        {"no screens at all: the preferred size at the origin",
         std::nullopt,
         {},
         0,
         {QRect(0, 0, 1280, 800), false}},
    };
    for (const PlacementCase& c : cases) {
        const WindowPlacement placed =
            PlaceWindow(c.saved, c.screens, c.primary, kPreferred, kMinimum);
        EXPECT_EQ(placed.geometry, c.expected.geometry) << c.what;
        EXPECT_EQ(placed.maximised, c.expected.maximised) << c.what;
    }
}

TEST(WindowPlacementTest, ScreenshotSizeOptionTakesWidthByHeightOnly) {
    const struct {
        const char* text;
        bool accepted;
        QSize size;
    } cases[] = {
        {"1366x728", true, {1366, 728}},
        {"1920X1080", true, {1920, 1080}},
        {"1366", false, {}},
        {"0x728", false, {}},
        {"1366x-1", false, {}},
        {"wide x tall", false, {}},
        {"99999x1", false, {}},
        {"1366x728x2", false, {}},
    };
    for (const auto& c : cases) {
        KorvoApp::Options options;
        QString error;
        const bool accepted = KorvoApp::ParseOptions(
            {QStringLiteral("korvo"), QStringLiteral("--size"), QString::fromLatin1(c.text)},
            options, error);
        EXPECT_EQ(accepted, c.accepted) << c.text << ": " << error.toStdString();
        if (c.accepted) {
            EXPECT_EQ(options.size, c.size) << c.text;
        }
    }
}

}  // namespace
}  // namespace korvo::app
