// korvoctl with --host http://ADDR:PORT works through a running korvod (the real program, on the
// virtual processor): the same output and exit status as on a link of its own, and nothing sent
// for what it refuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "CliRun.h"
#include "model/ByteOrder.h"
#include "model/Layout.h"
#include "protocol/Frame.h"

namespace korvo::cli {
namespace {

using testing::CliResult;

class ThroughKorvodTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        ASSERT_TRUE(home.isValid());
        sim.start(QStringLiteral(KORVOSIM_PATH), {"--port", "0", "--no-discovery"});
        ASSERT_TRUE(korvo::testing::WaitUntil([&] { return sim.canReadLine(); }, 15000));
        simPort = QRegularExpression(QStringLiteral(":(\\d+)"))
                      .match(QString::fromUtf8(sim.readLine()))
                      .captured(1);
        ASSERT_FALSE(simPort.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        QDir().mkpath(home.filePath(QStringLiteral("run")));
        korvod.setProcessEnvironment(env);
        korvod.start(QStringLiteral(KORVOD_PATH),
                     {"--device", QStringLiteral("tcp://127.0.0.1:") + simPort,
                      "--listen", "127.0.0.1:0"});
        ASSERT_TRUE(korvo::testing::WaitUntil([&] { return korvod.canReadLine(); }, 15000));
        const QString line = QString::fromUtf8(korvod.readLine()).trimmed();
        const auto match = QRegularExpression(QStringLiteral("listening on (http://\\S+)$")).match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        address = match.captured(1);
        tokenFile = home.filePath(QStringLiteral("config/korvo/korvod.token"));
        // korvod takes a set once it read the device (before, it answers that nothing was sent).
        ASSERT_TRUE(korvo::testing::WaitUntil(
            [&] { return Through({"set", "--raw", "input.16.delay=0"}).status == 0; }, 15000));
    }
    void TearDown() override {
        korvod.terminate();
        korvo::testing::WaitUntil([&] { return korvod.state() == QProcess::NotRunning; });
        sim.kill();
        korvo::testing::WaitUntil([&] { return sim.state() == QProcess::NotRunning; });
    }
    CliResult Through(const QStringList& args) {
        return testing::RunCli(QStringList{"--host", address, "--token-file", tokenFile} + args);
    }
    CliResult Direct(const QStringList& args) {
        return testing::RunCli(
            QStringList{"--host", QStringLiteral("127.0.0.1:") + simPort} + args, 10);
    }

    QTemporaryDir home;
    QProcess sim;
    QString simPort;
    QProcess korvod;
    QString address;
    QString tokenFile;
};

// What korvoctl prints through korvod is what it prints on its own link, and a set lands on the
// device before korvoctl says so.
TEST_F(ThroughKorvodTest, TheSameCommandsPrintTheSameAndLandOnTheDevice) {
    const CliResult set = Through({"set", "input.2.gain=-6", "output.1.on=OFF"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, QStringLiteral("input.2.gain=-6\noutput.1.on=OFF\n"));
    // On the device, read over a link of korvoctl's own.
    EXPECT_EQ(Direct({"get", "--raw", "input.2.gain", "output.1.on"}).out,
              QStringLiteral("input.2.gain=30\noutput.1.on=0\n"));

    for (const QStringList& command : {QStringList{"get", "input.1.*"},
                                       QStringList{"get", "--raw", "output.3.*", "system.mute"},
                                       QStringList{"get", "input.4.name", "system.program.2.name"}}) {
        const CliResult through = Through(command);
        const CliResult direct = Direct(command);
        ASSERT_EQ(through.status, 0) << through.err.toStdString();
        EXPECT_EQ(through.out, direct.out) << command.join(u' ').toStdString();
    }

    const CliResult recall = Through({"recall", "3"});
    ASSERT_EQ(recall.status, 0) << recall.err.toStdString();
    EXPECT_EQ(recall.out, Direct({"get", "system.program.3.name"}).out.section(u'=', 1));
    const CliResult store = Through({"store", "5", "Lecture"});
    ASSERT_EQ(store.status, 0) << store.err.toStdString();
    EXPECT_EQ(store.out, QStringLiteral("5 Lecture\n"));
    EXPECT_EQ(Direct({"get", "system.program.5.name"}).out, QStringLiteral("system.program.5.name=Lecture\n"));
}

// Exit status as on a link of its own: 2 for what korvoctl or korvod refuses before sending
// (nothing reaches the device); 1 for a wrong token.
TEST_F(ThroughKorvodTest, RefusalsKeepTheirExitStatusAndSendNothing) {
    struct Case {
        const char* what;
        QStringList args;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"unknown key", {"set", "input.1.colour=3"}, 2, "unknown key"},
        {"value out of range", {"set", "input.2.gain=-40"}, 2, "input.2.gain"},
        {"a command that needs the device itself", {"export", "x.qv"}, 2, "not available through korvod"},
        {"program out of range", {"recall", "13"}, 2, "13"},
    };
    const QString before = Direct({"get", "--raw", "input.2.gain"}).out;
    for (const Case& c : cases) {
        const CliResult result = Through(c.args);
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromLatin1(c.says))) << c.what << ": "
                                                                      << result.err.toStdString();
    }
    EXPECT_EQ(Direct({"get", "--raw", "input.2.gain"}).out, before) << "a refused set reached the device";

    QFile wrong(home.filePath(QStringLiteral("wrong.token")));
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
    wrong.write("0123456789abcdef\n");
    wrong.close();
    const CliResult unauthorised = testing::RunCli(
        {"--host", address, "--token-file", wrong.fileName(), "get", "system.mute"});
    EXPECT_EQ(unauthorised.status, 1) << unauthorised.err.toStdString();
    EXPECT_TRUE(unauthorised.out.isEmpty());

}

}  // namespace
}  // namespace korvo::cli
