/*
 * Turns korvod's command line into a ServerOptions. ParseServerOptions puts in the default token
 * paths, then reads the arguments as pairs of name and value, handing the two harder values to
 * ParseListen and ParseOutputs. An error text comes back at the first argument that does not fit,
 * and by then options may hold earlier values, so it is of use only after an empty result.
 */
#include "server/ServerOptions.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

#include "model/Layout.h"

namespace korvo::server {

namespace {

constexpr int kMaxPort = 65535;

QString ParseListen(const QString& text, ServerOptions& options) {
    // The last colon splits, since an IPv6 address has colons of its own: [::1]:8750 gives host
    // ::1 and port 8750. A colon at the start means no address and is refused.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0) {
        return QStringLiteral("--listen takes ADDR:PORT, not '%1'").arg(text);
    }
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) {
        host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const int port = text.mid(colon + 1).toInt(&ok);
    if (!ok || port < 0 || port > kMaxPort) {
        return QStringLiteral("--listen: '%1' is not a port 0..65535").arg(text.mid(colon + 1));
    }
    // Takes a literal address only; a host name such as localhost is refused rather than looked
    // up.
    if (!options.address.setAddress(host)) {
        return QStringLiteral("--listen: '%1' is not an IP address").arg(host);
    }
    options.port = static_cast<quint16>(port);
    return {};
}

QString ParseOutputs(const QString& text, PanelOutputs& outputs) {
    // The given list replaces the default instead of adding to it.
    outputs.clear();
    for (const QString& word : text.split(u',')) {
        bool ok = false;
        const int output = word.trimmed().toInt(&ok);
        // An empty word is no number, so 1,,2 and an empty list fail; the 1..16 in the text must
        // follow model::kChannels.
        if (!ok || output < 1 || output > model::kChannels) {
            return QStringLiteral("--panel-outputs takes outputs 1..16 separated by commas, not '%1'")
                .arg(text);
        }
        // Repeats are skipped and the order kept: 2,1,2 gives 2 and 1.
        if (std::ranges::find(outputs, output) == outputs.end()) {
            outputs.push_back(output);
        }
    }
    return {};
}

}  // namespace

QString DefaultTokenPath(const QString& fileName) {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty variable counts as unset.
    if (config.isEmpty()) {
        config = QDir::home().filePath(QStringLiteral(".config"));
    }
    return QDir(config).filePath(QStringLiteral("korvo/") + fileName);
}

// The default port and token file names are repeated by hand here and must follow kDefaultPort and
// ParseServerOptions.
QString ServerUsage() {
    return QStringLiteral(
        "usage: korvod --device URL [--listen ADDR:PORT] [--token-file FILE]\n"
        "              [--panel-token-file FILE] [--panel-outputs 1,2] [--lang en|zh]\n"
        "Serves one processor (tcp://HOST[:PORT], serial:///dev/ttyUSB0?baud=115200, usb://) over\n"
        "HTTP/JSON and a WebSocket, with the room panel at /.\n"
        "  --listen ADDR:PORT       default 127.0.0.1:8750; port 0 picks a free port\n"
        "  --token-file FILE        full access token (default ~/.config/korvo/korvod.token)\n"
        "  --panel-token-file FILE  room panel token (default ~/.config/korvo/korvod-panel.token)\n"
        "  --panel-outputs LIST     outputs the room panel controls (default 1,2)\n"
        "  --lang en|zh             language of error texts (default en)\n"
        "A missing token file is created with a new token, readable by its owner only.\n");
}

QString ParseServerOptions(const QStringList& arguments, ServerOptions& options) {
    bool haveDevice = false;
    options.tokenFile = DefaultTokenPath(QStringLiteral("korvod.token"));
    options.panelTokenFile = DefaultTokenPath(QStringLiteral("korvod-panel.token"));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        // Checked before the value, as it takes none. Returns success even without a device, so
        // the caller must look at options.help before using the link.
        if (name == QStringLiteral("--help") || name == QStringLiteral("-h")) {
            options.help = true;
            return {};
        }
        if (i + 1 >= arguments.size()) {
            return QStringLiteral("unknown option or missing value: '%1'").arg(name);
        }
        // Taken whatever it looks like, so --token-file --help names a file called --help.
        const QString value = arguments[++i];
        QString error;
        if (name == QStringLiteral("--device")) {
            const links::LinkUrlResult parsed = links::ParseLinkUrl(value);
            if (!parsed.url) {
                return QStringLiteral("--device: %1").arg(parsed.error);
            }
            options.link = *parsed.url;
            options.service.device = value;
            haveDevice = true;
        } else if (name == QStringLiteral("--listen")) {
            error = ParseListen(value, options);
        } else if (name == QStringLiteral("--token-file")) {
            options.tokenFile = value;
        } else if (name == QStringLiteral("--panel-token-file")) {
            options.panelTokenFile = value;
        } else if (name == QStringLiteral("--panel-outputs")) {
            error = ParseOutputs(value, options.service.panelOutputs);
        } else if (name == QStringLiteral("--lang") &&
                   (value == QStringLiteral("en") || value == QStringLiteral("zh"))) {
            options.service.language =
                value == QStringLiteral("en") ? text::Language::English : text::Language::Chinese;
        } else {
            // A language other than en or zh also ends here.
            return QStringLiteral("unknown option or value: '%1 %2'").arg(name, value);
        }
        if (!error.isEmpty()) {
            return error;
        }
    }
    return haveDevice ? QString() : QStringLiteral("--device URL is required");
}

}  // namespace korvo::server
