/*
 * Runs the page that edits one channel of one side, input or output. An edit goes into the current
 * channel's live record, the piece that holds it is copied to the linked channels, and the
 * controls or the graph are then brought up to date. Nearly everything works on m_current, so
 * LoadFirstChannel or SelectChannel has to set a valid channel before edits arrive. Edits made in
 * the graph come in late, so they are collected before the channel changes or the controls are
 * refreshed.
 */
#include "pages/ChannelPage.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "controls/SkinButton.h"
#include "dsp/ChannelFilterSet.h"
#include "model/ByteOrder.h"
#include "panels/ResponseGraph.h"
#include "panels/ChannelButtons.h"
#include "panels/CrossoverBlock.h"
#include "panels/EqBandPanel.h"
#include "panels/GainBlock.h"
#include "text/TextIds.h"

namespace korvo::pages {

using model::Crossover;

namespace {

// Name, on flag, polarity and gain sit at the same offsets in input and output records.
constexpr int kOnOffset = model::in::kOn;
constexpr int kPolarityOffset = model::in::kPolarity;
constexpr int kGainOffset = model::in::kGain;
// The shared offsets are used for either side without asking which, so the build must stop if the
// two layouts ever drift apart.
static_assert(model::out::kOn == kOnOffset && model::out::kPolarity == kPolarityOffset &&
              model::out::kGain == kGainOffset);

// Given to RedrawGraph after an edit that concerns all bands instead of one filter.
constexpr int kNoSelection = -1;

bool ValidChannel(int channel) {
    return channel >= 0 && channel < model::kChannels;
}

// Translates a crossover to its place in the channel's filter set, the numbering that RedrawGraph
// and OnGraphEdited use.
int FilterIndexOf(Crossover which) {
    return which == Crossover::HighPass ? dsp::ChannelFilterSet::kHighPassIndex : dsp::ChannelFilterSet::kLowPassIndex;
}

}  // namespace

ChannelPage::ChannelPage(panels::AppContext& context, model::Side side, QWidget* parent)
    : Page(context, parent), m_side(side) {
    SetupControls();
    SetupConnections();
}

void ChannelPage::SetupConnections() {
    connect(m_buttons, &panels::ChannelButtons::Clicked, this, &ChannelPage::SelectChannel);
    connect(m_buttons, &panels::ChannelButtons::Renamed, this, &ChannelPage::OnRenamed);
    connect(m_gain, &panels::GainBlock::MuteClicked, this, &ChannelPage::OnMuteClicked);
    connect(m_gain, &panels::GainBlock::PolarityClicked, this, &ChannelPage::OnPolarityClicked);
    connect(m_gain, &panels::GainBlock::GainEdited, this, &ChannelPage::OnGainEdited);
    connect(m_crossover, &panels::CrossoverBlock::FrequencyEdited, this,
            &ChannelPage::OnCrossoverFrequency);
    connect(m_crossover, &panels::CrossoverBlock::TypeChosen, this, &ChannelPage::OnCrossoverType);
    connect(m_crossover, &panels::CrossoverBlock::SlopeChosen, this, &ChannelPage::OnCrossoverSlope);
    connect(m_eqReset, &QAbstractButton::clicked, this, &ChannelPage::AskEqReset);
    connect(m_eqBypass, &QAbstractButton::clicked, this, &ChannelPage::ToggleEqBypass);
}

void ChannelPage::LoadFirstChannel() {
    // SelectChannel ignores the channel that is already current, so without this a reload while
    // channel 0 is shown would refresh nothing.
    m_current = -1;
    SelectChannel(0);
}

std::span<std::uint8_t> ChannelPage::Record() {
    // The result is a view of the live bytes, not a copy: writing through it is the edit. There is
    // no range check here, so callers make sure that m_current is valid.
    return Context().Model().Live(m_side, m_current);
}

void ChannelPage::CopyPiece(int piece) {
    Context().Model().CopyPieceToLinked(m_side, m_current, piece);
}

void ChannelPage::StoreByte(int offset, int raw) {
    Record()[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(raw);
    // The store comes first, as the linked channels are to receive the new value. Dividing the
    // offset by the piece size gives the piece that holds the byte.
    CopyPiece(offset / model::kPieceSize);
}

void ChannelPage::StoreWord(int offset, int raw) {
    model::WriteU16(Record(), static_cast<std::size_t>(offset), static_cast<std::uint16_t>(raw));
    // Only the piece of the first byte is copied, so a word stored this way must not straddle two
    // pieces.
    CopyPiece(offset / model::kPieceSize);
}

// --- channel choice and refresh -------------------------------------------------------------

void ChannelPage::SelectChannel(int channel) {
    if (!ValidChannel(channel) || channel == m_current) {
        return;
    }
    // Has to run while m_current is still the old channel: OnGraphEdited copies pieces from
    // m_current, and a late edit would otherwise be credited to the new one.
    DeliverGraphEdit();
    m_current = channel;
    m_buttons->SetCurrent(channel);
    // The band panels are bound to the new channel before RefreshFromModel makes them show its
    // values.
    BindEqPanels();
    RefreshFromModel();
}

void ChannelPage::RefreshFromModel() {
    if (!ValidChannel(m_current)) {
        return;
    }
    // Done before anything is read from the record, so that a waiting edit is handled first and
    // the controls show the state after it.
    DeliverGraphEdit();
    RefreshCaptions();
    m_buttons->SetCurrent(m_current);
    const auto record = Record();
    m_gain->ShowOnFlag(record[kOnOffset]);
    m_gain->ShowPolarity(record[kPolarityOffset]);
    m_gain->ShowGain(model::ReadU16(record, kGainOffset));
    RefreshCrossovers();
    RefreshSideControls();
    m_graph->SetChannel(m_current);  // shown with no selection
    RefreshEqPanels();
}

void ChannelPage::RefreshCaptions() {
    // All captions are renewed, not just the current one, since a new model can bring other names
    // for any channel.
    for (int k = 0; k < model::kChannels; ++k) {
        m_buttons->SetCaption(k, QString::fromStdString(Context().Model().ChannelName(m_side, k)));
    }
}

void ChannelPage::RefreshCrossovers() {
    const auto record = Record();
    for (Crossover which : {Crossover::HighPass, Crossover::LowPass}) {
        // Type, slope and frequency are found relative to the start of the crossover's slot, which
        // depends on the side and on which filter it is.
        const auto at = static_cast<std::size_t>(model::CrossoverOffset(m_side, which));
        m_crossover->Show(which, model::ReadU16(record, at + dsp::crossover_slot::kFrequency),
                          record[at + dsp::crossover_slot::kType],
                          record[at + dsp::crossover_slot::kSlope]);
    }
}

void ChannelPage::OnLanguageChanged() {
    m_crossover->Relabel(Context());
    m_gain->Relabel(Context());
    RelabelTree(this, Context());
    m_eqReset->SetCaption(Context().Text(text::kTextEqReset));
    m_eqBypass->SetCaption(Context().Text(text::kTextEqBypass));
    RelabelSideControls();
    for (panels::EqBandPanel* panel : m_bands) {
        panel->OnLanguageChanged();
    }
    // A language change can come before a channel is chosen, and then there is no record to read
    // the crossovers from.
    if (ValidChannel(m_current)) {
        RefreshCrossovers();
    }
    update();
    m_graph->update();
}

// --- device reports ----------------------------------------------------------------------------

void ChannelPage::OnDeviceMuteChanged(int channel) {
    if (!ValidChannel(channel)) {
        return;
    }
    // The reported channel passes its new state on to its link group just as an operator's edit
    // would.
    Context().Model().CopyPieceToLinked(m_side, channel, kLevelPiece);
    AfterOnFlagChanged(channel);
    // Shows the current channel's flag, not the reported one's. A report for another channel
    // alters the display only if the link copy reached the current channel.
    m_gain->ShowOnFlag(Record()[kOnOffset]);
}

void ChannelPage::OnDeviceGainChanged(int channel) {
    if (!ValidChannel(channel)) {
        return;
    }
    Context().Model().CopyPieceToLinked(m_side, channel, kLevelPiece);
    // Reads the current channel again, which may have taken the gain through its link group.
    m_gain->ShowGain(model::ReadU16(Record(), kGainOffset));
}

// --- operator edits ----------------------------------------------------------------------------

void ChannelPage::OnRenamed(int channel, const QString& name) {
    // Makes the renamed channel current first, because the name below is stored for m_current. If
    // it is current already, this does nothing.
    SelectChannel(channel);
    // The name is the channel's own: the link group does not take it.
    Context().Model().SetChannelName(m_side, m_current, name.toStdString());
    // The caption is read back from the model, so the button shows the name as stored and not as
    // typed.
    m_buttons->SetCaption(m_current,
                          QString::fromStdString(Context().Model().ChannelName(m_side, m_current)));
}

void ChannelPage::OnMuteClicked() {
    // Any nonzero flag counts as on and becomes 0; 0 becomes 1.
    StoreByte(kOnOffset, Record()[kOnOffset] == 0 ? 1 : 0);
    m_gain->ShowOnFlag(Record()[kOnOffset]);
    // Comes after StoreByte, so the linked channels already hold the new flag when the follow-up
    // runs.
    AfterOnFlagChanged(m_current);
}

void ChannelPage::OnPolarityClicked() {
    StoreByte(kPolarityOffset, Record()[kPolarityOffset] == 0 ? 1 : 0);
    m_gain->ShowPolarity(Record()[kPolarityOffset]);
}

void ChannelPage::OnGainEdited(int raw) {
    StoreWord(kGainOffset, raw);
}

void ChannelPage::OnCrossoverFrequency(Crossover which, int hz) {
    // The setter returns what it stored, which may differ from the entered hz, and that is what
    // the field shows.
    const int stored =
        model::SetCrossoverFrequency(Context().Model(), m_side, m_current, which, hz);
    m_crossover->ShowFrequency(which, stored);
    AfterCrossoverEdit(which);
}

void ChannelPage::OnCrossoverType(Crossover which, int type) {
    model::SetCrossoverType(Context().Model(), m_side, m_current, which, type);
    const auto at = static_cast<std::size_t>(model::CrossoverOffset(m_side, which));
    // The slope is read from the record after the type was set, so the control shows the pair as
    // the record now holds it.
    m_crossover->ShowSlope(which, type, Record()[at + dsp::crossover_slot::kSlope]);
    AfterCrossoverEdit(which);
}

void ChannelPage::OnCrossoverSlope(Crossover which, int slope) {
    model::SetCrossoverSlope(Context().Model(), m_side, m_current, which, slope);
    AfterCrossoverEdit(which);
}

void ChannelPage::AfterCrossoverEdit(Crossover which) {
    // Both crossovers of a side share one piece, so the copy does not depend on which was edited.
    CopyPiece(model::CrossoverPiece(m_side));
    RedrawGraph(FilterIndexOf(which));
}

// --- EQ reset and bypass -------------------------------------------------------------------------

void ChannelPage::AskEqReset() {
    // open() does not wait for the answer, so this test keeps a second call from putting up
    // another box while one is still held.
    if (m_resetQuestion) {
        return;
    }
    auto* box =
        new QMessageBox(QMessageBox::Question, Context().Text(text::kTextTips),
                        Context().Text(text::kTextEqResetQuestion), QMessageBox::NoButton, this);
    QPushButton* ok = box->addButton(Context().Text(text::kTextOk), QMessageBox::AcceptRole);
    box->addButton(Context().Text(text::kTextCancel), QMessageBox::RejectRole);
    box->setDefaultButton(ok);
    // The box deletes itself when closed, so m_resetQuestion has to read as null from then on for
    // the next question to be let through.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // The answer arrives later through this signal. Only the OK button resets; Cancel changes
    // nothing. With the page as context object, Qt drops the connection if the page goes first.
    connect(box, &QMessageBox::buttonClicked, this, [this, ok](QAbstractButton* clicked) {
        if (clicked == ok) {
            ResetEq();
        }
    });
    m_resetQuestion = box;
    box->open();
}

void ChannelPage::ResetEq() {
    // Linked channels take the bands in both images, so only this channel's pieces are sent.
    Context().Model().ResetChannelEq(m_side, m_current);
    // The panels still show the old bands at this point, as the reset changed only the model.
    RefreshEqPanels();
    RedrawGraph(kNoSelection);
}

// All nine bands neutral: all come back; otherwise all are bypassed. Each panel bypasses its
// band and gives the linked channels the same.
void ChannelPage::ToggleEqBypass() {
    // Decided once before the loop, because each SetBypass alters what AllBandsNeutral would
    // answer. With eight bands neutral and one active, bypass is true and all nine end up
    // bypassed.
    const bool bypass = !Context().Model().FilterSet(m_side, m_current).AllBandsNeutral();
    for (panels::EqBandPanel* panel : m_bands) {
        panel->SetBypass(bypass);
    }
    RedrawGraph(kNoSelection);
}

// --- graph and band panels ----------------------------------------------------------------------

void ChannelPage::OnGraphEdited(int filterIndex) {
    // The graph has already changed the record; what is left is to update the controls and the
    // link group. An index that is neither a crossover nor a band ends in the last branch, with no
    // copy and no redraw.
    if (filterIndex == dsp::ChannelFilterSet::kHighPassIndex || filterIndex == dsp::ChannelFilterSet::kLowPassIndex) {
        RefreshCrossovers();
        CopyPiece(model::CrossoverPiece(m_side));
    } else if (panels::EqBandPanel* panel = BandPanel(filterIndex)) {
        panel->RefreshAfterDrag();
        // Just the piece of the dragged band goes to the linked channels, not the whole equalizer.
        CopyPiece(model::BandPiece(m_side, filterIndex));
    } else {
        return;
    }
    RedrawGraph(filterIndex);
}

// A drag, wheel turn or double click in the graph reaches the page on the graph's next tick; a
// change of channel or a refresh must not lose it, or the linked channels never take it.
void ChannelPage::DeliverGraphEdit() {
    // Does nothing without a graph or a current channel, since the edit would have no record to
    // belong to.
    if (m_graph != nullptr && ValidChannel(m_current)) {
        m_graph->NotifyPendingChange();
    }
}

void ChannelPage::ClearComparisons() {
    m_graph->ClearComparisons();
}

panels::EqBandPanel* ChannelPage::BandPanel(int band) const {
    // Returns null for a crossover index or one out of range, which OnGraphEdited relies on to
    // tell bands from other numbers.
    return band >= 0 && band < dsp::ChannelFilterSet::kBandFilters ? m_bands[static_cast<std::size_t>(band)]
                                                         : nullptr;
}

void ChannelPage::BindEqPanels() {
    for (panels::EqBandPanel* panel : m_bands) {
        panel->Bind(m_current);
    }
}

void ChannelPage::RefreshEqPanels() {
    for (panels::EqBandPanel* panel : m_bands) {
        panel->Refresh();
    }
}

void ChannelPage::RedrawGraph(int filterIndex) {
    m_graph->Redraw(filterIndex);
}

// --- keys ---------------------------------------------------------------------------------------

void ChannelPage::keyPressEvent(QKeyEvent* event) {
    // Returning without the base call leaves the event accepted, so Qt does not pass it to the
    // parent, where Escape could close a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        setFocus(Qt::OtherFocusReason);  // ends the entry in progress; nothing closes
        return;
    }
    Page::keyPressEvent(event);
}

// No Tab navigation between the page's controls.
bool ChannelPage::focusNextPrevChild(bool /*next*/) {
    // By default a child widget hands a Tab request up to its parent. Returning true here tells Qt
    // that it was dealt with, so the focus stays where it is.
    return true;
}

}  // namespace korvo::pages
