/*
 * Offers USB, network, Wi-Fi and serial connections and turns the chosen one into a LinkUrl. It
 * opens no link itself: the connect handlers end in Choose, which emits ConnectChosen and closes
 * the dialog. Both address fields share ConnectTcp, which refuses an invalid address and leaves
 * the dialog open. The network search runs in the background from OnSearch until OnSearchFinished,
 * and done() cancels it if the dialog closes first. Choices are written to m_settings on the way,
 * which also supplies the starting values.
 */
#include "dialogs/ConnectDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controls/Selector.h"
#include "controls/SkinCheckBox.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "links/DeviceAddress.h"
#include "links/LinkTexts.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

using controls::GroupFrame;
using controls::SkinButton;

namespace {

// A dotted IPv4 address while it is being typed: up to four octets of 0..255.
const char* const kIpv4Typing =
    R"(^((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)?\.){0,3}(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)?$)";

// These values index m_groups, which GroupRow fills in the order the groups are built, and
// groupIds in Relabel. Moving a group means changing the build calls, this list and groupIds
// together.
enum Group { kUsbGroup, kNetworkGroup, kWifiGroup, kSerialGroup };

}  // namespace

ConnectDialog::ConnectDialog(panels::AppContext& context, links::ConnectionSettings& settings, QWidget* parent)
    : SkinnedDialog(context, parent), m_settings(settings) {
    SetupControls();
    SetupConnections();
    FollowLanguage();
    // Comes last because it fills m_ports, which SetupControls creates, and may replace the
    // remembered port in m_settings.
    SetSerialPorts(links::EnumerateSerialPorts());
}

QStringList ConnectDialog::BaudRates() {
    return {"4800", "9600", "19200", "38400", "57600", "115200"};
}

void ConnectDialog::SetupControls() {
    setObjectName("ConnectDialog");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(BuildUsbGroup());
    column->addWidget(BuildNetworkGroup());
    column->addWidget(BuildWifiGroup());
    column->addWidget(BuildSerialGroup());
    // The window takes its size from its contents and follows them when captions change; the user
    // cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
    // The groups' captions are bold; what they hold is not.
    for (GroupFrame* group : m_groups) {
        // Adding a button to the group's layout makes it a child of the group, so buttons are
        // found here as well as labels and fields. This has to run after the groups are filled.
        for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->setFont(controls::skin::UiFont(13));
        }
    }
}

// Besides making the row, this registers the group in m_groups, so it must be called once per
// group and in the order of the Group enum.
QHBoxLayout* ConnectDialog::GroupRow(GroupFrame* group) {
    auto* row = new QHBoxLayout(group);
    // The contents start 8 pixels below the caption: a caption 20 high gives a top margin of 28.
    row->setContentsMargins(12, group->CaptionHeight() + 8, 12, 10);
    row->setSpacing(8);
    m_groups.append(group);
    return row;
}

QWidget* ConnectDialog::BuildUsbGroup() {
    auto* group = new GroupFrame(this);
    QHBoxLayout* row = GroupRow(group);
    m_usbConnect = MakeButton("usbConnect");
    m_quitButtons.append(MakeButton("usbQuit"));
    row->addStretch(1);
    row->addWidget(m_usbConnect);
    // back() is the quit button appended just above; the list gathers those of the four groups so
    // that they can be connected and captioned together.
    row->addWidget(m_quitButtons.back());
    return group;
}

QWidget* ConnectDialog::BuildNetworkGroup() {
    auto* group = new GroupFrame(this);
    QHBoxLayout* row = GroupRow(group);
    m_addressLabel = new QLabel(group);
    m_address = new QComboBox(group);
    m_address->setObjectName("networkAddress");
    m_address->setEditable(true);
    // A typed address is not added to the list on Enter, so the entries remain those a search put
    // there.
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setMinimumWidth(150);
    m_address->setEditText(m_settings.deviceAddress);
    m_search = MakeButton("search");
    m_netConnect = MakeButton("networkConnect");
    m_quitButtons.append(MakeButton("networkQuit"));
    row->addWidget(m_addressLabel);
    row->addWidget(m_address, 1);
    row->addWidget(m_search);
    row->addWidget(m_netConnect);
    row->addWidget(m_quitButtons.back());
    return group;
}

