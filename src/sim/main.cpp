// korvosim: a virtual processor for trying Korvo without hardware, for training and for tests.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>

#include "sim/SimConsole.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"

using korvo::sim::DeliveryFaults;
using korvo::sim::SimConsole;
using korvo::sim::SimServer;
using korvo::sim::VirtualDevice;

namespace {

void AddOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Virtual 16x16 conference DSP processor. Serves the device protocol over TCP, answers the "
        "discovery datagram over UDP and can serve a pseudo-terminal for the serial link.\n"
        "While running it reads commands on standard input: push|send KIND CH V1 V2, "
        "silent|lock|english on|off, quit.");
    parser.addHelpOption();
    parser.addOptions({
        {"bind", "Address to serve on (default 127.0.0.1; anything else must be asked for).", "address", "127.0.0.1"},
        {"port", "TCP port (default 8080; 0 picks a free port).", "port", "8080"},
        {"discovery-port", "UDP discovery port (default 6000; 0 picks a free port).", "port", "6000"},
        {"no-discovery", "Do not answer discovery datagrams."},
        {"pty", "Also serve a pseudo-terminal for the serial link and print its path."},
        {"image", "Start from a preset file instead of the demo image.", "file.qv"},
        {"factory", "Start from factory values instead of the demo image."},
        {"locked", "Start with the panel locked."},
        {"english", "Start with the interface language set to English."},
        {"silent", "Never answer (a dead device)."},
        {"drop", "Drop every Nth reply.", "n", "0"},
        {"corrupt", "Spoil the checksum of every Nth reply.", "n", "0"},
        {"split", "Write replies in pieces of N bytes.", "n", "0"},
        {"coalesce", "Send queued change notifications right behind the next reply."},
        {"close-mid-frame", "Write half of every Nth reply, then close the connection.", "n", "0"},
        {"restart-after", "Reboot once, at the Nth command frame (unanswered): clients cut off, settings kept.", "n", "0"},
        {"restart-pause", "How long a reboot takes in ms (default 500).", "ms", "500"},
    });
}

bool PrepareDevice(const QCommandLineParser& parser, VirtualDevice& device) {
    if (parser.isSet("factory")) {
        device.LoadFactoryImage();
    } else {
        device.LoadDemoImage();
    }
    if (parser.isSet("image") && !device.LoadPresetFile(parser.value("image").toStdString())) {
        std::fprintf(stderr, "korvosim: cannot read preset file %s\n", qPrintable(parser.value("image")));
        return false;
    }
    device.SetPanelLocked(parser.isSet("locked"));
    device.SetEnglish(parser.isSet("english"));
    device.SetSilent(parser.isSet("silent"));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("korvosim");
    QCommandLineParser parser;
    AddOptions(parser);
    parser.process(app);

    VirtualDevice device;
    if (!PrepareDevice(parser, device)) {
        return 1;
    }
    SimServer server(device);
    DeliveryFaults faults{parser.value("drop").toInt(), parser.value("corrupt").toInt(),
                          parser.value("split").toInt(), parser.isSet("coalesce")};
    faults.closeMidFrameEvery = parser.value("close-mid-frame").toInt();
    faults.restartAfter = parser.value("restart-after").toInt();
    faults.restartPauseMs = parser.value("restart-pause").toInt();
    server.SetFaults(faults);
    const QHostAddress address(parser.value("bind"));
    if (address.isNull()) {
        std::fprintf(stderr, "korvosim: not an address: %s\n", qPrintable(parser.value("bind")));
        return 2;
    }
    if (!server.ListenTcp(address, static_cast<quint16>(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "korvosim: cannot listen on TCP: %s\n", qPrintable(server.ErrorText()));
        return 1;
    }
    std::printf("korvosim: listening on %s:%u\n", qPrintable(address.toString()), server.TcpPort());
    if (!parser.isSet("no-discovery")) {
        if (server.ListenDiscovery(address, static_cast<quint16>(parser.value("discovery-port").toUInt()))) {
            std::printf("korvosim: discovery on udp %s:%u\n", qPrintable(address.toString()), server.DiscoveryPort());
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
    std::fflush(stdout);
    SimConsole console(server);
    return QCoreApplication::exec();
}
