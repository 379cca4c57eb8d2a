// Korvo's performance figures, measured on the window and the programs as they run: event-loop
// stalls, edit-to-wire latency, connect and start times and resident memory. Prints one table.
// A measuring program, not a test: nothing here passes or fails.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "app/MainWindow.h"
#include "dialogs/WaitingDialog.h"
#include "links/DeviceDiscovery.h"
#include "links/UsbPort.h"
#include "model/ByteOrder.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"
#include "support/SimHidBackend.h"
#include "support/StallMeter.h"

namespace {

using korvo::testing::RunEventLoopUntil;
using korvo::app::MainWindow;

// Stalls are seen by a 1 ms timer.
using StallMeter = korvo::testing::StallMeter;
constexpr int kStallPeriodMs = 1;

// The strings are kept as bare pointers until main prints the table, so they must outlive the
// measurements; the callers pass literals. An empty target marks a figure that is reported without
// a limit, and met is then not shown.
struct Row {
    const char* what;
    double value;
    const char* unit;
    const char* target;
    bool met;
};
// Filled in the order the measurements run, which is also the order of the printed table. Nothing
// is printed to standard output before the last one has ended.
std::vector<Row> g_rows;

void Record(const char* what, double value, const char* unit, const char* target, double limit) {
    g_rows.push_back({what, value, unit, target, value <= limit});
    std::fprintf(stderr, "  measured %s: %.1f %s\n", what, value, unit);
}

// Takes its own copy, so sorting leaves the caller's list as it was. The result is a measured
// value, never an average of two: the rank is p * (n - 1) rounded to the nearest index. For 200
// values p = 0.5 gives 99.5 + 0.5 = index 100 and p = 0.99 gives 197.51, cut to index 197; for 5
// values the median is index 2. An empty list gives 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The scheme stays at the default of LinkUrl; the serial measurement sets its own.
korvo::links::LinkUrl TcpUrl(quint16 port) {
    korvo::links::LinkUrl url;
    url.host = QStringLiteral("127.0.0.1");
    url.port = port;
    return url;
}

// Each caller gets a fresh window, so no session state carries over from one measurement to the
// next. Messages go to a sink that drops them, and automatic reconnecting is off so that a lost
// link is not taken up again during a measurement.
std::unique_ptr<MainWindow> MakeWindow() {
    auto window = std::make_unique<MainWindow>();
    window->Context().SetMessageSink([](QWidget*, const QString&, const QString&) {});
    window->Session().SetAutoReconnect(false);
    window->show();
    return window;
}

// Connected to a device that answers the connect sequence and then goes silent.
qint64 SilentStall(const std::function<void(MainWindow&)>& connect,
                   const std::function<void(bool)>& silence) {
    auto window = MakeWindow();
    connect(*window);
    // The link being up is not enough: the wait also needs the program number to read 0, so that
    // the connect sequence is over before the device goes silent. After 10 s without both, -1 is
    // returned in place of a stall.
    if (!RunEventLoopUntil(
            [&] {
                return window->Session().Model().ProgramNumber() == 0 &&
                       window->Session().IsConnected();
            },
            10000)) {
        return -1;
    }
    // A condition that is never true turns this into a plain pause of 300 ms that keeps handling
    // events, so work left over from connecting is done before the meter exists.
    RunEventLoopUntil([] { return false; }, 300);
    silence(true);
    StallMeter stalls(kStallPeriodMs);
    RunEventLoopUntil([] { return false; }, 3000);
    // The TCP and serial runs share one device, so it has to answer again before the next run can
    // connect.
    silence(false);
    return stalls.Longest();
}

void MeasureSilentDevices() {
    korvo::sim::VirtualDevice device;
    device.LoadDemoImage();
    korvo::sim::SimServer server(device);
    // Port 0 lets the system choose a free port, which TcpPort() then gives to the link address.
    server.ListenTcp(QHostAddress::LocalHost, 0);
    server.OpenPty();
    const auto silence = [&](bool on) { device.SetSilent(on); };
    Record("stall, silent device, TCP",
           static_cast<double>(
               SilentStall([&](MainWindow& w) { w.ConnectTo(TcpUrl(server.TcpPort())); }, silence)),
           "ms", "< 16 ms", 16);
    korvo::links::LinkUrl serial;
    serial.scheme = korvo::links::LinkScheme::Serial;
    serial.serialPort = server.SerialPath();
    Record("stall, silent device, serial",
           static_cast<double>(SilentStall([&](MainWindow& w) { w.ConnectTo(serial); }, silence)),
           "ms", "< 16 ms", 16);
    // Shared between the port handed to the session and the silencing function. This run does not
    // use the device declared above, so silence has to be set through the backend.
    auto hid = std::make_shared<korvo::testing::SimHidBackend>();
    Record(
        "stall, silent device, USB",
        static_cast<double>(SilentStall(
            [&](MainWindow& w) { w.Session().Connect(std::make_unique<korvo::links::UsbPort>(hid)); },
            [&](bool on) {
                hid->WithDevice([on](korvo::sim::VirtualDevice& d) { d.SetSilent(on); });
            })),
        "ms", "< 16 ms", 16);
}

void MeasureDiscovery() {
    auto window = MakeWindow();
    korvo::links::DeviceDiscovery discovery;
    // Loopback only: the datagram goes to 127.0.0.7, where nothing answers (127.0.0.1 is never
    // asked, so it would end the search at once).
    discovery.SetInterfaces({{QHostAddress(QStringLiteral("127.0.0.7")),
                              QHostAddress(QStringLiteral("255.255.255.255"))}});
    discovery.SetPort(1);
    // Set by the signal and polled by the wait below, which gives up after 15 s if the search has
    // not ended.
    bool finished = false;
    QObject::connect(&discovery, &korvo::links::DeviceDiscovery::Finished,
                     [&] { finished = true; });
    RunEventLoopUntil([] { return false; }, 300);  // the last measurement's objects are deleted first
    // Created after the pause and before the search starts, so deleting old objects is left out
    // and sending the request is included.
    StallMeter stalls(kStallPeriodMs);
    discovery.Start();
    RunEventLoopUntil([&] { return finished; }, 15000);
    Record("stall, discovery wait", static_cast<double>(stalls.Longest()), "ms", "< 16 ms", 16);
}

void MeasureUsbImageWrite() {
    auto hid = std::make_shared<korvo::testing::SimHidBackend>();
    auto window = MakeWindow();
    auto& session = window->Session();
    session.Connect(std::make_unique<korvo::links::UsbPort>(hid));
    RunEventLoopUntil([&] { return session.IsConnected() && session.Model().ProgramNumber() == 0; }, 10000);
    RunEventLoopUntil([] { return false; }, 500);
    bool done = false;
    // Connected only once the link has settled, so an operation that ended while connecting cannot
    // end the wait early.
    QObject::connect(&session, &korvo::session::Session::OperationDone, [&] { done = true; });
    // The measured span covers opening the dialog as well as the transfer itself.
    StallMeter stalls(kStallPeriodMs);
    window->OpenWaitingDialog(korvo::dialogs::WaitingMode::Waiting);
    session.StartProgramTransfer(0xA7, 0);
    RunEventLoopUntil([&] { return done; }, 30000);
    Record("stall, USB image write (fake HID)", static_cast<double>(stalls.Longest()), "ms",
           "< 16 ms", 16);
}

// korvosim as its own process on a free port.
class SimProcess {
public:
    bool Start(const QStringList& faults = {}) {
        m_process.setProgram(QStringLiteral(KORVO_BIN_DIR "/sim/korvosim"));
        m_process.setArguments(QStringList{"--port", "0", "--no-discovery"} + faults);
        m_process.start();
        if (!m_process.waitForStarted(5000)) {
            return false;
        }
        static const QRegularExpression listening(QStringLiteral("listening on [0-9.]+:(\\d+)"));
        QByteArray out;
        RunEventLoopUntil(
            [&] {
                out += m_process.readAllStandardOutput();
                return listening.match(QString::fromUtf8(out)).hasMatch();
            },
            5000);
        m_port = static_cast<quint16>(listening.match(QString::fromUtf8(out)).captured(1).toUInt());
        return m_port != 0;
    }
    ~SimProcess() {
        // Waiting after the kill lets the process end before its QProcess is destroyed.
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    quint16 Port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

void MeasureEditLatency(quint16 port) {
    auto window = MakeWindow();
    auto& session = window->Session();  // the real 100 ms tick
    window->ConnectTo(TcpUrl(port));
    RunEventLoopUntil([&] { return session.IsConnected() && session.Model().ProgramNumber() == 0; }, 10000);
    RunEventLoopUntil([] { return false; }, 300);
    QElapsedTimer clock;
    clock.start();
    qint64 sentAt = -1;
    // Keeps the time of the first matching sent frame after an edit; later ones are ignored until
    // sentAt is reset to -1.
    session.Commands().SetTraceSink([&](std::string_view line) {
        if (sentAt < 0 && line.find("TX 5A 5A 5A 00 00 A1 01") != std::string_view::npos) {
            sentAt = clock.elapsed();
        }
    });
    // A fixed seed gives the same pauses in each run. They range from 0 to 99 ms, so the edits
    // fall at different points of the 100 ms tick instead of in step with it.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> pause(0, 99);
    std::vector<double> latencies;
    for (int i = 0; i < 200; ++i) {
        RunEventLoopUntil([] { return false; }, pause(random));
        sentAt = -1;
        const qint64 editAt = clock.elapsed();
        auto& record = session.Model().Input(i % 16);
        // Writes straight into the model and calls no send function, so the latency includes the
        // time the session takes to notice the change. Values count up from 1, so a channel never
        // gets the same one twice: the first channel gets 1, then 17, then 33.
        korvo::model::WriteU16(record, korvo::model::in::kDelay, static_cast<std::uint16_t>(i + 1));
        // An edit that is not seen on the wire within 5 s ends the series, and the percentiles
        // come from the edits before it.
        if (!RunEventLoopUntil([&] { return sentAt >= 0; }, 5000)) {
            break;
        }
        latencies.push_back(static_cast<double>(sentAt - editAt));
    }
    // The sink refers to sentAt and clock, which are destroyed before the window and its session,
    // so it must be removed before this function returns.
    session.Commands().SetTraceSink({});
    Record("edit -> first byte, p50 (200 edits)", Percentile(latencies, 0.5), "ms", "<= 60 ms", 60);
    Record("edit -> first byte, p99 (200 edits)", Percentile(latencies, 0.99), "ms", "<= 110 ms",
           110);
}

void MeasureConnect(quint16 port) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        auto window = MakeWindow();
        bool shown = false;
        QElapsedTimer clock;
        // Connected after the window's own handler, so it has refreshed the page when this runs.
        QObject::connect(&window->Session(), &korvo::session::Session::ImageLoaded, window.get(),
                         [&] { shown = true; });
        clock.start();
        window->ConnectTo(TcpUrl(port));
        RunEventLoopUntil([&] { return shown; }, 10000);
        // repaint() draws at once instead of queueing a paint event, so the drawing is part of the
        // measured time.
        window->repaint();
        times.push_back(static_cast<double>(clock.elapsed()));
        window->CloseLink();
    }
    Record("connect -> image shown (median of 5)", Percentile(times, 0.5), "ms", "< 350 ms", 350);
}

void MeasureStartAndMemory(quint16 port) {
    // Working directory of the started programs, removed with its contents at the end. It is
    // declared before the processes so that it outlives them.
    QTemporaryDir dir;
    std::vector<double> starts;
    for (int i = 0; i < 3; ++i) {
        QProcess korvo;
        korvo.setWorkingDirectory(dir.path());
        korvo.setProgram(QStringLiteral(KORVO_BIN_DIR "/app/korvo"));
        korvo.setArguments({"--simulator"});
        auto environment = QProcessEnvironment::systemEnvironment();
        // Asks the program for the output line that the wait below looks for.
        environment.insert(QStringLiteral("KORVO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        korvo.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        korvo.start();
        QByteArray out;
        const bool painted = RunEventLoopUntil(
            [&] {
                out += korvo.readAllStandardOutput();
                return out.contains("first frame with the image");
            },
            20000);
        // A start that shows no image within 20 s is left out of the median; if none does, -1 is
        // recorded.
        if (painted) {
            starts.push_back(static_cast<double>(clock.elapsed()));
        }
        korvo.kill();
        korvo.waitForFinished(2000);
    }
    Record("start -> first frame with the image (median of 3)",
           starts.empty() ? -1 : Percentile(starts, 0.5), "ms", "< 400 ms", 400);

    QProcess korvo;
    korvo.setWorkingDirectory(dir.path());
    korvo.setProgram(QStringLiteral(KORVO_BIN_DIR "/app/korvo"));
    korvo.setArguments({"--connect", QStringLiteral("tcp://127.0.0.1:%1").arg(port)});
    korvo.start();
    RunEventLoopUntil([] { return false; }, 3000);
    // Linux keeps this entry only while the process exists, so it is read before the kill. VmRSS
    // is given in kB: 76800 kB becomes 75.0 MB.
    QFile status(QStringLiteral("/proc/%1/status").arg(korvo.processId()));
    double rssMb = -1;
    if (status.open(QIODevice::ReadOnly)) {
        static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
        rssMb = rss.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024.0;
    }
    korvo.kill();
    korvo.waitForFinished(2000);
    Record("resident memory after connecting", rssMb, "MB", "< 80 MB", 80);
}

// A five-key `korvoctl set` over TCP against a device that drops every third reply: each lost
// reply costs one wait of 1.5 s before the frame goes again.
void MeasureSetAgainstDroppingDevice() {
    SimProcess sim;
    if (!sim.Start({"--drop", "3"})) {
        std::fprintf(stderr, "korvosim --drop 3 did not start: korvoctl set not measured\n");
        return;
    }
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QStringList args = {"--host", QStringLiteral("127.0.0.1:%1").arg(sim.Port()), "set"};
        for (int ch = 1; ch <= 5; ++ch) {
            // Each run sets gains that no earlier run used, so no set repeats a value already on
            // the device: the first run sends -1 to -5, the last -21 to -25.
            args << QStringLiteral("input.%1.gain=%2").arg(ch).arg(-(run * 5 + ch));
        }
        QProcess korvoctl;
        QElapsedTimer clock;
        clock.start();
        korvoctl.start(QStringLiteral(KORVO_BIN_DIR "/cli/korvoctl"), args);
        RunEventLoopUntil([&] { return korvoctl.state() == QProcess::NotRunning; }, 120000);
        if (korvoctl.exitStatus() != QProcess::NormalExit || korvoctl.exitCode() != 0) {
            std::fprintf(stderr, "  korvoctl set failed (%d): %s\n", korvoctl.exitCode(),
                         korvoctl.readAllStandardError().constData());
            continue;
        }
        times.push_back(static_cast<double>(clock.elapsed()));
    }
    // Added without Record because there is no limit to compare with; the empty target prints as
    // "none" and the last column as "-".
    g_rows.push_back({"five-key korvoctl set, TCP, device drops every 3rd reply (median of 5)",
                      times.empty() ? -1 : Percentile(times, 0.5), "ms", "", true});
    std::fprintf(stderr, "  measured five-key set: %.1f ms\n", g_rows.back().value);
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, whose constructor chooses the platform plugin; with
    // "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "measuring (about a minute)...\n");
    MeasureSilentDevices();
    MeasureDiscovery();
    MeasureUsbImageWrite();
    // One simulator process serves the next three measurements, while the set against a dropping
    // device starts its own.
    SimProcess sim;
    if (sim.Start()) {
        MeasureEditLatency(sim.Port());
        MeasureConnect(sim.Port());
        MeasureStartAndMemory(sim.Port());
        MeasureSetAgainstDroppingDevice();
    } else {
        std::fprintf(stderr,
                     "korvosim did not start: latency, connect, start and memory not measured\n");
    }
    // The table alone goes to standard output and progress goes to standard error, so redirecting
    // the output gives a clean Markdown table.
    std::printf("| figure | measured | target | met |\n|---|---|---|---|\n");
    for (const auto& row : g_rows) {
        const bool target = row.target[0] != '\0';
        std::printf("| %s | %.1f %s | %s | %s |\n", row.what, row.value, row.unit,
                    target ? row.target : "none", target ? (row.met ? "yes" : "no") : "-");
    }
    return 0;
}
