// The room panel in headless Chromium against the real korvod and the virtual processor: the
// page is pressed, dragged and typed into like a tablet, and the processor's memory is checked.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <memory>
#include <ostream>

#include "browser/PanelRig.h"
#include "model/ByteOrder.h"
#include "model/Layout.h"
#include "protocol/Frame.h"
#include "support/EventLoop.h"

// Failures show page texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace korvo::browser {
namespace {

constexpr int kPageMs = 15000;  // a page load, a login, a recall with its image read
// A change at the device reaches the page in well under a second; the wait allows a loaded
// machine and the sanitizer build.
constexpr int kDeviceChangeMs = 3000;
// The WebDriver standard wraps an element reference in JSON under this key; the drag below uses it
// to name the slider as its origin.
const QString kElementKey = QStringLiteral("element-6066-11e4-a52e-4f735466cecf");
// WebDriver sends keys that type no text as private-use characters; this one is the right arrow.
const QString kArrowRight = QString(QChar(0xE014));

// All tests share one rig, so the device, korvod and the browser keep what an earlier test left: a
// gain, a mute, the stored token. Tests therefore check their starting state before they change
// it, and OpenLoggedIn resets the browser's storage.
class RoomPanel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The rig's processes and sockets need an application object, so it is made before them.
        testing::EnsureCoreApp();
        // Kept for SetUp, which turns missing tools into a skip of each test instead of a failure.
        s_missing = PanelRig::MissingTools();
        if (!s_missing.isEmpty()) {
            return;
        }
        s_rig = std::make_unique<PanelRig>();
        // Device text goes into the page as text: a name that looks like markup stays visible.
        s_rig->Device().Image().SetChannelName(model::Side::Output, 1, "<b>MAIN");
        // The result is only stored here; SetUp reports it together with the rig's error text.
        s_started = s_rig->Start();
    }
    // Ends the session and stops both processes now rather than during static destruction.
    static void TearDownTestSuite() { s_rig.reset(); }

    // The skip must come first: with tools missing there is no rig, and reading its error would
    // use a null pointer.
    void SetUp() override {
        if (!s_missing.isEmpty()) {
            GTEST_SKIP() << s_missing.toStdString();
        }
        ASSERT_TRUE(s_started) << s_rig->Error().toStdString();
    }

    static WebDriver& Driver() { return s_rig->Driver(); }
    static sim::VirtualDevice& Device() { return s_rig->Device(); }

    // Polls a JavaScript condition in the page until it holds.
    static bool WaitFor(const QString& condition, int timeoutMs = kPageMs) {
        // The condition is pasted in as text, so it must be a single JavaScript expression.
        // Boolean() turns whatever it yields into a plain true or false.
        const QString script = QStringLiteral("return Boolean(%1);").arg(condition);
        return testing::WaitUntil([&] { return Driver().Script(script).toBool(); }, timeoutMs);
    }
    // A missing element gives null and thus an empty string, the same as an element without text.
    static QString TextOf(const QString& css) {
        return Driver()
            .Script(QStringLiteral("const e = document.querySelector(arguments[0]);"
                                   "return e ? e.textContent : null;"),
                    {css})
            .toString();
    }
    // A missing element counts as not having the class, so a false result does not prove that the
    // element exists.
    static bool HasClass(const QString& css, const QString& name) {
        return Driver()
            .Script(QStringLiteral("const e = document.querySelector(arguments[0]);"
                                   "return Boolean(e && e.classList.contains(arguments[1]));"),
                    {css, name})
            .toBool();
    }
    // A key that is not stored gives null in the page and an empty string here.
    static QString Stored(const QString& key) {
        return Driver()
            .Script(QStringLiteral("return localStorage.getItem(arguments[0]);"), {key})
            .toString();
    }
    // Both parts are needed: the page's own ready mark and a link state of connected. Tests act on
    // the device through the page, so a loaded page alone is not enough.
    static bool Ready() {
        return WaitFor(
            QStringLiteral("document.body.dataset.ready === '1' && "
                           "document.getElementById('link').dataset.state === "
                           "'connected'"));
    }

    // The panel with the token already kept in the browser, in the given language (empty: the
    // device's).
    static bool OpenLoggedIn(const QString& language = QStringLiteral("en")) {
        // Local storage belongs to an origin, so the panel's address must be open before its
        // storage can be filled. The second load below lets the page start with the stored values.
        Driver().Navigate(s_rig->PanelUrl());
        // Clearing first removes the token and language of an earlier test. An empty language is
        // false in JavaScript, so its key is then left out.
        Driver().Script(
            QStringLiteral("localStorage.clear();"
                           "localStorage.setItem('korvo.panel.token', arguments[0]);"
                           "if (arguments[1]) {"
                           "  localStorage.setItem('korvo.panel.language', arguments[1]);"
                           "}"),
            {s_rig->PanelToken(), language});
        Driver().Navigate(s_rig->PanelUrl());
        return Ready();
    }

    // Channels count from 0 here and from 1 in the page's ids: channel 0 is #gain-1 and #strip-1.
    static int OutputGainRaw(int channel) {
        return model::ReadU16(Device().Image().Output(channel), model::out::kGain);
    }
    // 1 while the output is on, 0 while it is muted, so it runs opposite to the lit mute button.
    static int OutputOn(int channel) { return Device().Image().Output(channel)[model::out::kOn]; }

    // Gives the text the page is expected to show for a raw gain: 0 is OFF, 30 is "-6 dB", 36 is
    // "0 dB" and 40 is "+4 dB". Negative numbers bring their own sign.
    static QString GainText(int raw) {
        if (raw == 0) {
            return QStringLiteral("OFF");
        }
        const int db = raw - 36;
        return (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db) +
               QStringLiteral(" dB");
    }

    // The viewport of a device, then the page as PNG into the build folder; the image's size.
    static QSize Screenshot(const QString& name, int width, int height, double scale, bool mobile) {
        // The override stays in force after this call, so later checks measure the page at the
        // same viewport until the next screenshot changes it.
        Driver().DevTools(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                          {{QStringLiteral("width"), width},
                           {QStringLiteral("height"), height},
                           {QStringLiteral("deviceScaleFactor"), scale},
                           {QStringLiteral("mobile"), mobile}});
        testing::Spin(400);  // layout and a few meter frames
        const QByteArray png = Driver().Screenshot();
        QFile file(QDir(QStringLiteral(KORVO_BROWSER_OUTPUT)).filePath(name));
        // An invalid size comes back when no image was taken or it was not written in full, so the
        // caller's size comparison fails.
        if (png.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
            return {};
        }
        // Read from the PNG itself, in device pixels: 390 x 844 at scale 2 gives 780 x 1688.
        return QImage::fromData(png, "PNG").size();
    }

    static inline QString s_missing;
    static inline std::unique_ptr<PanelRig> s_rig;
    static inline bool s_started = false;
};

