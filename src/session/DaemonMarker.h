#pragma once

#include <QString>
#include <optional>

#include "links/LinkUrl.h"

namespace korvo::session {

// While korvod holds a device it keeps a small file in the user's runtime folder
// (korvo/korvod-PID.json: pid, the device's link URL, the address it listens on), so that korvo
// can say why its own connect to that device failed. The file is the user's alone (0600).
struct DaemonMarker {
    qint64 pid = 0;
    QString device;  // the link URL as korvod opened it
    QString listen;  // http://ADDR:PORT
};

// The folder the markers live in.
QString DaemonMarkerFolder();
// Writes this process's marker; returns its path, or an empty text when it could not be written.
QString WriteDaemonMarker(const DaemonMarker& marker);
// Removes a marker written by WriteDaemonMarker.
void RemoveDaemonMarker(const QString& path);
// The korvod that holds `url`: a marker naming the same link whose process still runs. A marker
// that does not parse, names another link or a process that ended is passed over.
std::optional<DaemonMarker> FindDaemonHolding(const links::LinkUrl& url);

}  // namespace korvo::session
