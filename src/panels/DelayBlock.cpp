/*
 * Keeps a fader and three fields on one raw delay value and reports what the operator sets. An
 * edit in any of the four goes through OnEdited, which updates the others and emits Edited, while
 * Show writes a value from outside into all four. No unit is converted here: every control gets
 * the same raw number, and each field's display type decides how it reads.
 */
#include "panels/DelayBlock.h"

#include <QGridLayout>
#include <algorithm>

#include "controls/Fader.h"
#include "controls/SkinLabel.h"
#include "panels/AppContext.h"
#include "panels/SpinField.h"
#include "text/DisplayType.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace {
// Display types 0, 1, 2 show the same raw value in ms, m and ft.
constexpr std::array kViewTypes = {text::display::kMs, text::display::kMetres,
                                   text::display::kFeet};
constexpr std::array kUnitIds = {text::kTextMilliseconds, text::kTextMetres, text::kTextFeet};
constexpr int kFieldWidth = 78;
}  // namespace

DelayBlock::DelayBlock(const AppContext& context, QWidget* parent)
    : PagePanel(context, text::kTextDelay, parent) {
    m_fader = new controls::Fader(this);
    m_fader->SetVertical(true);
    m_fader->SetMargin(0, 4, 0, 4);
    m_fader->SetThumbSize(16, 28);
    m_fader->SetTickCount(10);
    m_fader->SetRangeMax(kDelayMax);
    m_fader->SetPageSize(10);
    m_fader->setMinimumSize(36, 90);
    QGridLayout* grid = Grid();
    // The fader runs the group's full height; the three fields stand at the top beside it.
    const int fieldRows = static_cast<int>(kViewTypes.size());
    // With three fields the fader spans four rows; the empty fourth row has the stretch and takes
    // up the spare height.
    grid->addWidget(m_fader, 0, 0, fieldRows + 1, 1);
    grid->setRowStretch(fieldRows, 1);
    ExpandGrid();
    for (std::size_t v = 0; v < kViewTypes.size(); ++v) {
        auto* field = new SpinField({kViewTypes[v], 0, kDelayMax}, this);
        m_fields.at(v) = field;
        const int row = static_cast<int>(v);
        field->setFixedWidth(kFieldWidth);
        grid->addWidget(field, row, 1);
        grid->addWidget(MakeLabel(context, kUnitIds.at(v), LabelRole::Row, this), row, 2);
        connect(field, &SpinField::Edited, this, [this, field](int raw) { OnEdited(raw, field); });
    }
    grid->setColumnStretch(2, 1);  // the unit labels take what the fader and fields leave
    // A null sender marks the fader as the source, so OnEdited updates all three fields. Both
    // fader signals use it, so the fields follow during a drag too.
    auto faderMoved = [this] { OnEdited(m_fader->GetInvertPos(), nullptr); };
    connect(m_fader, &controls::Fader::PositionChanging, this, faderMoved);
    connect(m_fader, &controls::Fader::PositionChanged, this, faderMoved);
    Relabel(context);
}

void DelayBlock::OnEdited(int raw, const SpinField* from) {
    if (from != nullptr) {
        m_fader->SetInvertPos(raw);
    }
    for (SpinField* field : m_fields) {
        // The field being edited is skipped so that its own entry is not rewritten. If metres
        // changes to raw 500, the fader, milliseconds and feet are set to 500.
        if (field != from) {
            field->Show(raw);
        }
    }
    emit Edited(raw);
}

void DelayBlock::Show(int raw) {
    // Values outside the range stop at its ends: 1500 is shown as 1470 and -5 as 0.
    const int delay = std::clamp(raw, 0, kDelayMax);
    m_fader->SetInvertPos(delay);
    for (SpinField* field : m_fields) {
        field->Show(delay);
    }
}

void DelayBlock::Relabel(const AppContext& context) {
    for (SpinField* field : m_fields) {
        field->SetLanguage(context.Language());
    }
    RelabelTree(this, context);
}

}  // namespace korvo::panels
