#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korvo::links {

// One serial port of the computer. The connect dialog lists and opens ports by display name.
struct SerialPortRecord {
    QString devicePath;
    QString portName;
    QString displayName;
    QString description;
    bool usb = false;  // a USB serial adapter

    friend bool operator==(const SerialPortRecord&, const SerialPortRecord&) = default;
};

// Fills the gaps of a record: no display name takes the port name; no description takes the
// display name with a trailing " (...)" cut off.
SerialPortRecord CompleteRecord(SerialPortRecord record);

// The serial ports present now, completed.
QList<SerialPortRecord> EnumerateSerialPorts();

// The name that stands for "no port" (the same in both languages; opening it fails).
inline constexpr char kNoPortName[] = "NULL";

// The entries of the dialog's port list: the display names, or the single entry kNoPortName.
QStringList PortListEntries(const QList<SerialPortRecord>& ports);

// The port the dialog selects: the remembered one if listed, else the first USB adapter, else
// the first entry ("NULL" when there is none). The caller remembers the result.
QString ChoosePort(const QList<SerialPortRecord>& ports, const QString& remembered);

}  // namespace korvo::links
