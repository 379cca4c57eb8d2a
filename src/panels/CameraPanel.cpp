/*
 * Builds a grid of entry fields, a direction pad, lens buttons and a row of single-shot buttons,
 * and turns their clicks into camera frames. A click first commits typed text, then Target()
 * gathers the field values, the protocol functions build the bytes, and the wrapped frame goes to
 * the session's command queue. Pad and lens buttons work as press and release pairs joined by
 * m_held, so a release is sent only after its own press was accepted. The single-shot buttons are
 * driven by a table and hand their frame over together with the message to show on success.
 * Captions come from Relabel(), which needs the widgets to exist already.
 */
#include "panels/CameraPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "controls/Selector.h"
#include "controls/SkinButton.h"
#include "panels/QueuedFrameMessage.h"
#include "panels/SpinField.h"
#include "text/DisplayType.h"

namespace korvo::panels {

namespace {

using protocol::CameraAction;
using protocol::CameraProtocol;
namespace camera = protocol::camera;

constexpr int kTextPosition = 511;
constexpr int kTextCameraNumber = 512;
constexpr int kTextProtocol = 513;
constexpr int kTextSpeed = 515;
constexpr int kTextTele = 518;
constexpr int kTextWide = 519;
constexpr int kTextSetPreset = 520;
constexpr int kTextCallPreset = 521;
constexpr int kTextClearPreset = 522;
constexpr int kTextSetOverall = 523;
constexpr int kTextFocusFar = 524;
constexpr int kTextFocusNear = 525;
constexpr int kTextIrisOpen = 526;
constexpr int kTextIrisClose = 527;
constexpr int kTextSaved = 528;
constexpr int kTextCalled = 529;
constexpr int kTextCleared = 530;
constexpr int kTextSet = 531;
constexpr int kTextClearAll = 532;
constexpr int kTextCaption = 214;
// Filled by QString::arg, so a speed of 5 reads "X5" in the middle of the pad.
constexpr const char* kSpeedFormat = "X%1";
constexpr int kPresetShownOffset = 1;  // the preset byte is the shown number + 1

constexpr int kRowHeight = 26;
constexpr int kSelectorWidth = 120;
constexpr int kFieldWidth = 70;
constexpr int kPadSide = 44;
constexpr int kButtonWidth = 96;
constexpr int kSpacing = 8;

// The once-buttons: caption, what they send and the message of success.
struct OnceEntry {
    CameraPanel::Once which;
    const char* name;
    int caption;
    std::optional<CameraAction> action;  // nullopt: the Clear All frame
    int success;
};
// The order must match CameraPanel::Once: OnOnce() indexes this table and OnceButton() indexes
// m_once by the enum value, while m_once is filled in table order. Swapping two rows here alone
// would make a button send another button's command. The length must also stay equal to the size
// of m_once.
constexpr std::array kOnceButtons{
    OnceEntry{CameraPanel::Once::SetPreset, "setPreset", kTextSetPreset, CameraAction::Store,
              kTextSaved},
    OnceEntry{CameraPanel::Once::CallPreset, "callPreset", kTextCallPreset, CameraAction::Recall,
              kTextCalled},
    OnceEntry{CameraPanel::Once::ClearPreset, "clearPreset", kTextClearPreset, CameraAction::Clear,
              kTextCleared},
    OnceEntry{CameraPanel::Once::ClearAll, "clearAll", kTextClearAll, std::nullopt, kTextCleared},
    OnceEntry{CameraPanel::Once::SetOverall, "setOverall", kTextSetOverall, CameraAction::Panorama,
              kTextSet},
};

// The pad's buttons in a 3 × 3 grid around the speed label.
struct PadButton {
    CameraAction action;
    const char* name;
    const char* arrow;
    int row;
    int column;
};
// Cell (1, 1) is left out on purpose, because SetupPad() puts the speed label there.
constexpr std::array kPad{
    PadButton{CameraAction::UpLeft, "upLeft", "\u2196", 0, 0},
    PadButton{CameraAction::Up, "up", "\u2191", 0, 1},
    PadButton{CameraAction::UpRight, "upRight", "\u2197", 0, 2},
    PadButton{CameraAction::Left, "left", "\u2190", 1, 0},
    PadButton{CameraAction::Right, "right", "\u2192", 1, 2},
    PadButton{CameraAction::DownLeft, "downLeft", "\u2199", 2, 0},
    PadButton{CameraAction::Down, "down", "\u2193", 2, 1},
    PadButton{CameraAction::DownRight, "downRight", "\u2198", 2, 2},
};
constexpr int kPadCentre = 1;

// Zoom, focus and iris: caption and action, in rows of two.
struct LensButton {
    CameraAction action;
    const char* name;
    int caption;
};
// Neighbours form a row of the lens grid, so an entry inserted in the middle would split the pairs
// after it.
constexpr std::array kLens{
    LensButton{CameraAction::Tele, "tele", kTextTele},
    LensButton{CameraAction::Wide, "wide", kTextWide},
    LensButton{CameraAction::FocusFar, "focusFar", kTextFocusFar},
    LensButton{CameraAction::FocusNear, "focusNear", kTextFocusNear},
    LensButton{CameraAction::IrisOpen, "irisOpen", kTextIrisOpen},
    LensButton{CameraAction::IrisClose, "irisClose", kTextIrisClose},
};

// The limits are the field's own values, before the offset is applied for display. The parent
// given here owns the field.
SpinField* MakeField(QWidget* parent, const char* name, int min, int max, double offset) {
    SpinField::Setup setup;
    setup.type = text::display::kNumGain;
    setup.min = min;
    setup.max = max;
    setup.offset = offset;
    auto* field = new SpinField(setup, parent);
    field->setObjectName(QLatin1StringView(name));
    field->setFixedWidth(kFieldWidth);
    return field;
}

}  // namespace

// Relabel() must come last: it writes through the label, lens and single-shot button pointers that
// the three setup methods fill in.
CameraPanel::CameraPanel(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kSpacing);
    grid->setVerticalSpacing(kSpacing);
    SetupFields(grid);
    SetupLensButtons(grid);
    SetupOnceButtons(grid);
    Relabel();
}

