/*
 * Edits GPIO pin records in a working copy, m_page, taken from the model when the dialog is built.
 * The selected pin, m_pin, decides which record the handlers write to through Record(), and
 * LayoutOf turns that record into the labels, options and rows that ShowPin displays. A choice in
 * a selector is written to the record first and then, except for the trigger, the pin is shown
 * again, because one byte can change what the other rows mean. Nothing reaches the model until
 * Save; the file operations read and replace the working copy only.
 */
#include "dialogs/GpioDialog.h"

#include <algorithm>

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/HexBytesField.h"
#include "controls/SkinButton.h"
#include "dialogs/FileDialogs.h"
#include "panels/QueuedFrameMessage.h"
#include "protocol/FrameBuilders.h"
#include "session/GpioFileText.h"
#include "text/DisplayType.h"

namespace korvo::dialogs {

namespace {

namespace gpio = files::gpio;
using files::GpioParam;
using files::GpioSecond;

// The kChannelSel byte packs two values: the high four bits hold a side or route source, the low
// four bits a channel or route destination. 0x25 splits into 2 and 5.
constexpr int kNibble = 4;
constexpr int kLowNibble = 0x0F;
constexpr int kHighNibble = 0xF0;
constexpr int kChannels = 16;
constexpr int kSelectorWidth = 200;
constexpr int kSmallSelectorWidth = 110;
constexpr int kRowHeight = 26;
constexpr int kSwitchWidth = 44;
constexpr int kSwitchHeight = 22;
constexpr int kFieldWidth = 64;
constexpr int kSpinWidth = 16;
constexpr int kPinButtonWidth = 40;
constexpr int kLongestTrigger = 124;  // "Triggered by low level,Cancelled by high level"
constexpr int kSelectorPadding = 40;  // text inset and the drop-down arrow
constexpr int kSpacing = 10;
// Grid rows.
enum Row {
    kPinRow = 0,
    kDirectionRow,
    kControlRow,
    // Named by position, not by content: PlaceSwitchAndTrigger swaps what these two rows hold when
    // the pin's direction changes.
    kThirdRow,
    kFourthRow,
    kParamRow,
    kSecondRow,
    kButtonRow
};

// The minimum height equals the selectors' fixed height, so the vertically centred text lines up
// with the control beside it even where the label is aligned to the top of its cell.
QLabel* MakeLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setMinimumHeight(kRowHeight);
    return label;
}

controls::Selector* MakeSelector(QWidget* parent, const char* name, int width) {
    auto* box = new controls::Selector(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setFixedSize(width, kRowHeight);
    return box;
}

}  // namespace

// The page must be loaded before SetupControls, which ends by showing pin 0 from it. The controls
// must exist before SetupConnections and before anything calls Relabel, since both use the widget
// pointers without a null check.
GpioDialog::GpioDialog(panels::AppContext& context, QWidget* parent) : SettingPanel(context, parent) {
    m_page = files::ModelGpioPageForm(context.Model());
    SetupControls();
    SetupConnections();
    FollowLanguage();
}

void GpioDialog::SetupControls() {
    setObjectName("GpioDialog");
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(kSpacing);
    m_grid->setVerticalSpacing(kSpacing);
    Body()->addLayout(m_grid);
    auto* pins = new QHBoxLayout;
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        auto* button = MakeButton(QStringLiteral("pin%1").arg(pin + 1));
        button->SetCaption(QString::number(pin + 1));
        button->setMinimumWidth(kPinButtonWidth);
        button->setFixedWidth(kPinButtonWidth);
        // Buttons are made for all pins, but those past kSelectablePins stay hidden. They still
        // have to exist, because SelectPin walks the whole array.
        button->setVisible(pin < gpio::kSelectablePins);
        m_pinButtons[static_cast<std::size_t>(pin)] = button;
        pins->addWidget(button);
    }
    pins->addStretch(1);
    m_grid->addLayout(pins, kPinRow, 0, 1, 2);
    SetupRows(m_grid);
    m_saveAs = MakeButton("saveAs");
    m_open = MakeButton("open");
    m_save = MakeButton("save");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (auto* button : {m_saveAs, m_open, m_save}) {
        // All three buttons are fitted to the same text, Save As in both languages, rather than
        // each to its own caption.
        FitCaption(button, Chinese(gpio::kTextSaveAs), English(gpio::kTextSaveAs));
        buttons->addWidget(button);
    }
    m_grid->addLayout(buttons, kButtonRow, 0, 1, 2);
    // Must come last: it runs ShowPin, which fills and places the widgets made in SetupRows.
    SelectPin(0);
}

