/*
 * Lays out one mixer strip from top to bottom and keeps its fader and its number field showing the
 * same raw gain. A fader move is copied to the arrows, whose buddy is the field, and a change in
 * the field or arrows is copied to the fader; either way GainEdited then reports the raw value.
 * Values coming from outside enter through the setters, which write to the controls and emit none
 * of the strip's signals themselves. The controls must exist before the connections are made, and
 * the field before the arrows that refer to it.
 */
#include "panels/ChannelStrip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/SkinLabel.h"
#include "controls/LevelMeter.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "text/DisplayType.h"

namespace korvo::panels {

namespace skin = controls::skin;

namespace {
constexpr int kRowHeight = 24;
constexpr int kFaderMinHeight = 100;  // the strips of a 720-pixel window still have a usable fader
constexpr double kGainOffset = 36.0;  // shown = raw - 36, raw 0 shows "OFF"

// The link selector drawn compactly: sixteen strips leave little width for "Link 16".
class CompactSelector : public controls::Selector {
public:
    CompactSelector(QWidget* parent, int id) : controls::Selector(parent, id) {
        // Makes Qt repaint when the mouse enters or leaves; without it the hover colour chosen in
        // paintEvent() could appear late or stay behind.
        setAttribute(Qt::WA_Hover);
    }

protected:
    // Replaces the base class painting completely, so face, arrow and text are all drawn here.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool open = IsListOpen();
        // Disabled or open wins over hover, so an open list keeps its pressed look under the
        // mouse.
        const QColor face = !isEnabled() || open ? skin::Pressed()
                            : underMouse()       ? skin::RaisedHover()
                                                 : skin::Raised();
        skin::PaintFace(painter, rect(), face, open ? skin::Accent() : skin::Border(), 4.0);
        const QRectF arrow(width() - 13.0, 0, 10.0, height());
        skin::PaintIcon(painter, arrow.adjusted(0, 7, 0, -7),
                        open ? skin::Icon::ArrowUp : skin::Icon::ArrowDown,
                        isEnabled() ? skin::Accent() : skin::TextDisabled());
        // Fills the space left of the arrow. At a width of 60 the arrow starts at 47 and the text
        // box runs from 3 to 46, with longer text elided to fit.
        const QRectF textBox(3, 0, arrow.left() - 4, height());
        painter.setFont(font());
        painter.setPen(isEnabled() ? skin::Text() : skin::TextDisabled());
        painter.drawText(textBox, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(CurrentText(), Qt::ElideRight,
                                                          static_cast<int>(textBox.width())));
    }
};

}  // namespace

ChannelStrip::ChannelStrip(int index, QWidget* parent) : QWidget(parent), m_index(index) {
    SetupControls();
    SetupConnections();
}

void ChannelStrip::SetupControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 4, 3, 6);
    layout->setSpacing(5);
    m_number = new controls::OverlayLabel(this, QString::number(m_index + 1));
    m_number->SetAlignment(Qt::AlignCenter);
    m_number->SetTextColour(skin::Text());
    m_number->setFont(skin::UiFont(15, true));
    m_number->setFixedHeight(22);
    layout->addWidget(m_number);
    m_name = new controls::OverlayLabel(this, QString());
    m_name->SetAlignment(Qt::AlignCenter);
    m_name->SetTextColour(skin::TextDim());
    m_name->setFont(skin::UiFont(11));
    // Taken from the label's own font, so it must follow setFont(). The fixed height also keeps
    // the row in place while the name is empty.
    m_name->setFixedHeight(m_name->fontMetrics().height());
    layout->addWidget(m_name);
    m_mute = new controls::SkinButton(this, m_index);
    m_mute->SetLitColour(skin::Danger());
    m_mute->setFont(skin::UiFont(12));
    m_mute->setFixedHeight(kRowHeight);
    layout->addWidget(m_mute);
    m_link = new CompactSelector(this, m_index);
    m_link->setFont(skin::UiFont(12));
    m_link->setFixedHeight(kRowHeight);
    layout->addWidget(m_link);
    // The stretch of 1 gives the spare height to the fader row; the other rows have fixed heights.
    layout->addLayout(BuildFaderRow(), 1);
    layout->addLayout(BuildFieldRow());
}

// The returned layout has no parent yet; the caller's addLayout() takes it over.
QLayout* ChannelStrip::BuildFaderRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(2, 4, 2, 0);
    row->setSpacing(4);
    m_meter = new controls::LevelMeter(this);
    m_meter->setFixedWidth(9);
    m_fader = new controls::Fader(this, m_index);
    m_fader->SetVertical(true);
    m_fader->SetMargin(0, 4, 0, 4);
    m_fader->SetThumbSize(20, 30);
    m_fader->SetTickCount(12);
    m_fader->SetRangeMax(kGainMax);
    m_fader->setMinimumSize(34, kFaderMinHeight);
    row->addWidget(m_meter);
    row->addWidget(m_fader, 1);
    return row;
}