void CameraPanel::SetupFields(QGridLayout* grid) {
    for (auto& label : m_labels) {
        label = new QLabel(this);
        label->setMinimumHeight(kRowHeight);
    }
    m_protocol = new controls::Selector(this);
    m_protocol->setObjectName("panelProtocol");
    m_protocol->setFixedSize(kSelectorWidth, kRowHeight);
    // Entries are added in enum order from 0, so the selector's index doubles as the protocol's
    // byte value. Target() and OnProtocolChosen() convert the index back on that basis; sorting
    // the list by name would break both.
    for (int p = 0; p < protocol::kCameraProtocols; ++p) {
        const auto name = protocol::CameraProtocolName(static_cast<CameraProtocol>(p));
        m_protocol->AddItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    // Chosen before the selector is connected, so OnProtocolChosen() does not run for it. The
    // camera and speed fields below therefore start with the Visca limits directly.
    m_protocol->SetCurrentIndex(static_cast<int>(CameraProtocol::Visca));
    m_camera = MakeField(this, "panelCamera", camera::kMinCamera, camera::kMaxCameraVisca, 0);
    // Both limits are shifted by the offset that Target() later subtracts, so the target receives
    // kMinPreset to kMaxPreset.
    m_preset = MakeField(this, "panelPreset", camera::kMinPreset + kPresetShownOffset,
                         camera::kMaxPreset + kPresetShownOffset, kPresetShownOffset);
    m_speed = MakeField(this, "panelSpeed", camera::kMinSpeed, camera::kMaxSpeedVisca, 0);
    m_speed->Show(camera::kDefaultSpeed);
    // The row order must agree with the text ids in Relabel(), since m_labels is indexed by row in
    // both places.
    const std::array<QWidget*, 4> fields{m_protocol, m_camera, m_preset, m_speed};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(m_labels[static_cast<std::size_t>(row)], row, 0);
        grid->addWidget(fields[static_cast<std::size_t>(row)], row, 1, Qt::AlignLeft);
    }
    auto* pad = new QGridLayout;
    pad->setSpacing(4);
    // Creates m_speedLabel, which both handlers connected below write to.
    SetupPad(pad);
    grid->addLayout(pad, 0, 2, 4, 1, Qt::AlignCenter);
    connect(m_protocol, &controls::Selector::SelectionChosen, this,
            [this](int, int index) { OnProtocolChosen(index); });
    connect(m_speed, &SpinField::Edited, this,
            [this](int speed) { m_speedLabel->setText(QString(kSpeedFormat).arg(speed)); });
}

