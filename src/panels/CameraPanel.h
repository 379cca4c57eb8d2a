#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "panels/AppContext.h"
#include "protocol/CameraCommands.h"

class QGridLayout;
class QLabel;

namespace korvo::controls {
class Selector;
class SkinButton;
}  // namespace korvo::controls

namespace korvo::panels {

class SpinField;

// The camera panel of the camera tracking page: drives one camera through the processor. The
// protocol, camera number, preset and speed are read from the fields when a button acts (typing
// not yet committed is committed first). The pad,
// zoom, focus and iris buttons send on press and on release (by the protocol's release rule);
// the preset buttons, Clear All and Set Overall send once and report success only when the
// device has answered. Without a link every button says so and sends nothing.
class CameraPanel : public QWidget {
    Q_OBJECT
public:
    // The buttons that send once.
    enum class Once { SetPreset, CallPreset, ClearPreset, ClearAll, SetOverall };

    CameraPanel(AppContext& context, QWidget* parent = nullptr);

    void Relabel();
    protocol::CameraTarget Target() const;

    controls::Selector* ProtocolSelector() const { return m_protocol; }
    SpinField* CameraField() const { return m_camera; }
    SpinField* PresetField() const { return m_preset; }
    SpinField* SpeedField() const { return m_speed; }
    QLabel* SpeedLabel() const { return m_speedLabel; }
    // The button that sends `action` on press (pad, zoom, focus, iris); nullptr for others.
    controls::SkinButton* HoldButton(protocol::CameraAction action) const;
    controls::SkinButton* OnceButton(Once which) const;

private:
    struct Hold {
        protocol::CameraAction action;
        controls::SkinButton* button;
    };
    void SetupFields(QGridLayout* grid);
    void SetupPad(QGridLayout* pad);
    void SetupLensButtons(QGridLayout* grid);
    void SetupOnceButtons(QGridLayout* grid);
    controls::SkinButton* AddHold(protocol::CameraAction action, const QString& objectName);
    void OnProtocolChosen(int index);
    void OnPressed(protocol::CameraAction action);
    void OnReleased(protocol::CameraAction action);
    void OnOnce(Once which);
    bool SendCommand(protocol::CameraAction action);
    void CommitTyping();

    AppContext& m_context;
    controls::Selector* m_protocol = nullptr;
    SpinField* m_camera = nullptr;
    SpinField* m_preset = nullptr;
    SpinField* m_speed = nullptr;
    QLabel* m_speedLabel = nullptr;
    std::array<QLabel*, 4> m_labels{};
    std::vector<Hold> m_holds;
    std::array<controls::SkinButton*, 5> m_once{};
    // The action whose press reached the queue; its release follows only then.
    std::optional<protocol::CameraAction> m_held;
};

}  // namespace korvo::panels