void GpioDialog::SetupRows(QGridLayout* grid) {
    m_directionLabel = MakeLabel(this);
    m_controlLabel = MakeLabel(this);
    m_activeLabel = MakeLabel(this);
    m_triggerLabel = MakeLabel(this);
    m_paramLabel = MakeLabel(this);
    m_secondLabel = MakeLabel(this);
    m_direction = MakeSelector(this, "direction", kSelectorWidth);
    m_control = MakeSelector(this, "controlType", kSelectorWidth);
    m_trigger = MakeSelector(this, "trigger", kSelectorWidth);
    // The widest trigger text is measured in both languages, so the box need not be resized when
    // the language changes. A text of 190 pixels gives 190 + 40 = 230; one of 150 gives 190, which
    // is below the minimum, so the width stays 200.
    const int longest =
        std::max(m_trigger->fontMetrics().horizontalAdvance(English(kLongestTrigger)),
                 m_trigger->fontMetrics().horizontalAdvance(Chinese(kLongestTrigger)));
    m_trigger->setFixedWidth(std::max(kSelectorWidth, longest + kSelectorPadding));
    m_active = new controls::Fader(this);
    m_active->setObjectName("active");
    m_active->SetLook(controls::Fader::Look::Switch);
    // Two positions only, 0 for off and 1 for on, matching what the switch handler writes to the
    // record.
    m_active->SetRangeMax(1);
    m_active->setFixedSize(kSwitchWidth, kSwitchHeight);
    m_param = MakeSelector(this, "scene", kSelectorWidth);
    m_side = MakeSelector(this, "side", kSmallSelectorWidth);
    m_channel = MakeSelector(this, "channel", kSmallSelectorWidth);
    m_command = new controls::HexBytesField(this);
    m_command->setObjectName("command");
    m_destination = MakeSelector(this, "destination", kSmallSelectorWidth);
    m_step = new controls::ValueField(this);
    m_step->setObjectName("step");
    m_step->SetType(text::display::kNumGain);
    m_step->setFixedSize(kFieldWidth, kRowHeight);
    m_stepSpin = new controls::StepArrows(this);
    m_stepSpin->SetBuddy(m_step);
    m_stepSpin->setFixedSize(kSpinWidth, kRowHeight);
    m_stepSpin->SetLanguage(Context().Language());
    grid->addWidget(m_directionLabel, kDirectionRow, 0);
    grid->addWidget(m_direction, kDirectionRow, 1, Qt::AlignLeft);
    grid->addWidget(m_controlLabel, kControlRow, 0);
    grid->addWidget(m_control, kControlRow, 1, Qt::AlignLeft);
    auto* param = new QHBoxLayout;
    // These four share one cell. ShowParameterRows makes visible the ones the current layout needs
    // and hides the rest, and the stretch after them keeps the visible ones at the left.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_param, m_side, m_channel, m_command}) {
        param->addWidget(widget);
    }
    param->addStretch(1);
    grid->addWidget(m_paramLabel, kParamRow, 0, Qt::AlignTop);
    grid->addLayout(param, kParamRow, 1);
    auto* second = new QHBoxLayout;
    second->setSpacing(2);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_destination, m_step, m_stepSpin}) {
        second->addWidget(widget);
    }
    second->addStretch(1);
    grid->addWidget(m_secondLabel, kSecondRow, 0);
    grid->addLayout(second, kSecondRow, 1);
}

