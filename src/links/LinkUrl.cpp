/*
 * Turns the text of a link URL into a LinkUrl and back. ParseLinkUrl trims the text, takes
 * simulator URLs out first, lets QUrl check the rest and hands it to the parser of its scheme. A
 * result carries either a URL or the reason for the refusal. Nothing is opened here, so an
 * accepted URL may still name a device that does not exist.
 */
#include "links/LinkUrl.h"

#include <QUrl>
#include <QUrlQuery>

namespace korvo::links {

namespace {

LinkUrlResult Fail(const QString& why) {
    return {std::nullopt, why};
}

LinkUrlResult ParseTcp(const QUrl& url) {
    if (url.host().isEmpty()) {
        return Fail(QStringLiteral("tcp URL needs a host"));
    }
    if (!url.path().isEmpty() && url.path() != QStringLiteral("/")) {
        return Fail(QStringLiteral("tcp URL takes no path"));
    }
    if (url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        return Fail(QStringLiteral("tcp URL takes only host and port"));
    }
    LinkUrl link;
    link.scheme = LinkScheme::Tcp;
    link.host = url.host();
    // 8080 is used when the URL names no port. An explicit 0 fails the check below, and QUrl has
    // already refused numbers above 65535, so the cast loses nothing.
    const int port = url.port(kDeviceTcpPort);
    if (port <= 0) {
        return Fail(QStringLiteral("tcp port must be 1..65535"));
    }
    link.port = static_cast<quint16>(port);
    return {link, {}};
}

// "/COM3" names a Windows port; everything else is a device path.
QString SerialPortFromPath(const QString& path) {
    // /COM3 and /com3 lose the slash and keep their case; /dev/ttyUSB0 has a second slash and
    // stays whole.
    if (path.size() > 1 && path.indexOf(u'/', 1) < 0 &&
        path.mid(1).startsWith(QStringLiteral("COM"), Qt::CaseInsensitive)) {
        return path.mid(1);
    }
    return path;
}

LinkUrlResult ParseSerial(const QUrl& url) {
    if (!url.host().isEmpty() || url.port() != -1 || url.hasFragment()) {
        return Fail(QStringLiteral("serial URL is serial:///path?baud=N"));
    }
    LinkUrl link;
    link.scheme = LinkScheme::Serial;
    link.serialPort = SerialPortFromPath(url.path());
    if (link.serialPort.isEmpty() || link.serialPort == QStringLiteral("/")) {
        return Fail(QStringLiteral("serial URL needs a port path"));
    }
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != QStringLiteral("baud")) {
            return Fail(QStringLiteral("unknown serial option '%1'").arg(key));
        }
        bool ok = false;
        // Without a baud option the default of 115200 stays; when the option is repeated, the last
        // value counts. toInt() would accept +9600, so the sign is refused separately.
        link.baud = value.toInt(&ok);
        if (!ok || link.baud <= 0 || value.startsWith(u'+')) {
            return Fail(QStringLiteral("baud must be a positive number"));
        }
    }
    return {link, {}};
}

LinkUrlResult ParseUsb(const QUrl& url) {
    const bool bare = url.host().isEmpty() && (url.path().isEmpty() || url.path() == u"/") &&
                      url.port() == -1 && !url.hasQuery() && !url.hasFragment();
    if (!bare) {
        return Fail(QStringLiteral("usb URL takes no arguments"));
    }
    LinkUrl link;
    link.scheme = LinkScheme::Usb;
    return {link, {}};
}

LinkUrlResult ParseSim(QStringView text) {
    LinkUrl link;
    link.scheme = LinkScheme::Sim;
    link.simName = text.mid(QStringLiteral("sim://").size()).toString();
    return {link, {}};
}

}  // namespace

LinkUrlResult ParseLinkUrl(QStringView text) {
    const QString trimmed = text.trimmed().toString();
    // Taken before QUrl sees it, so a simulator name need not be valid in a URL.
    if (trimmed.startsWith(QStringLiteral("sim://"), Qt::CaseInsensitive)) {
        return ParseSim(trimmed);
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) {
        return Fail(QStringLiteral("not a URL: %1").arg(url.errorString()));
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("tcp")) {
        return ParseTcp(url);
    }
    if (scheme == QStringLiteral("serial")) {
        return ParseSerial(url);
    }
    if (scheme == QStringLiteral("usb")) {
        return ParseUsb(url);
    }
    return Fail(QStringLiteral("unknown link scheme '%1'").arg(url.scheme()));
}

LinkKind KindOf(const LinkUrl& url) {
    switch (url.scheme) {
        case LinkScheme::Serial:
            return LinkKind::Serial;
        case LinkScheme::Usb:
            return LinkKind::Usb;
        case LinkScheme::Tcp:
        case LinkScheme::Sim:
            return LinkKind::Network;
    }
    return LinkKind::None;
}

QString ToString(const LinkUrl& url) {
    switch (url.scheme) {
        case LinkScheme::Tcp: {
            const bool v6 = url.host.contains(u':');
            const QString host = v6 ? QStringLiteral("[%1]").arg(url.host) : url.host;
            return QStringLiteral("tcp://%1:%2").arg(host).arg(url.port);
        }
        case LinkScheme::Serial: {
            const QString path =
                url.serialPort.startsWith(u'/') ? url.serialPort : u'/' + url.serialPort;
            return QStringLiteral("serial://%1?baud=%2").arg(path).arg(url.baud);
        }
        case LinkScheme::Usb:
            return QStringLiteral("usb://");
        case LinkScheme::Sim:
            return QStringLiteral("sim://") + url.simName;
    }
    return {};
}

}  // namespace korvo::links
