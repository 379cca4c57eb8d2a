// Where the main window opens: a fresh start, a remembered place on a screen that is still
// there, and one on a screen that has gone; the same through the settings into a window started
// afterwards; and the --size option of the screenshot mode.
#include <gtest/gtest.h>

#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "WindowFixture.h"
#include "app/KorvoApp.h"
#include "app/MainWindow.h"
#include "app/WindowFrame.h"
#include "app/WindowPlacement.h"
#include "support/EventLoop.h"

namespace korvo::app {
namespace {

// The laptop's 728 usable rows are fewer than the preferred 800 and more than the least 640, so
// the laptop cases exercise cutting the height without reaching the minimum.
const QSize kPreferred{1280, 800};
const QSize kMinimum{1200, 640};
// A 1366 x 768 laptop with a 40-pixel taskbar, and a 1920 x 1080 monitor to its right.
const QRect kLaptop{0, 0, 1366, 728};
// Its left edge is where the laptop's 1366 columns end, so the two share one coordinate space
// without a gap and a single rectangle can lie across both.
const QRect kMonitor{1366, 0, 1920, 1040};

// A row without a saved placement stands for a first start. The primary index points into the
// screens list and matters only when the saved rectangle doesn't settle the screen: the straddling
// row has primary 0 and still expects the monitor.
struct PlacementCase {
    const char* what;
    std::optional<WindowPlacement> saved;
    QList<QRect> screens;
    int primary;
    WindowPlacement expected;
};

TEST(WindowPlacementTest, OpensOnAScreenThatExistsAndFitsIt) {
    // Centring halves the spare space: on the monitor x is 1366 + (1920 - 1280) / 2 = 1686 and y
    // is (1040 - 800) / 2 = 120. With a window wider than the screen the same sum goes negative,
    // (1024 - 1200) / 2 = -88. A window hanging over an edge moves only as far as needed, so x =
    // 1366 - 1280 = 86. The straddling window covers 366 columns of the laptop and 934 of the
    // monitor, hence its x of 1366.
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
        // The flag is checked apart from the rectangle because it has rules of its own: it
        // survives the loss of its screen but is dropped along with an empty rectangle.
        EXPECT_EQ(placed.maximised, c.expected.maximised) << c.what;
    }
}

// The test program runs on two offscreen screens: a 1366 x 768 laptop (primary) and a
// 1920 x 1080 monitor to its right; the settings live in a temporary folder.
class RememberedPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both the skip and the assertion in this macro return from SetUp, so on another platform
        // neither the folder change nor the test body runs.
        KORVO_REQUIRE_TEST_SCREENS();
        m_oldDir = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
    }
    // Leaves the temporary folder before the fixture's members are destroyed, since m_dir deletes
    // it then and some systems refuse to remove a current directory.
    void TearDown() override { QDir::setCurrent(m_oldDir); }

    // A window opened the way korvo opens it at start.
    static std::unique_ptr<MainWindow> Start() {
        auto window = std::make_unique<MainWindow>();
        // The size passed is the one the window has before it is first shown.
        window->Frame().ShowAtRememberedPlace(window->size());
        // An ASSERT can't be used in a function that returns a value; a window that fails to
        // appear is recorded as a failure and still handed back.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    QTemporaryDir m_dir;
    QString m_oldDir;
};

TEST_F(RememberedPlaceTest, ClosedWindowsPlaceComesBackInTheNextWindow) {
    // Expected screens are read from the platform, not taken from the constants above, whose
    // heights leave out a taskbar. Here the laptop has all 768 rows, so a 1300 x 760 window
    // centres at (33, 4).
    const QRect laptop = QGuiApplication::screens().at(0)->availableGeometry();
    const QRect monitor = QGuiApplication::screens().at(1)->availableGeometry();
    const struct {
        const char* what;
        // The x of 3400 in the last two rows lies past the right edge of both screens, 1366 + 1920
        // = 3286, which imitates a monitor that has gone.
        QRect left;  // the normal geometry the window had when it was closed
        bool maximised;
        QRect restored;  // its normal geometry in the next window
        QRect screen;
    } cases[] = {
        {"on the monitor", QRect(1500, 60, 1500, 900), false, QRect(1500, 60, 1500, 900), monitor},
        {"maximised on the monitor", QRect(1400, 100, 1300, 760), true, QRect(1400, 100, 1300, 760),
         monitor},
        {"on the laptop", QRect(40, 4, 1280, 720), false, QRect(40, 4, 1280, 720), laptop},
        {"on a third screen unplugged since: centred on the laptop", QRect(3400, 100, 1300, 760),
         false, QRect(33, 4, 1300, 760), laptop},
        {"maximised on a screen unplugged since: maximised on the laptop",
         QRect(3400, 100, 1300, 760), true, QRect(33, 4, 1300, 760), laptop},
    };
    // All rows share one settings folder, so each first window may open where the previous row
    // ended; setting its geometry explicitly gives the row its own start.
    for (const auto& c : cases) {
        auto first = Start();
        first->setGeometry(c.left);
        if (c.maximised) {
            first->showMaximized();
            ASSERT_TRUE(korvo::testing::WaitUntil([&] { return first->isMaximized(); })) << c.what;
        }
        // Destroying a widget sends no close event, so the window is closed first, as a user would
        // do it. It is gone before the next one starts, leaving the stored settings as the link
        // between them.
        first->close();
        first.reset();

        auto next = Start();
        EXPECT_EQ(next->isMaximized(), c.maximised) << c.what;
        EXPECT_EQ(next->normalGeometry(), c.restored) << c.what;
        // A maximised window fills the screen while its normal geometry keeps the size to return
        // to, so the two are checked separately.
        EXPECT_EQ(next->geometry(), c.maximised ? c.screen : c.restored) << c.what;
        EXPECT_EQ(next->screen()->availableGeometry(), c.screen) << c.what;
        next->close();
    }
}

// Either case of the separator is accepted, while a missing height, a zero or negative side,
// words, an oversized width and a third number are each refused.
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
        // Fresh options for each row keep a size accepted earlier from hiding a later failure to
        // set one.
        KorvoApp::Options options;
        QString error;
        const bool accepted = KorvoApp::ParseOptions(
            {QStringLiteral("korvo"), QStringLiteral("--size"), QString::fromLatin1(c.text)},
            options, error);
        EXPECT_EQ(accepted, c.accepted) << c.text << ": " << error.toStdString();
        // Refused rows have no expected size, so only the refusal itself is checked for them.
        if (c.accepted) {
            EXPECT_EQ(options.size, c.size) << c.text;
        }
    }
}

}  // namespace
}  // namespace korvo::app