void GpioDialog::SetupConnections() {
    // Only the selectable pins get a click handler. The pin number is captured by value, so each
    // button keeps its own.
    for (int pin = 0; pin < gpio::kSelectablePins; ++pin) {
        connect(m_pinButtons[static_cast<std::size_t>(pin)], &controls::SkinButton::clicked, this,
                [this, pin] { SelectPin(pin); });
    }
    ConnectSelectors();
    // Record() is called when the switch moves, not when the connection is made, so the write goes
    // to the pin selected at that moment. The same handler serves the changing and the changed
    // signal, so the record follows the switch during a move as well as at its end.
    auto onSwitch = [this](int, int position) { Record()[gpio::kActive] = position != 0 ? 1 : 0; };
    connect(m_active, &controls::Fader::PositionChanging, this, onSwitch);
    connect(m_active, &controls::Fader::PositionChanged, this, onSwitch);
    connect(m_step, &controls::ValueField::ValueChanged, this,
            [this](int, int v) { OnStepChanged(v); });
    connect(m_stepSpin, &controls::StepArrows::ValueChanged, this,
            [this](int, int v) { OnStepChanged(v); });
    connect(m_command, &controls::HexBytesField::Committed, this,
            [this](int) { OnCommandCommitted(); });
    connect(m_saveAs, &controls::SkinButton::clicked, this, &GpioDialog::AskSaveFile);
    connect(m_open, &controls::SkinButton::clicked, this, &GpioDialog::AskOpenFile);
    connect(m_save, &controls::SkinButton::clicked, this, &GpioDialog::Save);
}

void GpioDialog::ConnectSelectors() {
    for (controls::Selector* box :
         {m_direction, m_control, m_trigger, m_param, m_side, m_channel, m_destination}) {
        // The box is captured along with the call so that a single handler can tell the selectors
        // apart by pointer.
        connect(box, &controls::Selector::SelectionChosen, this,
                [this, box](int, int index) { OnSelector(box, index); });
    }
}

void GpioDialog::Relabel() {
    SetTitle(Context().Text(gpio::kTextTitle));
    m_saveAs->SetCaption(Context().Text(gpio::kTextSaveAs));
    m_open->SetCaption(Context().Text(gpio::kTextOpen));
    m_save->SetCaption(Context().Text(gpio::kTextSave));
    m_stepSpin->SetLanguage(Context().Language());
    // Option texts come from the language tables, so the lists are filled again. They are rebuilt
    // from the working copy, which keeps edits that are not saved yet.
    ShowPin();
}

// Gives access to the selected pin's bytes inside m_page, not a copy: writing through the result
// changes the working copy. Fetch it again after m_pin changes, or the writes go to the earlier
// pin.
files::GpioRecord GpioDialog::Record() {
    return files::PinRecord(m_page, m_pin);
}

void GpioDialog::SelectPin(int pin) {
    // A pin outside the selectable range is ignored and the previous selection stays. This keeps
    // m_pin valid for the record lookups and keeps the carried pins out of reach of the editing
    // handlers.
    if (pin < 0 || pin >= gpio::kSelectablePins) {
        return;
    }
    m_pin = pin;
    for (int k = 0; k < gpio::kPins; ++k) {
        m_pinButtons[static_cast<std::size_t>(k)]->SetOn(k == pin);
    }
    ShowPin();
}

// The order of the ids matters: an item's position in the list is the value stored in the record.
QStringList GpioDialog::Options(std::span<const int> ids) const {
    QStringList items;
    for (int id : ids) {
        items << Context().Text(id);
    }
    return items;
}

QStringList GpioDialog::Channels(int count) const {
    QStringList items;
    // Labels count from 1 while stored values count from 0, so the item with number 1 stands for
    // the value 0.
    for (int k = 1; k <= count; ++k) {
        items << QStringLiteral("%1 %2").arg(Context().Text(gpio::kTextChannel)).arg(k);
    }
    return items;
}

