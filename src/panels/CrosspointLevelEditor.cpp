/*
 * Edits the levels with which the source columns feed one output. Each column keeps its value in a
 * hidden pair of step arrows that has the visible field as its buddy, next to a knob showing the
 * same level. Moving the knob or changing the field brings the other into line and ends in Apply,
 * which writes the model and then emits LevelChanged. In the other direction LoadFromModel fills
 * the columns from the model, at construction and on each reload.
 */
#include "panels/CrosspointLevelEditor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/Fader.h"
#include "controls/SkinLabel.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/Skin.h"
#include "panels/RoutingMatrix.h"
#include "text/DisplayType.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace skin = controls::skin;
namespace mixer = model::mixer;

namespace {
constexpr int kColumnWidth = 50;
constexpr int kKnobHeight = 150;
constexpr int kFieldHeight = 24;
}  // namespace

CrosspointLevelEditor::CrosspointLevelEditor(AppContext& context, int output, QWidget* parent)
    : SkinnedDialog(context, parent), m_output(std::clamp(output, 0, model::kChannels - 1)) {
    // The controls come first: the steps below reach them through the arrays that BuildColumn
    // fills. The loading and labelling need m_output as well, which is already limited to a valid
    // output here.
    SetupControls();
    SetupConnections();
    LoadFromModel();
    FollowLanguage();
    FollowDevice();
}

void CrosspointLevelEditor::ReloadFromModel() {
    LoadFromModel();
    // The output's name is read from the model as well, so a reload renews the captions along with
    // the levels.
    Relabel();
}

void CrosspointLevelEditor::SetupControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 14);
    layout->setSpacing(8);
    m_hint = new controls::OverlayLabel(this);
    m_hint->SetTextColour(skin::Accent());
    m_hint->setFont(skin::UiFont(14, true));
    m_hint->setFixedHeight(22);
    layout->addWidget(m_hint);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (int column = 0; column < kColumns; ++column) {
        // A wider gap sets the auto-mix column apart from the column before it.
        if (column == mixer::kAutoMixColumn) {
            row->addSpacing(10);
        }
        row->addWidget(BuildColumn(column));
    }
    layout->addLayout(row);
}

QWidget* CrosspointLevelEditor::BuildColumn(int column) {
    auto* box = new QWidget(this);
    box->setFixedWidth(kColumnWidth);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = new controls::OverlayLabel(box);
    caption->SetAlignment(Qt::AlignCenter);
    caption->SetTextColour(skin::Text());
    caption->setFont(skin::UiFont(11, true));
    caption->setFixedHeight(18);
    auto* knob = new controls::Fader(box, column);
    knob->SetVertical(true);
    knob->SetRangeMax(mixer::kLevelMax);
    knob->SetMargin(0, 4, 0, 4);
    knob->SetThumbSize(16, 26);
    knob->SetTickCount(10);
    knob->setFixedHeight(kKnobHeight);
    auto* field = new controls::ValueField(box, column);
    field->SetType(text::display::kNumGain);
    field->SetScale(1.0);
    field->SetOffset(mixer::kLevelOffset);
    field->setFixedHeight(kFieldHeight);
    auto* arrows = new controls::StepArrows(box, column);
    // The arrows stay in use although hidden: levels are set and read through them, and the buddy
    // link carries them to the field. Without them OnFieldChanged would have no position to read.
    arrows->SetBuddy(field);
    arrows->SetRange(0, mixer::kLevelMax);
    arrows->hide();  // the field and the knob are the visible controls
    layout->addWidget(caption);
    layout->addWidget(knob, 0, Qt::AlignHCenter);
    layout->addWidget(field);
    m_captions.at(Index(column)) = caption;
    m_knobs.at(Index(column)) = knob;
    m_fields.at(Index(column)) = field;
    m_arrows.at(Index(column)) = arrows;
    return box;
}

void CrosspointLevelEditor::SetupConnections() {
    for (int column = 0; column < kColumns; ++column) {
        // Both knob signals lead to the same handler, so the model follows during the drag and
        // again at its end.
        connect(Knob(column), &controls::Fader::PositionChanging, this,
                [this, column] { OnKnobMoved(column); });
        connect(Knob(column), &controls::Fader::PositionChanged, this,
                [this, column] { OnKnobMoved(column); });
        connect(Field(column), &controls::ValueField::ValueChanged, this,
                [this, column] { OnFieldChanged(column); });
        connect(Arrows(column), &controls::StepArrows::ValueChanged, this,
                [this, column] { OnFieldChanged(column); });
    }
}

void CrosspointLevelEditor::LoadFromModel() {
    for (int column = 0; column < kColumns; ++column) {
        const int level = mixer::Level(mixer::Crosspoint(Context().Model(), m_output, column));
        Arrows(column)->SetPos(level);
        // The inverted position makes a higher level stand higher on the vertical knob.
        Knob(column)->SetInvertPos(level);
    }
}

void CrosspointLevelEditor::OnFieldChanged(int column) {
    // Read from the arrows even when the field was edited, as they hold the column's position. The
    // clamp keeps the level within 0 to kLevelMax before it reaches the model.
    const int level = std::clamp(Arrows(column)->GetPos(), 0, mixer::kLevelMax);
    Knob(column)->SetInvertPos(level);
    Apply(column, level);
}

void CrosspointLevelEditor::OnKnobMoved(int column) {
    const int level = std::clamp(Knob(column)->GetInvertPos(), 0, mixer::kLevelMax);
    // Setting the arrows is enough to update the field, which is their buddy.
    Arrows(column)->SetPos(level);
    Apply(column, level);
}

void CrosspointLevelEditor::Apply(int column, int level) {
    mixer::SetLevel(Context().Model(), m_output, column, level);
    // Emitted after the write, so a receiver that reads the model finds the new level.
    emit LevelChanged(m_output, column);
}

void CrosspointLevelEditor::Relabel() {
    // Outputs count from 0 in the code and from 1 on screen: m_output 0 is titled as output 1. The
    // title is set first because the hint below reads it back.
    setWindowTitle(Context().Text(text::kTextLevelEditorTitle).arg(m_output + 1));
    // The title bar may be hidden (full-screen kiosks), so the output is named inside too.
    const QString output =
        QString::fromStdString(Context().Model().ChannelName(model::Side::Output, m_output));
    // One arg call with three values replaces all markers in a single pass, so a percent sign
    // followed by a digit in an output name is not taken for a marker.
    m_hint->SetText(QStringLiteral("%1  %2  ·  %3")
                        .arg(windowTitle(), output, Context().Text(text::kTextLevelEditorHint)));
    for (int column = 0; column < kColumns; ++column) {
        const QString name = SourceColumnName(Context(), column);
        m_captions.at(Index(column))->SetText(name);
        // The column is only 50 pixels wide, so the tooltip gives room for a name too long for the
        // caption.
        m_captions.at(Index(column))->setToolTip(name);
    }
}

}  // namespace korvo::panels