TEST_F(RoomPanel, AsksForTheTokenRefusesAWrongOneKeepsTheRightOneAndForgetsIt) {
    ASSERT_TRUE(Driver().Navigate(s_rig->PanelUrl())) << Driver().LastError().toStdString();
    // The page must be open to reach its storage, and is then loaded again so that it starts
    // without a token.
    Driver().Script(QStringLiteral("localStorage.clear();"));
    Driver().Navigate(s_rig->PanelUrl());
    ASSERT_TRUE(WaitFor(QStringLiteral("!document.getElementById('login').hidden")));

    // The refused token comes first, so the check that nothing was stored cannot be met by a later
    // removal.
    ASSERT_TRUE(Driver().Type(QStringLiteral("#token"), QStringLiteral("not-the-token")))
        << Driver().LastError().toStdString();
    ASSERT_TRUE(Driver().Click(QStringLiteral("#login-submit")));
    ASSERT_TRUE(WaitFor(QStringLiteral("!document.getElementById('login-error').hidden")));
    // Read without a further wait, since the message was just seen to be visible.
    EXPECT_EQ(TextOf(QStringLiteral("#login-error")),
              QStringLiteral("This token was refused. Enter the panel token again."));
    EXPECT_TRUE(Stored(QStringLiteral("korvo.panel.token")).isEmpty());

    ASSERT_TRUE(Driver().Type(QStringLiteral("#token"), s_rig->PanelToken()));
    ASSERT_TRUE(Driver().Click(QStringLiteral("#login-submit")));
    ASSERT_TRUE(Ready());
    EXPECT_EQ(Stored(QStringLiteral("korvo.panel.token")), s_rig->PanelToken());

    // The device's program names and wall-panel pictures, and its output names as plain text.
    EXPECT_EQ(TextOf(QStringLiteral("#program-2 .name")), QStringLiteral("Lecture"));
    EXPECT_EQ(Driver().Script(QStringLiteral(
                  "return document.querySelector('#program-1 .picture').dataset.icon;")),
              QStringLiteral("MEETING"));
    EXPECT_EQ(TextOf(QStringLiteral("#strip-1 .strip-name")), QStringLiteral("MAIN-L"));
    // This name was put into the device image before the rig started. Its tag has to appear as
    // typed characters.
    EXPECT_EQ(TextOf(QStringLiteral("#strip-2 .strip-name")), QStringLiteral("<b>MAIN"));
    // Had the name been parsed as markup, the strip would contain a b element.
    EXPECT_FALSE(
        Driver()
            .Script(QStringLiteral("return document.querySelector('#strip-2 b') !== null;"))
            .toBool());

    // Opened again, the kept token logs in without asking.
    Driver().Navigate(s_rig->PanelUrl());
    // Nothing is typed after this load, so getting ready depends on the stored token.
    ASSERT_TRUE(Ready());
    EXPECT_TRUE(Driver()
                    .Script(QStringLiteral("return document.getElementById('login').hidden;"))
                    .toBool());

    ASSERT_TRUE(Driver().Click(QStringLiteral("#forget")));
    // Shows that forgetting returns to the login form, not only that the storage was emptied.
    EXPECT_TRUE(WaitFor(QStringLiteral("!document.getElementById('login').hidden")));
    EXPECT_TRUE(Stored(QStringLiteral("korvo.panel.token")).isEmpty());
}

