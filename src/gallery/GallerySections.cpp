// The sections of the controls gallery.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/CrosspointCell.h"
#include "controls/SkinCheckBox.h"
#include "controls/SelectorPopup.h"
#include "controls/NameField.h"
#include "controls/SkinLabel.h"
#include "controls/TileButton.h"
#include "controls/LevelMeter.h"
#include "controls/MeterBallistics.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/HexBytesField.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "gallery/GalleryWindow.h"
#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::gallery {

using namespace korvo::controls;

namespace {

// Zh and En name the language in the call, so samples in both can stand side by side in one
// section.
QString Zh(int id) { return QString::fromUtf8(text::Text(id, text::Language::Chinese)); }
QString En(int id) { return QString::fromUtf8(text::Text(id, text::Language::English)); }

// Centres the text by default; a caller that wants another alignment sets it on the returned
// label, as BuildFaders does.
OverlayLabel* Caption(QWidget* parent, const QString& text, bool dim = true) {
    auto* label = new OverlayLabel(parent, text);
    label->SetAlignment(Qt::AlignCenter);
    label->SetTextColour(dim ? skin::TextDim() : skin::Text());
    label->setFont(skin::UiFont(12));
    return label;
}

// Spreads frames 0 to 17 over 48 level steps, rounding up: frame 11 gives (528 + 16) / 17 = 32
// steps above the lowest level, and frame 17 gives the full 48. The same level is sent once per
// frame, so frame 0 sends no update and leaves the meter as it was created.
void FeedMeter(LevelMeter* meter, int frame) {
    const int level = MeterBallistics::kLowestLevel + (frame * 48 + 16) / 17;
    for (int i = 0; i < frame; ++i) {
        meter->Update(level, true);
    }
}

// One numeric field with its arrows, set to a type, range and value.
QWidget* Field(QWidget* parent, int type, int min, int max, int value, double scale = 1,
               double offset = 0, const QString& suffix = {}) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* field = new ValueField(row);
    auto* spin = new StepArrows(row);
    // The field gets its type, scale and offset before the arrows are attached and given a value,
    // so nothing reaches it through them in a half-set format.
    field->SetType(type, suffix);
    field->SetScale(scale);
    field->SetOffset(offset);
    spin->SetBuddy(field);
    // The range is set before the position, so the value is not measured against an earlier range.
    spin->SetRange(min, max);
    spin->SetPos(value);
    field->setFixedSize(64, 24);
    spin->setFixedSize(16, 24);
    layout->addWidget(field);
    layout->addWidget(spin);
    // Width of the field, the gap and the arrows: 64 + 2 + 16 = 82.
    row->setFixedSize(82, 24);
    return row;
}

// Builds one channel strip: name, meter beside fader, gain field and mute button. The meter frame
// is independent of the gain, so a strip can show any mix of the two. The focus list is shared
// between calls and may gain one entry here.
QWidget* Strip(QWidget* parent, const QString& name, int gain, int meterFrame, bool muted,
               bool enabled, QList<QWidget*>& focus) {
    auto* strip = new QWidget(parent);
    auto* layout = new QVBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(Caption(strip, name, false));
    auto* faderRow = new QHBoxLayout;
    auto* meter = new LevelMeter(strip);
    meter->setFixedSize(8, 190);
    FeedMeter(meter, meterFrame);
    auto* fader = new Fader(strip);
    fader->SetVertical(true);
    fader->setFixedSize(40, 190);
    fader->SetMargin(0, 4, 0, 4);
    // The same 0 to 48 range as the gain field below, so one gain value serves both without
    // conversion.
    fader->SetRangeMax(48);
    fader->SetInvertPos(gain);
    fader->Enable(enabled);
    // Takes only the first strip that is enabled and not muted, because the list is no longer
    // empty afterwards.
    if (focus.isEmpty() && enabled && !muted) {
        focus << fader;
    }
    faderRow->addWidget(meter);
    faderRow->addWidget(fader);
    layout->addLayout(faderRow);
    QWidget* field = Field(strip, 42, 0, 48, gain, 1, 36);
    field->setEnabled(enabled);
    layout->addWidget(field);
    auto* mute = new SkinButton(strip);
    mute->SetIcon(skin::Icon::Mute);
    mute->SetLitColour(skin::Danger());
    mute->SetOn(muted);
    // Muted strips are captioned in Chinese and the others in English, which brings both texts
    // into the section.
    mute->SetCaption(muted ? Zh(text::kTextMute) : En(text::kTextMute));
    mute->setFixedHeight(26);
    // The button is given its disabled look through its own call, while the field above is
    // disabled as a widget.
    mute->SetDisabledLook(!enabled);
    layout->addWidget(mute);
    return strip;
}

}  // namespace

