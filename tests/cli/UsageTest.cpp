// Usage errors end with status 2 and one line naming the problem, before any device is opened.
#include <gtest/gtest.h>

#include <QTcpServer>

#include "CliRun.h"
#include "links/LinkUrl.h"

namespace korvo::cli {
namespace {

using testing::Lines;
using testing::RunCli;

// One row of the table below. The argument list goes to RunCli as it stands, so a row that should
// get past the check for a device has to bring its own --host.
struct UsageCase {
    QStringList args;
    const char* names;  // a fragment the message must hold
};

// Runs one whole command line per row through RunCli and holds them all to the same contract:
// status 2, a single line on err that starts with the program name and holds the row's fragment,
// and nothing on out. A new usage rule is covered by adding a row.
TEST(UsageTest, BadArgumentsAreRefusedWithOneLine) {
    korvo::testing::EnsureCoreApp();
    // A closed port: a command that wrongly went on to connect would fail with status 1 instead.
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Its number has to be read before close(), because
    // serverPort() gives 0 once the server has stopped listening.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    // Put in front of the command words, this rules out "no device given" as the reason for the
    // refusal. Rows about the global options spell those out themselves.
    const QStringList device = {"--host", host};
    // Several rows sit right at a limit. The name limit counts UTF-8 bytes, not letters: EIGHTCHR
    // is 8 bytes against 7, and four times Ä is also 8, at two bytes each. Gain is range-checked
    // both as a plain value (13) and as a raw one (49). The choices listed for system.aec depend
    // on the index: entry 17 offers OFF and LOCAL, entry 3 also REMOTE. Ports 0 and 65536 lie one
    // step outside 1..65535.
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
        {device + QStringList{"set", "input.1.name=EIGHTCHR"}, "at most 7 bytes"},
        {device + QStringList{"set", QStringLiteral("input.1.name=ÄÄÄÄ")}, "has 8 in UTF-8"},
        // Numbers are read without recursion; over-long or overflowing ones are refused.
        {device + QStringList{"set", "input.1.gain=" + QString(25000, u'1')}, "too long"},
        {device + QStringList{"set", "input.1.gain=" + QString(309, u'9')}, "too long"},
        {device + QStringList{"set", "input.1.delay=12ms3"}, "not a number"},
        // A number with an exponent is a number: too large for the field is out of range.
        {device + QStringList{"set", "input.1.gain=1e9"},
         "out of range for input.1.gain (OFF..12)"},
        {device + QStringList{"set", "input.1.gain=-1E+400"}, "out of range for input.1.gain"},
        {device + QStringList{"set", "input.1.hpf.freq=2e5"}, "out of range"},
        {device + QStringList{"set", "input.1.eq.2.q=200"},
         "out of range for input.1.eq.2.q (0.404..144.3)"},
        {device + QStringList{"set", "input.1.hpf.freq=100.5"}, "not a whole number"},
        {device + QStringList{"set", "--raw", "input.1.gain=99999999999"}, "out of range"},
        {device + QStringList{"set", "system.aec.17=REMOTE"}, "(one of OFF, LOCAL)"},
        {device + QStringList{"set", "system.aec.3=BOTH"}, "(one of OFF, LOCAL, REMOTE)"},
        {device + QStringList{"set", "input.1.gain=13"}, "out of range for input.1.gain (OFF..12)"},
        {device + QStringList{"set", "--raw", "input.1.gain=49"}, "out of range for input.1.gain"},
        {device + QStringList{"set", "input.1.hpf.type=Bessel", "input.1.hpf.slope=48dB"},
         "input.1.hpf.slope"},
        {device + QStringList{"recall", "13"}, "1..12"},
        {device + QStringList{"recall"}, "recall N"},
        {device + QStringList{"store", "3", "TOOLONGNAME"}, "longer than 7 bytes"},
        {device + QStringList{"store", "4", ""}, "needs a name"},
        {device + QStringList{"store", "4", "   "}, "needs a name"},
        {device + QStringList{"export", ""}, "needs a file name"},
        {device + QStringList{"dump", "extra"}, "no argument 'extra'"},
        {device + QStringList{"levels", "--count", "0"}, "--count"},
        {device + QStringList{"levels", "--count"}, "--count needs a value"},
        {{"dump"}, "no device given"},
        {{"--lang", "fr", "dump"}, "--lang"},
        {{"--host"}, "--host needs a value"},
        {{"--timeout", "soon", "dump"}, "from 0.01 to 3600"},
        {{"--timeout", "0", "dump"}, "from 0.01 to 3600"},
        {{"--timeout", "nan", "dump"}, "from 0.01 to 3600"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--bogus", "dump"}, "unknown option --bogus"},
        {{"--host", "127.0.0.1", "--usb", "dump"}, "only one"},
        {{"--baud", "9600", "--host", "127.0.0.1", "dump"}, "--baud goes with --serial"},
        {{"--host", "127.0.0.1:65536", "dump"}, "port 65536 is out of range (1..65535)"},
        {{"--host", "tcp://127.0.0.1:0", "dump"}, "port 0 is out of range"},
        {{"--host", "127.0.0.1:80x", "dump"}, "not a number"},
        {{"--host", "serial:///dev/ttyS0", "dump"}, "tcp://ADDR[:PORT]"},
        {{"preset"}, "show, set, diff or curve"},
        {{"preset", "render", "x.qv"}, "unknown preset command 'render'"},
        {{"preset", "curve", "x.qv", "input.17"}, "input.N or output.N"},
        {{"preset", "diff", "a.qv"}, "preset diff A B"},
        {{"preset", "show"}, "preset show FILE [--json] [--raw]"},
        {{"preset", "set", "x.qv", "link.input.1=2"}, "not stored in a preset file"},
        {{"discover", "--interface", "loopback"}, "ADDR/PREFIX"},
        {{"central-commands", "now"}, "no argument 'now'"},
    };
    for (const UsageCase& c : cases) {
        const auto result = RunCli(c.args);
        // Joined back into one string so that a failure tells which row it came from; for the row
        // without arguments it is empty.
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(result.status, 2) << what << ": " << result.err.toStdString();
        // An ASSERT, unlike its neighbours: a row with no message or with several ends the whole
        // test here, while the other checks report and let the following rows run.
        ASSERT_EQ(Lines(result.err).size(), 1) << what;
        EXPECT_TRUE(result.err.startsWith("korvoctl: ")) << what;
        // The fragment is matched as an exact piece of the message, so rewording an error text in
        // korvoctl means changing its row as well.
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.names)))
            << what << ": " << result.err.toStdString();
        // A refusal speaks on err alone, so a program that reads korvoctl's output gets nothing it
        // could take for a result.
        EXPECT_TRUE(result.out.isEmpty()) << what;
    }
}