TEST_F(RoomPanel, RecallingAProgramSwitchesTheDeviceAndLightsItsButton) {
    ASSERT_TRUE(OpenLoggedIn());
    ASSERT_NE(Device().Image().ProgramNumber(), 5);
    // The expected gain is taken from the stored program before the recall, so it does not depend
    // on what the recall does.
    const int recalledGain = model::ReadU16(Device().Program(5).outputs[0], model::out::kGain);
    // With equal gains the later comparison would pass even if the recall had changed nothing.
    ASSERT_NE(OutputGainRaw(0), recalledGain) << "program 5 must differ from the live settings";

    ASSERT_TRUE(Driver().Click(QStringLiteral("#program-5")));
    // Waits for lit and for pending to be gone, so the device is read only after the page treats
    // the recall as finished.
    ASSERT_TRUE(
        WaitFor(QStringLiteral("document.getElementById('program-5').classList.contains('lit')"
                               " && !document.getElementById('program-5').classList"
                               ".contains('pending')")));
    EXPECT_EQ(Device().Image().ProgramNumber(), 5);
    EXPECT_EQ(OutputGainRaw(0), recalledGain);
    EXPECT_FALSE(HasClass(QStringLiteral("#program-1"), QStringLiteral("lit")));
    // Polled, because the gain text may be updated later than the button.
    EXPECT_TRUE(
        WaitFor(QStringLiteral("document.getElementById('gain-text-1').textContent === '%1'")
                    .arg(GainText(recalledGain))));
    EXPECT_TRUE(TextOf(QStringLiteral("#program-now")).contains(QStringLiteral("Train")));
}

