/*
 * Edits the camera tracking settings and the per-microphone camera entries, next to an embedded
 * camera panel. The model holds the data: the Show methods copy it into the controls, and the
 * Store methods write edits back at once. Tracking edits mark a register with the session, while a
 * microphone edit sends its whole entry as one frame. m_mic selects the entry that the microphone
 * controls read and write. The tracking enable byte in the model decides which controls are
 * usable, so it must be stored before ApplyEnableRule runs.
 */
#include "dialogs/CameraTrackingDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "controls/Fader.h"
#include "controls/Selector.h"
#include "model/ByteOrder.h"
#include "model/TrackingLayout.h"
#include "panels/CameraPanel.h"
#include "panels/SpinField.h"
#include "protocol/CameraCommands.h"
#include "text/DisplayType.h"

namespace korvo::dialogs {

namespace {

namespace tracking = model::sys::tracking;
namespace entry = model::camera;
namespace camera = protocol::camera;

constexpr int kTextTitle = 206;
constexpr int kTextTrackingGroup = 500;
constexpr int kTextThreshold = 501;  // 501..506: the tracking rows
constexpr int kTextEnable = 507;
constexpr int kTextMicGroup = 508;
constexpr int kTextMicNumber = 509;
constexpr int kTextPriority = 510;
constexpr int kTextPosition = 511;
constexpr int kTextCameraNumber = 512;
constexpr int kTextProtocol = 513;
constexpr int kTextCameraGroup = 514;

constexpr int kThresholdMax = 600;
// Step and zero go to the field as its display scale and offset; the slider and the model work
// with the raw 0..600.
constexpr double kThresholdStep = 0.1;
constexpr double kThresholdZero = 60.0;
constexpr int kPriorities = 10;
constexpr int kMics = model::kChannels;

constexpr int kRowHeight = 26;
constexpr int kSelectorWidth = 120;
constexpr int kFieldWidth = 70;
constexpr int kSliderWidth = 160;
constexpr int kSliderHeight = 24;
constexpr int kSwitchWidth = 44;
constexpr int kSwitchHeight = 22;
constexpr int kSpacing = 8;
constexpr int kColumnGap = 28;
constexpr int kLabelWidth = 124;  // one label column for both groups: "ReSend Frequency:"

// A drop-down of the tracking settings: its byte and items first, first + step, ...
struct ChoiceRow {
    int offset;
    int count;
    int first;
    int step;
};
// The model stores the item's index, not the number shown: item 3 of the resend gap reads 400 and
// is stored as 3. The order here must match kNames and the Choice values, and row k sits in grid
// row k + 1, below the threshold.
constexpr std::array<ChoiceRow, CameraTrackingDialog::kChoices> kChoiceRows{{
    {tracking::kDefaultMic, 17, 0, 1},
    {tracking::kPauseTime, 10, 1, 1},
    {tracking::kSwitchTime, 10, 2, 1},
    {tracking::kResendGap, 10, 100, 100},
    {tracking::kResendCount, 10, 1, 1},
}};

controls::Selector* MakeSelector(QWidget* parent, const QString& name, int count, int first,
                                  int step) {
    auto* box = new controls::Selector(parent);
    box->setObjectName(name);
    box->setFixedSize(kSelectorWidth, kRowHeight);
    // A count of 0 leaves the list empty for the caller to fill, as the protocol list does.
    for (int k = 0; k < count; ++k) {
        box->AddItem(QString::number(first + k * step));
    }
    return box;
}

controls::Fader* MakeSwitch(QWidget* parent, const char* name) {
    auto* box = new controls::Fader(parent);
    box->setObjectName(QLatin1StringView(name));
    box->SetLook(controls::Fader::Look::Switch);
    // With a maximum of 1 the fader has just two positions, so its position serves as the on/off
    // value.
    box->SetRangeMax(1);
    box->setFixedSize(kSwitchWidth, kSwitchHeight);
    return box;
}

panels::SpinField* MakeField(QWidget* parent, const char* name, const panels::SpinField::Setup& setup) {
    auto* field = new panels::SpinField(setup, parent);
    field->setObjectName(QLatin1StringView(name));
    field->setFixedWidth(kFieldWidth);
    return field;
}

// A device byte shown in a list of `count` items: values beyond the list show its last item.
int ListIndex(int value, int count) {
    // A byte of 255 in a list of 10 shows item 9. The count must be at least 1, or the clamp
    // bounds would cross.
    return std::clamp(value, 0, count - 1);
}

QGridLayout* MakeGrid() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(kSpacing);
    grid->setVerticalSpacing(kSpacing);
    // The third column takes the spare width, which keeps the controls close to their labels.
    grid->setColumnStretch(2, 1);
    return grid;
}

}  // namespace

