#pragma once

#include <QLineEdit>

namespace korvo::controls {

// The short name field of renamable buttons: letters and digits only, at most seven.
class EditEx : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 7;

    explicit EditEx(QWidget* parent = nullptr, int controlId = 0);

    void SetControlId(int id) { m_id = id; }
    int ControlId() const { return m_id; }

    // Cuts a text to seven characters and drops a last character that is not a letter or digit.
    static QString Sanitized(const QString& text);

signals:
    void Committed(int id);  // kMaskedTextCommitted: Enter or Escape
    void FocusLost(int id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static bool IsNameCharacter(QChar c);

    int m_id = 0;
};

}  // namespace korvo::controls
