/*
 * Edits the input source and generator settings of one input at a time, directly in the model's
 * records. The channel buttons choose m_current; the other controls write to that input's record
 * and then show what was stored. ShowInput is the path from record to controls, used on opening,
 * on a change of input, after a button press and when device data arrives. Since edits are already
 * in the model, OK only closes the dialog.
 */
#include "dialogs/SignalGeneratorDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/Fader.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/SkinButton.h"
#include "model/SettingEdits.h"
#include "text/DisplayType.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

namespace {

constexpr int kTitleText = 150;
constexpr int kFrequencyText = 151;
constexpr int kLevelText = 152;
// The five captions have consecutive ids in the order of the Button enum, so button b uses id 153
// + b; kPink, for example, is 2 and uses 155. Reordering the enum would mix up the captions.
constexpr int kFirstButtonText = 153;  // Sine, White, Pink, Analog input, Signal Generator
constexpr int kChannelsPerRow = 8;
constexpr int kChannelButtonWidth = 64;
constexpr int kFaderLength = 360;
constexpr int kFaderHeight = 26;
constexpr int kFieldWidth = 64;
constexpr int kRowHeight = 26;
constexpr int kLabelWidth = 92;

}  // namespace

SignalGeneratorDialog::SignalGeneratorDialog(panels::AppContext& context, QWidget* parent) : SettingPanel(context, parent) {
    // The limits are applied before the controls are filled, so the first display already shows
    // limited values. The controls are then built before anything that connects, captions or fills
    // them.
    model::LimitGeneratorSettings(Context().Model());
    SetupControls();
    SetupConnections();
    FollowLanguage();
    ShowInput();
    FollowDevice();
}

// What arrives from the device is shown as it is, without the limits opening applies: the
// dialog writes only what the operator edits.
void SignalGeneratorDialog::ReloadFromModel() {
    // Channel captions are names from the model, so new device data needs Relabel as well as
    // ShowInput.
    Relabel();
    ShowInput();
}

void SignalGeneratorDialog::SetupControls() {
    setObjectName("SignalGeneratorDialog");
    Body()->addLayout(BuildChannelRows());
    Body()->addLayout(BuildFaderRow(m_freqLabel, m_freqFader, m_freqField, m_freqSpin));
    Body()->addLayout(BuildFaderRow(m_levelLabel, m_levelFader, m_levelField, m_levelSpin));
    // Fader positions start at 0, so the frequency fader covers the span and not the frequencies
    // themselves. With limits of 20 and 20000 it runs from 0 to 19980, and position 980 means 1000
    // Hz. The level starts at 0 and needs no such shift.
    m_freqFader->SetRangeMax(model::kGenFrequencyMax - model::kGenFrequencyMin);
    m_freqSpin->SetRange(model::kGenFrequencyMin, model::kGenFrequencyMax);
    m_levelFader->SetRangeMax(model::kGenLevelMax);
    m_levelField->SetOffset(model::kGenLevelMax);
    m_levelSpin->SetRange(0, model::kGenLevelMax);
    Body()->addLayout(BuildButtonRow());
}

QLayout* SignalGeneratorDialog::BuildChannelRows() {
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int input = 0; input < model::kChannels; ++input) {
        auto* button = MakeButton(QStringLiteral("channel%1").arg(input + 1));
        button->setMinimumWidth(kChannelButtonWidth);
        button->setFixedHeight(kRowHeight);
        m_channels[Index(input)] = button;
        // Eight buttons fill a row: input 9, the tenth channel, lands in row 1, column 1, and is
        // named "channel10".
        grid->addWidget(button, input / kChannelsPerRow, input % kChannelsPerRow);
    }
    return grid;
}

// Builds one label, fader, field and arrows row and hands the widgets back through the pointer
// references, so frequency and level share the same layout. The caller sets the ranges, which
// differ between the two.
QLayout* SignalGeneratorDialog::BuildFaderRow(QLabel*& label, controls::Fader*& fader,
                                    controls::ValueField*& field, controls::StepArrows*& spin) {
    label = new QLabel(this);
    label->setFixedWidth(kLabelWidth);
    fader = new controls::Fader(this);
    fader->SetVertical(false);
    fader->SetThumbSize(14, 22);
    fader->setFixedSize(kFaderLength, kFaderHeight);
    field = new controls::ValueField(this);
    field->SetType(text::display::kNumGain);
    field->SetScale(1.0);
    field->setFixedSize(kFieldWidth, kRowHeight);
    spin = new controls::StepArrows(this);
    // The arrows are tied to the field of their own row, so the field has to be created first.
    spin->SetBuddy(field);
    spin->setFixedSize(16, kRowHeight);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(label);
    row->addWidget(fader, 1);
    row->addSpacing(6);
    row->addWidget(field);
    // The negative space takes back most of the row's spacing of 8, so the arrows sit right beside
    // their field.
    row->addSpacing(-7);
    row->addWidget(spin);
    return row;
}

QLayout* SignalGeneratorDialog::BuildButtonRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (int b = 0; b < kButtonCount; ++b) {
        auto* button = MakeButton(QStringLiteral("button%1").arg(b));
        // Both languages' captions are passed, not just the current one, because the language can
        // change while the dialog is open.
        FitCaption(button, Chinese(kFirstButtonText + b), English(kFirstButtonText + b));
        m_buttons[static_cast<std::size_t>(b)] = button;
        row->addWidget(button);
        // The wider gap separates the three waveform buttons from the two source buttons.
        if (b == kPink) {
            row->addSpacing(18);
        }
    }
    row->addStretch(1);
    m_ok = MakeButton("ok");
    row->addWidget(m_ok);
    return row;
}

