#pragma once

#include <QWidget>

#include "model/LinkedBandCopy.h"
#include "model/ParamModel.h"
#include "panels/AppContext.h"

namespace korvo::controls {
class Fader;
class Selector;
class OverlayLabel;
class ValueField;
class StepArrows;
class SkinButton;
}  // namespace korvo::controls

namespace korvo::panels {

class ResponseGraph;

// The EQ band panel: band box (pressed while the band is neutral; a click bypasses or restores
// it), type, frequency, Q or shelf slope, gain field and fader of band b of the current
// channel. Edits go through the band's filter, are copied to the linked channels of the same
// side (their last-sent image too, so only the edited channel's piece is sent) and redraw the
// graph with the band selected.
//
// How a page embeds it: nine panels side by side under the graph (kWidth to kMaxWidth wide, the
// controls centred in a kWidth column; kMinHeight to kMaxHeight tall, the gain fader taking what
// the panel has below the fields);
// Setup(b, side, graph) once, Bind(channel) and Refresh() on every channel change,
// RefreshAfterDrag() from the page's OnGraphEdited for band b, SetBypass(on) from the page's
// EQ bypass button, OnLanguageChanged() from the page's own.
class EqBandPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 104;
    static constexpr int kHeight = 330;
    static constexpr int kMinHeight = 286;  // a fader track of 62 pixels: still a usable fader
    static constexpr int kMaxWidth = 156;
    static constexpr int kMaxHeight = 500;  // a fader track of 276 pixels

    explicit EqBandPanel(AppContext& context, QWidget* parent = nullptr);

    void Setup(int band, model::Side side, ResponseGraph* graph);
    // Binds the panel to band b of channel (0..15); the gain fader follows graph drags.
    void Bind(int channel);
    void Refresh();
    void RefreshAfterDrag();
    void SetBypass(bool on);
    void OnLanguageChanged();

    int Band() const { return m_band; }
    int Channel() const { return m_channel; }
    // The bound filter (null before Bind).
    dsp::FilterSection* Filter() const;

    // The controls, for the page's layout checks and the tests.
    controls::SkinButton* BandBox() const { return m_box; }
    controls::Selector* TypeList() const { return m_type; }
    controls::ValueField* FrequencyField() const { return m_freq; }
    controls::StepArrows* FrequencySpin() const { return m_freqSpin; }
    controls::ValueField* QField() const { return m_q; }
    controls::StepArrows* QSpin() const { return m_qSpin; }
    controls::Selector* SlopeList() const { return m_slope; }
    controls::ValueField* GainField() const { return m_gain; }
    controls::StepArrows* GainSpin() const { return m_gainSpin; }
    controls::Fader* GainFader() const { return m_fader; }

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The gain fader: under the fields, down to the panel's foot.
    QRect FaderRect() const;
    // Moves the controls so that their column stays centred in the panel's width.
    void CentreContent();
    void SetupControls();
    void SetupConnections();
    void ApplyTexts();
    void ShowKind(int kind);
    void ShowGain(int raw);
    void ShowBandBox();
    void Edited();

    void OnGainEdited(int raw);
    void OnQEdited(int index);
    void OnFrequencyEdited(int hz);
    void OnTypeChosen(int kind);
    void OnSlopeChosen(int slope);
    void OnBandBoxClicked();
    void CopyToLinked(std::initializer_list<model::SlotBytes> bytes,
                      const std::function<void(dsp::FilterSection&)>& apply);

    AppContext& m_context;
    model::Side m_side = model::Side::Input;
    int m_band = 0;
    int m_channel = -1;
    int m_contentLeft = 0;  // left edge of the controls' kWidth column
    ResponseGraph* m_graph = nullptr;
    controls::SkinButton* m_box = nullptr;
    controls::Selector* m_type = nullptr;
    controls::OverlayLabel* m_freqCaption = nullptr;
    controls::ValueField* m_freq = nullptr;
    controls::StepArrows* m_freqSpin = nullptr;
    controls::OverlayLabel* m_qCaption = nullptr;
    controls::ValueField* m_q = nullptr;
    controls::StepArrows* m_qSpin = nullptr;
    controls::Selector* m_slope = nullptr;
    controls::OverlayLabel* m_gainCaption = nullptr;
    controls::ValueField* m_gain = nullptr;
    controls::StepArrows* m_gainSpin = nullptr;
    controls::Fader* m_fader = nullptr;
};

}  // namespace korvo::panels
