/*
 * Builds three selectors per input and two blocks of echo buttons, and keeps them in step with the
 * settings in the model. A user's choice reaches OnChoice or OnEchoButton, which edits the model
 * and then calls ShowModel, so the controls end up showing what the model holds rather than what
 * was clicked. Relabel sets the texts and refills the lists, while ShowModel sets only selections
 * and button states. Both dereference the stored control pointers, so SetupControls has to run
 * before either.
 */
#include "dialogs/InputSettingsDialog.h"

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

constexpr int kSelectorWidth = 62;
constexpr int kSelectorHeight = 26;
constexpr int kEchoButtonSide = 34;
constexpr int kEchoButtonsPerRow = 8;
constexpr int kSensitivityStepDb = 10;
// Subscripted with a Row value in Relabel, so the entries must keep the order kFeedback, kPhantom,
// kSensitivity. A new row needs a text here as well as a list in FillLists.
constexpr std::array kRowTexts = {text::kTextFbxRow, text::kTextPhantomRow,
                                  text::kTextSensitivityRow};

// Loops count in int because Qt and the model take int, while array subscripts are unsigned. A
// negative index would turn into a huge one, which at() rejects but operator[] does not check.
std::size_t At(int index) {
    return static_cast<std::size_t>(index);
}

}  // namespace

// The order matters. SetupControls fills the pointers that the later steps use without a null
// check, and ShowModel selects entries by index, which needs the lists that FillLists adds by way
// of Relabel.
InputSettingsDialog::InputSettingsDialog(panels::AppContext& context, QWidget* parent) : SettingPanel(context, parent) {
    SetupControls();
    SetupConnections();
    FollowLanguage();
    ShowModel();
    FollowDevice();
}

void InputSettingsDialog::ReloadFromModel() {
    ShowModel();
}

void InputSettingsDialog::SetupControls() {
    setObjectName("InputSettingsDialog");
    Body()->addLayout(BuildSelectorGrid());
    Body()->addSpacing(6);
    Body()->addLayout(BuildEchoSection());
}

QLayout* InputSettingsDialog::BuildSelectorGrid() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(8);
    // Grid row 0 holds the headings and column 0 the row labels, so both are shifted by one: input
    // 0 is headed "head1" and sits in column 1.
    for (int input = 0; input < model::kChannels; ++input) {
        auto* head = MakeHeading(QStringLiteral("head%1").arg(input + 1));
        head->setAlignment(Qt::AlignCenter);
        m_columnHeads[At(input)] = head;
        grid->addWidget(head, 0, input + 1);
    }
    for (int row = 0; row < kRowCount; ++row) {
        m_rowLabels[At(row)] = new QLabel(this);
        grid->addWidget(m_rowLabels[At(row)], row + 1, 0);
        for (int input = 0; input < model::kChannels; ++input) {
            auto* selector = new controls::Selector(this);
            // The row in the name counts from 0 but the input from 1, so the phantom selector of
            // the first input is "row1in1".
            selector->setObjectName(QStringLiteral("row%1in%2").arg(row).arg(input + 1));
            selector->setFixedSize(kSelectorWidth, kSelectorHeight);
            selector->setFont(controls::skin::UiFont(12));
            m_selectors[At(row)][At(input)] = selector;
            grid->addWidget(selector, row + 1, input + 1);
        }
    }
    grid->setColumnMinimumWidth(0, 110);
    return grid;
}

QLayout* InputSettingsDialog::BuildEchoSection() {
    m_echoHeading = MakeHeading("aecHeading");
    m_echoHeading->setFont(controls::skin::UiFont(15, true));
    auto* blocks = new QHBoxLayout;
    blocks->setSpacing(40);
    // The extra button in the count is what makes BuildEchoBlock add the automatic-mixer button.
    // The remote block passes exactly kChannels and so gets none.
    blocks->addLayout(BuildEchoBlock(m_localHeading, model::kChannels + 1, true));
    blocks->addLayout(BuildEchoBlock(m_remoteHeading, model::kChannels, false));
    blocks->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(m_echoHeading);
    column->addLayout(blocks);
    return column;
}