TEST_F(RoomPanel, GainSliderDraggedAndKeyedLandsOnTheDevice) {
    ASSERT_TRUE(OpenLoggedIn());
    // The reference found here becomes the origin of the pointer moves below.
    const QString slider = Driver().Find(QStringLiteral("#gain-1"));
    ASSERT_FALSE(slider.isEmpty());
    const double width = Driver()
                             .Script(QStringLiteral("return document.getElementById('gain-1')"
                                                    ".getBoundingClientRect().width;"))
                             .toDouble();
    // The drag is computed from this width, so a slider that is not laid out stops the test here.
    ASSERT_GT(width, 100);

    // Notes when the page starts each PUT, and counts the slider's moves.
    Driver().Script(
        QStringLiteral("window.putTimes = []; window.putBodies = []; window.moves = 0;"
                       "const send = window.fetch;"
                       "window.fetch = (url, init) => {"
                       "  if (init && init.method === 'PUT') {"
                       "    window.putTimes.push(performance.now());"
                       "    window.putBodies.push(init.body);"
                       "  }"
                       "  return send(url, init);"
                       "};"
                       "document.getElementById('gain-1').addEventListener('input', () => {"
                       "  window.moves++;"
                       "});"));

    // A finger on the middle of the groove, dragged past its left end and lifted: OFF.
    const QJsonObject origin{{kElementKey, slider}};
    // With an element as origin, WebDriver measures offsets from its centre, so 0, 0 lands in the
    // middle of the groove.
    QJsonArray drag{
        QJsonObject{
            {"type", "pointerMove"}, {"duration", 0}, {"origin", origin}, {"x", 0}, {"y", 0}},
        QJsonObject{{"type", "pointerDown"}, {"button", 0}}};
    constexpr int kSteps = 24;  // about 0.7 s of dragging
    // Each move is relative to the pointer. For a slider 400 wide, 230 / 24 gives 9, and 24 moves
    // cover 216, which is past the left end 200 from the centre. The division drops less than 24
    // in total, so the extra 30 always carries the pointer beyond the end.
    for (int i = 0; i < kSteps; ++i) {
        drag.append(QJsonObject{{"type", "pointerMove"},
                                {"duration", 30},
                                {"origin", "pointer"},
                                {"x", -static_cast<int>(width / 2 + 30) / kSteps},
                                {"y", 0}});
    }
    // The button is released outside the slider; the last value must still reach the device.
    drag.append(QJsonObject{{"type", "pointerUp"}, {"button", 0}});
    ASSERT_TRUE(Driver().Actions({QJsonObject{{"type", "pointer"},
                                              {"id", "finger"},
                                              {"parameters", QJsonObject{{"pointerType", "mouse"}}},
                                              {"actions", drag}}}))
        << Driver().LastError().toStdString();
    // Polled, since the value still has to travel from the page through korvod to the simulator.
    EXPECT_TRUE(testing::WaitUntil([] { return OutputGainRaw(0) == 0; }, kPageMs))
        << "raw gain " << OutputGainRaw(0);
    // The strip must also lose its pending mark, so the text is not just the page's own guess at
    // the new value.
    EXPECT_TRUE(
        WaitFor(QStringLiteral("document.getElementById('gain-text-1').textContent === 'OFF'"
                               " && !document.getElementById('strip-1').classList"
                               ".contains('pending')")));
    // Many moves, few PUTs: the first at once, then never two within a quarter second.
    const int moves = Driver().Script(QStringLiteral("return window.moves;")).toInt();
    const QJsonArray putTimes =
        Driver().Script(QStringLiteral("return window.putTimes;")).toArray();
    // Fewer than the 24 moves sent may be counted: a range input reports only changes of value,
    // and none come once it is at its end.
    EXPECT_GE(moves, 10);
    EXPECT_GE(putTimes.size(), 2);  // the middle where the finger landed, OFF at release
    QString gaps;
    // Starts above any real gap so that the first one replaces it. With fewer than two PUTs it
    // would stay, which the size check above reports.
    double shortest = 1e9;
    for (qsizetype i = 1; i < putTimes.size(); ++i) {
        // Times come from the page's own clock, so delays in the driver do not enter the gap.
        const double gap = putTimes[i].toDouble() - putTimes[i - 1].toDouble();
        shortest = std::min(shortest, gap);
        gaps += QString::number(gap, 'f', 0) + QLatin1Char(' ');
    }
    // The limit is 5 ms under a quarter second, which leaves room for timer inaccuracy.
    EXPECT_GE(shortest, 245.0) << moves << " moves; ms between PUTs: " << gaps.toStdString();
    // Each PUT carries a new value: the value at release goes once.
    const QJsonArray bodies = Driver().Script(QStringLiteral("return window.putBodies;")).toArray();
    // Only neighbours are compared, so a value may return later. The message counts from 1, hence
    // i + 1.
    for (qsizetype i = 1; i < bodies.size(); ++i) {
        EXPECT_NE(bodies[i].toString(), bodies[i - 1].toString()) << "PUT " << i + 1;
    }

    // Six steps up with the keyboard: -30 dB, raw 6.
    Driver().Script(QStringLiteral("document.getElementById('gain-1').focus();"));
    // This builds on the drag having left the slider at OFF: from raw 0, six steps give raw 6, and
    // 6 - 36 is -30. The slider was focused first because keys go to the focused element.
    QJsonArray keys;
    // Each press has its own release, so it is six separate steps and not one held key.
    for (int i = 0; i < 6; ++i) {
        keys.append(QJsonObject{{"type", "keyDown"}, {"value", kArrowRight}});
        keys.append(QJsonObject{{"type", "keyUp"}, {"value", kArrowRight}});
    }
    ASSERT_TRUE(
        Driver().Actions({QJsonObject{{"type", "key"}, {"id", "keys"}, {"actions", keys}}}));
    // Checks the device first and the page after it, as with the drag.
    EXPECT_TRUE(testing::WaitUntil([] { return OutputGainRaw(0) == 6; }, kPageMs))
        << "raw gain " << OutputGainRaw(0);
    EXPECT_TRUE(
        WaitFor(QStringLiteral("document.getElementById('gain-text-1').textContent === "
                               "'-30 dB' && !document.getElementById('strip-1').classList"
                               ".contains('pending')")));
}