QWidget* GalleryWindow::BuildFaders() {
    auto* content = new QVBoxLayout;
    auto* strips = new QHBoxLayout;
    strips->setSpacing(12);
    // With m_focus empty at this point, the fader of this strip is the one that enters it. The
    // strips then vary one thing at a time: a Chinese name, a muted strip, and a disabled strip
    // with zero gain and an unfed meter.
    strips->addWidget(Strip(this, "IN1", 36, 11, false, true, m_focus));
    strips->addWidget(Strip(this, "输入2", 44, 15, false, true, m_focus));
    strips->addWidget(Strip(this, "OUT3", 20, 4, true, true, m_focus));
    strips->addWidget(Strip(this, "OUT4", 0, 0, false, false, m_focus));
    content->addLayout(strips);
    auto* row = new QHBoxLayout;
    auto* horizontal = new Fader(this);
    horizontal->SetThumbSize(16, 26);
    horizontal->SetTickCount(20);
    horizontal->setFixedHeight(32);
    horizontal->SetRangeMax(100);
    horizontal->SetPos(62);
    // The stretch of 1 gives this fader the spare width, while the switches after it keep their
    // fixed size.
    row->addWidget(horizontal, 1);
    // State 0 is off, 1 is on and 2 is disabled in the off position, in the order the caption
    // below names them.
    for (int state = 0; state < 3; ++state) {
        auto* toggle = new Fader(this);
        toggle->SetLook(Fader::Look::Switch);
        toggle->setFixedSize(44, 22);
        toggle->SetRangeMax(1);
        toggle->SetPos(state == 1 ? 1 : 0);
        toggle->Enable(state != 2);
        row->addWidget(toggle);
    }
    content->addLayout(row);
    auto* caption = Caption(this, Zh(text::kTextAutoGain) + " / " + En(text::kTextAutoGain) +
                                      ":  off · on · disabled");
    // Replaces the centring from Caption so that the text sits at the right, under the switches.
    caption->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    content->addWidget(caption);
    return Section(text::kTextGalleryFaders, content);
}

QWidget* GalleryWindow::BuildMeters() {
    auto* content = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // The frames give levels 0, 9, 20, 32, 40 and 48 steps above the lowest, covering the scale
    // from empty to full. The number under each meter is the frame, not the level.
    for (int frame : {0, 3, 7, 11, 14, 17}) {
        auto* column = new QVBoxLayout;
        auto* meter = new LevelMeter(this);
        meter->setFixedSize(12, 120);
        FeedMeter(meter, frame);
        column->addWidget(meter, 0, Qt::AlignHCenter);
        column->addWidget(Caption(this, QString::number(frame)));
        row->addLayout(column);
    }
    content->addLayout(row);
    auto* horizontal = new LevelMeter(this);
    horizontal->SetVertical(false);
    horizontal->setFixedHeight(10);
    FeedMeter(horizontal, 13);
    content->addWidget(horizontal);
    return Section(text::kTextGalleryMeters, content);
}

