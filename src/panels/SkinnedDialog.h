#pragma once

#include <QDialog>

#include "panels/AppContext.h"

namespace korvo::controls {
class SkinButton;
}

namespace korvo::panels {

// Base of the window's dialogs: the dark console palette and font, Enter and Escape moving the
// focus to the dialog instead of closing it, and relabelling when the language changes.
class SkinnedDialog : public QDialog {
    Q_OBJECT
public:
    SkinnedDialog(AppContext& context, QWidget* parent);

protected:
    AppContext& Context() { return m_context; }
    const AppContext& Context() const { return m_context; }

    // Writes every text for the context's language; called again on each language change.
    virtual void Relabel() = 0;
    // Connects LanguageChanged to Relabel; derived constructors call it once their controls exist.
    void FollowLanguage();
    // Shows the model again: the device's image, system block or a change it reported arrived
    // while the dialog is open. Choices the operator has made and not yet written stay.
    virtual void ReloadFromModel() {}
    // Connects the session's image, system-block and device-change notices to ReloadFromModel;
    // derived constructors that show the model call it once their controls exist.
    void FollowDevice();

    // A painted push button of the dialog's rows.
    controls::SkinButton* MakeButton(const QString& objectName);
    // Widens a button so the longer of its two language captions fits.
    static void FitCaption(controls::SkinButton* button, const QString& chinese,
                           const QString& english);

    void keyPressEvent(QKeyEvent* event) override;
    // Opens centred over the window (or dialog) it belongs to, kept on the screen under that
    // window's centre where it fits there.
    void showEvent(QShowEvent* event) override;
    // Text N of the table in both languages (for sizing).
    static QString Chinese(int id);
    static QString English(int id);

private:
    AppContext& m_context;
};

}  // namespace korvo::panels