TEST_F(RoomPanel, ChangesMadeAtTheDeviceShowWithoutReloading) {
    ASSERT_TRUE(OpenLoggedIn());
    // Output 2 must be on and the overall mute dark at the start, or the lit buttons awaited below
    // could be left from earlier.
    ASSERT_EQ(OutputOn(1), 1);
    ASSERT_FALSE(HasClass(QStringLiteral("#mute-all"), QStringLiteral("lit")));

    // As the wall panel or the front panel would: output 2 to -6 dB, then muted, then all outputs.
    Device().PushChange({6, 1, 30, 0});
    // Raw 30 is 30 - 36 = -6 dB, and the 1 before it is output 2 counted from 0. Text and slider
    // are both checked, as they are separate elements; the slider's value is in dB, not raw.
    EXPECT_TRUE(
        WaitFor(QStringLiteral("document.getElementById('gain-text-2').textContent === "
                               "'-6 dB' && document.getElementById('gain-2').value === '-6'"),
                kDeviceChangeMs));
    Device().PushChange({4, 1, 0, 0});
    // Waited for before the next change is pushed, so each light is tied to its own change.
    EXPECT_TRUE(
        WaitFor(QStringLiteral("document.getElementById('mute-2').classList.contains('lit')"),
                kDeviceChangeMs));
    Device().PushChange({2, 0, 0, 0});
    EXPECT_TRUE(
        WaitFor(QStringLiteral("document.getElementById('mute-all').classList.contains('lit')"),
                kDeviceChangeMs));
    Device().PushChange({2, 255, 0, 0});
    Device().PushChange({4, 1, 1, 0});
    // Both changes are undone and both lights must go out, so the page also follows the device
    // back. The outputs are on again for the tests that follow.
    EXPECT_TRUE(
        WaitFor(QStringLiteral("!document.getElementById('mute-all').classList.contains('lit')"
                               " && !document.getElementById('mute-2').classList"
                               ".contains('lit')"),
                kDeviceChangeMs));
}

