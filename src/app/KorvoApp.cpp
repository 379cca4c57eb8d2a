/*
 * Reads the command line into options, builds the main window and its link, and either shows the
 * window for normal use or renders it once to a picture file and quits. ParseOptions comes first;
 * Start then makes the window, connects the stop signals, chooses between simulator and given
 * address, and connects. For a screenshot, ArmScreenshot waits for the device image or a time
 * limit, then sets the page, the lower half and the dialog before SaveScreenshot writes the
 * composed picture. The exit code tells whether the file was written.
 */
#include "app/KorvoApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPainter>
#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/BackupCommands.h"
#include "app/FirstFrameReport.h"
#include "app/InProcessSimulator.h"
#include "app/MainWindow.h"
#include "app/SettingDialogs.h"
#include "app/WindowFrame.h"
#include "controls/SkinButton.h"
#include "links/LinkUrl.h"
#include "pages/OverviewPage.h"
#include "panels/RoutingMatrix.h"
#include "session/StopSignals.h"
#include "sim/VirtualDevice.h"

namespace korvo::app {

namespace {
constexpr int kScreenshotSettleMs = 1200;  // meters move for a moment before the picture
// Counted from start-up, not from the image; when it runs out the picture is taken anyway.
constexpr int kScreenshotTimeoutMs = 15000;
constexpr int kLargestSide = 16384;

// "1366x728" into a size; false for anything else or a side outside 1..16384.
bool ParseSize(const QString& text, QSize& size) {
    // Lower case first, so "1366X728" is accepted too. "1366x728x2" gives three parts and is
    // refused; in "x728" the empty side fails in toInt below.
    const QStringList sides = text.toLower().split(QLatin1Char('x'));
    if (sides.size() != 2) {
        return false;
    }
    bool widthOk = false;
    bool heightOk = false;
    const int width = sides[0].toInt(&widthOk);
    const int height = sides[1].toInt(&heightOk);
    if (!widthOk || !heightOk || width < 1 || height < 1 || width > kLargestSide ||
        height > kLargestSide) {
        return false;
    }
    // Written only when both sides are good, so a refused text leaves the caller's size alone.
    size = QSize(width, height);
    return true;
}

}  // namespace

// False means "print `error` and do not start", which covers the help text as well as real
// mistakes. `options` may be partly filled by then and is not meant for use.
bool KorvoApp::ParseOptions(const QStringList& arguments, Options& options, QString& error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Korvo: control application of a 16x16 conference DSP processor."));
    parser.addHelpOption();
    parser.addOptions({
        {"simulator", "Start a virtual processor on 127.0.0.1 and connect to it."},
        {"connect", "Connect at start: tcp://host[:port], serial:///dev/ttyUSB0?baud=115200 or usb://.", "url"},
        {"screenshot", "Render the window to FILE once the device image has arrived, then quit.", "file"},
        {"page", "Page shown for the screenshot (0 overview).", "n", "0"},
        {"dialog", "Setting-menu dialog opened over the window for the screenshot: generator, copy, "
                   "system, meeting, wallpanel, icons, camera, gpio or central.", "name"},
        {"lang", "Interface language at start: zh or en.", "lang", "zh"},
        {"size", "Window size for the screenshot, in logical pixels: WxH (for example 1366x728).",
         "WxH"},
        {"lower", "Overview's lower half for the screenshot: matrix, automix, or editor (the matrix "
                  "with the level editor of output 1 open).", "half", "matrix"},
    });
    // parse() only reports, where process() would print and end the program itself; that is why
    // help is handled by hand below.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    if (parser.isSet("help")) {
        error = parser.helpText();
        return false;
    }
    options.simulator = parser.isSet("simulator");
    options.connectUrl = parser.value("connect");
    options.screenshot = parser.value("screenshot");
    // Text that is not a number becomes 0, the overview.
    options.page = parser.value("page").toInt();
    options.dialog = parser.value("dialog");
    // Names are checked here, so ArmScreenshot can count on finding an entry whenever a dialog was
    // asked for.
    if (!options.dialog.isEmpty() && FindSettingDialog(qPrintable(options.dialog)) == nullptr) {
        error = QStringLiteral("--dialog: no dialog named %1").arg(options.dialog);
        return false;
    }
    options.english = parser.value("lang") == QStringLiteral("en");
    options.lower = parser.value("lower");
    if (!QStringList{"matrix", "automix", "editor"}.contains(options.lower)) {
        error = QStringLiteral("--lower takes matrix, automix or editor");
        return false;
    }
    // Without --size the field keeps its initial value, and Start resizes only for a valid one.
    if (parser.isSet("size") && !ParseSize(parser.value("size"), options.size)) {
        error = QStringLiteral("--size takes WxH, for example 1366x728");
        return false;
    }
    if (parser.value("lang") != QStringLiteral("en") && parser.value("lang") != QStringLiteral("zh")) {
        error = QStringLiteral("--lang takes zh or en");
        return false;
    }
    return true;
}

