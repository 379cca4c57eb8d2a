/*
 * Shows one equaliser band of one channel and writes the operator's edits into the filter behind
 * it. Setup sets the band, side and graph, Bind picks the channel and Refresh then loads the
 * controls; until a channel is bound, Filter returns null and the edit handlers do nothing. An
 * edit changes the filter, is repeated on the linked channels through CopyToLinked and has the
 * graph redraw the band. The controls have fixed positions within a block that is shifted sideways
 * to stay centred.
 */
#include "panels/EqBandPanel.h"

#include <QPainter>
#include <algorithm>

#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/SkinLabel.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "dsp/QTable.h"
#include "panels/ResponseGraph.h"
#include "text/DisplayType.h"
#include "text/TextIds.h"

namespace korvo::panels {

using controls::Fader;
using controls::Selector;
using controls::OverlayLabel;
using controls::ValueField;
using controls::StepArrows;
using controls::SkinButton;
namespace slot = dsp::band_slot;

namespace {

// Panel layout (pixels inside the panel).
constexpr QRect kBoxRect(14, 8, 76, 24);
constexpr QRect kTypeRect(10, 38, 84, 24);
constexpr int kFieldLeft = 10;
constexpr int kFieldWidth = 66;
constexpr int kSpinWidth = 18;
constexpr int kRowHeight = 24;
constexpr int kCaptionHeight = 15;
constexpr int kFreqTop = 68;
constexpr int kQTop = 110;
constexpr int kGainTop = 152;
constexpr QRect kFaderColumn(44, 196, 40, 0);  // the fader's left, top and width
constexpr int kFaderBottomGap = 8;             // under the fader, inside the panel
constexpr int kScaleRight = 42;                // right edge of the fader's dB scale
constexpr int kFaderInset = 8;                 // track ends inside the fader's rect
constexpr int kCaptionPixels = 11;
constexpr qreal kPanelRadius = 5.0;

// Raw gain counts tenths of a dB from -20 dB upwards: raw 260 reads as 260 × 0.1 - 20 = +6 dB.
constexpr double kGainScale = 0.1;
constexpr double kGainOffset = 20.0;
// Q indices start at 0, so the highest one is the count less one.
constexpr int kQMax = dsp::kQIndexCount - 1;

// The parts of a band's slot that the edits below change. Each edit hands CopyToLinked the parts
// it touched, so a new kind of edit needs its own entry here.
constexpr model::SlotBytes kFrequencyBytes{slot::kFrequency, 2};
constexpr model::SlotBytes kGainBytes{slot::kGain, 2};
constexpr model::SlotBytes kQBytes{slot::kQIndex, 2};
constexpr model::SlotBytes kSlopeBytes{slot::kSlope, 1};
constexpr model::SlotBytes kKindBytes{slot::kKind, 1};

// A field with its arrows, placed in one row.
void PlaceField(ValueField* field, StepArrows* spin, int top) {
    field->setGeometry(kFieldLeft, top, kFieldWidth, kRowHeight);
    spin->setGeometry(kFieldLeft + kFieldWidth, top, kSpinWidth, kRowHeight);
    spin->SetBuddy(field);
}

}  // namespace

EqBandPanel::EqBandPanel(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    setMinimumSize(kWidth, kMinHeight);
    setMaximumSize(kMaxWidth, kMaxHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    SetupControls();
    SetupConnections();
}

void EqBandPanel::SetupControls() {
    m_box = new SkinButton(this);
    m_box->setGeometry(kBoxRect);
    m_box->SetLitColour(controls::skin::Pressed());
    m_box->SetTextColours(controls::skin::Accent(), controls::skin::Accent().lighter(120));
    m_type = new Selector(this);
    m_type->setGeometry(kTypeRect);
    const auto caption = [this](int top) {
        auto* label = new OverlayLabel(this);
        // The label ends one pixel above the row whose top is passed in. For the frequency, 68 +
        // 15 = 83 is the field's top, and the caption covers 67 to 81.
        label->setGeometry(0, top - kCaptionHeight - 1, kWidth, kCaptionHeight);
        label->SetAlignment(Qt::AlignCenter);
        label->SetTextColour(controls::skin::TextDim());
        label->setFont(controls::skin::UiFont(kCaptionPixels));
        return label;
    };
    m_freqCaption = caption(kFreqTop + kCaptionHeight);
    m_qCaption = caption(kQTop + kCaptionHeight);
    m_gainCaption = caption(kGainTop + kCaptionHeight);
    m_freq = new ValueField(this);
    m_freqSpin = new StepArrows(this);
    m_freq->SetType(text::display::kFreq);
    PlaceField(m_freq, m_freqSpin, kFreqTop + kCaptionHeight);
    m_q = new ValueField(this);
    m_qSpin = new StepArrows(this);
    m_q->SetType(text::display::kQ);
    PlaceField(m_q, m_qSpin, kQTop + kCaptionHeight);
    m_qSpin->SetRange(0, kQMax);
    m_slope = new Selector(this);
    // The slope list takes the same place as the Q field and its arrows together, 66 + 18 = 84
    // pixels wide. ShowKind makes sure that only one of the two is visible.
    m_slope->setGeometry(kFieldLeft, kQTop + kCaptionHeight, kFieldWidth + kSpinWidth, kRowHeight);
    m_gain = new ValueField(this);
    m_gainSpin = new StepArrows(this);
    m_gain->SetType(text::display::kFdbPlain);
    m_gain->SetScale(kGainScale);
    m_gain->SetOffset(kGainOffset);
    PlaceField(m_gain, m_gainSpin, kGainTop + kCaptionHeight);
    m_gainSpin->SetRange(0, dsp::kGainRawMax);
    m_fader = new Fader(this);
    m_fader->SetVertical(true);
    m_fader->setGeometry(FaderRect());
    m_fader->SetMargin(0, kFaderInset, 0, kFaderInset);
    m_fader->SetThumbSize(18, 30);
    m_fader->SetTickCount(8);
    m_fader->SetRangeMax(dsp::kGainRawMax);
    // With no channel bound yet there is no gain to show, so the fader starts at neutral.
    m_fader->SetInvertPos(dsp::kGainRawNeutral);
    for (StepArrows* spin : {m_freqSpin, m_qSpin, m_gainSpin}) {
        // The title is looked up when a message appears, so it is in the language in use at that
        // moment.
        spin->SetMessageHook([this](QWidget* parent, const QString& text) {
            m_context.ShowMessage(parent, m_context.Text(text::kTextEqBand), text);
        });
    }
    // Puts the Q and slope controls and the frequency range into a valid state before any filter
    // is known. It matches the peaking entry that ApplyTexts selects when the type list was empty.
    ShowKind(dsp::kPeaking);
    ApplyTexts();
}

void EqBandPanel::SetupConnections() {
    connect(m_gain, &ValueField::ValueChanged, this, [this](int, int raw) { OnGainEdited(raw); });
    connect(m_gainSpin, &StepArrows::ValueChanged, this, [this](int, int raw) { OnGainEdited(raw); });
    // The position argument is ignored because it runs from the top down; the inverted position
    // gives the raw gain. Connecting both signals applies the gain during the drag as well as at
    // its end.
    const auto fader = [this](int, int) { OnGainEdited(m_fader->GetInvertPos()); };
    connect(m_fader, &Fader::PositionChanging, this, fader);
    connect(m_fader, &Fader::PositionChanged, this, fader);
    connect(m_q, &ValueField::ValueChanged, this, [this](int, int i) { OnQEdited(i); });
    connect(m_qSpin, &StepArrows::ValueChanged, this, [this](int, int i) { OnQEdited(i); });
    connect(m_freq, &ValueField::ValueChanged, this, [this](int, int hz) { OnFrequencyEdited(hz); });
    connect(m_freqSpin, &StepArrows::ValueChanged, this,
            [this](int, int hz) { OnFrequencyEdited(hz); });
    connect(m_type, &Selector::SelectionChosen, this, [this](int, int k) { OnTypeChosen(k); });
    connect(m_slope, &Selector::SelectionChosen, this, [this](int, int s) { OnSlopeChosen(s); });
    connect(m_box, &QAbstractButton::clicked, this, [this] { OnBandBoxClicked(); });
}

void EqBandPanel::Setup(int band, model::Side side, ResponseGraph* graph) {
    m_band = std::clamp(band, 0, dsp::ChannelFilterSet::kBandFilters - 1);
    m_side = side;
    if (m_graph != nullptr) {
        // Drops the connection to the previous graph. Without this, a second Setup with the same
        // graph would run the handler twice per drag, and a replaced graph could still move the
        // fader.
        disconnect(m_graph, &ResponseGraph::OnBandGainDragged, this, nullptr);
    }
    m_graph = graph;
    if (m_graph != nullptr) {
        // Graph drags move the fader at once; the fields follow with RefreshAfterDrag.
        connect(m_graph, &ResponseGraph::OnBandGainDragged, this, [this](int index, int raw) {
            // The graph's side and channel are compared at the time of the drag, so a later Bind
            // needs no new connection. Drags of other bands, or on a graph showing another
            // channel, are ignored.
            if (index == m_band && m_graph->Mode() == m_side && m_graph->Channel() == m_channel) {
                m_fader->SetPos(m_fader->RangeMax() - raw);
            }
        });
    }
    // The caption of the band box contains the band number, which has just changed.
    ApplyTexts();
}

// Looks the filter up afresh on each call, so a change of side, channel or band takes effect at
// once. Callers must check for null, the result while no channel is bound.
dsp::FilterSection* EqBandPanel::Filter() const {
    if (m_channel < 0) {
        return nullptr;
    }
    return &m_context.Model().FilterSet(m_side, m_channel).Filter(m_band);
}

void EqBandPanel::Bind(int channel) {
    // An invalid channel keeps the previous binding. A valid one is only stored here; the controls
    // show the new channel after the next Refresh.
    if (channel < 0 || channel >= model::kChannels) {
        return;
    }
    m_channel = channel;
}

// --- showing -------------------------------------------------------------------------------

void EqBandPanel::ShowKind(int kind) {
    // The permitted frequencies depend on the kind, so the arrows get their range before a caller
    // sets a frequency through them.
    const dsp::FrequencyRange range = dsp::BandFrequencyRange(kind);
    m_freqSpin->SetRange(range.min, range.max);
    const bool peaking = kind == dsp::kPeaking;
    m_q->setVisible(peaking);
    m_qSpin->setVisible(peaking);
    m_slope->setVisible(!peaking);
    m_qCaption->SetText(m_context.Text(peaking ? text::kTextEqQ : text::kTextEqSlope));
}

void EqBandPanel::ShowGain(int raw) {
    raw = std::clamp(raw, 0, dsp::kGainRawMax);
    m_gainSpin->SetPos(raw);
    // Fader positions count from the top, the opposite way to the gain. With a range of 400, raw
    // 300 gives position 100, a quarter of the way down.
    m_fader->SetPos(m_fader->RangeMax() - raw);
}

void EqBandPanel::ShowBandBox() {
    const dsp::FilterSection* filter = Filter();
    // The box is lit when the band is neutral, and also while no filter is bound.
    m_box->SetOn(filter == nullptr || filter->IsNeutral());
}

void EqBandPanel::Refresh() {
    const dsp::FilterSection* filter = Filter();
    if (filter == nullptr) {
        return;
    }
    const int kind = filter->Kind();
    m_type->SetCurrentIndex(kind);
    // The range and the visible controls are settled first; RefreshAfterDrag then fills in the
    // values.
    ShowKind(kind);
    m_slope->SetCurrentIndex(filter->SlotSlope());
    RefreshAfterDrag();
}

void EqBandPanel::RefreshAfterDrag() {
    const dsp::FilterSection* filter = Filter();
    if (filter == nullptr) {
        return;
    }
    // What the slot holds, as the graph draws it, even outside the range of the band's kind
    // (a shelf the device holds on the other side of 2000 Hz); the arrows step it into the range.
    m_freq->SetValue(filter->SlotFrequency());
    // The Q and the gain go through their arrows, which pass them on to the fields as buddies, and
    // both are limited to their range first.
    m_qSpin->SetPos(dsp::ClampQIndex(filter->SlotQIndex()));
    ShowGain(filter->SlotGainRaw());
    ShowBandBox();
}

void EqBandPanel::ApplyTexts() {
    // Both selections are read before their lists are cleared and restored after the refill, with
    // 0 standing in for a negative index.
    const int kind = m_type->CurrentIndex();
    m_type->ClearItems();
    // The entries must keep the order of the filter kinds, because the list index is used as the
    // kind in both directions.
    for (int id : {text::kTextEqPeaking, text::kTextEqLowShelf, text::kTextEqHighShelf}) {
        m_type->AddItem(m_context.Text(id));
    }
    const int slope = m_slope->CurrentIndex();
    m_slope->ClearItems();
    m_slope->AddItem(m_context.Text(text::kTextEqSlope6));
    m_slope->AddItem(m_context.Text(text::kTextEqSlope12));
    m_type->SetCurrentIndex(std::max(kind, 0));
    m_slope->SetCurrentIndex(std::max(slope, 0));
    // Bands count from 0 in the code and from 1 on screen, so band 0 is captioned with 1.
    m_box->SetCaption(m_context.Text(text::kTextEqBand) + QString::number(m_band + 1));
    m_freqCaption->SetText(m_context.Text(text::kTextEqFrequency));
    m_gainCaption->SetText(m_context.Text(text::kTextEqGain));
    // ShowKind sets this caption too, but it is not called on a language change, so the choice
    // between Q and slope is repeated here.
    m_qCaption->SetText(m_context.Text(
        m_type->CurrentIndex() == dsp::kPeaking ? text::kTextEqQ : text::kTextEqSlope));
    for (StepArrows* spin : {m_freqSpin, m_qSpin, m_gainSpin}) {
        spin->SetLanguage(m_context.Language());
    }
}

void EqBandPanel::OnLanguageChanged() {
    ApplyTexts();
    // With a channel bound, the filter's own kind and slope take precedence over the selections
    // ApplyTexts carried across.
    if (const dsp::FilterSection* filter = Filter()) {
        m_type->SetCurrentIndex(filter->Kind());
        m_slope->SetCurrentIndex(filter->SlotSlope());
    }
}

// --- edits ---------------------------------------------------------------------------------

void EqBandPanel::Edited() {
    // The panel also works without a graph, in which case there is nothing to redraw.
    if (m_graph != nullptr) {
        m_graph->Redraw(m_band);
    }
}

// Passes an edit on in two forms: the slot bytes it touched and a function that makes the same
// change on another filter. Both must describe the same edit. The functions capture their values
// by copy and do not refer to this panel's own filter.
void EqBandPanel::CopyToLinked(std::initializer_list<model::SlotBytes> bytes,
                          const std::function<void(dsp::FilterSection&)>& apply) {
    model::CopyBandEditToLinked(m_context.Model(), m_side, m_channel, m_band, bytes, apply);
}

void EqBandPanel::OnGainEdited(int raw) {
    dsp::FilterSection* filter = Filter();
    if (filter == nullptr) {
        return;
    }
    raw = std::clamp(raw, 0, dsp::kGainRawMax);
    filter->SetGainRaw(raw);
    // The edit may come from the field, the arrows or the fader, so the limited value is written
    // back to all of them. The box follows because the new gain can make the band neutral or end
    // that.
    ShowGain(raw);
    ShowBandBox();
    filter->Recompute(false);
    CopyToLinked({kGainBytes}, [raw](dsp::FilterSection& f) { f.SetGainRaw(raw); });
    Edited();
}

void EqBandPanel::OnQEdited(int index) {
    dsp::FilterSection* filter = Filter();
    if (filter == nullptr) {
        return;
    }
    index = dsp::ClampQIndex(index);
    filter->SetQIndex(index);
    filter->Recompute(true);
    CopyToLinked({kQBytes}, [index](dsp::FilterSection& f) { f.SetQIndex(index); });
    Edited();
}

void EqBandPanel::OnFrequencyEdited(int hz) {
    dsp::FilterSection* filter = Filter();
    if (filter == nullptr) {
        return;
    }
    const dsp::FrequencyRange range = dsp::BandFrequencyRange(filter->Kind());
    // The shown frequency may lie outside the kind's range, but an edited one is stored inside it:
    // with a maximum of 2000, an entry of 2500 becomes 2000.
    hz = std::clamp(hz, range.min, range.max);
    filter->SetFrequency(hz);
    filter->Recompute(true);
    CopyToLinked({kFrequencyBytes}, [hz](dsp::FilterSection& f) { f.SetFrequency(hz); });
    Edited();
}

void EqBandPanel::OnTypeChosen(int kind) {
    dsp::FilterSection* filter = Filter();
    // Choosing the kind already in use ends here, so it neither touches the filter nor reaches the
    // linked channels. Indices outside the three kinds are dropped as well.
    if (filter == nullptr || kind == filter->Kind() || kind < dsp::kPeaking ||
        kind > dsp::kHighShelf) {
        return;
    }
    // Sets the arrows' range for the new kind before SetPos below gives them a frequency from that
    // range.
    ShowKind(kind);
    // A shelf keeps to its side of 2000 Hz: SetKind moves the frequency there.
    filter->SetKind(kind);
    // The kind may have moved the frequency too, so both go into the linked last-sent images.
    CopyToLinked({kKindBytes, kFrequencyBytes}, [kind](dsp::FilterSection& f) { f.SetKind(kind); });
    filter->Recompute(true);
    // SetKind may have moved the frequency, so it is read back from the slot instead of being kept
    // from before the change.
    m_freqSpin->SetPos(std::clamp(filter->SlotFrequency(), dsp::BandFrequencyRange(kind).min,
                                  dsp::BandFrequencyRange(kind).max));
    // Changing the kind can bring the slope list into view, so it is set to the slope the slot
    // holds.
    m_slope->SetCurrentIndex(filter->SlotSlope());
    Edited();
}

void EqBandPanel::OnSlopeChosen(int slope) {
    dsp::FilterSection* filter = Filter();
    if (filter == nullptr) {
        return;
    }
    filter->SetSlope(slope);
    CopyToLinked({kSlopeBytes}, [slope](dsp::FilterSection& f) { f.SetSlope(slope); });
    filter->Recompute(true);
    Edited();
}

void EqBandPanel::OnBandBoxClicked() {
    const dsp::FilterSection* filter = Filter();
    if (filter != nullptr) {
        // The click toggles on the filter's state, not on the box: a neutral band has its bypass
        // taken off, any other is bypassed.
        SetBypass(!filter->IsNeutral());
        Edited();
    }
}

void EqBandPanel::SetBypass(bool on) {
    dsp::FilterSection* filter = Filter();
    if (filter == nullptr) {
        return;
    }
    filter->SetBypass(on);
    // Read back from the slot because bypassing works on the gain, which is also why the gain
    // bytes are the ones copied to the linked channels.
    ShowGain(filter->SlotGainRaw());
    ShowBandBox();
    CopyToLinked({kGainBytes}, [on](dsp::FilterSection& f) { f.SetBypass(on); });
}

QRect EqBandPanel::FaderRect() const {
    QRect fader = kFaderColumn.translated(m_contentLeft, 0);
    // A QRect's bottom is its last row of pixels, hence the extra 1. At a panel height of 400 the
    // bottom is 391, which leaves rows 392 to 399 free and makes the fader 391 - 196 + 1 = 196
    // high.
    fader.setBottom(height() - 1 - kFaderBottomGap);
    return fader;
}

void EqBandPanel::CentreContent() {
    const int left = (width() - kWidth) / 2;
    // Only the difference from the last offset is applied, so repeated resizing does not add up.
    // If the panel grows from 20 to 30 pixels wider than kWidth, the offset goes from 10 to 15 and
    // the children move by 5.
    const QPoint shift(left - m_contentLeft, 0);
    if (shift.isNull()) {
        return;
    }
    m_contentLeft = left;
    // Only direct children are moved, as deeper ones travel with their parents and would be
    // shifted twice. Child windows are skipped because their position is not relative to this
    // panel.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            child->move(child->pos() + shift);
        }
    }
}