void CameraPanel::SetupPad(QGridLayout* pad) {
    for (const PadButton& entry : kPad) {
        auto* button = AddHold(entry.action, QLatin1StringView(entry.name));
        // The arrows lie outside Latin-1, so they are decoded as UTF-8, unlike the plain object
        // names.
        button->SetCaption(QString::fromUtf8(entry.arrow));
        button->setFixedSize(kPadSide, kPadSide);
        pad->addWidget(button, entry.row, entry.column);
    }
    m_speedLabel = new QLabel(this);
    m_speedLabel->setObjectName("speedLabel");
    m_speedLabel->setAlignment(Qt::AlignCenter);
    m_speedLabel->setFixedSize(kPadSide, kPadSide);
    // The speed field was given the same default before its Edited signal was connected, so the
    // label needs its first text here.
    m_speedLabel->setText(QString(kSpeedFormat).arg(camera::kDefaultSpeed));
    pad->addWidget(m_speedLabel, kPadCentre, kPadCentre);
}

void CameraPanel::SetupLensButtons(QGridLayout* grid) {
    auto* lens = new QGridLayout;
    lens->setSpacing(kSpacing);
    for (std::size_t k = 0; k < kLens.size(); ++k) {
        auto* button = AddHold(kLens[k].action, QLatin1StringView(kLens[k].name));
        button->setFixedSize(kButtonWidth, kRowHeight);
        // Two per row: k = 3 gives row 1, column 1, which places focusNear to the right of
        // focusFar.
        lens->addWidget(button, static_cast<int>(k / 2), static_cast<int>(k % 2));
    }
    grid->addLayout(lens, 4, 0, 1, 3, Qt::AlignLeft);
}

void CameraPanel::SetupOnceButtons(QGridLayout* grid) {
    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    for (std::size_t k = 0; k < kOnceButtons.size(); ++k) {
        auto* button = new controls::SkinButton(this);
        button->setObjectName(QLatin1StringView(kOnceButtons[k].name));
        button->setFixedHeight(kRowHeight);
        button->setMinimumWidth(kButtonWidth);
        m_once[k] = button;
        // Copied so that the lambda holds its own value after the loop has moved on.
        const Once which = kOnceButtons[k].which;
        connect(button, &controls::SkinButton::clicked, this, [this, which] { OnOnce(which); });
        row->addWidget(button);
    }
    grid->addLayout(row, 5, 0, 1, 3, Qt::AlignLeft);
}

// Registers the button in m_holds, where HoldButton() finds it by action, and wires both halves of
// the press and release pair. Each action should be added once, because the lookup stops at the
// first match. The panel owns the button as its parent; m_holds merely points to it.
controls::SkinButton* CameraPanel::AddHold(CameraAction action, const QString& objectName) {
    auto* button = new controls::SkinButton(this);
    button->setObjectName(objectName);
    m_holds.push_back({action, button});
    connect(button, &QAbstractButton::pressed, this, [this, action] { OnPressed(action); });
    connect(button, &QAbstractButton::released, this, [this, action] { OnReleased(action); });
    return button;
}

// Changes texts only, so it can run again whenever the context's texts change. The pad keeps its
// arrows, which need no translation.
void CameraPanel::Relabel() {
    const std::array ids{kTextProtocol, kTextCameraNumber, kTextPosition, kTextSpeed};
    for (std::size_t k = 0; k < ids.size(); ++k) {
        m_labels[k]->setText(m_context.Text(ids[k]));
    }
    for (const LensButton& entry : kLens) {
        // Used without a null check: every kLens action was registered through AddHold() during
        // construction.
        HoldButton(entry.action)->SetCaption(m_context.Text(entry.caption));
    }
    for (std::size_t k = 0; k < kOnceButtons.size(); ++k) {
        m_once[k]->SetCaption(m_context.Text(kOnceButtons[k].caption));
    }
}

