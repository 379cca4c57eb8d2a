/*
 * Brings up the chain a browser test needs: the simulated device behind a TCP server, korvod
 * connected to it, chromedriver, and a headless Chromium session. Each stage needs what the one
 * before it produced: korvod gets the simulator's port, and the driver client gets the port
 * chromedriver printed. Ports are chosen by the system and read back from process output, so runs
 * do not collide. The first stage that fails stores its reason in m_error and the later ones are
 * not tried. Teardown goes from the browser session back to korvod.
 */
#include "browser/PanelRig.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include "support/EventLoop.h"

namespace korvo::browser {

namespace {

// Applies to each wait for a line of output, so korvod and chromedriver get 15 s each.
constexpr int kStartMs = 15000;

QString Chromium() {
    QString path = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    return path.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("chromium-browser"))
                          : path;
}

QString Chromedriver() {
    return QStandardPaths::findExecutable(QStringLiteral("chromedriver"));
}

// Reads the process's standard output until a line matches; the first group, or empty.
QString WaitForLine(QProcess& process, const QRegularExpression& pattern) {
    QString found;
    QByteArray seen;
    testing::WaitUntil(
        [&] {
            // Output is gathered over the polls, because a line can arrive in pieces and a single
            // read might not hold all of it.
            seen += process.readAllStandardOutput();
            const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(seen));
            if (match.hasMatch()) {
                found = match.captured(1);
            }
            // A process that has exited ends the wait early, and the caller then gets an empty
            // string.
            return !found.isEmpty() || process.state() == QProcess::NotRunning;
        },
        kStartMs);
    return found;
}

// Allows 5 s after terminate, then kills and waits up to 2 s more. A process that never started is
// left alone, so this also works after a failed Start().
void Stop(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
}

}  // namespace

PanelRig::PanelRig() {
    m_device.LoadDemoImage();
}

PanelRig::~PanelRig() {
    // The session ends while chromedriver still runs to take the request. m_driver is null when
    // Start() failed before the driver was up.
    if (m_driver) {
        m_driver->EndSession();
    }
    Stop(m_chromedriver);
    Stop(m_korvod);
}

QString PanelRig::MissingTools() {
    if (Chromium().isEmpty()) {
        return QStringLiteral("chromium is not installed (scripts/install-deps installs it)");
    }
    if (Chromedriver().isEmpty()) {
        return QStringLiteral("chromedriver is not installed (Debian package chromium-driver)");
    }
    return {};
}

// Returns false so that a caller can store the reason and leave in one expression.
bool PanelRig::Fail(const QString& error) {
    m_error = error;
    return false;
}

bool PanelRig::Start() {
    if (!m_dir.isValid()) {
        return Fail(QStringLiteral("no temporary folder"));
    }
    m_server = std::make_unique<sim::SimServer>(m_device);
    // Port 0 lets the system pick a free one; StartKorvod asks the server for it.
    if (!m_server->ListenTcp(QHostAddress::LocalHost, 0)) {
        return Fail(QStringLiteral("simulator: ") + m_server->ErrorText());
    }
    return StartKorvod(QStringLiteral("127.0.0.1:0")) && StartDriver() && StartBrowser();
}

// Reuses the address from the first start, so a page that is already open can reconnect to it.
bool PanelRig::RestartKorvod() {
    Stop(m_korvod);
    return StartKorvod(m_listen);
}

bool PanelRig::StartKorvod(const QString& listen) {
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
    // A runtime directory must be open to its owner alone.
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    m_korvod.setProcessEnvironment(env);
    // Standard output stays readable for WaitForLine, while errors go straight to the test's own
    // output.
    m_korvod.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString panelTokenFile = m_dir.filePath(QStringLiteral("panel.token"));
    m_korvod.start(
        QStringLiteral(KORVOD_PATH),
        {QStringLiteral("--device"), QStringLiteral("tcp://127.0.0.1:%1").arg(m_server->TcpPort()),
         QStringLiteral("--listen"), listen, QStringLiteral("--token-file"),
         m_dir.filePath(QStringLiteral("full.token")), QStringLiteral("--panel-token-file"),
         panelTokenFile, QStringLiteral("--panel-outputs"), QStringLiteral("1,2"),
         QStringLiteral("--lang"), QStringLiteral("en")});
    const QString url = WaitForLine(
        m_korvod, QRegularExpression(QStringLiteral("korvod: listening on (http://[0-9.]+:\\d+)")));
    if (url.isEmpty()) {
        return Fail(QStringLiteral("korvod did not say where it listens"));
    }
    m_panelUrl = url + QLatin1Char('/');
    m_listen = QUrl(url).authority();
    QFile token(panelTokenFile);  // korvod writes a new token into the missing file
    if (!token.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("korvod wrote no panel token file"));
    }
    // Trimmed, since a trailing newline would not belong to the token.
    m_panelToken = QString::fromUtf8(token.readAll()).trimmed();
    return !m_panelToken.isEmpty() || Fail(QStringLiteral("the panel token file is empty"));
}

bool PanelRig::StartDriver() {
    // WaitForLine reads standard output only; merging lets it find the line on either stream.
    m_chromedriver.setProcessChannelMode(QProcess::MergedChannels);
    m_chromedriver.start(Chromedriver(), {QStringLiteral("--port=0")});
    const QString port = WaitForLine(
        m_chromedriver, QRegularExpression(QStringLiteral("started successfully on port (\\d+)")));
    if (port.isEmpty()) {
        return Fail(QStringLiteral("chromedriver did not start"));
    }
    m_driver = std::make_unique<WebDriver>(QUrl(QStringLiteral("http://127.0.0.1:") + port));
    return true;
}

bool PanelRig::StartBrowser() {
    // The profile lives in the temporary folder, so no earlier run's local storage is seen.
    QDir(m_dir.path()).mkpath(QStringLiteral("profile"));
    // Nothing but 127.0.0.1: background services off, every other host sent to a closed proxy.
    const QJsonArray args = {
        QStringLiteral("--headless=new"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--disable-default-apps"),
        QStringLiteral("--disable-domain-reliability"),
        QStringLiteral("--disable-client-side-phishing-detection"),
        QStringLiteral("--metrics-recording-only"),
        QStringLiteral("--no-pings"),
        QStringLiteral("--proxy-server=127.0.0.1:9"),
        QStringLiteral("--proxy-bypass-list=127.0.0.1"),
        QStringLiteral("--user-data-dir=") + m_dir.filePath(QStringLiteral("profile")),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-dev-shm-usage"),
        QStringLiteral("--lang=en-US"),
        QStringLiteral("--window-size=1280,800"),
        QStringLiteral("--force-device-scale-factor=1")};
    const QJsonObject options{{QStringLiteral("binary"), Chromium()},
                              {QStringLiteral("args"), args}};
    const QJsonObject capabilities{
        {QStringLiteral("alwaysMatch"),
         QJsonObject{{QStringLiteral("browserName"), QStringLiteral("chrome")},
                     {QStringLiteral("goog:chromeOptions"), options}}}};
    // Needs m_driver, which StartDriver creates; the chain in Start() keeps that order.
    return m_driver->StartSession(capabilities) ||
           Fail(QStringLiteral("no browser session: ") + m_driver->LastError());
}

}  // namespace korvo::browser
