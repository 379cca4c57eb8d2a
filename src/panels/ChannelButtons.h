#pragma once

#include <QWidget>
#include <array>

#include "model/Layout.h"

namespace korvo::controls {
class SkinButton;
}

namespace korvo::panels {

// The sixteen channel buttons of a channel page: the current channel's button is lit, each
// caption is the channel's name, and a double click renames the channel in place.
class ChannelButtons : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 34;

    explicit ChannelButtons(QWidget* parent = nullptr);

    void SetCurrent(int channel);
    void SetCaption(int channel, const QString& name);
    controls::SkinButton* Button(int channel) const {
        return m_buttons.at(static_cast<std::size_t>(channel));
    }

signals:
    void Clicked(int channel);
    void Renamed(int channel, const QString& name);

private:
    std::array<controls::SkinButton*, model::kChannels> m_buttons{};
};

}  // namespace korvo::panels