QWidget* GalleryWindow::BuildFields() {
    auto* content = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);
    // The members match the arguments of Field, so each row of the table is one call. The value is
    // the raw arrow position and has to lie between min and max.
    struct Sample {
        const char* name;
        int type, min, max, value;
        double scale, offset;
        const char* suffix;
    };
    const Sample samples[] = {
        {"ms", 0, 0, 1470, 24, 1, 0, ""},         {"m", 1, 0, 1470, 480, 1, 0, ""},
        {"ft", 2, 0, 1470, 480, 1, 0, ""},        {"Hz", 4, 20, 20000, 1000, 1, 0, ""},
        {"Q", 11, 0, 299, 25, 1, 0, ""},          {"EQ dB", 25, 0, 400, 235, 0.1, 20, ""},
        {"Ratio", 41, 0, 127, 127, 1, 0, ""},     {"Gain", 42, 0, 48, 0, 1, 36, ""},
        {"FloatNum", 14, 0, 200, 50, 1, -100, ""}, {"dB", 27, 0, 84, 66, 1, 72, ""},
    };
    int index = 0;
    for (const Sample& s : samples) {
        // Five samples share a line. Each uses an even column and two grid rows, the caption above
        // the field, so sample 7 has its caption at row 2, column 4 and its field at row 3.
        const int column = (index % 5) * 2;
        const int row = index / 5;
        grid->addWidget(Caption(this, s.name), row * 2, column, 1, 1, Qt::AlignLeft);
        grid->addWidget(Field(this, s.type, s.min, s.max, s.value, s.scale, s.offset, s.suffix),
                        row * 2 + 1, column, Qt::AlignLeft);
        ++index;
    }
    content->addLayout(grid);
    auto* masked = new QHBoxLayout;
    auto* hex = new HexBytesField(this);
    // Nine digits without spaces, an odd count, against the sixteen spaced byte pairs given to the
    // second field.
    hex->SetText("123456789");
    masked->addWidget(hex);
    auto* full = new HexBytesField(this);
    full->SetText("A5 5A 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E");
    masked->addWidget(full);
    auto* name = new NameField(this);
    name->setText("Podium1");
    name->setFixedSize(90, 26);
    masked->addWidget(name, 0, Qt::AlignTop);
    QWidget* disabled = Field(this, 42, 0, 48, 30, 1, 36);
    disabled->setEnabled(false);
    masked->addWidget(disabled, 0, Qt::AlignTop);
    masked->addStretch(1);
    content->addLayout(masked);
    return Section(text::kTextGalleryFields, content);
}

QWidget* GalleryWindow::BuildButtons() {
    auto* content = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Returns the button so that a call can be chained or collected in m_hover. The pointer is
    // only borrowed, since the button has this window as its parent.
    auto add = [this, row](const QString& caption, bool on, skin::Icon icon = skin::Icon::None) {
        auto* button = new SkinButton(this);
        button->SetCaption(caption);
        button->SetOn(on);
        button->SetIcon(icon);
        button->setFixedHeight(30);
        // Read after the caption and icon are set, because the size hint is asked for the finished
        // content.
        button->setMinimumWidth(button->sizeHint().width());
        row->addWidget(button);
        return button;
    };
    add(Zh(202), false);
    m_hover << add(En(202) + " (hover)", false);
    // Held down in code, to show the pressed look without a click.
    add(Zh(205), false)->setDown(true);
    add(En(157), true);
    m_hover << add(Zh(157) + " hover", true);
    add(Zh(text::kTextMute), true, skin::Icon::Mute)->SetLitColour(skin::Danger());
    add(En(text::kTextPolarity), true, skin::Icon::Polarity);
    add(Zh(text::kTextLink), false, skin::Icon::Link);
    // The disabled look appears twice, once off and once on, as the two states are set
    // independently.
    add(En(text::kTextDisabled), false)->SetDisabledLook(true);
    add(Zh(text::kTextDisabled), true)->SetDisabledLook(true);
    row->addStretch(1);
    content->addLayout(row);

    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    for (int channel = 1; channel <= 8; ++channel) {
        auto* button = new SkinButton(this);
        button->SetCaption(QString::number(channel));
        // Only channel 3 is lit, so the on state can be compared with its neighbours.
        button->SetOn(channel == 3);
        button->setFixedSize(34, 28);
        second->addWidget(button);
    }
    second->addSpacing(12);
    const skin::Icon icons[] = {skin::Icon::Power, skin::Icon::Link, skin::Icon::Close, skin::Icon::Plus};
    for (int i = 0; i < 4; ++i) {
        auto* image = new TileButton(this);
        image->SetIcon(icons[i]);
        // The ids run from 153 to 156 with the language alternating: 153 and 155 are in Chinese,
        // 154 and 156 in English.
        image->SetCaption(i % 2 == 0 ? Zh(153 + i) : En(153 + i));
        // Each tile shows one state by its index: 0 plain, 1 selected, 2 hovered, 3 disabled.
        image->SetSelected(i == 1);
        image->setFixedSize(76, 46);
        if (i == 2) {
            m_hover << image;
        }
        image->setEnabled(i != 3);
        second->addWidget(image);
    }
    second->addSpacing(12);
    auto* check = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* box = new SkinCheckBox(this, i == 0 ? Zh(156) : (i == 1 ? En(156) : En(text::kTextDisabled)));
        // A default QColor is an invalid colour, so no real background colour is passed.
        box->SetBackgroundColour(QColor());
        // The third box is both on and disabled; the second is the only one that is off.
        box->SetOn(i != 1);
        box->setEnabled(i != 2);
        check->addWidget(box);
    }
    second->addLayout(check);
    second->addSpacing(12);
    // Crosspoint cells: routed, open, routed under the pointer, held, disabled.
    const char* levels[] = {"-6", "-85", "0", "-100", "-20"};
    for (int i = 0; i < 5; ++i) {
        auto* cell = new CrosspointCell(this);
        cell->SetCaption(QString::fromLatin1(levels[i]));
        // Only the cell at index 1 is open, so the hovered, held and disabled cells show those
        // states on a routed cell. The captions are plain text and do not decide the state.
        cell->SetOn(i != 1);
        cell->setFixedSize(46, 26);
        if (i == 2) {
            m_hover << cell;
        }
        cell->setDown(i == 3);
        cell->setEnabled(i != 4);
        second->addWidget(cell);
    }
    second->addStretch(1);
    content->addLayout(second);
    return Section(text::kTextGalleryButtons, content);
}