// Builds one side of the echo section and hands the heading back through the reference, so that
// Relabel can set its text later. The flag picks both the object names and the array that receives
// the buttons.
QLayout* InputSettingsDialog::BuildEchoBlock(QLabel*& heading, int buttons, bool local) {
    heading = MakeHeading(local ? "localHeading" : "remoteHeading");
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int bit = 0; bit < model::kChannels; ++bit) {
        auto* button =
            MakeButton(QStringLiteral("%1%2").arg(local ? "local" : "remote").arg(bit + 1));
        button->setMinimumWidth(kEchoButtonSide);
        button->setFixedSize(kEchoButtonSide, kEchoButtonSide - 6);
        (local ? m_local[At(bit)] : m_remote[At(bit)]) = button;
        // Fills the grid eight to a row: bit 9 goes to row 1, column 1.
        grid->addWidget(button, bit / kEchoButtonsPerRow, bit % kEchoButtonsPerRow);
    }
    if (buttons > model::kChannels) {
        auto* autoMixer = MakeButton("localAutoMixer");
        FitCaption(autoMixer, Chinese(text::kTextAecAutoMixer), English(text::kTextAecAutoMixer));
        m_local[At(kAutoMixerButton)] = autoMixer;
        // The sixteen input buttons take up grid rows 0 and 1, so this one goes into row 2 and
        // spans four columns to make room for its longer caption.
        grid->addWidget(autoMixer, 2, 0, 1, 4);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(heading);
    column->addLayout(grid);
    column->addStretch(1);
    return column;
}

void InputSettingsDialog::SetupConnections() {
    for (int row = 0; row < kRowCount; ++row) {
        for (int input = 0; input < model::kChannels; ++input) {
            // Row and input are captured by value, so each selector reports its own position
            // without a lookup of the sender. The signal's first argument is ignored.
            connect(m_selectors[At(row)][At(input)], &controls::Selector::SelectionChosen, this,
                    [this, row, input](int, int index) {
                        OnChoice(static_cast<Row>(row), input, index);
                    });
        }
    }
    // The bound is inclusive because m_local has one button more than there are inputs. The remote
    // loop below stops at the last input.
    for (int bit = 0; bit <= kAutoMixerButton; ++bit) {
        connect(m_local[At(bit)], &QAbstractButton::clicked, this,
                [this, bit] { OnEchoButton(bit, true); });
    }
    for (int bit = 0; bit < model::kChannels; ++bit) {
        connect(m_remote[At(bit)], &QAbstractButton::clicked, this,
                [this, bit] { OnEchoButton(bit, false); });
    }
}

// This accessor and the two below use at(), so an index outside the arrays throws
// std::out_of_range instead of reading past the end.
controls::Selector* InputSettingsDialog::Selector(Row row, int input) const {
    return m_selectors.at(At(row)).at(At(input));
}
controls::SkinButton* InputSettingsDialog::LocalButton(int bit) const {
    return m_local.at(At(bit));
}
controls::SkinButton* InputSettingsDialog::RemoteButton(int input) const {
    return m_remote.at(At(input));
}

// Rebuilds the entries of every selector in the current language. The number and order of entries
// do not depend on the language, so a selection can be carried over by its index alone.
void InputSettingsDialog::FillLists() {
    // Off comes first and suppressor n is entry n, so the list index is also the value stored in
    // the model.
    QStringList feedback{Context().Text(text::kTextOff)};
    for (int fbx = 1; fbx <= model::kFeedbackMax; ++fbx) {
        feedback << Context().Text(text::kTextFbxEntry).arg(fbx);
    }
    const QStringList phantom{Context().Text(text::kTextOff), Context().Text(text::kTextOn)};
    QStringList sensitivity;
    for (int step = 0; step < model::kSensitivitySteps; ++step) {
        // The entries run downwards from zero in steps of 10: step 0 gives 0 and step 3 gives -30.
        sensitivity << Context().Text(text::kTextDbEntry).arg(-kSensitivityStepDb * step);
    }
    // Ordered like Row, because the loop below picks the list by row number.
    const std::array<const QStringList*, kRowCount> lists{&feedback, &phantom, &sensitivity};
    for (int row = 0; row < kRowCount; ++row) {
        for (auto* selector : m_selectors[At(row)]) {
            // Read before ClearItems removes the entries. On the first fill the selector is empty
            // and starts at entry 0.
            const int shown = selector->Count() > 0 ? selector->CurrentIndex() : 0;
            selector->ClearItems();
            for (const QString& item : *lists[At(row)]) {
                selector->AddItem(item);
            }
            selector->SetCurrentIndex(shown);
        }
    }
}

