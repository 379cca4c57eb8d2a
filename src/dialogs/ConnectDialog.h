#pragma once

#include <QList>
#include <QStringList>

#include "links/DeviceDiscovery.h"
#include "links/LinkManager.h"
#include "links/LinkUrl.h"
#include "links/SerialPortList.h"
#include "panels/SkinnedDialog.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace korvo::controls {
class GroupFrame;
class Selector;
class SkinButton;
}  // namespace korvo::controls

namespace korvo::dialogs {

// The connect dialog: USB, network (typed or searched address), Wi-Fi (the default address) and
// serial (port and speed). Open it with open(); choosing a link emits ConnectChosen and closes
// the dialog, the Quit buttons close it without connecting. The kept settings are updated as
// the operator chooses (network address, serial port and speed).
class ConnectDialog : public panels::SkinnedDialog {
    Q_OBJECT
public:
    ConnectDialog(panels::AppContext& context, links::ConnectionSettings& settings, QWidget* parent = nullptr);

    // Where Search looks. Without a list the computer's own interfaces are searched.
    void SetDiscoveryInterfaces(QList<links::InterfaceAddress> interfaces);
    void SetDiscoveryPort(quint16 port);
    void SetDiscoverySilenceMs(int ms);
    bool IsSearching() const { return m_discovery.IsRunning(); }

    // The entries of the baud list.
    static QStringList BaudRates();

    // Refills the port list from these ports and selects one by the usual rule (the dialog
    // starts with the ports present now).
    void SetSerialPorts(const QList<links::SerialPortRecord>& ports);

signals:
    void ConnectChosen(const links::LinkUrl& url);

protected:
    void Relabel() override;
    void done(int result) override;

private:
    void SetupControls();
    void SetupConnections();
    QWidget* BuildUsbGroup();
    QWidget* BuildNetworkGroup();
    QWidget* BuildWifiGroup();
    QWidget* BuildSerialGroup();
    QHBoxLayout* GroupRow(controls::GroupFrame* group);
    void SelectRememberedSpeed();

    void OnUsbConnect();
    void OnNetworkConnect();
    void OnWifiConnect();
    void OnSerialConnect();
    void OnSearch();
    void OnSearchFinished(const QStringList& addresses);
    void ConnectTcp(const QString& typed);
    void Choose(const links::LinkUrl& url);

    links::ConnectionSettings& m_settings;
    links::DeviceDiscovery m_discovery;
    QList<controls::GroupFrame*> m_groups;
    controls::SkinButton* m_usbConnect = nullptr;
    controls::SkinButton* m_netConnect = nullptr;
    controls::SkinButton* m_wifiConnect = nullptr;
    controls::SkinButton* m_serialConnect = nullptr;
    QList<controls::SkinButton*> m_quitButtons;
    controls::SkinButton* m_search = nullptr;
    QLabel* m_addressLabel = nullptr;
    QComboBox* m_address = nullptr;
    QLineEdit* m_wifiAddress = nullptr;
    QLabel* m_portLabel = nullptr;
    QLabel* m_baudLabel = nullptr;
    controls::Selector* m_ports = nullptr;
    controls::Selector* m_bauds = nullptr;
};

}  // namespace korvo::dialogs