KorvoApp::KorvoApp(const Options& options) : m_options(options) {}

KorvoApp::~KorvoApp() {
    // Its handler calls into the window, so the signals are cut off before the window goes.
    m_stops.reset();
    m_window.reset();  // the session closes its link before the simulator goes
}

bool KorvoApp::Start(QString& error) {
    m_window = std::make_unique<MainWindow>();
    // A backup or restore under way ends the safe way before the program quits.
    m_stops = std::make_unique<session::StopSignals>();
    // The window is the context object, so the connection ends with it and the handler cannot run
    // on a destroyed window.
    QObject::connect(m_stops.get(), &session::StopSignals::Stop, m_window.get(),
                     [this](const QString& name, int count) {
                         m_window->Backups().HandleStopSignal(name, count,
                                                              [] { QCoreApplication::quit(); });
                     });
    if (FirstFrameReport::Wanted()) {
        new FirstFrameReport(*m_window);  // owned by the window
    }
    if (m_options.english) {
        m_window->SwitchLanguage(false);
    }
    std::optional<links::LinkUrl> url;
    // The simulator wins when --connect is given as well; the address is then not even parsed.
    if (m_options.simulator) {
        m_simulator = std::make_unique<InProcessSimulator>();
        // The device keeps the interface language; the simulated one starts in the asked one.
        m_simulator->Device().KeepReceived(false);
        m_simulator->Device().SetEnglish(m_options.english);
        if (!m_simulator->Start()) {
            error = QStringLiteral("cannot start the simulator: ") + m_simulator->ErrorText();
            return false;
        }
        // Asked for after Start(), because the port is unknown until the server listens. The
        // settings get the same address, in step with the link in use.
        url = m_simulator->Url();
        m_window->Settings().deviceAddress = url->host;
        m_window->Settings().devicePort = url->port;
    } else if (!m_options.connectUrl.isEmpty()) {
        const auto parsed = links::ParseLinkUrl(m_options.connectUrl);
        if (!parsed.url) {
            error = parsed.error;
            return false;
        }
        url = parsed.url;
    }
    if (url) {
        m_window->ConnectTo(*url);
    }
    if (m_options.screenshot.isEmpty()) {
        // Only a normal start uses the remembered place; a screenshot run takes the asked size and
        // a plain show().
        m_window->Frame().ShowAtRememberedPlace(m_window->size());
        return true;
    }
    if (m_options.size.isValid()) {
        m_window->resize(m_options.size);
    }
    // After ConnectTo, because ArmScreenshot looks at the session's state to decide what to wait
    // for.
    ArmScreenshot();
    m_window->show();
    return true;
}