QWidget* GalleryWindow::BuildSelectors() {
    auto* content = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    auto* selector = new Selector(this, 1826);
    for (const char* item : {"Linkwitz-Riley", "Bessel", "Butterworth"}) {
        selector->AddItem(item);
    }
    selector->SetCurrentIndex(2);
    selector->setFixedSize(130, 26);
    auto* chinese = new Selector(this);
    // Three items from consecutive ids, so index 1 below selects the text with id 154.
    for (int id = 153; id <= 155; ++id) {
        chinese->AddItem(Zh(id));
    }
    chinese->SetCurrentIndex(1);
    chinese->setFixedSize(110, 26);
    m_hover << chinese;
    auto* disabled = new Selector(this);
    disabled->AddItem("24dB/Oct");
    disabled->SetCurrentIndex(0);
    disabled->setEnabled(false);
    disabled->setFixedSize(100, 26);
    // Gets neither items nor an index, to show a selector with nothing to choose.
    auto* empty = new Selector(this);
    empty->setFixedSize(70, 26);
    auto* column = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(selector), static_cast<QWidget*>(chinese),
                       static_cast<QWidget*>(disabled), static_cast<QWidget*>(empty)}) {
        column->addWidget(w);
    }
    column->addStretch(1);
    row->addLayout(column);
    // The open list, shown in place for the gallery.
    auto* list = new SelectorPopup(this);
    // Makes the popup an ordinary child widget. As a separate window it could not take its place
    // in the row's layout.
    list->setWindowFlags(Qt::Widget);
    list->SetItems({"12dB/Oct", "18dB/Oct", "24dB/Oct", "36dB/Oct", "48dB/Oct"});
    // Five rows for the five items above; a change to the list needs the same change here and in
    // the rectangle passed to Open.
    list->setFixedSize(120, 5 * SelectorPopup::kRowHeight);
    list->Open(QRect(0, 0, 120, 5 * SelectorPopup::kRowHeight), 2);
    row->addWidget(list, 0, Qt::AlignTop);
    row->addStretch(1);
    content->addLayout(row);
    return Section(text::kTextGallerySelectors, content);
}

QWidget* GalleryWindow::BuildLabels() {
    auto* content = new QVBoxLayout;
    auto* title = new SkinLabel(this, Zh(150) + " / " + En(150));
    title->SetFontFace("Arial", 16, SkinLabel::Bold);
    content->addWidget(title);
    auto* coloured = new SkinLabel(this, Zh(151) + "  " + En(152));
    coloured->SetColours(skin::Accent());
    content->addWidget(coloured);
    auto* longText = new OverlayLabel(this, "当前程序: 会议室 A — Name: Boardroom preset with a long name");
    longText->SetEllipsis(true);
    // The fixed width forces the long text to be shortened; left free, the layout could widen the
    // label until the text fits.
    longText->setFixedWidth(230);
    content->addWidget(longText);
    auto* right = new OverlayLabel(this, En(text::kTextBypass));
    // The alignment shows because the column layout can make the label wider than its text.
    right->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->SetTextColour(skin::TextDim());
    content->addWidget(right);
    // Takes up the spare height, keeping the labels together at the top.
    content->addStretch(1);
    return Section(text::kTextGalleryLabels, content);
}

}  // namespace korvo::gallery
