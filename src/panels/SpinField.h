#pragma once

#include <QWidget>
#include <string_view>

#include "text/Language.h"

namespace korvo::controls {
class ValueField;
class StepArrows;
}  // namespace korvo::controls

namespace korvo::panels {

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

    // The display type, range, scale and offset of a row of the field catalogue
    // ("input.{}.agc.threshold").
    static Setup ForField(std::string_view row);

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

    controls::ValueField* Edit() const { return m_edit; }
    controls::StepArrows* Spin() const { return m_spin; }

signals:
    void Edited(int raw);

private:
    controls::ValueField* m_edit = nullptr;
    controls::StepArrows* m_spin = nullptr;
};

}  // namespace korvo::panels