TEST_F(RoomPanel, ARefusedChangeShowsPendingThenAMessageAndWhatTheDeviceHolds) {
    ASSERT_TRUE(OpenLoggedIn());
    // The output is on, so the press asks for a mute, and an output that is still on afterwards
    // shows that the refusal held.
    ASSERT_EQ(OutputOn(0), 1);
    // The pending mark may come and go between two polls. The observer sees each change of the
    // button's attributes and latches the flag once the mark has appeared.
    Driver().Script(
        QStringLiteral("window.sawPending = false;"
                       "const button = document.getElementById('mute-1');"
                       "new MutationObserver(() => { window.sawPending ||= "
                       "button.classList.contains('pending'); })"
                       "  .observe(button, {attributes: true});"));
    // Set after the login and right before the press, so that the press's write is the one
    // refused.
    Device().RefuseNext(protocol::code::kWrite);

    ASSERT_TRUE(Driver().Click(QStringLiteral("#mute-1")));
    // The message marks the end of the refused change; the flag and the button are read after it.
    ASSERT_TRUE(WaitFor(QStringLiteral("!document.getElementById('toast').hidden")));
    EXPECT_TRUE(TextOf(QStringLiteral("#toast"))
                    .startsWith(QStringLiteral("The processor did not confirm the change.")))
        << TextOf(QStringLiteral("#toast")).toStdString();
    EXPECT_TRUE(Driver().Script(QStringLiteral("return window.sawPending;")).toBool());
    // The button may still be settling when the message appears, so its lit state is read only
    // once pending is gone.
    EXPECT_TRUE(WaitFor(
        QStringLiteral("!document.getElementById('mute-1').classList.contains('pending')")));
    EXPECT_FALSE(HasClass(QStringLiteral("#mute-1"), QStringLiteral("lit")));
    // The simulator's memory is checked as well as the button, because the two could disagree.
    EXPECT_EQ(OutputOn(0), 1);

    // The next press goes through.
    ASSERT_TRUE(Driver().Click(QStringLiteral("#mute-1")));
    EXPECT_TRUE(
        WaitFor(QStringLiteral("document.getElementById('mute-1').classList.contains('lit')")));
    // The device is polled separately. Output 1 is left muted for the tests after this one.
    EXPECT_TRUE(testing::WaitUntil([] { return OutputOn(0) == 0; }, kPageMs));
}

TEST_F(RoomPanel, SpeaksTheDevicesLanguageUntilSwitchedAndFitsATabletAndAPhone) {
    ASSERT_TRUE(OpenLoggedIn(QString()));  // no language kept: the device's (Chinese) shows
    EXPECT_EQ(TextOf(QStringLiteral("#programs-heading")), QStringLiteral("程序"));

    // The text is read straight after the click, so the switch has to happen within the page,
    // without a reload.
    ASSERT_TRUE(Driver().Click(QStringLiteral("#lang")));
    EXPECT_EQ(TextOf(QStringLiteral("#programs-heading")), QStringLiteral("Programs"));
    EXPECT_EQ(Stored(QStringLiteral("korvo.panel.language")), QStringLiteral("en"));
    // The stored choice must now win over the device's language, which is still Chinese.
    Driver().Navigate(s_rig->PanelUrl());
    ASSERT_TRUE(Ready());
    EXPECT_EQ(TextOf(QStringLiteral("#programs-heading")), QStringLiteral("Programs"));
    // At scale 1 the PNG has exactly as many pixels as the viewport.
    EXPECT_EQ(Screenshot(QStringLiteral("room-panel-en.png"), 1280, 800, 1, false),
              QSize(1280, 800));

    // On a phone: nothing wider than the screen, every control big enough for a finger.
    EXPECT_EQ(Screenshot(QStringLiteral("room-panel-phone.png"), 390, 844, 2, true),
              QSize(780, 1688));
    // Measured in the phone viewport that the screenshot left in place. The scroll width exceeds
    // the window's when something sticks out sideways.
    EXPECT_TRUE(Driver()
                    .Script(QStringLiteral(
                        "return document.documentElement.scrollWidth <= window.innerWidth;"))
                    .toBool());
    // Collects the ids of controls under 44 CSS pixels in width or height, so a failure names them
    // instead of giving only a count.
    const QJsonValue small =
        Driver().Script(QStringLiteral("return [...document.querySelectorAll('.program, .mute, "
                                       "#mute-all, .fader, #lang, #forget')]"
                                       "  .filter(e => { const r = e.getBoundingClientRect(); "
                                       "return r.width < 44 || r.height < 44; })"
                                       "  .map(e => e.id);"));
    EXPECT_EQ(small.toArray(), QJsonArray()) << "controls smaller than a finger";

    // Switched while the phone viewport is still set; the last screenshot brings back 1280 x 800
    // for the tests that follow.
    ASSERT_TRUE(Driver().Click(QStringLiteral("#lang")));
    EXPECT_EQ(TextOf(QStringLiteral("#programs-heading")), QStringLiteral("程序"));
    EXPECT_EQ(TextOf(QStringLiteral("#mute-1")), QStringLiteral("静音"));
    EXPECT_EQ(Screenshot(QStringLiteral("room-panel-zh.png"), 1280, 800, 1, false),
              QSize(1280, 800));
}