QLayout* ChannelStrip::BuildFieldRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_field = new controls::ValueField(this, m_index);
    m_field->SetType(text::display::kGainOff);
    m_field->SetScale(1.0);
    // With a scale of 1, raw 36 shows as 0 and the top value, raw 48, as 12.
    m_field->SetOffset(kGainOffset);
    m_field->setFixedHeight(kRowHeight);
    m_field->setMinimumWidth(36);
    m_spin = new controls::StepArrows(this, m_index);
    // Ties the arrows to the field, so setting the arrows' position is how the rest of the class
    // updates the number shown.
    m_spin->SetBuddy(m_field);
    m_spin->SetRange(0, kGainMax);
    m_spin->setFixedSize(15, kRowHeight);
    row->addWidget(m_field, 1);
    row->addWidget(m_spin);
    return row;
}

void ChannelStrip::SetupConnections() {
    // The strip only reports the click; the lit state is set through SetMuted().
    connect(m_mute, &QAbstractButton::clicked, this, [this] { emit MuteClicked(m_index); });
    connect(m_link, &controls::Selector::SelectionChosen, this,
            [this](int, int group) { emit LinkChosen(m_index, group); });
    // Both signals lead to the same handler, so GainEdited can fire repeatedly during a drag and
    // again at its end. Receivers must cope with repeated values.
    connect(m_fader, &controls::Fader::PositionChanging, this, &ChannelStrip::OnFaderMoved);
    connect(m_fader, &controls::Fader::PositionChanged, this, &ChannelStrip::OnFaderMoved);
    connect(m_field, &controls::ValueField::ValueChanged, this,
            [this](int, int raw) { OnFieldChanged(raw); });
    connect(m_spin, &controls::StepArrows::ValueChanged, this,
            [this](int, int raw) { OnFieldChanged(raw); });
}

void ChannelStrip::OnFaderMoved() {
    // Gain is read and written through the inverted position throughout this class; mixing in the
    // plain position would turn the scale upside down.
    const int raw = m_fader->GetInvertPos();
    m_spin->SetPos(raw);
    emit GainEdited(m_index, raw);
}

void ChannelStrip::OnFieldChanged(int raw) {
    // Updates just the fader, since the edit came from the field or its arrows.
    m_fader->SetInvertPos(raw);
    emit GainEdited(m_index, raw);
}

void ChannelStrip::SetMuted(bool muted) {
    m_mute->SetOn(muted);
}

bool ChannelStrip::Muted() const {
    return m_mute->IsOn();
}

void ChannelStrip::SetMuteCaption(const QString& caption) {
    m_mute->SetCaption(caption);
}

// Clamps once and gives both controls the same result: 60 becomes 48 and -3 becomes 0. It stays
// silent only as long as these two setters do not emit the signals wired in SetupConnections().
void ChannelStrip::SetGain(int raw) {
    const int gain = std::clamp(raw, 0, kGainMax);
    m_fader->SetInvertPos(gain);
    m_spin->SetPos(gain);
}

int ChannelStrip::FaderGain() const {
    return m_fader->GetInvertPos();
}

int ChannelStrip::FieldGain() const {
    // The raw value without the display offset, so it can be compared directly with FaderGain().
    return m_field->StoredValue();
}

void ChannelStrip::SetLinkItems(const QStringList& items) {
    // Must be read before ClearItems() discards the selection. The index is kept, not the text, so
    // a translated list has to keep its order. A strip with index 3 and a still empty selector
    // starts at entry 3.
    const int shown = m_link->Count() > 0 ? m_link->CurrentIndex() : m_index;
    m_link->ClearItems();
    for (const QString& item : items) {
        m_link->AddItem(item);
    }
    m_link->SetCurrentIndex(shown);
}

void ChannelStrip::SetLinkIndex(int group) {
    m_link->SetCurrentIndex(group);
}

int ChannelStrip::LinkIndex() const {
    return m_link->CurrentIndex();
}

QString ChannelStrip::LinkText() const {
    return m_link->CurrentText();
}

void ChannelStrip::SetLanguage(text::Language language) {
    // Only the arrows need the language itself; the mute caption and link entries arrive as
    // finished text through their own setters.
    m_spin->SetLanguage(language);
}

void ChannelStrip::ShowLevel(int level, bool linkOpen) {
    m_meter->Update(level, linkOpen);
}

int ChannelStrip::MeterFrame() const {
    return m_meter->Frame();
}

void ChannelStrip::SetChannelName(const QString& name) {
    m_name->SetText(name);
    // The strip is narrow, so the tooltip offers the full name.
    m_name->setToolTip(name);
}

QString ChannelStrip::ChannelName() const { return m_name->Text(); }

QString ChannelStrip::NumberText() const {
    return m_number->Text();
}

void ChannelStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border on whole pixels; with antialiasing it
    // would otherwise smear over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient face(box.topLeft(), box.bottomLeft());
    face.setColorAt(0.0, skin::Panel().lighter(118));
    face.setColorAt(1.0, skin::Panel());
    painter.setPen(QPen(skin::Border(), 1.0));
    painter.setBrush(face);
    painter.drawRoundedRect(box, 5, 5);
    // Number plate at the top of the strip.
    const QRectF plate(box.left() + 3, box.top() + 3, box.width() - 6, 24);
    // Switches off the border pen, which would otherwise outline the plate too. The plate covers
    // about 3.5 to 27.5 vertically, around the number label that the layout puts at 4 to 26, so
    // the margin, label height and plate should change together.
    painter.setPen(Qt::NoPen);
    painter.setBrush(skin::Groove());
    painter.drawRoundedRect(plate, 3, 3);
}

}  // namespace korvo::panels
