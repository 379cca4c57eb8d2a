/*
 * Lays out rows of dynamics controls from a list of row specifications and links them to four-byte
 * groups in the channel record. Show spreads a group's bytes over one row's controls, and an edit
 * is emitted as the record offset of its byte plus the raw value, so the receiver needs no
 * knowledge of rows. The constructor adds the rows and then calls Relabel, which fills the release
 * lists.
 */
#include "panels/DynamicsBlock.h"

#include <QGridLayout>
#include <algorithm>

#include "controls/Selector.h"
#include "controls/SkinLabel.h"
#include "panels/AppContext.h"
#include "panels/SpinField.h"
#include "text/DisplayType.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace {

constexpr int kReleaseEntries = 6;  // 2X ... 32X
constexpr int kListHeight = 24;

}  // namespace

DynamicsBlock::DynamicsBlock(const AppContext& context, int titleId,
                             const std::vector<RowSpec>& rows, QWidget* parent)
    : PagePanel(context, titleId, parent) {
    // One row with a visible ratio is enough to keep the ratio heading and its column width for
    // the whole group.
    const bool anyRatio = std::ranges::any_of(rows, [](const RowSpec& r) { return r.ratioShown; });
    QGridLayout* grid = Grid();
    int column = 1;
    for (int heading :
         {text::kTextThreshold, text::kTextAttack, text::kTextRelease, text::kTextRatio}) {
        auto* label = MakeLabel(context, heading, LabelRole::Column, this);
        const bool shown = heading != text::kTextRatio || anyRatio;
        label->setVisible(shown);
        grid->addWidget(label, 0, column);
        // A column without fields takes no width: the shown ones spread over the group.
        grid->setColumnStretch(column++, shown ? 1 : 0);
    }
    for (const RowSpec& spec : rows) {
        // The row is not in m_rows yet when its grid row is worked out: the first gets 0 + 1 = 1,
        // below the headings in row 0.
        AddRow(context, spec, static_cast<int>(m_rows.size()) + 1);
    }
    Relabel(context);
}

void DynamicsBlock::AddRow(const AppContext& context, const RowSpec& spec, int gridRow) {
    Controls row;
    // Gate, compressor and limiter share the catalogue's rows but for the threshold's offset.
    SpinField::Setup threshold = SpinField::ForField("input.{}.gate.threshold");
    threshold.offset = spec.thresholdOffset;
    row.threshold = new SpinField(threshold, this);
    row.attack = new SpinField(SpinField::ForField("input.{}.gate.attack"), this);
    row.release = new controls::Selector(this);
    row.release->setFixedHeight(kListHeight);
    row.release->setMinimumWidth(56);
    row.ratio = new SpinField(SpinField::ForField("input.{}.gate.ratio"), this);
    // The ratio field is created even when hidden, so Show and Relabel can treat all rows alike.
    row.ratio->setVisible(spec.ratioShown);
    QGridLayout* grid = Grid();
    if (spec.labelId != 0) {
        grid->addWidget(MakeLabel(context, spec.labelId, LabelRole::Row, this), gridRow, 0);
    }
    grid->addWidget(row.threshold, gridRow, 1);
    grid->addWidget(row.attack, gridRow, 2);
    grid->addWidget(row.release, gridRow, 3);
    grid->addWidget(row.ratio, gridRow, 4);
    // Copied by value, since the specification belongs to the caller and the connections outlive
    // it. With a base of 40, a release edit is reported at 40 + 2 = 42.
    const int base = spec.recordOffset;
    connect(row.threshold, &SpinField::Edited, this,
            [this, base](int raw) { emit Edited(base + kThreshold, raw); });
    connect(row.attack, &SpinField::Edited, this,
            [this, base](int raw) { emit Edited(base + kAttack, raw); });
    connect(row.release, &controls::Selector::SelectionChosen, this,
            [this, base](int, int raw) { emit Edited(base + kRelease, raw); });
    connect(row.ratio, &SpinField::Edited, this,
            [this, base](int raw) { emit Edited(base + kRatio, raw); });
    m_rows.push_back(row);
}

void DynamicsBlock::Show(int row, std::span<const std::uint8_t> bytes) {
    // A span shorter than four bytes leaves the row as it is; this check must precede the indexing
    // below, which has no bounds check of its own.
    if (bytes.size() < kFieldCount) {
        return;
    }
    const Controls& c = At(row);
    c.threshold->Show(bytes[kThreshold]);
    c.attack->Show(bytes[kAttack]);
    c.release->SetCurrentIndex(bytes[kRelease]);
    c.ratio->Show(bytes[kRatio]);
}

void DynamicsBlock::Relabel(const AppContext& context) {
    for (const Controls& row : m_rows) {
        // The selection is read before the list is cleared and put back after the refill. A
        // negative index, as before the first fill, becomes the first entry.
        const int shown = std::max(row.release->CurrentIndex(), 0);
        row.release->ClearItems();
        for (int i = 0; i < kReleaseEntries; ++i) {
            row.release->AddItem(context.Text(text::kTextRelease2X + i));
        }
        row.release->SetCurrentIndex(shown);
        for (SpinField* field : {row.threshold, row.attack, row.ratio}) {
            field->SetLanguage(context.Language());
        }
    }
    RelabelTree(this, context);
}

}  // namespace korvo::panels