QWidget* ConnectDialog::BuildWifiGroup() {
    auto* group = new GroupFrame(this);
    QHBoxLayout* row = GroupRow(group);
    m_wifiAddress = new QLineEdit(m_settings.defaultDeviceAddress, group);
    m_wifiAddress->setObjectName("wifiAddress");
    // The pattern has to let unfinished input through, or nothing could be typed: "192.168."
    // passes, while "256" is refused. Whether the address is complete is settled in ConnectTcp.
    m_wifiAddress->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QString::fromLatin1(kIpv4Typing)), m_wifiAddress));
    // Fifteen characters are enough for the longest address, 255.255.255.255.
    m_wifiAddress->setMaxLength(15);
    m_wifiAddress->setMinimumWidth(150);
    m_wifiConnect = MakeButton("wifiConnect");
    m_quitButtons.append(MakeButton("wifiQuit"));
    row->addWidget(m_wifiAddress, 1);
    row->addWidget(m_wifiConnect);
    row->addWidget(m_quitButtons.back());
    return group;
}

QWidget* ConnectDialog::BuildSerialGroup() {
    auto* group = new GroupFrame(this);
    QHBoxLayout* row = GroupRow(group);
    m_portLabel = new QLabel(group);
    m_ports = new controls::Selector(group);
    m_ports->setObjectName("portList");
    m_ports->setFixedSize(120, 26);
    m_baudLabel = new QLabel(group);
    m_bauds = new controls::Selector(group);
    m_bauds->setObjectName("baudList");
    m_bauds->setFixedSize(84, 26);
    for (const QString& rate : BaudRates()) {
        m_bauds->AddItem(rate);
    }
    // Must follow the loop above, since it picks an entry by index and falls back on the last one.
    SelectRememberedSpeed();
    m_serialConnect = MakeButton("serialConnect");
    m_quitButtons.append(MakeButton("serialQuit"));
    row->addWidget(m_portLabel);
    row->addWidget(m_ports);
    row->addSpacing(6);
    row->addWidget(m_baudLabel);
    row->addWidget(m_bauds);
    row->addStretch(1);
    row->addWidget(m_serialConnect);
    row->addWidget(m_quitButtons.back());
    return group;
}

void ConnectDialog::SelectRememberedSpeed() {
    // The index in BaudRates() equals the index in the list because the list was filled from it. A
    // remembered 9600 gives 1; 14400 is not offered, gives -1 and so selects index 5, 115200.
    const int index =
        static_cast<int>(BaudRates().indexOf(QString::number(m_settings.serialSpeed)));
    m_bauds->SetCurrentIndex(index >= 0 ? index : m_bauds->Count() - 1);
}

void ConnectDialog::SetupConnections() {
    connect(m_usbConnect, &SkinButton::clicked, this, &ConnectDialog::OnUsbConnect);
    connect(m_netConnect, &SkinButton::clicked, this, &ConnectDialog::OnNetworkConnect);
    connect(m_wifiConnect, &SkinButton::clicked, this, &ConnectDialog::OnWifiConnect);
    connect(m_serialConnect, &SkinButton::clicked, this, &ConnectDialog::OnSerialConnect);
    connect(m_search, &SkinButton::clicked, this, &ConnectDialog::OnSearch);
    for (SkinButton* quit : m_quitButtons) {
        connect(quit, &SkinButton::clicked, this, &ConnectDialog::reject);
    }
    connect(&m_discovery, &links::DeviceDiscovery::Finished, this, &ConnectDialog::OnSearchFinished);
    // The port is remembered as soon as it is picked, even if the user then quits.
    connect(m_ports, &controls::Selector::SelectionChosen, this,
            [this](int, int index) { m_settings.serialPort = m_ports->ItemText(index); });
    connect(m_bauds, &controls::Selector::SelectionChosen, this,
            [this](int, int index) { m_settings.serialSpeed = m_bauds->ItemText(index).toInt(); });
}

void ConnectDialog::Relabel() {
    using namespace text;
    setWindowTitle(Context().Text(kTextConnectTitle));
    const int groupIds[] = {kTextUsbGroup, kTextNetworkGroup, kTextWifiGroup, kTextSerialGroup};
    for (int g = kUsbGroup; g <= kSerialGroup; ++g) {
        m_groups[g]->SetCaption(Context().Text(groupIds[g]));
    }
    for (SkinButton* connectButton : {m_usbConnect, m_netConnect, m_wifiConnect, m_serialConnect}) {
        connectButton->SetCaption(Context().Text(kTextConnect));
    }
    for (SkinButton* quit : m_quitButtons) {
        quit->SetCaption(Context().Text(kTextQuit));
    }
    // The caption depends on whether a search is running, so a language change in the middle of
    // one does not bring back the idle text. The button is fitted to the searching words in both
    // languages, whichever caption it shows now.
    m_search->SetCaption(Context().Text(IsSearching() ? kTextSearching : kTextSearch));
    FitCaption(m_search, English(kTextSearching), Chinese(kTextSearching));
    m_addressLabel->setText(Context().Text(kTextAddressLabel));
    m_portLabel->setText(Context().Text(kTextPortLabel));
    m_baudLabel->setText(Context().Text(kTextBaudLabel));
}

