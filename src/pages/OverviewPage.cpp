/*
 * Drives a page of channel strips that shows one side at a time, inputs or outputs, above a lower
 * area that switches between two pages. Operator edits are written into the model, copied to the
 * linked channels and then redrawn from it. Device reports find the model already updated and join
 * the same path at the copying step. m_side decides which records, link table and level bytes the
 * strips use, so it must be set before they are refreshed. The widgets are built first, because
 * the connections and the first refresh dereference them.
 */
#include "pages/OverviewPage.h"

#include <QStackedWidget>
#include <algorithm>
#include <utility>

#include "controls/SkinLabel.h"
#include "model/ByteOrder.h"
#include "model/ChannelEdits.h"
#include "model/Layout.h"
#include "panels/ChannelStrip.h"
#include "panels/OverviewArrow.h"
#include "session/FieldWriter.h"

namespace korvo::pages {

using model::Side;

namespace {

// The on flag and the gain share piece 1 of both record kinds.
constexpr int kOnOffset = model::in::kOn;
constexpr int kGainOffset = model::in::kGain;
constexpr int kLevelPiece = kOnOffset / model::kPieceSize;
// These asserts let one set of offsets serve both sides without a branch. Moving a field in just
// one record kind, or putting the flag and the gain in different pieces, stops the build instead
// of editing the wrong bytes.
static_assert(model::out::kOn == kOnOffset && model::out::kGain == kGainOffset);
static_assert(model::in::kGain / model::kPieceSize == kLevelPiece);

std::size_t At(int channel) {
    return static_cast<std::size_t>(channel);
}
bool ValidChannel(int channel) {
    return channel >= 0 && channel < model::kChannels;
}

}  // namespace

OverviewPage::OverviewPage(panels::AppContext& context, QWidget* parent) : panels::Page(context, parent) {
    SetupControls();
    SetupConnections();
    RefreshFromModel();
}

void OverviewPage::SetupConnections() {
    for (panels::ChannelStrip* strip : m_strips) {
        connect(strip, &panels::ChannelStrip::MuteClicked, this, &OverviewPage::OnMuteClicked);
        connect(strip, &panels::ChannelStrip::GainEdited, this, &OverviewPage::OnGainEdited);
        connect(strip, &panels::ChannelStrip::LinkChosen, this, &OverviewPage::OnLinkChosen);
    }
    connect(m_inputsButton, &QAbstractButton::clicked, this, &OverviewPage::ShowInputs);
    connect(m_outputsButton, &QAbstractButton::clicked, this, &OverviewPage::ShowOutputs);
    connect(m_mixerButton, &QAbstractButton::clicked, this, &OverviewPage::ShowMixer);
    connect(m_autoMixerButton, &QAbstractButton::clicked, this, &OverviewPage::ShowAutoMixer);
    connect(&Context().Session(), &session::Session::DeviceChanged, this, &OverviewPage::OnDeviceChange);
}

// --- model reads -----------------------------------------------------------------------

bool OverviewPage::OnFlag(Side side, int channel) {
    // Any nonzero byte counts as on, so a device value other than 1 still reads as unmuted.
    return Context().Model().Live(side, channel)[kOnOffset] != 0;
}

int OverviewPage::Gain(Side side, int channel) {
    return model::ReadU16(Context().Model().Live(side, channel), kGainOffset);
}

// Looks at the link table of the side shown, so the answer is meaningless for a report about the
// hidden side. A channel is linked to itself, which is why the refresh loops below also cover the
// channel that was edited.
bool OverviewPage::Linked(int channel, int other) {
    const auto& links = Context().Model().Links(m_side);
    return links[At(channel)] == links[At(other)];
}

panels::Page* OverviewPage::LowerPage(QWidget* widget) {
    // qobject_cast gives null for a null widget as well as for one that is not a Page, so callers
    // need a single test.
    return qobject_cast<panels::Page*>(widget);
}

// --- strips ----------------------------------------------------------------------------

void OverviewPage::RefreshStrip(int channel) {
    panels::ChannelStrip* strip = Strip(channel);
    strip->SetMuted(!OnFlag(m_side, channel));
    strip->SetGain(Gain(m_side, channel));
    strip->SetChannelName(QString::fromStdString(Context().Model().ChannelName(m_side, channel)));
}

// Reads the flags back from the model, so it has to run after CopyPieceToLinked; earlier, the
// linked strips would show their old state. If channels 0 and 1 hold the same group number, a
// click on 1 redraws both.
void OverviewPage::RefreshLinkedMutes(int channel) {
    for (int other = 0; other < model::kChannels; ++other) {
        if (Linked(channel, other)) {
            Strip(other)->SetMuted(!OnFlag(m_side, other));
        }
    }
}

void OverviewPage::RefreshLinkedGains(int channel) {
    for (int other = 0; other < model::kChannels; ++other) {
        if (Linked(channel, other)) {
            Strip(other)->SetGain(Gain(m_side, other));
        }
    }
}

void OverviewPage::RefreshSelectors() {
    const auto& links = Context().Model().Links(m_side);
    for (int k = 0; k < model::kChannels; ++k) {
        // The stored group number is zero-based and serves directly as the list index: group 3
        // selects the fourth entry, which is labelled with 4.
        Strip(k)->SetLinkIndex(links[At(k)]);
    }
}

void OverviewPage::RefreshFromModel() {
    for (int k = 0; k < model::kChannels; ++k) {
        RefreshStrip(k);
    }
    for (QWidget* lower : {m_mixer.data(), m_autoMixer.data()}) {
        if (panels::Page* page = LowerPage(lower)) {
            page->RefreshFromModel();
        }
    }
}

// --- operator edits ----------------------------------------------------------------------

void OverviewPage::OnMuteClicked(int channel) {
    auto record = Context().Model().Live(m_side, channel);
    record[kOnOffset] = record[kOnOffset] == 0 ? 1 : 0;
    // The copy works on the whole piece, so the gain bytes travel to the linked channels together
    // with the flag.
    Context().Model().CopyPieceToLinked(m_side, channel, kLevelPiece);
    RefreshLinkedMutes(channel);
    if (m_side == Side::Output) {
        // Runs after the copy, so the model given to the rule already holds the new flags of the
        // linked outputs.
        ApplyGlobalOutputRule(channel);
    }
}

void OverviewPage::OnGainEdited(int channel, int raw) {
    // The clamp must come before the narrowing cast: a raw value of -1 becomes 0 here, but cast
    // directly it would wrap to 65535.
    const auto gain = static_cast<std::uint16_t>(std::clamp(raw, 0, panels::ChannelStrip::kGainMax));
    model::WriteU16(Context().Model().Live(m_side, channel), kGainOffset, gain);
    Context().Model().CopyPieceToLinked(m_side, channel, kLevelPiece);
    RefreshLinkedGains(channel);
}

void OverviewPage::OnLinkChosen(int channel, int group) {
    // ValidChannel also fits groups, since there are as many groups as channels. Choosing the
    // current group again ends here, so nothing is written or signalled.
    if (!ValidChannel(group) || Context().Model().Links(m_side)[At(channel)] == group) {
        return;
    }
    const char* row = m_side == Side::Input ? "link.input.{}" : "link.output.{}";
    session::WriteField(Context().Session(), row, channel, group);
    RefreshStrip(channel);
    if (m_side == Side::Output) {
        emit OutputLinkChanged(channel);
    }
}

// Unmuting an output while every output is switched off switches the outputs on again.
void OverviewPage::ApplyGlobalOutputRule(int channel) {
    // The rule works on the model first; when it returns false, nothing is sent and the window is
    // not told.
    if (!model::ApplyOutputOnRule(Context().Model(), channel)) {
        return;
    }
    Context().Session().SendSettings(session::SettingsBlock::GlobalOutput);
    emit GlobalOutputSwitchChanged();
}

void OverviewPage::ResetLinkGroups() {
    auto& model = Context().Model();
    model.ResetLinks(Side::Input);
    model.ResetLinks(Side::Output);
    for (int k = 0; k < model::kChannels; ++k) {
        // Relies on the reset giving channel k the group k, which holds for both sides, so the
        // selectors are right whichever side is shown.
        Strip(k)->SetLinkIndex(k);
    }
    Context().Session().SendSettings(session::SettingsBlock::InputLinks);
    Context().Session().SendSettings(session::SettingsBlock::OutputLinks);
}

// --- device reports ----------------------------------------------------------------------

void OverviewPage::OnDeviceMuteChanged(Side side, int channel) {
    if (!ValidChannel(channel)) {
        return;
    }
    // Copying and the output rule apply to the hidden side too. Just the redraw depends on m_side,
    // because the strips and Linked() follow the side shown.
    Context().Model().CopyPieceToLinked(side, channel, kLevelPiece);
    if (side == m_side) {
        RefreshLinkedMutes(channel);
    }
    if (side == Side::Output) {
        ApplyGlobalOutputRule(channel);
    }
}

void OverviewPage::OnDeviceGainChanged(Side side, int channel) {
    if (!ValidChannel(channel)) {
        return;
    }
    Context().Model().CopyPieceToLinked(side, channel, kLevelPiece);
    if (side == m_side) {
        RefreshLinkedGains(channel);
    }
}

void OverviewPage::OnDeviceChange(protocol::DeviceChange kind, int channel) {
    using protocol::DeviceChange;
    // Nothing below happens while OnShow() is false, including the copying to linked channels.
    if (!OnShow()) {
        return;
    }
    switch (kind) {
        case DeviceChange::InputOn:
        case DeviceChange::OutputOn:
            OnDeviceMuteChanged(kind == DeviceChange::InputOn ? Side::Input : Side::Output,
                                channel);
            return;
        case DeviceChange::InputGain:
        case DeviceChange::OutputGain:
            OnDeviceGainChanged(kind == DeviceChange::InputGain ? Side::Input : Side::Output,
                                channel);
            return;
        case DeviceChange::Crosspoint:  // only the overview shows crosspoints
            RefreshFromModel();
            return;
        default:
            return;  // the global mute is the window's; a recall reads the image again
    }
}

// --- meters ------------------------------------------------------------------------------

void OverviewPage::FeedMeters() {
    const auto& levels = Context().Model().Levels();
    // The level table holds the inputs first and the outputs after them: with 16 channels, output
    // index 3 is read from 16 + 3 = 19.
    const std::size_t first = m_side == Side::Input ? 0 : model::kChannels;
    const bool linkOpen = Context().Session().IsConnected();
    for (int k = 0; k < model::kChannels; ++k) {
        Strip(k)->ShowLevel(levels[first + At(k)], linkOpen);
    }
}

void OverviewPage::OnLevels() {
    FeedMeters();
}

void OverviewPage::RefreshMeters() {
    FeedMeters();
}

// --- side and lower page -----------------------------------------------------------------

void OverviewPage::ShowInputs() {
    ShowSide(Side::Input);
}

void OverviewPage::ShowOutputs() {
    ShowSide(Side::Output);
}

void OverviewPage::ShowSide(Side side) {
    if (side == m_side) {
        return;
    }
    // Set before the calls below, which all read m_side to choose caption, records and links.
    m_side = side;
    RelabelSide();
    for (int k = 0; k < model::kChannels; ++k) {
        RefreshStrip(k);
    }
    RefreshSelectors();
}

QString OverviewPage::SideCaption() const {
    return m_caption->Text();
}

void OverviewPage::ShowMixer() {
    ShowLowerPage(true);
}

void OverviewPage::ShowAutoMixer() {
    ShowLowerPage(false);
}

void OverviewPage::ShowLowerPage(bool mixer) {
    // Remembered so that SetLowerPages can restore the choice after swapping pages.
    m_showMixer = mixer;
    m_mixerButton->SetSelected(mixer);
    m_autoMixerButton->SetSelected(!mixer);
    m_stack->setCurrentWidget(mixer ? m_mixer.data() : m_autoMixer.data());
}

void OverviewPage::SetLowerPages(QWidget* mixer, QWidget* autoMixer) {
    for (auto [slot, page] : {std::pair{&m_mixer, mixer}, std::pair{&m_autoMixer, autoMixer}}) {
        // A null argument keeps the page already in that slot. The same page passed again must be
        // skipped too, or it would be deleted below while still in use.
        if (page == nullptr || page == slot->data()) {
            continue;
        }
        QWidget* old = slot->data();
        m_stack->addWidget(page);
        *slot = page;
        // removeWidget only takes the page out of the stack and leaves it alive, hence the delete.
        // Deleting the built-in matrix also ends its OutputLinkChanged connection, and none is
        // made here for its replacement.
        m_stack->removeWidget(old);
        delete old;
    }
    // Removing the current page makes the stack settle on another one, so the remembered choice is
    // applied again.
    ShowLowerPage(m_showMixer);
}

}  // namespace korvo::pages
