// discover: the devices that answer the search datagram.
#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>

#include "cli/CliTexts.h"
#include "cli/Commands.h"
#include "links/DeviceDiscovery.h"
#include "text/TextIds.h"

namespace korvo::cli {

namespace {

// Width of an IPv4 address. NetmaskOf subtracts the prefix from it, so the prefix has to lie
// between 0 and 32.
constexpr int kIpv4Bits = 32;

QHostAddress NetmaskOf(int prefix) {
    // A shift by 32 is undefined for a 32-bit value, so prefix 0 gets its mask directly. Prefix 24
    // shifts by 8 and gives 0xFFFFFF00, which is 255.255.255.0.
    const quint32 mask = prefix == 0 ? 0U : ~0U << (kIpv4Bits - prefix);
    return QHostAddress(mask);
}

// The interface named by --interface ADDR/PREFIX. It must lie inside one of the computer's own
// IPv4 interfaces and be no wider than it, so the search never reaches beyond a listed network.
Outcome ChosenInterface(const QString& text, links::InterfaceAddress& chosen) {
    const auto [address, prefix] = QHostAddress::parseSubnet(text);
    // parseSubnet also accepts text without a slash and derives a prefix from it, so the slash is
    // tested separately. A failed parse gives a null address, which fails the protocol test here,
    // and its prefix of -1 never reaches NetmaskOf.
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !text.contains(u'/')) {
        return Outcome::Usage(
            QStringLiteral("--interface takes an IPv4 ADDR/PREFIX, not '%1'").arg(text));
    }
    const QHostAddress netmask = NetmaskOf(prefix);
    for (const links::InterfaceAddress& own : links::SystemInterfaceAddresses()) {
        int ownPrefix = 0;
        for (quint32 m = own.netmask.toIPv4Address(); (m & 0x80000000U) != 0; m <<= 1) {
            ++ownPrefix;
        }
        if (address.isInSubnet(own.address, ownPrefix) && prefix >= ownPrefix) {
            chosen = {address, netmask};
            return Outcome::Success();
        }
    }
    return Outcome::Usage(
        QStringLiteral("%1 is not within a network interface of this computer").arg(text));
}

QString PrefixText(const links::InterfaceAddress& entry) {
    int prefix = 0;
    for (quint32 m = entry.netmask.toIPv4Address(); (m & 0x80000000U) != 0; m <<= 1) {
        ++prefix;
    }
    return QStringLiteral("%1/%2").arg(entry.address.toString()).arg(prefix);
}

// The interfaces the search asks, as "ADDR/PREFIX -> BROADCAST"; the search never asks
// 127.0.0.1 or 0.0.0.0.
QStringList AskedInterfaces(const QList<links::InterfaceAddress>& interfaces) {
    QStringList asked;
    for (const links::InterfaceAddress& entry : interfaces) {
        // Asking for one entry at a time keeps each target paired with its interface. An entry
        // without a target is left out of the list.
        const QList<QHostAddress> target = links::BroadcastTargets({entry});
        if (!target.isEmpty()) {
            asked << QStringLiteral("%1 -> %2").arg(PrefixText(entry), target.first().toString());
        }
    }
    return asked;
}

}  // namespace

Outcome RunDiscover(const CommandContext& context, CommandArgs& args) {
    std::optional<QString> interfaceText;
    std::optional<int> port;
    if (Outcome usage = args.TakeValue(QStringLiteral("--interface"), interfaceText); !usage.Ok()) {
        return usage;
    }
    // For tests: a simulator listening on another port than the device's.
    if (Outcome usage = args.TakeInt(QStringLiteral("--discovery-port"), 1, 65535, port);
        !usage.Ok()) {
        return usage;
    }
    QStringList words;
    // Positional is read after both options, and a word it returns here is refused, since the
    // command takes options only.
    if (Outcome usage = args.Positional(words); !usage.Ok() || !words.isEmpty()) {
        return usage.Ok()
                   ? Outcome::Usage(
                         QStringLiteral("discover takes no argument '%1'").arg(words.first()))
                   : usage;
    }
    links::DeviceDiscovery discovery;
    QList<links::InterfaceAddress> interfaces = links::SystemInterfaceAddresses();
    if (interfaceText) {
        links::InterfaceAddress chosen;
        if (Outcome usage = ChosenInterface(*interfaceText, chosen); !usage.Ok()) {
            return usage;
        }
        // Checked before the search starts, because a search without a target could only end as
        // "no device answered" and hide the real cause.
        if (links::BroadcastTargets({chosen}).isEmpty()) {
            return Outcome::Usage(
                QStringLiteral("the search never asks %1; give another address of that network "
                               "(for the loopback, for example 127.0.0.2/32)")
                    .arg(chosen.address.toString()));
        }
        interfaces = {chosen};
    }
    discovery.SetInterfaces(interfaces);
    if (port) {
        // The bounds 1 to 65535 given to TakeInt keep the value within quint16.
        discovery.SetPort(static_cast<quint16>(*port));
    }
    // Without an explicit time-out the search keeps its own silence limit instead of taking
    // timeoutMs.
    if (context.options.timeoutGiven) {
        discovery.SetSilenceMs(context.options.timeoutMs);
    }
    QEventLoop loop;
    QStringList found;
    // Connected before Start so that the result cannot be missed. The wait relies on Finished
    // arriving while exec runs, since a quit before exec has no effect.
    QObject::connect(&discovery, &links::DeviceDiscovery::Finished, &loop,
                     [&](const QStringList& devices) {
                         found = devices;
                         loop.quit();
                     });
    discovery.Start();
    loop.exec();
    // A device reached through two interfaces may be listed twice; the first entry stays, so the
    // order of answers is kept.
    found.removeDuplicates();
    for (const QString& address : found) {
        context.out << address << u'\n';
    }
    // An empty result is a failure, so a script can tell it from the exit status. The message
    // names what was asked, or "-" when no interface had a target.
    if (found.isEmpty()) {
        const QStringList asked = AskedInterfaces(interfaces);
        return Outcome::Failure(
            TableText(text::kTextNoDeviceAnswered, context.options.language)
                .arg(asked.isEmpty() ? QStringLiteral("-") : asked.join(u", ")));
    }
    return Outcome::Success();
}

}  // namespace korvo::cli
