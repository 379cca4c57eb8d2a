/*
 * Shows the meeting settings as a row of two global selectors above two side-by-side blocks of
 * inputs, and writes each choice back as it is made. Every selector is tied to one offset in the
 * model's system data: SetupConnections works out the offset for storing and LoadFromModel the
 * same one for showing, so the two must agree. The lists are filled once, from Relabel, and must
 * have entries before LoadFromModel can select any.
 */
#include "dialogs/MeetingModeDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/Selector.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "model/SettingEdits.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

namespace {

constexpr int kHalf = model::kChannels / 2;  // inputs 1..8 left, 9..16 right
constexpr int kModeWidth = 100;
constexpr int kLevelWidth = 70;
constexpr int kCountWidth = 70;
constexpr int kNameWidth = 70;
constexpr int kRowHeight = 26;
// Maps a Column to its field in the meeting data and must stay in the order kSeat, kLevelA,
// kLevelB. SetupConnections and LoadFromModel both go through it, so a column is read from the
// place it was stored in.
constexpr std::array kColumnFields = {model::meeting::kSeatMode, model::meeting::kLevelA,
                                      model::meeting::kLevelB};
// The headings of one block from left to right, starting with the name column that Column does not
// count. Relabel repeats them for the second block.
constexpr std::array kHeadTexts = {text::kTextMeetingInput, text::kTextMeetingSeat,
                                   text::kTextMeetingLevelA, text::kTextMeetingLevelB};

std::size_t At(int index) {
    return static_cast<std::size_t>(index);
}

controls::Selector* MakeSelector(QWidget* parent, const QString& name, int width) {
    auto* selector = new controls::Selector(parent);
    selector->setObjectName(name);
    selector->setFixedSize(width, kRowHeight);
    return selector;
}

}  // namespace

// LoadFromModel selects by index and therefore has to follow the labelling step, in which Relabel
// fills the lists.
MeetingModeDialog::MeetingModeDialog(panels::AppContext& context, QWidget* parent) : SettingPanel(context, parent) {
    SetupControls();
    SetupConnections();
    FollowLanguage();
    LoadFromModel();
    FollowDevice();
}

// Relabel is needed here as well, because the input names it shows come from the model and not
// from the language.
void MeetingModeDialog::ReloadFromModel() {
    Relabel();
    LoadFromModel();
}

void MeetingModeDialog::SetupControls() {
    setObjectName("MeetingModeDialog");
    Body()->addLayout(BuildGlobalRow());
    auto* blocks = new QHBoxLayout;
    blocks->setSpacing(36);
    blocks->addLayout(BuildInputBlock(0, kHalf));
    blocks->addLayout(BuildInputBlock(kHalf, kHalf));
    Body()->addLayout(blocks);
    m_ok = AddOkRow();
}

QLayout* MeetingModeDialog::BuildGlobalRow() {
    m_modeLabel = new QLabel(this);
    m_countLabel = new QLabel(this);
    m_mode = MakeSelector(this, "mode", kModeWidth);
    m_count = MakeSelector(this, "count", kCountWidth);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_modeLabel);
    row->addWidget(m_mode);
    row->addSpacing(30);
    row->addWidget(m_countLabel);
    row->addWidget(m_count);
    row->addStretch(1);
    return row;
}

// Lays out a run of consecutive inputs, each on a line with its name and three selectors. Arrays
// are indexed by the absolute input number, while grid lines start again in each block.
QLayout* MeetingModeDialog::BuildInputBlock(int first, int count) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    // Each block has four headings, so the left one uses slots 0 to 3 of m_heads and the right one
    // 4 to 7.
    const int headBase = first == 0 ? 0 : kColumnCount + 1;
    for (int column = 0; column <= kColumnCount; ++column) {
        auto* head = MakeHeading(QStringLiteral("head%1").arg(headBase + column));
        m_heads[At(headBase + column)] = head;
        grid->addWidget(head, 0, column);
    }
    for (int input = first; input < first + count; ++input) {
        const int line = input - first + 1;
        auto* name = new QLabel(this);
        name->setObjectName(QStringLiteral("name%1").arg(input + 1));
        name->setFixedWidth(kNameWidth);
        m_names[At(input)] = name;
        grid->addWidget(name, line, 0);
        for (int column = 0; column < kColumnCount; ++column) {
            auto* selector =
                MakeSelector(this, QStringLiteral("in%1col%2").arg(input + 1).arg(column),
                             column == kSeat ? kModeWidth : kLevelWidth);
            m_inputs[At(column)][At(input)] = selector;
            grid->addWidget(selector, line, column + 1);
        }
    }
    return grid;
}

