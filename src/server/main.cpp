// korvod: one processor served over HTTP/JSON and a WebSocket to room panels and dashboards.
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "server/AccessTokens.h"
#include "server/RunMarker.h"
#include "server/ServerOptions.h"
#include "server/Service.h"
#include "session/Session.h"
#include "session/StopSignals.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Fail(const QString& why, int status) {
    std::fprintf(stderr, "korvod: %s\n", qPrintable(why));
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvod"));
    korvo::server::ServerOptions options;
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (const QString error = korvo::server::ParseServerOptions(arguments, options);
        !error.isEmpty()) {
        // Usage goes out before the reason, which leaves the reason as the last line on the
        // terminal.
        std::fputs(qPrintable(korvo::server::ServerUsage()), stderr);
        return Fail(error, kExitUsage);
    }
    // Help is answered before the token files are touched, so asking for it creates none.
    if (options.help) {
        std::fputs(qPrintable(korvo::server::ServerUsage()), stdout);
        return 0;
    }
    const auto full = korvo::server::LoadOrCreateToken(options.tokenFile);
    if (!full.error.isEmpty()) {
        return Fail(full.error, kExitFailure);
    }
    const auto panel = korvo::server::LoadOrCreateToken(options.panelTokenFile);
    if (!panel.error.isEmpty()) {
        return Fail(panel.error, kExitFailure);
    }
    // The token is what tells the full role from the panel's, so equal ones would leave the two
    // indistinguishable. Giving the same file for both options would end here.
    if (full.token == panel.token) {
        return Fail(QStringLiteral("the token and the panel token must differ"), kExitFailure);
    }
    for (const auto& [load, path] : {std::pair{&full, options.tokenFile}, {&panel, options.panelTokenFile}}) {
        if (load->created) {
            std::fprintf(stderr, "korvod: created token file %s\n",
                         qPrintable(QFileInfo(path).absoluteFilePath()));
        }
    }

    korvo::session::Session session;
    session.SetAutoReconnect(true);
    // The service keeps a reference to the session, so it is declared after it and therefore
    // destroyed before it.
    korvo::server::Service service(session, options.service,
                                   korvo::server::AccessTokens(full.token, panel.token));
    // Listening comes before the device link, so a port in use ends the program before the device
    // is contacted.
    if (!service.Listen(options.address, options.port)) {
        return Fail(QStringLiteral("cannot listen on %1:%2 (%3)")
                        .arg(options.address.toString())
                        .arg(options.port)
                        .arg(service.ErrorText()),
                    kExitFailure);
    }
    // Written after Listen, because the real port is known only then if 0 was asked for. A failure
    // is just a warning; the service runs on without the marker.
    korvo::server::RunMarker marker;
    if (!marker.Write(options.service.device, service.ListenUrl())) {
        std::fprintf(stderr, "korvod: could not write the marker file in %s\n",
                     qPrintable(korvo::server::RunMarker::Folder()));
    }
    korvo::session::StopSignals stop;
    // Leaving the event loop, rather than the process, lets exec return so that the Disconnect
    // below still runs.
    QObject::connect(&stop, &korvo::session::StopSignals::Stop, &app,
                     [](const QString&, int) { QCoreApplication::quit(); });
    std::fprintf(stdout, "korvod: listening on %s\n", qPrintable(service.ListenUrl()));
    // When stdout is a pipe the line could otherwise sit in the buffer, and a program waiting for
    // the address would not see it.
    std::fflush(stdout);
    session.Connect(options.link);
    const int status = QCoreApplication::exec();
    session.Disconnect();
    return status;
}
