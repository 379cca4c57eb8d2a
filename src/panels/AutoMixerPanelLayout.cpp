// Building, relabelling and painting of the automatic mixer page; its behaviour is in
// AutoMixerPanel.cpp.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <string_view>

#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/SkinLabel.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "model/FieldCatalogue.h"
#include "panels/AutoMixerPanel.h"
#include "text/DisplayType.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace skin = controls::skin;
namespace am = model::automixer;

namespace {
constexpr int kRowHeight = 22;
constexpr int kGlobalsWidth = 280;
constexpr int kGlobalFieldWidth = 64;
const QColor kAutoLit{0x3c, 0xc8, 0x5a};

// A field shows its value as the catalogue's row says (display type, scale, offset).
void ShowAsRow(controls::ValueField* field, std::string_view row) {
    // Without a matching row the field keeps its own defaults for type, scale and offset, and
    // building goes on.
    if (const model::FieldDef* def = model::FindRow(row)) {
        field->SetType(def->spec.type);
        field->SetScale(def->spec.scale);
        field->SetOffset(def->spec.offset);
    }
}
}  // namespace

void AutoMixerPanel::SetupControls() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(12);
    // The strips take the spare width through their stretch of 1; the globals panel stays at its
    // fixed 280.
    layout->addWidget(BuildStrips(), 1);
    layout->addWidget(BuildGlobals());
}

QWidget* AutoMixerPanel::BuildStrips() {
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    for (int input = 0; input < model::kChannels; ++input) {
        BuildStrip(grid, input);
        // Equal stretch keeps the strips the same width whatever their captions need.
        grid->setColumnStretch(input, 1);
    }
    // Row 1 holds the faders, so extra height lengthens them while the other rows keep their size.
    // The number depends on the widget order at the end of BuildStrip.
    grid->setRowStretch(1, 1);
    return area;
}

void AutoMixerPanel::BuildStrip(QGridLayout* grid, int input) {
    // BuildStrips creates the grid on its area widget, so this returns that widget, and the
    // strip's controls become its children.
    QWidget* area = grid->parentWidget();
    Strip& s = m_strips.at(Index(input));
    s.label = new controls::OverlayLabel(area);
    s.label->SetAlignment(Qt::AlignCenter);
    s.label->SetTextColour(skin::Text());
    s.label->setFont(skin::UiFont(12, true));
    s.label->setFixedHeight(18);
    s.fader = new controls::Fader(area, input);
    s.fader->SetVertical(true);
    // The fader, the arrows and the clamps in the handlers share kGainMax, so a raw gain means the
    // same in each of them.
    s.fader->SetRangeMax(am::kGainMax);
    s.fader->SetMargin(0, 3, 0, 3);
    s.fader->SetThumbSize(14, 26);
    s.fader->SetTickCount(7);
    s.fader->setMinimumSize(30, 60);
    s.field = new controls::ValueField(area, input);
    ShowAsRow(s.field, "automix.input.{}.gain");
    s.field->setFixedHeight(kRowHeight);
    s.field->setMinimumWidth(30);
    s.arrows = new controls::StepArrows(area, input);
    // Ties the arrows to the field. OnGainField reads the typed value through the arrows, so the
    // strip needs them although they do not appear on screen.
    s.arrows->SetBuddy(s.field);
    s.arrows->SetRange(0, am::kGainMax);
    // Hidden and also left out of the grid below, as a narrow strip shows just the field. They
    // still hold the gain position.
    s.arrows->hide();
    s.priority = new controls::Selector(area, input);
    s.priority->setFont(skin::UiFont(12));
    s.priority->setFixedHeight(kRowHeight);
    s.priority->setMinimumWidth(30);
    // Runs up to and including kPriorityMax, which gives kPriorityMax + 1 entries. An entry's
    // index equals its level, and OnPriority stores that index directly, so the order must stay
    // ascending from 0.
    for (int level = 0; level <= am::kPriorityMax; ++level) {
        s.priority->AddItem(QString::number(level));
    }
    s.automatic = new controls::SkinButton(area, input);
    s.automatic->SetLitColour(kAutoLit);
    s.mute = new controls::SkinButton(area, input);
    s.mute->SetLitColour(skin::Danger());
    for (controls::SkinButton* button : {s.automatic, s.mute}) {
        button->setFont(skin::UiFont(11, true));
        button->setFixedHeight(kRowHeight);
        button->setMinimumWidth(30);
    }
    int row = 0;
    // The list order is the row order: label 0, fader 1, field 2, priority 3, auto 4, mute 5. The
    // element type is spelled out because the pointers have different classes and would not deduce
    // to one.
    for (QWidget* widget : std::initializer_list<QWidget*>{s.label, s.fader, s.field, s.priority,
                                                           s.automatic, s.mute}) {
        grid->addWidget(widget, row++, input,
                        widget == s.fader ? Qt::AlignHCenter : Qt::Alignment{});
    }
}

