#pragma once

#include <QString>

namespace korvo::server {

// The file that tells korvo a device is held by a running korvod: korvod-<pid>.json in the
// user's runtime folder's "korvo" folder, readable by its owner only, holding the pid, the
// device's URL as given and the listening address. Removed when this object goes.
class RunMarker {
public:
    RunMarker() = default;
    ~RunMarker();
    RunMarker(const RunMarker&) = delete;
    RunMarker& operator=(const RunMarker&) = delete;

    // Writes the file; false when it could not be written (korvod runs on without it).
    bool Write(const QString& device, const QString& listenUrl);
    void Remove();
    QString Path() const { return m_path; }
    // The folder of the marker files.
    static QString Folder();

private:
    QString m_path;
};

}  // namespace korvo::server