// Reads the fields afresh on each call and does not commit pending typing; OnPressed() and
// OnOnce() call CommitTyping() beforehand for that reason.
protocol::CameraTarget CameraPanel::Target() const {
    protocol::CameraTarget target;
    // An index that matches no protocol falls back to Visca, the same fallback as in
    // OnProtocolChosen().
    target.protocol = protocol::CameraProtocolFromByte(m_protocol->CurrentIndex())
                          .value_or(CameraProtocol::Visca);
    target.camera = m_camera->Value();
    target.preset = m_preset->Value() - kPresetShownOffset;
    target.speed = m_speed->Value();
    return target;
}

controls::SkinButton* CameraPanel::HoldButton(CameraAction action) const {
    for (const Hold& hold : m_holds) {
        if (hold.action == action) {
            return hold.button;
        }
    }
    return nullptr;
}

controls::SkinButton* CameraPanel::OnceButton(Once which) const {
    return m_once[static_cast<std::size_t>(which)];
}

// Camera number and speed take the protocol's ranges; the values shown are limited to them.
void CameraPanel::OnProtocolChosen(int index) {
    const auto chosen = protocol::CameraProtocolFromByte(index).value_or(CameraProtocol::Visca);
    m_camera->SetRange(camera::kMinCamera, protocol::MaxCameraNumber(chosen));
    m_speed->SetRange(camera::kMinSpeed, protocol::MaxCameraSpeed(chosen));
    // The new range may have lowered the speed, so the label is written again from the field's
    // value.
    m_speedLabel->setText(QString(kSpeedFormat).arg(m_speed->Value()));
}

// A button acts on what the fields show: a number typed without Enter counts.
void CameraPanel::CommitTyping() {
    // The protocol is absent because it is picked from a list and has no text to commit.
    for (SpinField* field : {m_camera, m_preset, m_speed}) {
        field->CommitTyping();
    }
}

// Returns false both when the protocol yields no bytes for the action and when queueing is
// refused. OnPressed() relies on this to decide whether a release may follow.
bool CameraPanel::SendCommand(CameraAction action) {
    const auto bytes = protocol::BuildCameraCommand(Target(), action);
    if (bytes.empty()) {
        return false;
    }
    return QueueOrRefuse(m_context, window(), protocol::BuildCameraCommandFrame(bytes));
}

void CameraPanel::OnPressed(CameraAction action) {
    CommitTyping();
    // Cleared before sending, so a failed press leaves nothing held. Otherwise an earlier Left
    // whose release never arrived would let a refused second Left send a release.
    m_held.reset();
    if (SendCommand(action)) {
        m_held = action;
    }
}

// A release follows only a press that was sent, and says nothing if the link went meanwhile.
void CameraPanel::OnReleased(CameraAction action) {
    // An empty m_held differs from every action, so this also covers a press that was not sent. If
    // Up is held and Left is released, the call ends here and Up stays held.
    if (m_held != action) {
        return;
    }
    // Cleared ahead of the link check, so a release that cannot be sent does not leave the action
    // marked as held.
    m_held.reset();
    // The protocol decides what ends a movement; with no release action for this one, nothing is
    // sent.
    const auto release = protocol::CameraReleaseAction(Target().protocol, action);
    if (!release || !m_context.Session().IsConnected()) {
        return;
    }
    const auto bytes = protocol::BuildCameraCommand(Target(), *release);
    if (!bytes.empty()) {
        // Appended straight to the queue instead of through QueueOrRefuse(), which keeps the
        // release silent. The link was checked above.
        m_context.Session().Commands().Append(protocol::BuildCameraCommandFrame(bytes));
    }
}

void CameraPanel::OnOnce(Once which) {
    CommitTyping();
    const OnceEntry& entry = kOnceButtons[static_cast<std::size_t>(which)];
    // Taken after the commit, so a preset number still being typed is the one used.
    const protocol::CameraTarget target = Target();
    protocol::SendData frame;
    // An entry with an action becomes an ordinary camera command; without one, as for Clear All,
    // the frame is built from the target alone.
    if (entry.action) {
        const auto bytes = protocol::BuildCameraCommand(target, *entry.action);
        // No bytes for this action: leave before queueing, so no success message can appear for
        // it.
        if (bytes.empty()) {
            return;
        }
        frame = protocol::BuildCameraCommandFrame(bytes);
    } else {
        frame = protocol::BuildClearAllFrame(target);
    }
    QueueWithMessage(m_context, window(), std::move(frame), kTextCaption, entry.success);
}

}  // namespace korvo::panels