void MeetingModeDialog::SetupConnections() {
    using model::MeetingOffset;
    connect(m_mode, &controls::Selector::SelectionChosen, this,
            [this](int, int index) { Store(m_mode, MeetingOffset(model::meeting::kMode), index); });
    connect(m_count, &controls::Selector::SelectionChosen, this, [this](int, int index) {
        Store(m_count, MeetingOffset(model::meeting::kCount), index);
    });
    for (int column = 0; column < kColumnCount; ++column) {
        for (int input = 0; input < model::kChannels; ++input) {
            auto* selector = m_inputs[At(column)][At(input)];
            // Worked out once here and captured by value together with the selector, so Store
            // needs to know nothing about columns or inputs.
            const int offset = MeetingOffset(kColumnFields[At(column)], input);
            connect(selector, &controls::Selector::SelectionChosen, this,
                    [this, selector, offset](int, int index) { Store(selector, offset, index); });
        }
    }
    // Nothing is left to save at this point, since each choice was stored when it was made; OK
    // only closes the dialog.
    connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
}

controls::Selector* MeetingModeDialog::InputSelector(Column column, int input) const {
    return m_inputs.at(At(column)).at(At(input));
}

// The lists are the device's Chinese names; built once, they do not change with the language.
void MeetingModeDialog::FillLists() {
    const QStringList modes{Chinese(text::kTextChairmanMode), Chinese(text::kTextFreeMode)};
    QStringList levels;
    // Entry n reads as minus n: step 0 gives "0" and step 3 gives "-3". The stored choice is the
    // index, not the text.
    for (int step = 0; step < model::meeting::kLevels; ++step) {
        levels << QString::number(-step);
    }
    for (const QString& item : modes) {
        m_mode->AddItem(item);
    }
    // The list starts at one participant, so the index is one less than the number shown: " 1" is
    // entry 0 and " 16" is entry 15.
    for (int count = 1; count <= model::kChannels; ++count) {
        m_count->AddItem(QStringLiteral(" %1").arg(count));
    }
    for (int input = 0; input < model::kChannels; ++input) {
        for (const QString& item : modes) {
            m_inputs[kSeat][At(input)]->AddItem(item);
        }
        for (const QString& item : levels) {
            m_inputs[kLevelA][At(input)]->AddItem(item);
            m_inputs[kLevelB][At(input)]->AddItem(item);
        }
    }
}

void MeetingModeDialog::Relabel() {
    // An empty mode list marks the first run. Without this test every later call would append all
    // entries again, because FillLists adds without clearing.
    if (m_mode->Count() == 0) {
        SetTitle(Chinese(text::kTextMeetingMode));
        m_modeLabel->setText(Chinese(text::kTextMeetingMode));
        m_countLabel->setText(Chinese(text::kTextMeetingCount));
        for (std::size_t head = 0; head < m_heads.size(); ++head) {
            // The remainder starts the four texts over for the right block: heading 5 takes text
            // 1, the same as heading 1.
            m_heads[head]->setText(Chinese(kHeadTexts[head % kHeadTexts.size()]));
        }
        FillLists();
    }
    m_ok->SetCaption(Context().Text(text::kTextOk));
    // Stays outside the first-run test because channel names can change while the dialog exists.
    for (int input = 0; input < model::kChannels; ++input) {
        m_names[At(input)]->setText(
            QString::fromStdString(Context().Model().ChannelName(model::Side::Input, input)));
    }
}

void MeetingModeDialog::LoadFromModel() {
    using model::MeetingChoice;
    using model::MeetingOffset;
    const auto& system = Context().Model().System();
    m_mode->SetCurrentIndex(MeetingChoice(system, MeetingOffset(model::meeting::kMode)));
    m_count->SetCurrentIndex(MeetingChoice(system, MeetingOffset(model::meeting::kCount)));
    for (int column = 0; column < kColumnCount; ++column) {
        for (int input = 0; input < model::kChannels; ++input) {
            m_inputs[At(column)][At(input)]->SetCurrentIndex(
                MeetingChoice(system, MeetingOffset(kColumnFields[At(column)], input)));
        }
    }
}

// Stores an index at the given offset, then reads it back and selects the result, so the selector
// shows what the model actually holds. The register is marked on every call, even when the same
// entry was chosen again.
void MeetingModeDialog::Store(controls::Selector* selector, int offset, int index) {
    auto& system = Context().Model().System();
    model::SetMeetingChoice(system, offset, index);
    selector->SetCurrentIndex(model::MeetingChoice(system, offset));
    Context().Session().MarkRegister(model::kMeetingRegister);
}

}  // namespace korvo::dialogs
