// The soak run: the window (offscreen) and korvoctl against the virtual processor while its
// delivery faults change every half minute (none, drop, corrupt, split, coalesce, close mid-frame,
// restart, a mix) and a script makes random edits, stores and recalls with korvoctl.
//
// The virtual processor runs in this process, on the window's event loop, so the faults can
// change while clients stay connected and the device's memory can be read directly: after each
// `korvoctl set`, every key it reported applied must be held by the device. The longest
// event-loop stall is seen by a 1 ms timer and includes the virtual processor's own work.
// A measuring program, not a test: it prints what it saw and exits 1 when an edit was lost.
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
#include <malloc.h>
#include <random>
#include <vector>

#include "SoakScript.h"
#include "app/MainWindow.h"
#include "links/LinkUrl.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace {

using korvo::testing::RunEventLoopUntil;
using korvo::soak::Outcome;
using korvo::soak::Script;

constexpr int kMemoryEveryMs = 60000;

double ResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    return rss.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024.0;
}

// What the program's allocations hold now (glibc's count), apart from what the allocator keeps:
// resident memory that grows while this stays flat is the allocator's, not a leak.
double HeapInUseMb() { return static_cast<double>(::mallinfo2().uordblks) / (1024.0 * 1024.0); }

// Resident memory and the heap in use, read once a minute.
struct Memory {
    std::vector<double> resident;
    std::vector<double> heap;
    double trimmed = 0;  // resident at the end once the allocator gave back what it keeps free
    void Take() {
        resident.push_back(ResidentMb());
        heap.push_back(HeapInUseMb());
    }
};

QString EachMinute(const std::vector<double>& mb) {
    QStringList list;
    for (const double m : mb) {
        list << QString::number(m, 'f', 1);
    }
    return list.join(u' ');
}

struct Phase {
    const char* name;
    korvo::sim::DeliveryFaults faults;
    bool restart = false;
};

std::vector<Phase> Phases() {
    korvo::sim::DeliveryFaults none;
    auto with = [&](auto change) {
        korvo::sim::DeliveryFaults f = none;
        change(f);
        return f;
    };
    return {
        {"none", none},
        {"drop 3", with([](auto& f) { f.dropEvery = 3; })},
        {"corrupt 4", with([](auto& f) { f.corruptEvery = 4; })},
        {"split 3", with([](auto& f) { f.splitBytes = 3; })},
        {"coalesce", with([](auto& f) { f.coalesce = true; })},
        {"close mid-frame 40", with([](auto& f) { f.closeMidFrameEvery = 40; })},
        {"restart", none, true},
        {"drop 5, split 7, coalesce", with([](auto& f) {
             f.dropEvery = 5;
             f.splitBytes = 7;
             f.coalesce = true;
         })},
    };
}

// The longest gap between turns of the event loop, and when it was.
class Stalls {
public:
    Stalls() {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(1);
    }
    qint64 Longest() const { return m_longest; }
    qint64 LongestAt() const { return m_longestAt; }
    QString LongestPhase() const { return m_longestPhase; }
    int Over16() const { return m_over16; }
    void SetPhase(const QString& phase) { m_phase = phase; }

private:
    void Tick() {
        const qint64 now = m_clock.elapsed();
        const qint64 gap = now - m_last;
        m_last = now;
        if (gap > 16) {
            ++m_over16;
        }
        if (gap > m_longest) {
            m_longest = gap;
            m_longestAt = now;
            m_longestPhase = m_phase;
        }
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_longestAt = 0;
    QString m_phase;
    QString m_longestPhase;
    int m_over16 = 0;
};

struct Options {
    double minutes = 60;
    int phaseMs = 30000;  // how long one set of faults lasts
    unsigned seed = 1;
    QString korvoctl = QStringLiteral(KORVO_BIN_DIR "/cli/korvoctl");
    QString only;  // run one phase of faults alone (its name), to look into it
};

Options ReadOptions(const QStringList& args) {
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--minutes")) {
            options.minutes = args[i + 1].toDouble();
        } else if (args[i] == QStringLiteral("--phase-seconds")) {
            options.phaseMs = std::max(1, args[i + 1].toInt()) * 1000;
        } else if (args[i] == QStringLiteral("--seed")) {
            options.seed = args[i + 1].toUInt();
        } else if (args[i] == QStringLiteral("--only")) {
            options.only = args[i + 1];
        } else if (args[i] == QStringLiteral("--korvoctl")) {
            options.korvoctl = args[i + 1];
        }
    }
    return options;
}