void ConnectDialog::SetDiscoveryInterfaces(QList<links::InterfaceAddress> interfaces) {
    m_discovery.SetInterfaces(std::move(interfaces));
}

void ConnectDialog::SetDiscoveryPort(quint16 port) {
    m_discovery.SetPort(port);
}

void ConnectDialog::SetDiscoverySilenceMs(int ms) {
    m_discovery.SetSilenceMs(ms);
}

void ConnectDialog::SetSerialPorts(const QList<links::SerialPortRecord>& ports) {
    m_ports->ClearItems();
    const QStringList entries = links::PortListEntries(ports);
    for (const QString& entry : entries) {
        m_ports->AddItem(entry);
    }
    // ChoosePort may settle on a port other than the remembered one, and the result is stored at
    // once. The list then looks it up among its entries by exact text; a port that is not there
    // gives index -1.
    m_settings.serialPort = links::ChoosePort(ports, m_settings.serialPort);
    m_ports->SetCurrentIndex(static_cast<int>(entries.indexOf(m_settings.serialPort)));
}

void ConnectDialog::OnUsbConnect() {
    links::LinkUrl url;
    url.scheme = links::LinkScheme::Usb;
    Choose(url);
}

void ConnectDialog::OnNetworkConnect() {
    ConnectTcp(m_address->currentText());
}

void ConnectDialog::OnWifiConnect() {
    ConnectTcp(m_wifiAddress->text());
}

// Both address fields come here. The normalised address goes into the link, while the text as
// typed is remembered, and only once it has proved valid. A Wi-Fi address therefore also becomes
// the one the network field starts with next time.
void ConnectDialog::ConnectTcp(const QString& typed) {
    const std::optional<QString> address = links::NormaliseDeviceAddress(typed);
    if (!address) {
        Context().ShowMessage(
            this, windowTitle(),
            links::LinkTextFor(links::LinkText::AddressInvalid, Context().Language()));
        return;
    }
    m_settings.deviceAddress = typed;
    links::LinkUrl url;
    url.scheme = links::LinkScheme::Tcp;
    url.host = *address;
    url.port = m_settings.devicePort;
    Choose(url);
}

void ConnectDialog::OnSerialConnect() {
    // Port and speed are read from the lists again, because a preselected entry the user never
    // touched may differ from the settings. If the remembered speed was not offered, the 115200
    // shown in its place is stored here.
    m_settings.serialPort = m_ports->CurrentText();
    m_settings.serialSpeed = m_bauds->CurrentText().toInt();
    links::LinkUrl url;
    url.scheme = links::LinkScheme::Serial;
    url.serialPort = m_settings.serialPort;
    url.baud = m_settings.serialSpeed;
    Choose(url);
}

void ConnectDialog::OnSearch() {
    // A second click during a search changes nothing; the running search goes on.
    if (IsSearching()) {
        return;
    }
    // Drops the earlier results together with any text in the field.
    m_address->clear();
    m_discovery.Start();
    m_search->SetOn(true);
    m_search->SetCaption(Context().Text(text::kTextSearching));
}

void ConnectDialog::OnSearchFinished(const QStringList& addresses) {
    m_search->SetOn(false);
    m_search->SetCaption(Context().Text(text::kTextSearch));
    // Clears again, since the user may have typed while the search ran; that text is replaced by
    // the results. With nothing found, a single entry says so.
    m_address->clear();
    if (addresses.isEmpty()) {
        m_address->addItem(links::LinkTextFor(links::LinkText::NoEntry, Context().Language()));
    } else {
        m_address->addItems(addresses);
    }
    // Puts the first result in the edit field, ready for the connect button.
    m_address->setCurrentIndex(0);
}

void ConnectDialog::Choose(const links::LinkUrl& url) {
    // The signal goes out before accept(), so directly connected receivers have the link's details
    // while the dialog is still open.
    emit ConnectChosen(url);
    accept();
}

// accept(), reject() and closing the window all pass through here, so a search is stopped
// whichever way the dialog ends. The button is reset here instead of waiting for a result, so a
// dialog shown again does not still say it is searching.
void ConnectDialog::done(int result) {
    if (IsSearching()) {
        m_discovery.Cancel();
        m_search->SetOn(false);
        m_search->SetCaption(Context().Text(text::kTextSearch));
    }
    SkinnedDialog::done(result);
}

}  // namespace korvo::dialogs
