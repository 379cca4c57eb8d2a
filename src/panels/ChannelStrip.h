#pragma once

#include <QStringList>
#include <QWidget>

#include "text/Language.h"

namespace korvo::controls {
class Fader;
class Selector;
class OverlayLabel;
class LevelMeter;
class ValueField;
class StepArrows;
class SkinButton;
}  // namespace korvo::controls

namespace korvo::panels {

// One channel strip of the overview console: channel number, mute button, link-group selector,
// level meter, gain fader and gain field with its arrows. It keeps its two gain controls in step
// and reports the operator's edits; the page owns what an edit does to the model.
class ChannelStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGainMax = 48;

    explicit ChannelStrip(int index, QWidget* parent = nullptr);

    int Index() const { return m_index; }

    // The mute button is lit red while the channel is muted (its on flag is 0).
    void SetMuted(bool muted);
    bool Muted() const;
    void SetMuteCaption(const QString& caption);
    // Raw gain 0..48 into the fader and the field, without reporting; limited to the range.
    void SetGain(int raw);
    int FaderGain() const;
    int FieldGain() const;
    // New selector entries; the entry shown stays, an empty selector shows its own channel's.
    void SetLinkItems(const QStringList& items);
    void SetLinkIndex(int group);
    int LinkIndex() const;
    QString LinkText() const;
    void SetLanguage(text::Language language);
    // One level report (the meter falls to its lowest frame without a link).
    void ShowLevel(int level, bool linkOpen);
    int MeterFrame() const;
    QString NumberText() const;
    // The channel's name as the device stores it, under the number.
    void SetChannelName(const QString& name);
    QString ChannelName() const;

    controls::SkinButton* MuteButton() const { return m_mute; }
    controls::Selector* LinkSelector() const { return m_link; }
    controls::Fader* Fader() const { return m_fader; }
    controls::ValueField* Field() const { return m_field; }
    controls::StepArrows* Spin() const { return m_spin; }
    controls::LevelMeter* Meter() const { return m_meter; }

signals:
    void MuteClicked(int index);
    void GainEdited(int index, int raw);
    void LinkChosen(int index, int group);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetupControls();
    void SetupConnections();
    QLayout* BuildFaderRow();
    QLayout* BuildFieldRow();
    void OnFaderMoved();
    void OnFieldChanged(int raw);

    int m_index = 0;
    controls::OverlayLabel* m_number = nullptr;
    controls::OverlayLabel* m_name = nullptr;
    controls::SkinButton* m_mute = nullptr;
    controls::Selector* m_link = nullptr;
    controls::LevelMeter* m_meter = nullptr;
    controls::Fader* m_fader = nullptr;
    controls::ValueField* m_field = nullptr;
    controls::StepArrows* m_spin = nullptr;
};

}  // namespace korvo::panels
