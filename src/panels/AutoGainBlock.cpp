/*
 * Builds the automatic gain controls and translates between them and the bytes of an input record.
 * An edit leaves as Edited with the record offset and the raw value; nothing is stored here, so
 * the receiver has to write it. In the other direction Show fills the controls from a whole
 * record, and ShowField updates a single field found by its offset.
 */
#include "panels/AutoGainBlock.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "controls/Fader.h"
#include "controls/SkinLabel.h"
#include "model/ByteOrder.h"
#include "panels/AppContext.h"
#include "panels/SpinField.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace in = model::in;

namespace {

constexpr int kSwitchWidth = 46;
constexpr int kSwitchHeight = 22;
constexpr int kSwitchRow = 0;
constexpr int kFieldWidth = 84;

}  // namespace

AutoGainBlock::AutoGainBlock(const AppContext& context, QWidget* parent)
    : PagePanel(context, text::kTextAutoGainHeading, parent) {
    m_switch = new controls::Fader(this);
    m_switch->SetLook(controls::Fader::Look::Switch);
    // With a maximum of 1 the fader has two positions, 0 and 1, and the position itself serves as
    // the raw value reported for the switch.
    m_switch->SetRangeMax(1);
    m_switch->setFixedSize(kSwitchWidth, kSwitchHeight);
    auto* switchRow = new QHBoxLayout;
    switchRow->addStretch(1);
    switchRow->addWidget(MakeLabel(context, text::kTextSwitchOff, LabelRole::Column, this));
    switchRow->addWidget(m_switch);
    switchRow->addWidget(MakeLabel(context, text::kTextSwitchOn, LabelRole::Column, this));
    switchRow->addStretch(1);
    Grid()->addLayout(switchRow, kSwitchRow, 0, 1, 2);
    connect(m_switch, &controls::Fader::PositionChanged, this,
            [this](int, int position) { emit Edited(in::kAgcOn, position); });

    m_threshold = new SpinField(SpinField::ForField("input.{}.agc.threshold"), this);
    m_target = new SpinField(SpinField::ForField("input.{}.agc.target"), this);
    m_ratio = new SpinField(SpinField::ForField("input.{}.agc.ratio"), this);
    m_attack = new SpinField(SpinField::ForField("input.{}.agc.attack"), this);
    m_release = new SpinField(SpinField::ForField("input.{}.agc.release"), this);
    AddField(context, text::kTextThreshold, in::kAgcThreshold, m_threshold);
    AddField(context, text::kTextTarget, in::kAgcTarget, m_target);
    AddField(context, text::kTextRatio, in::kAgcRatio, m_ratio);
    AddField(context, text::kTextAttack, in::kAgcAttack, m_attack);
    AddField(context, text::kTextRelease, in::kAgcRelease, m_release);
    // Relabel goes through the five field pointers without a null check, so it comes after they
    // are created.
    Relabel(context);
}

void AutoGainBlock::AddField(const AppContext& context, int headingId, int recordOffset,
                             SpinField* field) {
    // One field a row: the heading on the left, the field on the right.
    const int row = kSwitchRow + 1 + m_fieldRows++;
    auto* heading = MakeLabel(context, headingId, LabelRole::Column, this);
    heading->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading->setFixedHeight(SpinField::kHeight);
    Grid()->addWidget(heading, row, 0);
    field->setFixedWidth(kFieldWidth);
    Grid()->addWidget(field, row, 1, Qt::AlignRight);
    // The offset is captured by value for each field, which lets one signal serve them all.
    connect(field, &SpinField::Edited, this,
            [this, recordOffset](int raw) { emit Edited(recordOffset, raw); });
}

SpinField* AutoGainBlock::Field(int recordOffset) const {
    switch (recordOffset) {
        case in::kAgcThreshold:
            return m_threshold;
        case in::kAgcTarget:
            return m_target;
        case in::kAgcRatio:
            return m_ratio;
        case in::kAgcAttack:
            return m_attack;
        case in::kAgcRelease:
            return m_release;
        // The switch's offset, kAgcOn, ends here too, since it has no SpinField. Callers must
        // expect null.
        default:
            return nullptr;
    }
}

void AutoGainBlock::Show(std::span<const std::uint8_t> record) {
    // A nonzero byte counts as on, so a stored 2 still moves the switch to position 1.
    m_switch->SetPos(record[in::kAgcOn] != 0 ? 1 : 0);
    m_threshold->Show(record[in::kAgcThreshold]);
    m_target->Show(record[in::kAgcTarget]);
    m_ratio->Show(record[in::kAgcRatio]);
    // Attack and release take two bytes each and go through ReadU16; the three values above are
    // single bytes. The span is not checked, so the record must reach past the release value.
    m_attack->Show(model::ReadU16(record, in::kAgcAttack));
    m_release->Show(model::ReadU16(record, in::kAgcRelease));
}

void AutoGainBlock::ShowField(int recordOffset, int raw) {
    // An offset without a field is ignored, so ShowField does not move the switch; only Show does.
    if (SpinField* field = Field(recordOffset)) {
        field->Show(raw);
    }
}

void AutoGainBlock::Relabel(const AppContext& context) {
    for (SpinField* field : {m_threshold, m_target, m_ratio, m_attack, m_release}) {
        field->SetLanguage(context.Language());
    }
    RelabelTree(this, context);
}

}  // namespace korvo::panels