// A value no option stands for is shown as its number (an extra last item) and kept unless the
// operator picks an option.
void GpioDialog::FillSelector(controls::Selector* box, const QStringList& items, int value,
                           int shown) {
    box->ClearItems();
    for (const QString& item : items) {
        box->AddItem(item);
    }
    // The extra item shows the value itself unless the caller passes a number in shown. Scenes
    // need that, because their list position differs from the stored scene number.
    if (value >= items.size()) {
        box->AddItem(QString::number(shown < 0 ? value : shown));
    }
    // Records how many items are real options, so that OnSelector can refuse the extra one. With
    // two options the property is 2 and the added number sits at index 2, which is out of range
    // there.
    box->setProperty("options", static_cast<int>(items.size()));
    box->SetCurrentIndex(value);
}

// Fills every row from the selected record and its layout. It has to run after each change of pin,
// direction or control type, since those decide the labels and option lists. It reads through a
// const view and writes nothing back.
void GpioDialog::ShowPin() {
    const files::ConstGpioRecord record = files::PinRecord(std::as_const(m_page), m_pin);
    const files::GpioLayout layout = files::LayoutOf(record);
    m_directionLabel->setText(Context().Text(gpio::kTextDirection));
    m_controlLabel->setText(Context().Text(layout.controlLabel));
    m_activeLabel->setText(Context().Text(gpio::kTextActive));
    m_triggerLabel->setText(Context().Text(layout.triggerLabel));
    FillSelector(m_direction, Options(gpio::DirectionOptions()), record[gpio::kDirection]);
    FillSelector(m_control, Options(layout.controlOptions), record[gpio::kControlType]);
    FillSelector(m_trigger, Options(layout.triggerOptions), record[gpio::kTriggerType]);
    // Any nonzero byte shows as on. The byte itself stays as it was until the operator moves the
    // switch.
    m_active->SetPos(record[gpio::kActive] != 0 ? 1 : 0);
    PlaceSwitchAndTrigger(layout.output);
    ShowParameterRows(layout);
}

// Inputs: the switch in the third row, the trigger selector in the fourth; outputs the other way.
void GpioDialog::PlaceSwitchAndTrigger(bool output) {
    // The widgets leave their old cells before they are placed again, so two of them never share a
    // cell when the rows swap. removeWidget only takes them out of the layout; they still belong
    // to the dialog.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_activeLabel, m_active, m_triggerLabel, m_trigger}) {
        m_grid->removeWidget(widget);
    }
    const int activeRow = output ? kFourthRow : kThirdRow;
    const int triggerRow = output ? kThirdRow : kFourthRow;
    m_grid->addWidget(m_activeLabel, activeRow, 0);
    m_grid->addWidget(m_active, activeRow, 1, Qt::AlignLeft);
    m_grid->addWidget(m_triggerLabel, triggerRow, 0);
    m_grid->addWidget(m_trigger, triggerRow, 1, Qt::AlignLeft);
}