void PrintResult(const Script& script, const Stalls& stalls, const Memory& memory,
                 double minutes) {
    const Outcome& o = script.Totals();
    std::printf("\nsoak: %.1f minutes, %d korvoctl commands (%d set, %d store, %d recall)\n",
                minutes, o.commands, o.sets, o.stores, o.recalls);
    std::printf("| figure | value |\n|---|---|\n");
    std::printf("| edits made (keys given to korvoctl set) | %d |\n", o.made);
    std::printf("| edits on the device (reported applied, held by the device) | %d |\n", o.onDevice);
    std::printf("| edits reported not confirmed | %d |\n", o.notConfirmed);
    std::printf("| edits reported not applied | %d |\n", o.notApplied);
    std::printf("| edits reported applied but not held by the device (lost) | %d |\n", o.lost);
    std::printf("| edits in no list of korvoctl's report | %d |\n", o.unreported);
    std::printf("| edits held when reported, later changed by something the script did not do | %d |\n",
                o.overwritten);
    std::printf("| sum of the four above | %d (%s) |\n",
                o.onDevice + o.notConfirmed + o.notApplied + o.unreported,
                o.onDevice + o.notConfirmed + o.notApplied + o.unreported == o.made ? "equals edits made"
                                                                                     : "DIFFERS");
    std::printf("| set commands that failed / stores failed / recalls failed | %d / %d / %d |\n",
                o.setsFailed, o.storesFailed, o.recallsFailed);
    std::printf("| korvoctl commands killed after 180 s | %d |\n", o.hung);
    std::printf("| longest event-loop stall | %lld ms (at minute %.1f, phase %s) |\n",
                static_cast<long long>(stalls.Longest()),
                static_cast<double>(stalls.LongestAt()) / 60000.0, qPrintable(stalls.LongestPhase()));
    std::printf("| event-loop gaps over 16 ms | %d |\n", stalls.Over16());
    const std::vector<double>& rss = memory.resident;
    std::printf("| resident memory at start / after 10 min / at end | %.1f / %s / %.1f MB |\n",
                rss.front(), rss.size() > 10 ? qPrintable(QString::number(rss[10], 'f', 1)) : "(run < 10 min)",
                rss.back());
    std::printf("| resident memory each minute (MB) | %s |\n", qPrintable(EachMinute(rss)));
    std::printf("| heap in use each minute (MB) | %s |\n", qPrintable(EachMinute(memory.heap)));
    std::printf("| resident memory at the end after malloc_trim | %.1f MB |\n", memory.trimmed);
}

// The offscreen platform's note on every window resize says nothing about the run.
QtMessageHandler g_messages = nullptr;
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QStringLiteral("propagateSizeHints"))) {
        return;
    }
    if (g_messages != nullptr) {
        g_messages(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
}

}  // namespace

int main(int argc, char** argv) {
    g_messages = qInstallMessageHandler(QuietOffscreenNotes);
    QTemporaryDir settings;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    const Options options = ReadOptions(QCoreApplication::arguments());

    korvo::sim::VirtualDevice device;
    device.LoadDemoImage();
    korvo::sim::SimServer server(device);
    if (!server.ListenTcp(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "soak: cannot listen: %s\n", qPrintable(server.ErrorText()));
        return 2;
    }
    korvo::app::MainWindow window;
    window.Context().SetMessageSink([](QWidget*, const QString&, const QString&) {});
    window.Session().SetAutoReconnect(true);
    window.show();
    korvo::links::LinkUrl url;
    url.host = QStringLiteral("127.0.0.1");
    url.port = server.TcpPort();
    window.ConnectTo(url);
    if (!RunEventLoopUntil([&] { return window.Session().IsConnected(); }, 10000)) {
        std::fprintf(stderr, "soak: the window did not connect\n");
        return 2;
    }
    RunEventLoopUntil([] { return false; }, 2000);

    Script script(device, server.TcpPort(), options.korvoctl, options.seed);
    Stalls stalls;
    Memory memory;
    memory.Take();
    auto phases = Phases();
    if (!options.only.isEmpty()) {
        std::erase_if(phases, [&](const Phase& p) { return options.only != QLatin1String(p.name); });
        if (phases.empty()) {
            std::fprintf(stderr, "soak: no phase of faults is called %s\n", qPrintable(options.only));
            return 2;
        }
    }
    std::mt19937 random(options.seed);
    QElapsedTimer clock;
    clock.start();
    const qint64 endMs = static_cast<qint64>(options.minutes * 60000.0);
    int phase = -1;
    std::fprintf(stderr, "soak: %.1f minutes on port %u\n", options.minutes, server.TcpPort());
    script.Start();
    // The run's own steps on a timer, on the same event loop as the window and the device.
    QTimer steer;
    QObject::connect(&steer, &QTimer::timeout, [&] {
        const int now = static_cast<int>(clock.elapsed() / options.phaseMs) % static_cast<int>(phases.size());
        if (now != phase) {
            phase = now;
            const Phase& p = phases[static_cast<std::size_t>(phase)];
            server.SetFaults(p.faults);
            stalls.SetPhase(QString::fromLatin1(p.name));
            device.ClearReceived();  // the device's frame log is for tests; it would only grow
            if (p.restart) {
                server.Restart(800);
                QTimer::singleShot(std::uniform_int_distribution<int>(5000, 20000)(random),
                                   [&server] { server.Restart(800); });
            }
            std::fprintf(stderr, "soak: minute %.1f, faults: %s; %s; heap %.2f MB, resident %.1f MB\n",
                         clock.elapsed() / 60000.0, p.name, qPrintable(script.Summary()), HeapInUseMb(),
                         ResidentMb());
        }
        if (clock.elapsed() >= static_cast<qint64>(memory.resident.size()) * kMemoryEveryMs) {
            memory.Take();
        }
    });
    steer.start(20);
    RunEventLoopUntil([&] { return clock.elapsed() >= endMs; }, static_cast<int>(endMs) + 1000);
    steer.stop();
    server.SetFaults({});
    script.Stop();
    RunEventLoopUntil([&] { return script.Idle(); }, 180000);
    RunEventLoopUntil([] { return false; }, 3000);  // the window's last work after the faults ended
    script.CheckStillHeld();
    memory.Take();
    ::malloc_trim(0);
    memory.trimmed = ResidentMb();
    PrintResult(script, stalls, memory, static_cast<double>(clock.elapsed()) / 60000.0);
    const Outcome& o = script.Totals();
    return o.lost > 0 || o.unreported > 0 || o.overwritten > 0 || o.hung > 0 ? 1 : 0;
}