void EqBandPanel::resizeEvent(QResizeEvent*) {
    // This has to come first: FaderRect uses the offset that it updates. The fader then gets its
    // full geometry because its height follows the panel's.
    CentreContent();
    m_fader->setGeometry(FaderRect());
}

void EqBandPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(controls::skin::Border());
    painter.setBrush(controls::skin::Panel());
    painter.drawRoundedRect(box, kPanelRadius, kPanelRadius);
    // dB scale beside the fader: +20 at the top of the track, 0 in the middle, -20 at the bottom.
    painter.setFont(controls::skin::UiFont(kCaptionPixels - 1));
    painter.setPen(controls::skin::TextDim());
    const QRect fader = FaderRect();
    const int top = fader.top() + kFaderInset;
    // The inset is the margin given to the fader, so the marks line up with the track and not with
    // the widget's edges. For a fader 196 high starting at 196, the track begins at 204 and spans
    // 180.
    const int span = fader.height() - 2 * kFaderInset;
    const int lineHeight = painter.fontMetrics().height();
    constexpr std::array<const char*, 5> kScale = {"+20", "+10", "0", "-10", "-20"};
    for (std::size_t i = 0; i < kScale.size(); ++i) {
        // Five marks make four equal steps. With a top of 204 and a span of 180 they fall at 204,
        // 249, 294, 339 and 384. Multiplying before dividing keeps the integer rounding below one
        // pixel.
        const int y = top + span * static_cast<int>(i) / static_cast<int>(kScale.size() - 1);
        painter.drawText(QRect(m_contentLeft, y - lineHeight / 2, kScaleRight - 4, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(kScale[i]));
    }
}

}  // namespace korvo::panels
