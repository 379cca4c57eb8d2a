#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include "links/LinkUrl.h"
#include "server/Service.h"

namespace korvo::server {

inline constexpr quint16 kDefaultPort = 8750;

// korvod's command line.
struct ServerOptions {
    links::LinkUrl link;
    ServiceOptions service;
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = kDefaultPort;
    QString tokenFile;
    QString panelTokenFile;
    bool help = false;
};

// Reads the arguments (without the program name); an empty text on success, else why not.
QString ParseServerOptions(const QStringList& arguments, ServerOptions& options);
// The text of --help.
QString ServerUsage();
// Where a token file lives when no option names it: the user's configuration folder's "korvo".
QString DefaultTokenPath(const QString& fileName);

}  // namespace korvo::server