void GpioDialog::ShowParameterRows(const files::GpioLayout& layout) {
    const files::ConstGpioRecord record = files::PinRecord(std::as_const(m_page), m_pin);
    // For a route, 0x25 gives source index 2 and destination index 5, shown as channels 3 and 6.
    // For a side and channel pair the same halves are the side and the channel.
    const int high = record[gpio::kChannelSel] >> kNibble;
    const int low = record[gpio::kChannelSel] & kLowNibble;
    m_paramLabel->setText(layout.paramLabel != 0 ? Context().Text(layout.paramLabel) : QString());
    m_paramLabel->setVisible(layout.param != GpioParam::None);
    // One selector serves both scenes and route sources. OnSelector therefore has to look at the
    // layout to know which byte a choice belongs to.
    m_param->setVisible(layout.param == GpioParam::Scene || layout.param == GpioParam::RouteSource);
    m_side->setVisible(layout.param == GpioParam::SideChannel);
    m_channel->setVisible(layout.param == GpioParam::SideChannel);
    m_command->setVisible(layout.param == GpioParam::Command);
    if (layout.param == GpioParam::Scene) {
        QStringList scenes;
        for (int k = 1; k <= gpio::kScenes; ++k) {
            scenes << QString::asprintf(gpio::kSceneFormat, k);
        }
        // A scene no option stands for (0 at start-up, or above 12) shows as its number.
        const int scene = record[gpio::kSceneOrCount];
        // Scenes are stored from 1 and listed from 0: scene 3 is at index 2. Scene 0 would give
        // -1, so it is sent to the position just past the twelve options, where FillSelector adds
        // an item reading 0.
        const int index = scene >= 1 ? scene - 1 : static_cast<int>(scenes.size());
        FillSelector(m_param, scenes, index, scene);
    } else if (layout.param == GpioParam::RouteSource) {
        FillSelector(m_param, Channels(gpio::kRouteSources), high);
    } else if (layout.param == GpioParam::SideChannel) {
        FillSelector(m_side, Options(gpio::DirectionOptions()), high);
        FillSelector(m_channel, Channels(kChannels), low);
    } else if (layout.param == GpioParam::Command) {
        m_command->SetText(QString::fromStdString(files::GpioCommandText(record)));
    }
    m_secondLabel->setText(layout.secondLabel != 0 ? Context().Text(layout.secondLabel)
                                                   : QString());
    m_secondLabel->setVisible(layout.second != GpioSecond::None);
    m_destination->setVisible(layout.second == GpioSecond::RouteDestination);
    const bool numeric =
        layout.second == GpioSecond::GainStep || layout.second == GpioSecond::Level;
    m_step->setVisible(numeric);
    m_stepSpin->setVisible(numeric);
    if (layout.second == GpioSecond::RouteDestination) {
        FillSelector(m_destination, Channels(kChannels), low);
    } else if (numeric) {
        const bool gain = layout.second == GpioSecond::GainStep;
        // The record keeps the step or level as an unsigned byte, so the range starts at 0 for
        // both. They differ in the offset given to the field and in the upper limit, which must be
        // set again here because the same two widgets serve both.
        m_step->SetOffset(gain ? gpio::kGainStepZero : gpio::kLevelZero);
        m_stepSpin->SetRange(0, gain ? gpio::kGainStepMax : gpio::kLevelMax);
        m_step->SetValue(record[gpio::kStepLevel]);
    }
}

void GpioDialog::OnSelector(controls::Selector* box, int index) {
    if (index < 0 || index >= box->property("options").toInt()) {
        return;  // the shown number of a value outside the list: nothing changes
    }
    files::GpioRecord record = Record();
    const auto value = static_cast<std::uint8_t>(index);
    // Taken before anything is written: it describes the rows the operator was looking at when
    // choosing, which settles whether m_param meant a scene or a route source.
    const files::GpioLayout layout = files::LayoutOf(record);
    // Choosing what the pin already is (a wheel step past the end of the list) resets nothing.
    if ((box == m_direction && value == record[gpio::kDirection]) ||
        (box == m_control && value == record[gpio::kControlType])) {
        return;
    }
    if (box == m_direction) {
        files::SetPinDirection(record, value);
    } else if (box == m_control) {
        files::SetPinControlType(record, value);
    } else if (box == m_trigger) {
        // This branch returns without showing the pin again, unlike the others that write a value.
        record[gpio::kTriggerType] = value;
        return;
    } else if (box == m_param && layout.param == GpioParam::Scene) {
        // Reverse of the lookup in ShowParameterRows: index 2 stores scene 3.
        record[gpio::kSceneOrCount] = static_cast<std::uint8_t>(index + 1);
    } else if (box == m_param || box == m_side) {
        // Replaces the high half and keeps the low one, so a new side or source leaves the channel
        // alone: 0x25 with index 1 becomes 0x05 | 0x10 = 0x15.
        record[gpio::kChannelSel] = static_cast<std::uint8_t>(
            (record[gpio::kChannelSel] & kLowNibble) | (index << kNibble));
    } else if (box == m_channel || box == m_destination) {
        // Replaces the low half only: 0x25 with index 9 becomes 0x29. With 16 channels the index
        // is at most 15 and cannot spill into the high half.
        record[gpio::kChannelSel] =
            static_cast<std::uint8_t>((record[gpio::kChannelSel] & kHighNibble) | index);
    }
    // A new direction or control type can change the labels, lists and visible rows. Filling the
    // lists again also drops an extra number item once a real option has replaced its value.
    ShowPin();
}

