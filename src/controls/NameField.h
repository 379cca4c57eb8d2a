#pragma once

#include <QLineEdit>

namespace korvo::controls {

// The short name field of renamable buttons: letters and digits only, at most seven.
class NameField : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 7;

    explicit NameField(QWidget* parent = nullptr, int controlId = 0);

    void SetControlId(int id) { m_id = id; }
    int ControlId() const { return m_id; }

    // Cuts a text to seven characters and drops a last character that is not a letter or digit.
    static QString Sanitized(const QString& text);
    // At most seven letters or digits.
    static bool IsName(const QString& text);

    // Shows `name` and keeps it as the text a failed commit restores.
    void SetName(const QString& name);
    // Checks the whole text, whatever path it came in by (keys, a paste of the selection, a drop,
    // an input method): a name, or the text SetName gave, is kept and returns true; anything
    // else restores the text SetName gave (or the last kept one) and returns false.
    bool CommitName();

signals:
    void Committed(int id);  // kMaskedTextCommitted: Enter or Escape
    void FocusLost(int id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static bool IsNameCharacter(QChar c);

    int m_id = 0;
    QString m_kept;
};

}  // namespace korvo::controls
