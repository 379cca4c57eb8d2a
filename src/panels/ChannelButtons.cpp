#include "panels/ChannelButtons.h"

#include <QHBoxLayout>
#include <QPainter>

#include "controls/Skin.h"
#include "controls/SkinButton.h"

namespace korvo::panels {

namespace skin = controls::skin;

namespace {

constexpr int kCaptionPadding = 4;
constexpr int kNumberPixels = 9;  // the channel number in the top left corner

// A channel button: the channel's name as caption, its number small in the top left corner.
class ChannelButton : public controls::SkinButton {
public:
    ChannelButton(QWidget* parent, int channel)
        : controls::SkinButton(parent, channel), m_number(channel + 1) {
        SetTextPadding(kCaptionPadding);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        controls::SkinButton::paintEvent(event);
        QPainter painter(this);
        painter.setFont(skin::UiFont(kNumberPixels, true));
        painter.setPen(IsOn() ? QColor(255, 255, 255, 200) : skin::TextDim());
        painter.drawText(rect().adjusted(4, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         QString::number(m_number));
    }

private:
    int m_number;
};

}  // namespace

ChannelButtons::ChannelButtons(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (int k = 0; k < model::kChannels; ++k) {
        auto* button = new ChannelButton(this, k);
        button->EnableRename(true);
        button->setFont(skin::UiFont(12, true));
        button->setFixedHeight(kHeight);
        button->setMinimumWidth(60);
        row->addWidget(button, 1);
        m_buttons.at(static_cast<std::size_t>(k)) = button;
        connect(button, &QAbstractButton::clicked, this, [this, k] { emit Clicked(k); });
        // A double click first clicks, so the renamed channel is the current one.
        connect(button, &controls::SkinButton::CaptionEdited, this,
                [this, k](int, const QString& name) { emit Renamed(k, name); });
    }
}

void ChannelButtons::SetCurrent(int channel) {
    for (int k = 0; k < model::kChannels; ++k) {
        Button(k)->SetOn(k == channel);
    }
}

void ChannelButtons::SetCaption(int channel, const QString& name) {
    Button(channel)->SetCaption(name);
}

}  // namespace korvo::panels
