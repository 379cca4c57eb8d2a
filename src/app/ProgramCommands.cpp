/*
 * Runs the window's program and preset-file commands without blocking the event loop. Load, Save,
 * Import and Export first give way to a locked context, then open a dialog whose signal later
 * carries the user's choice to Recall, Store, ImportPresetFrom or ExportPresetTo. Those do the
 * work on the session and its model, which they reach through the window. When a request to the
 * device went out, a waiting dialog opens and stays until the answer closes it.
 */
#include "app/ProgramCommands.h"

#include <QFileDialog>
#include <array>
#include <memory>

#include "app/MainWindow.h"
#include "app/UndoRecorder.h"
#include "files/PresetFile.h"
#include "dialogs/FileDialogs.h"
#include "pages/OverviewPage.h"
#include "dialogs/ProgramListDialog.h"
#include "dialogs/WaitingDialog.h"
#include "text/TextIds.h"

namespace korvo::app {

ProgramCommands::ProgramCommands(MainWindow& window, QObject* parent) : QObject(parent), m_window(window) {}

bool ProgramCommands::Refused() { return m_window.Context().RefuseIfLocked(&m_window); }

// The lock is checked before the dialog exists, so a refusal creates nothing. open() returns at
// once: Load has ended by the time a program is chosen, and Recall then runs from the signal.
// WA_DeleteOnClose frees the dialog, so no pointer to it is kept.
void ProgramCommands::Load() {
    if (Refused()) {
        return;
    }
    auto* dialog =
        new dialogs::ProgramListDialog(m_window.Context(), dialogs::ProgramListMode::Load, &m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &dialogs::ProgramListDialog::LoadChosen, this, &ProgramCommands::Recall);
    dialog->open();
}

void ProgramCommands::Save() {
    if (Refused()) {
        return;
    }
    auto* dialog =
        new dialogs::ProgramListDialog(m_window.Context(), dialogs::ProgramListMode::Save, &m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &dialogs::ProgramListDialog::SaveChosen, this, &ProgramCommands::Store);
    dialog->open();
}

void ProgramCommands::Recall(int program) {
    // The waiting dialog depends on the request having gone out; after a false return no image
    // would arrive to close it.
    if (m_window.Session().RequestImage(program)) {
        m_window.OpenWaitingDialog(dialogs::WaitingMode::Waiting,
                                   true);  // closed when the program's image has arrived
    }
}

void ProgramCommands::Store(int program) {
    const bool sent = m_window.Session().StoreProgram(program);
    m_window.UpdateProgramLabel(program);
    if (sent) {
        m_window.OpenWaitingDialog(
            dialogs::WaitingMode::Waiting);  // closed when the device confirms the store
    }
}

void ProgramCommands::Import() {
    if (Refused()) {
        return;
    }
    auto* dialog = dialogs::MakeFileDialog(&m_window, QString(), QStringLiteral("*.qv"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { ImportPresetFrom(path); });
    dialog->open();
}

void ProgramCommands::Export() {
    if (Refused()) {
        return;
    }
    auto* dialog = dialogs::MakeFileDialog(&m_window, QString(), QStringLiteral("*.qv"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { ExportPresetTo(path); });
    dialog->open();
}

// The shadows the device holds, kept over reading a preset: the file's records are edits the
// device takes with the image write (or, while a lost link comes back, work offered to it).
struct HeldShadows {
    explicit HeldShadows(const model::ParamModel& model) {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            inputs[static_cast<std::size_t>(ch)] = model.InputShadow(ch);
            outputs[static_cast<std::size_t>(ch)] = model.OutputShadow(ch);
        }
    }
    // Writes back the same set of records the constructor copied, so the two loops must stay in
    // step.
    void Restore(model::ParamModel& model) const {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            model.InputShadow(ch) = inputs[static_cast<std::size_t>(ch)];
            model.OutputShadow(ch) = outputs[static_cast<std::size_t>(ch)];
        }
    }
    std::array<model::InputRecord, model::kChannels> inputs{};
    std::array<model::OutputRecord, model::kChannels> outputs{};
};

bool ProgramCommands::ImportPresetFrom(const QString& path) {
    auto& context = m_window.Context();
    auto& session = m_window.Session();
    // Taken before ReadPreset, which writes into the same model. The two record arrays live on the
    // heap rather than in this stack frame.
    const auto held = std::make_unique<HeldShadows>(session.Model());
    const auto status = files::ReadPreset(path.toStdString(), session.Model());
    // Runs before the status is looked at, so a read that fails part way also leaves the shadows
    // as they were. With no link and no unsent work, they stay as ReadPreset left them.
    if (session.IsConnected() || session.KeepsUnsentWork()) {
        held->Restore(session.Model());
    }
    // A file that can't be opened ends the import here, with nothing sent and the undo steps kept.
    // Another failure shows its message, still goes through the image write and page refresh, and
    // returns false at the end.
    if (status == files::PresetStatus::OpenFailed) {
        context.ShowMessage(&m_window, QString(), context.Text(text::kTextFileReadError));
        return false;
    }
    if (status != files::PresetStatus::Ok) {
        context.ShowMessage(&m_window, QString(), context.Text(text::kTextMusicFileReadError));
    }
    // Whatever the result, the device receives the image the model now holds.
    const bool sent = m_window.Session().WriteImage();
    m_window.UpdateProgramLabel(0);
    if (sent) {
        m_window.OpenWaitingDialog(
            dialogs::WaitingMode::Waiting);  // closed when the device confirms the image write
    }
    m_window.ShowPage(m_window.CurrentPage(), false);
    m_window.Overview().ResetLinkGroups();
    m_window.Undo().Clear();  // the file replaced what the steps refer to
    return status == files::PresetStatus::Ok;
}

bool ProgramCommands::ExportPresetTo(const QString& chosenPath) {
    const std::string path = files::PresetExportPath(chosenPath.toStdString());
    if (files::WritePreset(path, m_window.Session().Model()) != files::PresetStatus::Ok) {
        auto& context = m_window.Context();
        context.ShowMessage(&m_window, QString(), context.Text(text::kTextMusicFileWriteError));
        return false;
    }
    return true;
}

}  // namespace korvo::app
