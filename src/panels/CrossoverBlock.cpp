/*
 * Builds two rows of crossover controls, high-pass and low-pass, and carries values between them
 * and the page. Show and its two helpers write values into the controls; edits leave as signals
 * that name the crossover they belong to. The type lists are filled by Relabel, which also ends
 * the constructor, while a slope list is filled by ShowSlope because its entries depend on the
 * type.
 */
#include "panels/CrossoverBlock.h"

#include <QGridLayout>

#include "controls/Selector.h"
#include "controls/SkinLabel.h"
#include "dsp/FilterSection.h"
#include "panels/AppContext.h"
#include "panels/SpinField.h"
#include "text/DisplayType.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace {

constexpr int kCrossoverTypes = 3;
constexpr int kListHeight = 24;

// Slope entries by list: Linkwitz-Riley 12/24/36/48 dB, Bessel and Butterworth 12/18/24 dB.
constexpr std::array kLinkwitzRileySlopes = {text::kTextSlope12, text::kTextSlope24,
                                             text::kTextSlope36, text::kTextSlope48};
constexpr std::array kOtherSlopes = {text::kTextSlope12, text::kTextSlope18, text::kTextSlope24};

}  // namespace

CrossoverBlock::CrossoverBlock(const AppContext& context, QWidget* parent)
    : PagePanel(context, text::kTextXover, parent), m_context(context) {
    QGridLayout* grid = Grid();
    // Column 0 is left to the row labels that AddRow places, so the headings start above the
    // frequency fields.
    int column = 1;
    for (int heading : {text::kTextFreq, text::kTextType, text::kTextSlope}) {
        grid->addWidget(MakeLabel(context, heading, LabelRole::Column, this), 0, column++);
    }
    AddRow(context, Crossover::HighPass, text::kTextHighPassRow, 1);
    AddRow(context, Crossover::LowPass, text::kTextLowPassRow, 2);
    grid->setColumnStretch(1, 4);
    grid->setColumnStretch(2, 4);
    grid->setColumnStretch(3, 3);
    Relabel(context);
}

void CrossoverBlock::AddRow(const AppContext& context, Crossover which, int labelId, int gridRow) {
    // This must stay a reference: the pointers set below have to land in m_rows, where Show and
    // Relabel look for them.
    Controls& row = Row(which);
    row.frequency =
        new SpinField({text::display::kFreq, dsp::kMinFrequency, dsp::kMaxFrequency}, this);
    row.type = new controls::Selector(this);
    row.slope = new controls::Selector(this);
    for (auto* list : {row.type, row.slope}) {
        list->setFixedHeight(kListHeight);
        list->setMinimumWidth(64);
    }
    QGridLayout* grid = Grid();
    grid->addWidget(MakeLabel(context, labelId, LabelRole::Row, this), gridRow, 0);
    grid->addWidget(row.frequency, gridRow, 1);
    grid->addWidget(row.type, gridRow, 2);
    grid->addWidget(row.slope, gridRow, 3);
    connect(row.frequency, &SpinField::Edited, this,
            [this, which](int hz) { emit FrequencyEdited(which, hz); });
    connect(row.type, &controls::Selector::SelectionChosen, this,
            [this, which](int, int type) { emit TypeChosen(which, type); });
    connect(row.slope, &controls::Selector::SelectionChosen, this,
            [this, which](int, int slope) { emit SlopeChosen(which, slope); });
}

void CrossoverBlock::Show(Crossover which, int hz, int type, int slope) {
    ShowFrequency(which, hz);
    Row(which).type->SetCurrentIndex(type);
    ShowSlope(which, type, slope);
}

void CrossoverBlock::ShowFrequency(Crossover which, int hz) {
    Row(which).frequency->Show(hz);
}

void CrossoverBlock::ShowSlope(Crossover which, int type, int slope) {
    Controls& row = Row(which);
    const int entries = model::CrossoverSlopeCount(type);
    // slopeListType starts at -1, so the first type with entries fills the list, and showing the
    // same type again only moves the selection.
    if (entries > 0 && row.slopeListType != type) {
        row.slope->ClearItems();
        // The entry count picks the table: four entries take the Linkwitz-Riley ids, and other
        // counts take the three shared by Bessel and Butterworth.
        const auto* ids = entries == static_cast<int>(kLinkwitzRileySlopes.size())
                              ? kLinkwitzRileySlopes.data()
                              : kOtherSlopes.data();
        for (int i = 0; i < entries; ++i) {
            row.slope->AddItem(m_context.Text(ids[i]));
        }
        row.slopeListType = type;
    }
    // The selection comes after the refill, as the index refers to the new entries.
    row.slope->SetCurrentIndex(slope);
}

void CrossoverBlock::Relabel(const AppContext& context) {
    for (Controls& row : m_rows) {
        // Read before ClearItems, which drops the entries the index refers to. A negative index,
        // as on the first fill, becomes 0 below.
        const int shown = row.type->CurrentIndex();
        row.type->ClearItems();
        for (int type = 0; type < kCrossoverTypes; ++type) {
            row.type->AddItem(context.Text(text::kTextCrossoverType + type));
        }
        row.type->SetCurrentIndex(std::max(shown, 0));
        row.frequency->SetLanguage(context.Language());
    }
    RelabelTree(this, context);
}

}  // namespace korvo::panels
