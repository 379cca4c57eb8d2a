/*
 * Passes the marker file's work to the session functions and keeps the written path, so that
 * Remove or the destructor can take the same file away.
 */
#include "server/RunMarker.h"

#include <QCoreApplication>

#include "session/DaemonMarker.h"

namespace korvo::server {

QString RunMarker::Folder() {
    return session::DaemonMarkerFolder();
}

bool RunMarker::Write(const QString& device, const QString& listenUrl) {
    m_path = session::WriteDaemonMarker({QCoreApplication::applicationPid(), device, listenUrl});
    return !m_path.isEmpty();
}

void RunMarker::Remove() {
    session::RemoveDaemonMarker(m_path);
    m_path.clear();
}

RunMarker::~RunMarker() {
    Remove();
}

}  // namespace korvo::server
