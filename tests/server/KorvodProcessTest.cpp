// The korvod program against the korvosim program: it prints its listening line, serves the
// API with the token it created, keeps its marker file while it runs and removes it on SIGTERM.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "support/EventLoop.h"

namespace korvo::testing {
namespace {

// Runs the event loop for up to 15 s until a whole line is buffered. A timeout is recorded as a
// failure but the function still returns, so callers have to check the text they get.
QString FirstLine(QProcess& process) {
    EXPECT_TRUE(WaitUntil([&] { return process.canReadLine(); }, 15000));
    return QString::fromUtf8(process.readLine()).trimmed();
}

TEST(KorvodProcessTest, ServesTheSimulatorOnAPortOfItsOwn) {
    EnsureCoreApp();
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both directories lie inside the temporary home, so the token and marker files land where
    // this test looks for them and a korvod in use on the same machine is not disturbed.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    QProcess sim;
    // Port 0 lets the system pick a free port. The number is known only from the printed line, so
    // the simulator has to be up and read before korvod can be given its device address.
    sim.start(QStringLiteral(KORVOSIM_PATH), {"--port", "0", "--no-discovery"});
    const QString simLine = FirstLine(sim);
    const QString simPort = QRegularExpression(QStringLiteral(":(\\d+)")).match(simLine).captured(1);
    ASSERT_FALSE(simPort.isEmpty()) << qPrintable(simLine);

    QProcess korvod;
    korvod.setProcessEnvironment(env);
    korvod.start(QStringLiteral(KORVOD_PATH),
                 {"--device", "tcp://127.0.0.1:" + simPort, "--listen", "127.0.0.1:0"});
    const QString line = FirstLine(korvod);
    const auto match = QRegularExpression(QStringLiteral("^korvod: listening on http://127\\.0\\.0\\.1:(\\d+)$")).match(line);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(line);
    const quint16 port = match.captured(1).toUShort();

    // Read only after the listening line: by then korvod must have written the token, since a
    // client may call as soon as it sees that line.
    QFile tokenFile(home.filePath(QStringLiteral("config/korvo/korvod.token")));
    ASSERT_TRUE(tokenFile.open(QIODevice::ReadOnly));
    const QByteArray token = tokenFile.readAll().trimmed();
    const QStringList markers = QDir(home.filePath(QStringLiteral("run/korvo"))).entryList(QDir::Files);
    ASSERT_EQ(markers.size(), 1);

    QByteArray answer;
    // The API can answer before the device link is up, so each round asks again on a new
    // connection, for up to 10 s in all. The answer is cleared first so that text from an earlier
    // round cannot satisfy the check.
    ASSERT_TRUE(WaitUntil([&] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.write("GET /api/v1/status HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: Bearer " + token + "\r\n\r\n");
        answer.clear();
        WaitUntil([&] {
            answer += socket.readAll();
            return answer.contains("}");
        }, 2000);
        return answer.contains("\"link\":\"connected\"");
    }, 10000)) << answer.constData();

    korvod.terminate();
    // The marker directory is looked at only after the process has ended, because the file is
    // removed during shutdown.
    ASSERT_TRUE(WaitUntil([&] { return korvod.state() == QProcess::NotRunning; }));
    EXPECT_EQ(korvod.exitCode(), 0);
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("run/korvo"))).entryList(QDir::Files).isEmpty());
    // The simulator is killed and waited for, so that its QProcess is not destroyed while the
    // program still runs.
    sim.kill();
    WaitUntil([&] { return sim.state() == QProcess::NotRunning; });
}

}  // namespace
}  // namespace korvo::testing
