// korvosim: a virtual processor for trying Korvo without hardware, for training and for tests.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "sim/SimConsole.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"

using korvo::sim::DeliveryFaults;
using korvo::sim::SimConsole;
using korvo::sim::SimServer;
using korvo::sim::VirtualDevice;

namespace {

constexpr int kMaxPort = 65535;
constexpr int kDefaultTcpPort = 8080;
constexpr int kDefaultUdpPort = 6000;
constexpr int kMaxEvery = 1000000;
// Nine digits reach at most 999999999, which fits a 32-bit int, and is more than any limit used
// here needs.
constexpr int kMaxDigits = 9;
// Returned for a bad command line; failures to load or to listen return 1.
constexpr int kExitUsage = 2;
constexpr int kDefaultRestartPauseMs = 500;
constexpr int kMaxRestartPauseMs = 600000;

void AddOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Virtual 16x16 conference DSP processor. Serves the device protocol over TCP, answers the "
        "discovery datagram over UDP and can serve a pseudo-terminal for the serial link.\n"
        "While running it reads commands on standard input: push|send KIND CH V1 V2, "
        "silent|lock|english on|off, quit.");
    parser.addHelpOption();
    // Entries with a value name take an argument, the others are plain switches. The port defaults
    // also appear here as text, so a change to kDefaultTcpPort or kDefaultUdpPort has to be
    // repeated in these strings.
    parser.addOptions({
        {"bind", "Address to serve on (default 127.0.0.1; anything else must be asked for).",
         "address", "127.0.0.1"},
        {"port", "TCP port (default 8080; 0 picks a free port).", "port", "8080"},
        {"discovery-port", "UDP discovery port (default 6000; 0 picks a free port).", "port",
         "6000"},
        {"no-discovery", "Do not answer discovery datagrams."},
        {"pty", "Also serve a pseudo-terminal for the serial link and print its path."},
        {"image", "Start from a preset file instead of the demo image.", "file.qv"},
        {"factory", "Start from factory values instead of the demo image."},
        {"locked", "Start with the panel locked."},
        {"english", "Start with the interface language set to English."},
        {"silent", "Never answer (a dead device)."},
        {"drop", "Drop every Nth reply (N 1 or more).", "n"},
        {"corrupt", "Spoil the checksum of every Nth reply (N 1 or more).", "n"},
        {"split", "Write replies in pieces of N bytes (N 1 or more).", "n"},
        {"coalesce", "Send queued change notifications right behind the next reply."},
        {"close-mid-frame", "Write half of every Nth reply, then close the connection (N 1 or more).", "n"},
        {"restart-after", "Reboot once, at the Nth command frame (unanswered): clients cut off, settings kept.", "n"},
        {"restart-pause", "How long a reboot takes in ms (default 500).", "ms"},
    });
}

// Builds the starting state in layers: the factory or demo image first, then the preset file over
// the current settings, then the switches. With a preset, the stored programs therefore still come
// from the first layer.
bool PrepareDevice(const QCommandLineParser& parser, VirtualDevice& device) {
    if (parser.isSet("factory")) {
        device.LoadFactoryImage();
    } else {
        device.LoadDemoImage();
    }
    if (parser.isSet("image") && !device.LoadPresetFile(parser.value("image").toStdString())) {
        std::fprintf(stderr, "korvosim: cannot read preset file %s\n",
                     qPrintable(parser.value("image")));
        return false;
    }
    // Set after loading, because the lock and the language are bytes of the system block and an
    // image load that rewrites the block would undo them.
    device.SetPanelLocked(parser.isSet("locked"));
    device.SetEnglish(parser.isSet("english"));
    device.SetSilent(parser.isSet("silent"));
    return true;
}

// A whole number within lo..hi, decimal digits only; prints why not and returns nullopt.
std::optional<int> NumberOption(const QCommandLineParser& parser, const char* name, int lo, int hi,
                                int fallback) {
    // The fallback skips the range check on purpose of its callers: the fault options pass 0 for
    // "off" although the smallest number that can be typed is 1, so --drop 0 is refused while
    // leaving --drop out is fine.
    if (!parser.isSet(name)) {
        return fallback;
    }
    const QString text = parser.value(name);
    // toInt alone would also take a sign or surrounding spaces, as in "+5".
    const bool digits = !text.isEmpty() &&
                        std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    // Text that is empty, too long or not all digits never reaches toInt, so ok stays false and
    // the test below rejects it. "70000" for a port converts well but fails against the upper
    // limit of 65535.
    const int value = digits && text.size() <= kMaxDigits ? text.toInt(&ok) : 0;
    if (!ok || value < lo || value > hi) {
        std::fprintf(stderr, "korvosim: --%s takes a whole number from %d to %d, not '%s'\n", name,
                     lo, hi, qPrintable(text));
        return std::nullopt;
    }
    return value;
}