void KorvoApp::ArmScreenshot() {
    auto take = [this] {
        // Both the image and the time limit lead here, and an image can load more than once; the
        // first call takes the picture. With an image after 2000 ms that is at 3200 ms, and a
        // later call returns at once.
        if (m_taken) {
            return;
        }
        m_taken = true;
        m_window->ShowPage(m_options.page);
        // Needs the page to be chosen already, since the level editor opens only while the
        // overview is visible.
        const bool editorOpen = ShowLowerHalf();
        const auto* entry = m_options.dialog.isEmpty() ? nullptr : FindSettingDialog(qPrintable(m_options.dialog));
        if (entry != nullptr && entry->open != nullptr) {
            entry->open(*m_window);
        }
        if (editorOpen || (entry != nullptr && entry->open != nullptr)) {
            // Let the dialog lay itself out and paint before the picture.
            QTimer::singleShot(300, m_window.get(), [this] { QCoreApplication::exit(SaveScreenshot() ? 0 : 1); });
            return;
        }
        // The name is known but has nothing to open: this is reported, and the picture is taken
        // without the dialog.
        if (entry != nullptr) {
            std::fprintf(stderr, "korvo: the %s dialog is not built yet\n", qPrintable(m_options.dialog));
        }
        const bool saved = SaveScreenshot();
        QCoreApplication::exit(saved ? 0 : 1);
    };
    // Without a link no image will come, so a short wait for the window to paint is enough.
    if (!m_window->Session().IsConnecting() && !m_window->Session().IsConnected()) {
        QTimer::singleShot(300, m_window.get(), take);
        return;
    }
    QObject::connect(&m_window->Session(), &session::Session::ImageLoaded, m_window.get(),
                     [take, this] { QTimer::singleShot(kScreenshotSettleMs, m_window.get(), take); });
    QTimer::singleShot(kScreenshotTimeoutMs, m_window.get(), take);
}

// The result says whether the level editor was opened and so needs time to paint, not whether the
// half was found.
bool KorvoApp::ShowLowerHalf() {
    pages::OverviewPage& overview = m_window->Overview();
    if (m_options.lower == QStringLiteral("automix")) {
        overview.ShowAutoMixer();
        return false;
    }
    overview.ShowMixer();
    auto* mixer = qobject_cast<panels::RoutingMatrix*>(overview.MixerPage());
    // isVisible() is false when --page chose another page; nothing is clicked then.
    if (m_options.lower != QStringLiteral("editor") || mixer == nullptr || !overview.isVisible()) {
        return false;
    }
    // Index 0 is output 1. The click takes the same path as a user's, and the next line checks
    // that an editor really came of it.
    mixer->OutputButton(0)->click();
    return mixer->Editor() != nullptr;
}

bool KorvoApp::SaveScreenshot() {
    const QPixmap picture = GrabWindowAndDialogs();
    // No format is given, so Qt takes it from the file name's suffix; an unknown suffix fails here
    // like an unwritable path.
    if (!picture.save(m_options.screenshot)) {
        std::fprintf(stderr, "korvo: cannot write %s\n", qPrintable(m_options.screenshot));
        return false;
    }
    std::printf("korvo: screenshot written to %s\n", qPrintable(m_options.screenshot));
    return true;
}

// The window's picture with its open dialogs (separate top-level windows) drawn over it where
// they stand.
QPixmap KorvoApp::GrabWindowAndDialogs() const {
    QPixmap picture = m_window->grab();
    QPainter painter(&picture);
    // A dialog opened over another dialog is drawn after it.
    auto depth = [](const QWidget* widget) {
        // Counts the parents: 0 for the main window, 1 for a dialog on it, 2 for a dialog on that
        // dialog.
        int levels = 0;
        for (; widget->parentWidget() != nullptr; widget = widget->parentWidget()) {
            ++levels;
        }
        return levels;
    };
    QWidgetList tops = QApplication::topLevelWidgets();
    // Ascending depth puts the deeper dialogs on top; the stable sort keeps the given order among
    // equals.
    std::ranges::stable_sort(tops, {}, depth);
    for (QWidget* top : tops) {
        // The window is in the picture already, and a top-level widget without a parent is none of
        // its dialogs.
        if (top == m_window.get() || !top->isVisible() || top->parentWidget() == nullptr) {
            continue;
        }
        // Screen position turned into the window's own: with the window at (100, 50) and a dialog
        // at (300, 200) it is drawn at (200, 150). Parts outside the window are cut off.
        const QPoint at = m_window->mapFromGlobal(top->mapToGlobal(QPoint(0, 0)));
        painter.drawPixmap(at, top->grab());
    }
    return picture;
}

}  // namespace korvo::app
