#pragma once

#include "model/ParamModel.h"
#include "dialogs/SettingPanel.h"

class QLabel;

namespace korvo::controls {
class Selector;
}

namespace korvo::dialogs {

// Channel copy: every processing setting of one input (output) goes to another input (output);
// the target keeps its name, its filter set follows, and the whole record goes to the device in
// one 0xA3 frame, so the change scanner has nothing left to send for it. The dialog stays open
// for more copies; ChannelsCopied asks the window to refresh its pages.
class ChannelCopyDialog : public SettingPanel {
    Q_OBJECT
public:
    ChannelCopyDialog(panels::AppContext& context, QWidget* parent = nullptr);

    controls::Selector* SourceSelector(model::Side side) const;
    controls::Selector* TargetSelector(model::Side side) const;
    controls::SkinButton* CopyButton(model::Side side) const;
    // Copies the chosen source to the chosen target of one side.
    void CopyChannel(model::Side side);

signals:
    void ChannelsCopied(model::Side side);

protected:
    void Relabel() override;

private:
    struct Row {
        QLabel* label = nullptr;
        controls::Selector* source = nullptr;
        controls::Selector* target = nullptr;
        controls::SkinButton* copy = nullptr;
    };

    void SetupControls();
    void SetupConnections();
    const Row& RowOf(model::Side side) const;
    static void FillChannels(controls::Selector* selector, const QString& word);

    QLabel* m_sourceHead = nullptr;
    QLabel* m_targetHead = nullptr;
    Row m_input;
    Row m_output;
    controls::SkinButton* m_ok = nullptr;
};

}  // namespace korvo::dialogs
