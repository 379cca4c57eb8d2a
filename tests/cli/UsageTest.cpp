// Usage errors end with status 2 and one line naming the problem, before any device is opened.
#include <gtest/gtest.h>

#include <QTcpServer>

#include "CliRun.h"

namespace korvo::cli {
namespace {

using testing::Lines;
using testing::RunCli;

struct UsageCase {
    QStringList args;
    const char* names;  // a fragment the message must hold
};

TEST(UsageTest, BadArgumentsAreRefusedWithOneLine) {
    korvo::testing::EnsureCoreApp();
    // A closed port: a command that wrongly went on to connect would fail with status 1 instead.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    const QStringList device = {"--host", host};
    const UsageCase cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {device + QStringList{"get", "input.17.gain"}, "unknown key 'input.17.gain'"},
        {device + QStringList{"get"}, "KEY"},
        {device + QStringList{"get", "--bogus", "input.1.gain"}, "unknown option --bogus"},
        {device + QStringList{"set", "input.1.gain"}, "not KEY=VALUE"},
        {device + QStringList{"set", "input.1.nothing=1"}, "unknown key 'input.1.nothing'"},
        {device + QStringList{"set", "system.lock=1"}, "read-only"},
        {device + QStringList{"set", "system.program.3.name=Talk"}, "store"},
        {device + QStringList{"set", "input.1.name=EIGHTCHR"}, "7 characters"},
        {device + QStringList{"set", "input.1.gain=13"}, "out of range for input.1.gain (OFF..12)"},
        {device + QStringList{"set", "--raw", "input.1.gain=49"}, "out of range for input.1.gain"},
        {device + QStringList{"set", "input.1.hpf.type=Bessel", "input.1.hpf.slope=48dB"},
         "input.1.hpf.slope"},
        {device + QStringList{"recall", "13"}, "1..12"},
        {device + QStringList{"recall"}, "recall N"},
        {device + QStringList{"store", "3", "TOOLONGNAME"}, "longer than 7"},
        {device + QStringList{"dump", "extra"}, "no argument 'extra'"},
        {device + QStringList{"levels", "--count", "0"}, "--count"},
        {device + QStringList{"levels", "--count"}, "--count needs a value"},
        {{"dump"}, "no device given"},
        {{"--lang", "fr", "dump"}, "--lang"},
        {{"--host"}, "--host needs a value"},
        {{"--timeout", "soon", "dump"}, "--timeout"},
        {{"--host", "127.0.0.1", "--usb", "dump"}, "only one"},
        {{"--baud", "9600", "--host", "127.0.0.1", "dump"}, "--baud goes with --serial"},
        {{"--host", "127.0.0.1:99999", "dump"}, "bad device"},
        {{"preset"}, "show, set, diff or curve"},
        {{"preset", "render", "x.qv"}, "unknown preset command 'render'"},
        {{"preset", "curve", "x.qv", "input.17"}, "input.N or output.N"},
        {{"preset", "diff", "a.qv"}, "preset diff A B"},
        {{"preset", "set", "x.qv", "link.input.1=2"}, "not stored in a preset file"},
        {{"discover", "--interface", "loopback"}, "ADDR/PREFIX"},
        {{"central-commands", "now"}, "no argument 'now'"},
    };
    for (const UsageCase& c : cases) {
        const auto result = RunCli(c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(result.status, 2) << what << ": " << result.err.toStdString();
        ASSERT_EQ(Lines(result.err).size(), 1) << what;
        EXPECT_TRUE(result.err.startsWith("korvoctl: ")) << what;
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.names)))
            << what << ": " << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << what;
    }
}

TEST(UsageTest, HelpNamesEveryCommand) {
    const auto help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.err.isEmpty());
    for (const char* command :
         {"discover", "dump", "get", "set", "recall N", "store N NAME", "export FILE",
          "import FILE", "levels", "central-commands", "preset show", "preset set", "preset diff",
          "preset curve", "--trace", "--timeout", "Exit status"}) {
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(command))) << command;
    }
}

}  // namespace
}  // namespace korvo::cli