QWidget* AutoMixerPanel::BuildGlobals() {
    auto* panel = new QWidget(this);
    panel->setFixedWidth(kGlobalsWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 0, 4, 0);
    column->setSpacing(3);
    m_heading = new controls::OverlayLabel(panel);
    m_heading->SetTextColour(skin::Accent());
    m_heading->setFont(skin::UiFont(16, true));
    m_heading->setFixedHeight(24);
    column->addWidget(m_heading);
    for (int g = 0; g < kGlobals; ++g) {
        BuildGlobalRow(column, static_cast<Global>(g));
    }
    // Takes up the spare height between the sliders and the output and switch controls, which
    // therefore sit at the bottom edge.
    column->addStretch(1);
    auto* bottom = new QGridLayout;
    bottom->setHorizontalSpacing(8);
    bottom->setVerticalSpacing(2);
    m_outputLabel = new controls::OverlayLabel(panel);
    m_switchLabel = new controls::OverlayLabel(panel);
    for (auto* label : {m_outputLabel, m_switchLabel}) {
        label->SetTextColour(skin::TextDim());
        label->setFont(skin::UiFont(12));
        label->setFixedHeight(16);
    }
    m_outputMute = new controls::SkinButton(panel);
    m_outputMute->SetLitColour(skin::Danger());
    m_outputMute->setFont(skin::UiFont(12, true));
    m_outputMute->setFixedSize(96, 26);
    m_switch = new controls::Fader(panel);
    m_switch->SetLook(controls::Fader::Look::Switch);
    // Two positions, 0 and 1, matching what RefreshGlobals sets and OnSwitchMoved stores.
    m_switch->SetRangeMax(1);
    m_switch->setFixedSize(64, 26);
    bottom->addWidget(m_outputLabel, 0, 0);
    bottom->addWidget(m_switchLabel, 0, 1);
    bottom->addWidget(m_outputMute, 1, 0);
    bottom->addWidget(m_switch, 1, 1, Qt::AlignLeft);
    column->addLayout(bottom);
    return panel;
}

void AutoMixerPanel::BuildGlobalRow(QVBoxLayout* column, Global g) {
    // A reference, not a copy: the widgets created below have to land in m_globals, where the
    // handlers and the refresh look for them.
    GlobalRow& row = m_globals.at(Index(g));
    // The column was created on the globals panel, so its parent widget is that panel.
    QWidget* panel = column->parentWidget();
    row.label = new controls::OverlayLabel(panel);
    row.label->SetTextColour(skin::Text());
    row.label->setFont(skin::UiFont(12));
    row.field = new controls::ValueField(panel);
    switch (g) {
        case MasterGain:
            ShowAsRow(row.field, "automix.master");
            break;
        case Slope:
            ShowAsRow(row.field, "automix.slope");
            break;
        // Response is the one value left here. A further entry in Global would also get its
        // display format until it has its own case.
        default:
            ShowAsRow(row.field, "automix.response");
            break;
    }
    row.field->setFixedSize(kGlobalFieldWidth, kRowHeight);
    row.arrows = new controls::StepArrows(panel);
    row.arrows->SetBuddy(row.field);
    // row.max comes from the constructor's table. If it were still 0, the arrows and the slider
    // would have no room to move.
    row.arrows->SetRange(0, row.max);
    row.arrows->setFixedSize(15, kRowHeight);
    row.slider = new controls::Fader(panel);
    row.slider->SetRangeMax(row.max);
    row.slider->SetThumbSize(14, 18);
    row.slider->SetTickCount(0);
    row.slider->setFixedHeight(20);
    auto* line = new QHBoxLayout;
    line->setSpacing(1);
    line->addWidget(row.label, 1);
    line->addWidget(row.field);
    line->addWidget(row.arrows);
    column->addLayout(line);
    column->addWidget(row.slider);
}

void AutoMixerPanel::RefreshLanguage() {
    const bool english = Context().English();
    // Only captions that depend on nothing but the language are set here; strip numbers and global
    // row labels follow in RefreshAll.
    m_heading->SetText(Context().Text(text::kTextAutoMixHeading));
    m_outputLabel->SetText(Context().Text(text::kTextAutoMixOutput));
    m_switchLabel->SetText(Context().Text(text::kTextAutoMixSwitch));
    // The mute buttons carry a loudspeaker in Chinese and the word in English.
    const QString muteCaption = english ? Context().Text(text::kTextMute) : QString();
    // Caption and icon switch together, so a mute button shows one of them: the word with
    // Icon::None, or the loudspeaker with an empty caption.
    const skin::Icon muteIcon = english ? skin::Icon::None : skin::Icon::Mute;
    for (const Strip& s : m_strips) {
        s.automatic->SetCaption(Context().Text(text::kTextAutoMixAuto));
        s.mute->SetCaption(muteCaption);
        s.mute->SetIcon(muteIcon);
    }
    m_outputMute->SetCaption(muteCaption);
    m_outputMute->SetIcon(muteIcon);
    // Needed for the texts as well as the values: RefreshStrip and RefreshGlobals write the
    // remaining labels.
    RefreshAll();
    update();
}

void AutoMixerPanel::paintEvent(QPaintEvent*) {
    // A panel behind the mixer's global controls.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The heading's parent is the globals panel, a direct child of this page, so its geometry is
    // already in the painter's coordinates. SetupControls must have created the heading before the
    // first paint.
    const QRect globals = m_heading->parentWidget()->geometry();
    painter.setPen(QPen(skin::Border(), 1.0));
    painter.setBrush(skin::Panel());
    // The half-pixel shift centres the 1-wide pen on whole pixels. With the layout's top margin of
    // 2 the panel starts at y = 2, so the frame's top lies at 2 - 1.5 = 0.5 and the line covers 0
    // to 1, just inside the page. Less margin or a larger adjustment would cut it off.
    painter.drawRoundedRect(QRectF(globals).adjusted(0.5, -1.5, -0.5, 1.5), 6, 6);
}

}  // namespace korvo::panels