CameraTrackingDialog::CameraTrackingDialog(panels::AppContext& context, QWidget* parent)
    : SettingPanel(context, parent) {
    setObjectName("CameraTrackingDialog");
    m_trackingHeading = MakeHeading("trackingHeading");
    m_micHeading = MakeHeading("micHeading");
    m_cameraHeading = MakeHeading("cameraHeading");
    auto* left = new QVBoxLayout;
    left->setSpacing(kSpacing);
    left->addWidget(m_trackingHeading);
    left->addLayout(BuildTrackingGrid());
    left->addSpacing(kSpacing);
    left->addWidget(m_micHeading);
    left->addLayout(BuildMicGrid());
    left->addStretch(1);
    m_panel = new panels::CameraPanel(context, this);
    m_panel->setObjectName("cameraPanel");
    auto* right = new QVBoxLayout;
    right->setSpacing(kSpacing);
    right->addWidget(m_cameraHeading);
    right->addWidget(m_panel);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(kColumnGap);
    columns->addLayout(left);
    columns->addLayout(right);
    Body()->addLayout(columns);
    // The connections need the controls that the two grid builders create, so they follow the
    // layout work.
    SetupTrackingConnections();
    SetupMicConnections();
    ShowTracking();
    // ChooseMic rather than ShowMic, because the chooser and m_mic need a starting microphone as
    // well; it also writes number 0 into the first entry.
    ChooseMic(0);
    ApplyEnableRule();
    FollowLanguage();
    // The device's settings arriving while the page is open (a connect, or tracking switched at
    // the device) are shown at once.
    FollowDevice();
    setFocus(Qt::OtherFocusReason);  // no field takes the keys before the operator picks one
}

void CameraTrackingDialog::ReloadFromModel() {
    Refresh();
}

void CameraTrackingDialog::Refresh() {
    ShowTracking();
    // ShowMic keeps the microphone the operator has chosen and only reads the model, where
    // ChooseMic would write to it.
    ShowMic();
    ApplyEnableRule();
}

QLayout* CameraTrackingDialog::BuildTrackingGrid() {
    auto* grid = MakeGrid();
    for (std::size_t k = 0; k < m_trackingLabels.size(); ++k) {
        m_trackingLabels[k] = new QLabel(this);
        m_trackingLabels[k]->setMinimumHeight(kRowHeight);
        m_trackingLabels[k]->setMinimumWidth(kLabelWidth);
        grid->addWidget(m_trackingLabels[k], static_cast<int>(k), 0);
    }
    panels::SpinField::Setup threshold;
    threshold.type = text::display::kFdbPlain;
    threshold.max = kThresholdMax;
    threshold.scale = kThresholdStep;
    threshold.offset = kThresholdZero;
    m_threshold = MakeField(this, "threshold", threshold);
    m_slider = new controls::Fader(this);
    m_slider->setObjectName("thresholdSlider");
    m_slider->SetVertical(false);
    m_slider->SetRangeMax(kThresholdMax);
    m_slider->setFixedSize(kSliderWidth, kSliderHeight);
    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->setSpacing(kSpacing);
    thresholdRow->addWidget(m_threshold);
    thresholdRow->addWidget(m_slider);
    // The field and slider span two columns, so the wide pair does not stretch the column of the
    // drop-downs below.
    grid->addLayout(thresholdRow, 0, 1, 1, 2, Qt::AlignLeft);
    static constexpr std::array kNames{"defaultMic", "pauseTime", "switchTime", "resendGap",
                                       "resendCount"};
    for (std::size_t k = 0; k < kChoiceRows.size(); ++k) {
        const ChoiceRow& row = kChoiceRows[k];
        m_choices[k] =
            MakeSelector(this, QLatin1StringView(kNames[k]), row.count, row.first, row.step);
        grid->addWidget(m_choices[k], static_cast<int>(k) + 1, 1, Qt::AlignLeft);
    }
    m_tracking = MakeSwitch(this, "trackingEnable");
    // The switch comes after the threshold and all the drop-downs, in the last tracking row.
    // ApplyEnableRule relies on that position when it leaves the last label lit.
    grid->addWidget(m_tracking, static_cast<int>(kChoices) + 1, 1, Qt::AlignLeft);
    return grid;
}