void InputSettingsDialog::Relabel() {
    SetTitle(Context().Text(text::kTextSystemTitle));
    setWindowTitle(Context().Text(text::kTextSystemWindow));
    for (int row = 0; row < kRowCount; ++row) {
        m_rowLabels[At(row)]->setText(Context().Text(kRowTexts[At(row)]));
    }
    for (int input = 0; input < model::kChannels; ++input) {
        m_columnHeads[At(input)]->setText(Context().Text(text::kTextInputColumn).arg(input + 1));
        m_local[At(input)]->SetCaption(QString::number(input + 1));
        m_remote[At(input)]->SetCaption(QString::number(input + 1));
    }
    m_local[At(kAutoMixerButton)]->SetCaption(Context().Text(text::kTextAecAutoMixer));
    m_echoHeading->setText(Context().Text(text::kTextAecSection));
    m_localHeading->setText(Context().Text(text::kTextAecLocal));
    m_remoteHeading->setText(Context().Text(text::kTextAecRemote));
    FillLists();
}

// Writes one selector's choice into the model, with the list index as the value. The suppressor
// edit takes the whole model instead of System(), since it can reach linked inputs; that is also
// why all columns are shown again afterwards.
void InputSettingsDialog::OnChoice(Row row, int input, int index) {
    auto& session = Context().Session();
    auto& model = Context().Model();
    switch (row) {
        case kFeedback:
            model::SetFeedbackSuppressor(model, input, index);
            break;
        case kPhantom:
            model::SetPhantom(model.System(), input, index != 0);
            session.MarkRegister(model::kPhantomRegister);
            break;
        case kSensitivity:
            model::SetSensitivity(model.System(), input, index);
            session.MarkRegister(model::kSensitivityRegister);
            break;
        default:
            return;
    }
    ShowModel();
}

void InputSettingsDialog::OnEchoButton(int bit, bool local) {
    auto& extra = Context().Model().SysExtra();
    const auto pressed = local ? model::EchoRole::Local : model::EchoRole::Remote;
    // A bit has a single echo role, so the new one is worked out from the present role and the
    // side that was pressed. The register is marked only if SetEchoRole returns true.
    const auto role = model::ToggleEchoRole(model::GetEchoRole(extra, bit), pressed);
    if (model::SetEchoRole(extra, bit, role)) {
        Context().Session().MarkRegister(model::kEchoRegister);
    }
    // Refreshes both blocks, because the same bit has a button on each side and a change of role
    // can affect the two.
    ShowModel();
}

// Every selector and button from the model (linked inputs' suppressors included).
void InputSettingsDialog::ShowModel() {
    const auto& model = Context().Model();
    for (int input = 0; input < model::kChannels; ++input) {
        const int fbx = model.Input(input)[model::in::kFeedback];
        // A stored value above kFeedbackMax has no entry and is shown as Off. Only the display
        // falls back; the model keeps its value.
        m_selectors[kFeedback][At(input)]->SetCurrentIndex(fbx <= model::kFeedbackMax ? fbx : 0);
        m_selectors[kPhantom][At(input)]->SetCurrentIndex(
            model::PhantomOn(model.System(), input) ? 1 : 0);
        m_selectors[kSensitivity][At(input)]->SetCurrentIndex(
            model::Sensitivity(model.System(), input));
        m_remote[At(input)]->SetOn(model::GetEchoRole(model.SysExtra(), input) ==
                                   model::EchoRole::Remote);
    }
    // Needs its own loop because the local side includes the automatic-mixer button, for which
    // there is no column and no remote button.
    for (int bit = 0; bit <= kAutoMixerButton; ++bit) {
        m_local[At(bit)]->SetOn(model::GetEchoRole(model.SysExtra(), bit) ==
                                model::EchoRole::Local);
    }
}

}  // namespace korvo::dialogs