TEST_F(RoomPanel, APanelLockedAtTheProcessorDimsItsControlsUnderABanner) {
    ASSERT_TRUE(OpenLoggedIn());
    // Kept as text and completed at each use, so the page looks the controls up afresh on every
    // poll.
    const QString controls =
        QStringLiteral("[...document.querySelectorAll('.program, .mute, #mute-all, .fader')]");
    // All controls must start enabled, or finding them disabled later would not show the effect of
    // the lock.
    ASSERT_TRUE(WaitFor(controls + QStringLiteral(".every(e => !e.disabled)")));

    // korvod learns of the lock when it reads the device again after a reconnect.
    Device().SetPanelLocked(true);
    // Cutting the connection makes korvod reconnect and read the device again.
    s_rig->Server().DropClients();
    ASSERT_TRUE(WaitFor(QStringLiteral("!document.getElementById('banner').hidden")));
    EXPECT_EQ(TextOf(QStringLiteral("#banner")),
              QStringLiteral("The panel is locked at the processor: changes are refused."));
    // The banner and the controls are waited for separately, as one may change before the other.
    EXPECT_TRUE(WaitFor(controls + QStringLiteral(".every(e => e.disabled)")));
    // The names stay readable while the controls are disabled.
    EXPECT_EQ(TextOf(QStringLiteral("#program-3 .name")), QStringLiteral("Video"));

    // Unlocking takes the same reconnect to be noticed, and leaves the shared device usable for
    // the next test.
    Device().SetPanelLocked(false);
    s_rig->Server().DropClients();
    EXPECT_TRUE(WaitFor(QStringLiteral("document.getElementById('banner').hidden")));
    EXPECT_TRUE(WaitFor(controls + QStringLiteral(".every(e => !e.disabled)")));
}

TEST_F(RoomPanel, ShowsTheLinkStateAndComesBackAfterLosingTheProcessorOrKorvod) {
    ASSERT_TRUE(OpenLoggedIn());
    // The link may be down for less time than lies between two polls. The observer keeps a list of
    // the states, so a short loss can still be found afterwards.
    const QString recordStates = QStringLiteral(
        "window.linkStates = [];"
        "const link = document.getElementById('link');"
        "new MutationObserver(() => window.linkStates.push(link.dataset.state))"
        "  .observe(link, {attributes: true, attributeFilter: ['data-state']});");
    const QString connected = QStringLiteral(
        "document.getElementById('link').dataset.state === "
        "'connected'");

    // The processor cuts korvod off: the panel says so until korvod has the link again.
    Driver().Script(recordStates);
    // The observer is installed before the cut, so the first change is recorded too.
    s_rig->Server().DropClients();
    // Any state other than connected will do here. It is awaited before the connected check, which
    // could otherwise pass on the state from before the cut.
    EXPECT_TRUE(WaitFor(QStringLiteral("window.linkStates.some(s => s !== 'connected')")));
    EXPECT_TRUE(WaitFor(connected));

    // korvod itself goes away and comes back: the page's event socket finds it again.
    Driver().Script(QStringLiteral("window.linkStates = [];"));
    // The observer still runs and looks the list up by name, so it fills the emptied one. The
    // restart returns once korvod listens again, and states from the meantime are in the list.
    ASSERT_TRUE(s_rig->RestartKorvod()) << s_rig->Error().toStdString();
    // Here the state must be reconnecting, since it is the page's own connection to korvod that
    // was lost.
    EXPECT_TRUE(WaitFor(QStringLiteral("window.linkStates.includes('reconnecting')")));
    EXPECT_TRUE(WaitFor(connected));
    // A new change at the device proves that events flow again, beyond what the link label says.
    // Raw 24 is 24 - 36 = -12 dB.
    Device().PushChange({6, 1, 24, 0});
    EXPECT_TRUE(WaitFor(QStringLiteral("document.getElementById('gain-text-2').textContent === "
                                       "'-12 dB'"),
                        kDeviceChangeMs));
}

}  // namespace
}  // namespace korvo::browser