QLayout* CameraTrackingDialog::BuildMicGrid() {
    auto* grid = MakeGrid();
    for (std::size_t k = 0; k < m_micLabels.size(); ++k) {
        m_micLabels[k] = new QLabel(this);
        m_micLabels[k]->setMinimumHeight(kRowHeight);
        m_micLabels[k]->setMinimumWidth(kLabelWidth);
        grid->addWidget(m_micLabels[k], static_cast<int>(k), 0);
    }
    // The chooser counts from 1 for the operator, while its index and m_mic count from 0. The
    // priority list works the same way: item "1" is stored as 0.
    m_micChooser = MakeSelector(this, "micChooser", kMics, 1, 1);
    m_micEnable = MakeSwitch(this, "micEnable");
    m_priority = MakeSelector(this, "micPriority", kPriorities, 1, 1);
    m_micPreset =
        MakeField(this, "micPreset",
                  {text::display::kNumGain, camera::kMinPreset, camera::kMaxPreset, 1.0, 0.0});
    // kMaxCamera is only the starting limit; ShowMic and OnMicProtocol replace it with the limit
    // of the protocol in use.
    m_micCamera =
        MakeField(this, "micCamera",
                  {text::display::kNumGain, camera::kMinCamera, camera::kMaxCamera, 1.0, 0.0});
    m_micProtocol = MakeSelector(this, "micProtocol", 0, 0, 0);
    // Names are added in the order of the protocol values, so an item's index is also the protocol
    // byte. ShowMic and OnMicProtocol both depend on this.
    for (int p = 0; p < protocol::kCameraProtocols; ++p) {
        const auto name = protocol::CameraProtocolName(static_cast<protocol::CameraProtocol>(p));
        m_micProtocol->AddItem(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    // The order must match micIds in Relabel, since fields and labels are paired by row alone. The
    // chooser has to stay first, because ApplyEnableRule skips the first label.
    const std::array<QWidget*, 6> fields{m_micChooser, m_micEnable, m_priority,
                                         m_micPreset,  m_micCamera, m_micProtocol};
    for (std::size_t k = 0; k < fields.size(); ++k) {
        grid->addWidget(fields[k], static_cast<int>(k), 1, Qt::AlignLeft);
    }
    return grid;
}

void CameraTrackingDialog::SetupTrackingConnections() {
    // The field and the slider show the same raw value, so an edit of either is copied to the
    // other before it is stored.
    connect(m_threshold, &panels::SpinField::Edited, this, [this](int raw) {
        m_slider->SetPos(raw);
        StoreThreshold(raw);
    });
    auto onSlider = [this](int, int raw) {
        m_threshold->Show(raw);
        StoreThreshold(raw);
    };
    // The threshold is stored during the drag as well as at its end, so the model follows the
    // slider.
    connect(m_slider, &controls::Fader::PositionChanging, this, onSlider);
    connect(m_slider, &controls::Fader::PositionChanged, this, onSlider);
    for (std::size_t k = 0; k < m_choices.size(); ++k) {
        // Captured by value, so each drop-down keeps its own byte offset after the loop has ended.
        const int offset = kChoiceRows[k].offset;
        connect(m_choices[k], &controls::Selector::SelectionChosen, this,
                [this, offset](int, int index) { StoreTracking(offset, index); });
    }
    // While the switch is moving only the byte is stored; the other controls are dimmed or
    // released once it settles.
    connect(m_tracking, &controls::Fader::PositionChanging, this,
            [this](int, int on) { StoreTracking(tracking::kEnable, on != 0 ? 1 : 0); });
    connect(m_tracking, &controls::Fader::PositionChanged, this, [this](int, int on) {
        StoreTracking(tracking::kEnable, on != 0 ? 1 : 0);
        // Must follow the store, because the rule reads the enable byte from the model and not
        // from the switch.
        ApplyEnableRule();
    });
}

void CameraTrackingDialog::SetupMicConnections() {
    connect(m_micChooser, &controls::Selector::SelectionChosen, this,
            [this](int, int index) { ChooseMic(index); });
    // Changes during the movement stay in the model; the final position sends the entry, so a drag
    // does not produce a frame for each step.
    connect(m_micEnable, &controls::Fader::PositionChanging, this,
            [this](int, int on) { StoreMicByte(entry::kEnable, on != 0 ? 1 : 0, false); });
    connect(m_micEnable, &controls::Fader::PositionChanged, this,
            [this](int, int on) { StoreMicByte(entry::kEnable, on != 0 ? 1 : 0, true); });
    connect(m_priority, &controls::Selector::SelectionChosen, this,
            [this](int, int index) { StoreMicByte(entry::kPriority, index, true); });
    connect(m_micPreset, &panels::SpinField::Edited, this,
            [this](int preset) { StoreMicByte(entry::kPreset, preset, true); });
    connect(m_micCamera, &panels::SpinField::Edited, this,
            [this](int number) { StoreMicByte(entry::kCameraNumber, number, true); });
    connect(m_micProtocol, &controls::Selector::SelectionChosen, this,
            [this](int, int index) { OnMicProtocol(index); });
}

void CameraTrackingDialog::Relabel() {
    SetTitle(Context().Text(kTextTitle));
    m_trackingHeading->setText(Context().Text(kTextTrackingGroup));
    m_micHeading->setText(Context().Text(kTextMicGroup));
    m_cameraHeading->setText(Context().Text(kTextCameraGroup));
    // Covers all labels but the last, with text ids counting up from 501. The switch label gets
    // its id separately because the microphone rows use the same one.
    for (std::size_t k = 0; k + 1 < m_trackingLabels.size(); ++k) {
        m_trackingLabels[k]->setText(Context().Text(kTextThreshold + static_cast<int>(k)));
    }
    m_trackingLabels.back()->setText(Context().Text(kTextEnable));
    const std::array micIds{kTextMicNumber, kTextEnable,       kTextPriority,
                            kTextPosition,  kTextCameraNumber, kTextProtocol};
    for (std::size_t k = 0; k < micIds.size(); ++k) {
        m_micLabels[k]->setText(Context().Text(micIds[k]));
    }
    for (panels::SpinField* field : {m_threshold, m_micPreset, m_micCamera}) {
        field->SetLanguage(Context().Language());
    }
    m_panel->Relabel();
}

controls::Selector* CameraTrackingDialog::ChoiceSelector(Choice choice) const {
    return m_choices[static_cast<std::size_t>(choice)];
}

void CameraTrackingDialog::ShowTracking() {
    const auto block = std::span(Context().Model().System()).subspan(model::sys::kTracking);
    // A stored threshold above 600 is shown as 600; the limited value is not written back here, so
    // displaying the page does not alter the setting.
    const int threshold = std::min<int>(model::ReadU16(block, tracking::kThreshold), kThresholdMax);
    m_threshold->Show(threshold);
    m_slider->SetPos(threshold);
    for (std::size_t k = 0; k < m_choices.size(); ++k) {
        const ChoiceRow& row = kChoiceRows[k];
        // The byte is already an index, so it needs no conversion from the number shown, only the
        // limit to the list's length.
        m_choices[k]->SetCurrentIndex(
            ListIndex(block[static_cast<std::size_t>(row.offset)], row.count));
    }
    m_tracking->SetPos(block[tracking::kEnable] != 0 ? 1 : 0);
}

void CameraTrackingDialog::StoreTracking(int offset, int value) {
    auto& system = Context().Model().System();
    system[static_cast<std::size_t>(model::sys::kTracking + offset)] =
        static_cast<std::uint8_t>(value);
    // Tracking edits build no frame here; marking the register tells the session that its contents
    // changed.
    Context().Session().MarkRegister(tracking::kRegister);
}

void CameraTrackingDialog::StoreThreshold(int raw) {
    auto block = std::span(Context().Model().System()).subspan(model::sys::kTracking);
    // The threshold needs two bytes, since 600 does not fit in one. WriteU16 is the counterpart of
    // the ReadU16 in ShowTracking, so both must use the same offset.
    model::WriteU16(block, tracking::kThreshold, static_cast<std::uint16_t>(raw));
    Context().Session().MarkRegister(tracking::kRegister);
}

// Choosing microphone m shows its entry and makes the entry name itself; nothing is sent.
void CameraTrackingDialog::ChooseMic(int mic) {
    // An index outside the microphones would address bytes beyond the entries, so it leaves the
    // current choice alone.
    if (mic < 0 || mic >= kMics) {
        return;
    }
    m_mic = mic;
    m_micChooser->SetCurrentIndex(mic);
    // The number is stored from 0: choosing the item "3" writes 2 into the third entry.
    Context().Model().Camera()[static_cast<std::size_t>(
        mic * entry::kEntrySize + entry::kMicNumber)] = static_cast<std::uint8_t>(mic);
    ShowMic();
}

void CameraTrackingDialog::ShowMic() {
    const auto bytes =
        std::span(Context().Model().Camera())
            .subspan(static_cast<std::size_t>(m_mic * entry::kEntrySize), entry::kEntrySize);
    m_micEnable->SetPos(bytes[entry::kEnable] != 0 ? 1 : 0);
    m_priority->SetCurrentIndex(ListIndex(bytes[entry::kPriority], kPriorities));
    m_micPreset->Show(bytes[entry::kPreset]);
    // A byte that names no known protocol is shown as PelcoD, and the stored byte is left as it
    // is.
    const auto protocol = protocol::CameraProtocolFromByte(bytes[entry::kProtocol])
                              .value_or(protocol::CameraProtocol::PelcoD);
    m_micProtocol->SetCurrentIndex(static_cast<int>(protocol));
    // The range is set before the number, so the number is shown against the limit of its own
    // protocol.
    m_micCamera->SetRange(camera::kMinCamera, protocol::MaxCameraNumber(protocol));
    m_micCamera->Show(bytes[entry::kCameraNumber]);
}

void CameraTrackingDialog::StoreMicByte(int offset, int value, bool send) {
    // Writes to the entry of the chosen microphone, so m_mic must already be right. With send
    // false a caller can change several bytes and let the last one send them together.
    Context().Model().Camera()[static_cast<std::size_t>(m_mic * entry::kEntrySize + offset)] =
        static_cast<std::uint8_t>(value);
    if (send) {
        SendMicEntry();
    }
}

// A new protocol limits the camera number to its range; the stored number follows the number
// shown, so the entry never names a camera its protocol cannot address.
void CameraTrackingDialog::OnMicProtocol(int index) {
    const auto protocol = protocol::CameraProtocolFromByte(index);
    // An index that is no protocol leaves both the field and the entry unchanged.
    if (!protocol) {
        return;
    }
    m_micCamera->SetRange(camera::kMinCamera, protocol::MaxCameraNumber(*protocol));
    // Stored without sending, so that the protocol store below sends one frame carrying both the
    // new number and the new protocol.
    StoreMicByte(entry::kCameraNumber, m_micCamera->Value(), false);
    StoreMicByte(entry::kProtocol, index, true);
}

// The whole entry goes as a kind 1 frame. While a lost link is coming back the session keeps the
// entry as unsent work for that device; without any link the model keeps the edit only.
void CameraTrackingDialog::SendMicEntry() {
    // The frame is built from the model, whose entry may have been reloaded since the microphone
    // was chosen, so the number is written again. Sending must be off here: StoreMicByte with send
    // true would call this method again without end.
    StoreMicByte(entry::kMicNumber, m_mic, false);
    auto& session = Context().Session();
    if (session.IsSynced()) {
        session.Commands().Append(protocol::BuildMicEntryFrame(Context().Model(), m_mic));
    } else {
        session.KeepCameraEntry(m_mic);
    }
}

// While tracking runs, only the tracking switch and the microphone chooser stay usable.
void CameraTrackingDialog::ApplyEnableRule() {
    // Reads the stored byte, so the rule also holds for a state that came from the device: 0 makes
    // the controls editable, and any other value locks them.
    const bool editable = Context().Model().System()[static_cast<std::size_t>(
                              model::sys::kTracking + tracking::kEnable)] == 0;
    std::vector<QWidget*> controls{m_threshold, m_slider,    m_micEnable,   m_priority,
                                   m_micPreset, m_micCamera, m_micProtocol, m_panel};
    controls.insert(controls.end(), m_choices.begin(), m_choices.end());
    // The labels of those rows dim with them; the last tracking row (the switch) and the first
    // microphone row (the chooser) stay lit.
    controls.insert(controls.end(), m_trackingLabels.begin(), m_trackingLabels.end() - 1);
    // Starting at the second label leaves out the chooser's; the chooser is missing from the
    // control list too, so entries can still be viewed while tracking runs.
    controls.insert(controls.end(), m_micLabels.begin() + 1, m_micLabels.end());
    for (QWidget* control : controls) {
        control->setEnabled(editable);
    }
}

}  // namespace korvo::dialogs