void SignalGeneratorDialog::SetupConnections() {
    for (int input = 0; input < model::kChannels; ++input) {
        // The index is captured by value, because the loop variable is gone by the time a button
        // is clicked.
        connect(m_channels[Index(input)], &QAbstractButton::clicked, this,
                [this, input] { SelectInput(input); });
    }
    for (int b = 0; b < kButtonCount; ++b) {
        connect(m_buttons[static_cast<std::size_t>(b)], &QAbstractButton::clicked, this,
                [this, b] { Press(static_cast<Button>(b)); });
    }
    // Converts a fader position back to a frequency by adding the minimum, the reverse of the
    // shift used when the fader is set. The first signal argument is not needed, as each fader has
    // its own handler.
    auto frequencyFader = [this](int, int position) {
        OnFrequency(position + model::kGenFrequencyMin);
    };
    // Both fader signals store the value, so the record follows while the thumb is moving and also
    // takes the final position.
    connect(m_freqFader, &controls::Fader::PositionChanging, this, frequencyFader);
    connect(m_freqFader, &controls::Fader::PositionChanged, this, frequencyFader);
    auto levelFader = [this](int, int position) { OnLevel(position); };
    connect(m_levelFader, &controls::Fader::PositionChanging, this, levelFader);
    connect(m_levelFader, &controls::Fader::PositionChanged, this, levelFader);
    auto frequencyField = [this](int, int hz) { OnFrequency(hz); };
    connect(m_freqField, &controls::ValueField::ValueChanged, this, frequencyField);
    connect(m_freqSpin, &controls::StepArrows::ValueChanged, this, frequencyField);
    auto levelField = [this](int, int raw) { OnLevel(raw); };
    connect(m_levelField, &controls::ValueField::ValueChanged, this, levelField);
    connect(m_levelSpin, &controls::StepArrows::ValueChanged, this, levelField);
    connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
}

void SignalGeneratorDialog::Relabel() {
    SetTitle(Context().Text(kTitleText));
    m_freqLabel->setText(Context().Text(kFrequencyText));
    m_levelLabel->setText(Context().Text(kLevelText));
    for (int b = 0; b < kButtonCount; ++b) {
        m_buttons[static_cast<std::size_t>(b)]->SetCaption(Context().Text(kFirstButtonText + b));
    }
    m_ok->SetCaption(Context().Text(text::kTextOk));
    m_freqSpin->SetLanguage(Context().Language());
    m_levelSpin->SetLanguage(Context().Language());
    for (int input = 0; input < model::kChannels; ++input) {
        m_channels[Index(input)]->SetCaption(
            QString::fromStdString(Context().Model().ChannelName(model::Side::Input, input)));
    }
}

void SignalGeneratorDialog::SelectInput(int input) {
    // This check keeps m_current a valid input index, which the other methods rely on when they
    // fetch the record without checking. Choosing the current input again does nothing.
    if (input < 0 || input >= model::kChannels || input == m_current) {
        return;
    }
    m_current = input;
    ShowInput();
}

void SignalGeneratorDialog::Press(Button button) {
    auto& record = Context().Model().Input(m_current);
    switch (button) {
        case kSine:
            model::SetGeneratorWave(record, model::kWaveSine);
            break;
        case kWhite:
            model::SetGeneratorWave(record, model::kWaveWhite);
            break;
        case kPink:
            model::SetGeneratorWave(record, model::kWavePink);
            break;
        case kAnalog:
            model::SetInputSource(record, model::kSourceAnalog);
            break;
        case kGenerator:
            model::SetInputSource(record, model::kSourceGenerator);
            break;
        default:
            // A value that is not one of the five buttons changes nothing and skips the refresh.
            return;
    }
    ShowInput();
}

void SignalGeneratorDialog::OnFrequency(int hz) {
    // The controls are set from the value the model returns, not from the requested one, so they
    // match the record even if the request was altered on storing.
    const int stored = model::SetGeneratorFrequency(Context().Model().Input(m_current), hz);
    m_freqFader->SetPos(stored - model::kGenFrequencyMin);
    m_freqSpin->SetPos(stored);
}

void SignalGeneratorDialog::OnLevel(int raw) {
    const int stored = model::SetGeneratorLevel(Context().Model().Input(m_current), raw);
    m_levelFader->SetPos(stored);
    m_levelSpin->SetPos(stored);
}

// Shows the current input: channel buttons, both fader rows, waveform and source buttons.
void SignalGeneratorDialog::ShowInput() {
    const auto& record = Context().Model().Input(m_current);
    for (int input = 0; input < model::kChannels; ++input) {
        m_channels[Index(input)]->SetOn(input == m_current);
    }
    // A value outside its range (an image that arrived after opening) shows as its number.
    const int hz = model::GeneratorFrequency(record);
    m_freqFader->SetPos(hz - model::kGenFrequencyMin);
    m_freqField->SetValue(hz);
    m_levelFader->SetPos(record[model::in::kGenLevel]);
    m_levelField->SetValue(record[model::in::kGenLevel]);
    const int wave = record[model::in::kGenWave];
    const int source = record[model::in::kSource];
    // Waveform and source are lit as two separate groups, at most one button in each. A stored
    // value that matches no button leaves its group unlit.
    m_buttons[kSine]->SetOn(wave == model::kWaveSine);
    m_buttons[kWhite]->SetOn(wave == model::kWaveWhite);
    m_buttons[kPink]->SetOn(wave == model::kWavePink);
    m_buttons[kAnalog]->SetOn(source == model::kSourceAnalog);
    m_buttons[kGenerator]->SetOn(source == model::kSourceGenerator);
}

}  // namespace korvo::dialogs
