#pragma once

#include <QObject>
#include <QString>

namespace korvo::app {

class MainWindow;

// The Load, Save, Import and Export commands of the main window.
class ProgramCommands : public QObject {
    Q_OBJECT
public:
    ProgramCommands(MainWindow& window, QObject* parent = nullptr);

    void Load();    // program list, then recall
    void Save();    // program list and name, then store
    void Import();  // file dialog, then ImportPresetFrom
    void Export();  // file dialog, then ExportPresetTo

    // Recall / store a program once chosen.
    void Recall(int program);
    void Store(int program);
    // Reads a preset file into the model and downloads it when a link is open; false (with the
    // message shown) when the file could not be read.
    bool ImportPresetFrom(const QString& path);
    bool ExportPresetTo(const QString& chosenPath);

private:
    bool Refused();

    MainWindow& m_window;
};

}  // namespace korvo::app