TEST(UsageTest, HostTakesTheFormsTheWindowTakes) {
    const std::pair<QString, QString> cases[] = {
        {"10.0.0.5", "tcp://10.0.0.5:8080"},
        {"10.0.0.5:9000", "tcp://10.0.0.5:9000"},
        {"tcp://10.0.0.5:9000", "tcp://10.0.0.5:9000"},
        {"tcp://device.local/", "tcp://device.local:8080"},
        {"[::1]:9000", "tcp://[::1]:9000"},
    };
    for (const auto& [text, url] : cases) {
        // Declared inside the loop so that every row starts with an empty link and cannot pass on
        // the result of the row before.
        std::optional<links::LinkUrl> link;
        // This has to be an ASSERT: the next line dereferences the optional, which is undefined
        // while it is empty.
        ASSERT_TRUE(ParseHostOption(text, link).Ok()) << text.toStdString();
        EXPECT_EQ(links::ToString(*link), url) << text.toStdString();
    }
}

// The match stops after the major number, so a new minor version passes while a step to 2 fails
// here.
TEST(UsageTest, VersionPrintsTheVersion) {
    const auto version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith("korvoctl 1.")) << version.out.toStdString();
}

TEST(UsageTest, HelpNamesEveryCommand) {
    const auto help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    // Help that was asked for is a result and goes to out with status 0, unlike the usage errors
    // above, which go to err.
    EXPECT_TRUE(help.err.isEmpty());
    // Besides commands, the list holds options and phrases of the help text. Each is matched
    // exactly, arguments included: "recall" without its N would fail.
    for (const char* command :
         {"discover",       "dump",        "get",         "set",          "recall N",
          "store N NAME",   "export FILE", "import FILE", "levels",       "central-commands",
          "preset show",    "preset set",  "preset diff", "preset curve", "--trace",
          "--timeout",      "--strict",    "--version",   "--interface",  "3.2 s",
          "one connection", "Exit status"}) {
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(command))) << command;
    }
}

}  // namespace
}  // namespace korvo::cli
