#pragma once

#include "panels/SkinnedDialog.h"

class QLabel;
class QLineEdit;

namespace korvo::dialogs {

// The rights notice behind an access code. The code is a setting, never built in: the
// environment variable KORVO_NOTICE_CODE, else the key "notice/accessCode" of the user's
// settings (organisation "Korvo", application "korvo"). The entry is compared in lower case
// when it loses the focus or Enter is pressed; a match shows the notice, anything else "Error"
// in red, an empty entry nothing. Editing the entry clears the answer.
class NoticeDialog : public panels::SkinnedDialog {
    Q_OBJECT
public:
    static constexpr const char* kCodeVariable = "KORVO_NOTICE_CODE";
    static constexpr const char* kCodeKey = "notice/accessCode";

    NoticeDialog(panels::AppContext& context, QWidget* parent = nullptr);

    // The configured access code in lower case; empty when none is configured.
    static QString ConfiguredCode();

    // Compares the entry with the code and shows the answer.
    void Check();
    // The label's text (empty when nothing is shown) and whether it shows the red "Error".
    QString Answer() const;
    bool ShowsError() const { return m_shown == Result::Error; }

protected:
    void Relabel() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Result { None, Notice, Error, NoCode };

    void SetupControls();
    void SetupConnections();
    void Show(Result result);

    QLineEdit* m_entry = nullptr;
    QLabel* m_answer = nullptr;
    Result m_shown = Result::None;
};

}  // namespace korvo::dialogs
