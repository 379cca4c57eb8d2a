/*
 * Turns Qt's list of serial ports into records and picks the one to preselect. Enumeration fills a
 * record from the system and completes it; the list entries are then the display names, with a
 * placeholder when there are none. ChoosePort() relies on that placeholder, since it takes the
 * first entry without checking for an empty list.
 */
#include "links/SerialPortList.h"

#include <QSerialPortInfo>

namespace korvo::links {

namespace {

QString CutTrailingParenthesis(const QString& text) {
    // The last opening counts: "Bridge (B) (COM3)" becomes "Bridge (B)". Without a closing
    // parenthesis at the very end the text stays whole.
    const auto open = text.lastIndexOf(QStringLiteral(" ("));
    if (open >= 0 && text.endsWith(u')')) {
        return text.left(open);
    }
    return text;
}

bool LooksLikeUsb(const QSerialPortInfo& info) {
    // The name test catches adapters that report no vendor id, such as ttyUSB0 or ttyACM0; it is
    // case-sensitive.
    return info.hasVendorIdentifier() || info.portName().contains(QStringLiteral("USB")) ||
           info.portName().contains(QStringLiteral("ACM"));
}

}  // namespace

SerialPortRecord CompleteRecord(SerialPortRecord record) {
    // The display name goes first, because the description may be cut from it.
    if (record.displayName.isEmpty()) {
        record.displayName = record.portName;
    }
    if (record.description.isEmpty()) {
        record.description = CutTrailingParenthesis(record.displayName);
    }
    return record;
}

QList<SerialPortRecord> EnumerateSerialPorts() {
    QList<SerialPortRecord> ports;
    const auto available = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : available) {
        SerialPortRecord record;
        record.devicePath = info.systemLocation();
        record.portName = info.portName();
        record.displayName = info.portName();
        record.description = info.description();
        record.usb = LooksLikeUsb(info);
        ports.append(CompleteRecord(record));
    }
    return ports;
}

QStringList PortListEntries(const QList<SerialPortRecord>& ports) {
    QStringList entries;
    for (const SerialPortRecord& port : ports) {
        entries.append(port.displayName);
    }
    if (entries.isEmpty()) {
        entries.append(QString::fromLatin1(kNoPortName));
    }
    return entries;
}

QString ChoosePort(const QList<SerialPortRecord>& ports, const QString& remembered) {
    const QStringList entries = PortListEntries(ports);
    if (entries.contains(remembered)) {
        return remembered;
    }
    for (const SerialPortRecord& port : ports) {
        if (port.usb) {
            return port.displayName;
        }
    }
    return entries.first();
}

}  // namespace korvo::links
