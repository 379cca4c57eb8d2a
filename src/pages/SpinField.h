#pragma once

#include <QWidget>

#include "text/Language.h"

namespace korvo::controls {
class NumEdit;
class NumSpin;
}  // namespace korvo::controls

namespace korvo::pages {

// A numeric field with its arrows, as the channel pages use them: one raw device value shown by
// a display type. Show() sets it from the model without reporting; the operator's edits report
// Edited(raw).
class SpinField : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        int type = 0;
        int min = 0;
        int max = 0;
        double scale = 1.0;
        double offset = 0.0;
    };

    static constexpr int kHeight = 24;
    static constexpr int kSpinWidth = 15;

    explicit SpinField(const Setup& spec, QWidget* parent = nullptr);

    // Shows a raw value, limited to the range first (a device byte may be anything).
    void Show(int raw);
    int Value() const;
    // Commits text typed and not yet committed, as leaving the field does (reporting Edited).
    void CommitTyping();
    // A new range; the value shown is kept, limited to the new range, without reporting.
    void SetRange(int min, int max);
    QString Text() const;
    void SetLanguage(text::Language language);

    controls::NumEdit* Edit() const { return m_edit; }
    controls::NumSpin* Spin() const { return m_spin; }

signals:
    void Edited(int raw);

private:
    controls::NumEdit* m_edit = nullptr;
    controls::NumSpin* m_spin = nullptr;
};

}  // namespace korvo::pages