// Both the field and its arrows report here. The byte is written only while the pin's layout has a
// numeric second parameter, so a value arriving under another layout leaves the record unchanged.
void GpioDialog::OnStepChanged(int value) {
    const files::GpioLayout layout = files::LayoutOf(Record());
    if (layout.second == GpioSecond::GainStep || layout.second == GpioSecond::Level) {
        Record()[gpio::kStepLevel] = static_cast<std::uint8_t>(value);
    }
}

void GpioDialog::OnCommandCommitted() {
    // The command text is stored only if the selected pin still takes a command; otherwise a late
    // commit would overwrite bytes of a pin that has no command.
    if (files::LayoutOf(Record()).param == GpioParam::Command) {
        files::SetGpioCommandFromText(Record(), m_command->Text().toStdString());
    }
}

void GpioDialog::Save() {
    model::ParamModel& model = Context().Model();
    if (!panels::RequireLink(Context(), this)) {
        return;  // without a link the edit would be lost at the next connect: keep the copy
    }
    // The order matters: the register frame is built from the model, so the page must be stored
    // there first or the frame would carry the old settings.
    files::StoreGpioPageForm(model, m_page);
    QueueWithMessage(Context(), this,
                     protocol::BuildRegisterWriteFrame(model, files::kGpioRegister),
                     gpio::kTextTitle, gpio::kTextSaved);
}

// Writes the working copy, not the model, so the file includes edits that have not been saved to
// the device. No link is needed. A failed write is reported to the operator before false is
// returned.
bool GpioDialog::SaveToFile(const QString& path) {
    const std::string target = files::GpioSavePath(path.toStdString());
    if (files::WriteGpioFile(target, m_page) != files::GpioFileStatus::Ok) {
        Context().ShowMessage(this, Context().Text(gpio::kTextTitle),
                              Context().Text(gpio::kTextWriteError));
        return false;
    }
    return true;
}

bool GpioDialog::LoadFromFile(const QString& path) {
    // Reading goes into a copy, so a file that fails partway leaves the page on screen untouched.
    files::GpioBlock loaded = m_page;
    const files::GpioFileReport read = files::ReadGpioFile(path.toStdString(), loaded);
    if (!read.Ok()) {
        // The window's message, then the file and what is wrong with it.
        const int message = read.status == files::GpioFileStatus::OpenFailed ? gpio::kTextReadError
                                                                             : gpio::kTextShortFile;
        Context().ShowMessage(this, Context().Text(gpio::kTextTitle),
                              Context().Text(message) + u'\n' +
                                  session::GpioReadCause(read, path, Context().Language()));
        return false;
    }
    // Replaces the records of all pins, including the hidden ones, and keeps the selected pin. The
    // model and the device do not change until Save.
    m_page = loaded;
    ShowPin();
    return true;
}

void GpioDialog::AskSaveFile() {
    auto* dialog =
        MakeFileDialog(this, Context().Text(gpio::kTextSaveAs), QStringLiteral("*.gpio"));
    // A QFileDialog opens files by default, so the save mode has to be set before it is shown.
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { SaveToFile(path); });
    // open() returns at once and the path arrives later through fileSelected; cancelling sends no
    // path, so nothing is written. The dialog deletes itself on close, so the pointer must not be
    // kept.
    dialog->open();
}

void GpioDialog::AskOpenFile() {
    auto* dialog = MakeFileDialog(this, Context().Text(gpio::kTextOpen), QStringLiteral("*.gpio"));
    // The default mode would also accept a name that does not exist yet, which is right for saving
    // but not for loading.
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { LoadFromFile(path); });
    dialog->open();
}

}  // namespace korvo::dialogs