// The fault switches and ports as numbers; nullopt after a message when one is out of range.
struct NumberOptions {
    int port = 0;
    int discoveryPort = 0;
    DeliveryFaults faults;
};

std::optional<NumberOptions> ReadNumbers(const QCommandLineParser& parser) {
    // All options are read before any result is tested, so each wrong one gets its own message in
    // a single run.
    const auto port = NumberOption(parser, "port", 0, kMaxPort, kDefaultTcpPort);
    const auto discovery = NumberOption(parser, "discovery-port", 0, kMaxPort, kDefaultUdpPort);
    const auto drop = NumberOption(parser, "drop", 1, kMaxEvery, 0);
    const auto corrupt = NumberOption(parser, "corrupt", 1, kMaxEvery, 0);
    const auto split = NumberOption(parser, "split", 1, kMaxEvery, 0);
    const auto closeMid = NumberOption(parser, "close-mid-frame", 1, kMaxEvery, 0);
    const auto restartAfter = NumberOption(parser, "restart-after", 1, kMaxEvery, 0);
    const auto restartPause = NumberOption(parser, "restart-pause", 0, kMaxRestartPauseMs, kDefaultRestartPauseMs);
    if (!port || !discovery || !drop || !corrupt || !split || !closeMid || !restartAfter || !restartPause) {
        return std::nullopt;
    }
    // The inner braces fill DeliveryFaults by position: dropEvery, corruptEvery, splitBytes,
    // coalesce. Reordering those fields would silently mix up the options; the remaining ones are
    // set by name below.
    NumberOptions numbers{*port, *discovery, {*drop, *corrupt, *split, parser.isSet("coalesce")}};
    numbers.faults.closeMidFrameEvery = *closeMid;
    numbers.faults.restartAfter = *restartAfter;
    numbers.faults.restartPauseMs = *restartPause;
    return numbers;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("korvosim");
    QCommandLineParser parser;
    AddOptions(parser);
    // Ends the program by itself for --help and for unknown options, so the code below sees only
    // options that were declared.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "korvosim: unexpected argument '%s'\n",
                     qPrintable(parser.positionalArguments().first()));
        return kExitUsage;
    }
    const std::optional<NumberOptions> numbers = ReadNumbers(parser);
    if (!numbers) {
        return kExitUsage;
    }

    VirtualDevice device;
    // HandleFrame would otherwise keep a copy of each frame, and memory would grow for as long as
    // the simulator runs.
    device.KeepReceived(false);
    if (!PrepareDevice(parser, device)) {
        return 1;
    }
    // The server keeps a reference to the device, so the device must be declared first and thus be
    // destroyed last.
    SimServer server(device);
    server.SetFaults(numbers->faults);
    const QHostAddress address(parser.value("bind"));
    // The text must be a numeric address; a host name is not looked up and leaves the address
    // null.
    if (address.isNull()) {
        std::fprintf(stderr, "korvosim: not an address: %s\n", qPrintable(parser.value("bind")));
        return kExitUsage;
    }
    if (!server.ListenTcp(address, static_cast<quint16>(numbers->port))) {
        std::fprintf(stderr, "korvosim: cannot listen on TCP: %s\n",
                     qPrintable(server.ErrorText()));
        return 1;
    }
    // Prints the port actually bound, which is the only way to learn it when port 0 was asked for.
    std::printf("korvosim: listening on %s:%u\n", qPrintable(address.toString()), server.TcpPort());
    if (!parser.isSet("no-discovery")) {
        // A failure here is reported but not fatal, since clients can still connect over TCP. A
        // pseudo-terminal that was asked for and cannot be opened does end the program.
        if (server.ListenDiscovery(address, static_cast<quint16>(numbers->discoveryPort))) {
            std::printf("korvosim: discovery on udp %s:%u\n", qPrintable(address.toString()),
                        server.DiscoveryPort());
        } else {
            std::fprintf(stderr, "korvosim: discovery off: %s\n", qPrintable(server.ErrorText()));
        }
    }
    if (parser.isSet("pty")) {
        if (!server.OpenPty()) {
            std::fprintf(stderr, "korvosim: %s\n", qPrintable(server.ErrorText()));
            return 1;
        }
        std::printf("korvosim: serial on %s\n", qPrintable(server.SerialPath()));
    }
    // Output to a pipe is buffered, and exec does not return while the simulator runs, so a script
    // waiting for the port or serial path would not see it without this.
    std::fflush(stdout);
    // Has to live until the event loop ends, hence a local of main.
    SimConsole console(server);
    return QCoreApplication::exec();
}
