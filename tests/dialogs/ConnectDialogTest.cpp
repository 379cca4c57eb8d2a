#include <QComboBox>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <optional>

#include "controls/Selector.h"
#include "controls/SelectorPopup.h"
#include "controls/SkinButton.h"
#include "dialogs/ConnectDialog.h"
#include "panels/DialogFixture.h"

// Every address the searches here reach is in 127.0.0.0/8.

namespace korvo::dialogs {
namespace {

using controls::Selector;
using controls::SkinButton;
using panels::testing::DialogTest;
using panels::testing::Message;
using panels::testing::RunUntil;

class ConnectDialogTest : public DialogTest {
protected:
    // Runs after all members are built, so the signal may already write to `chosen`. The dialog is
    // opened with open(), which returns at once; a blocking exec() would stop the test here.
    ConnectDialogTest() {
        QObject::connect(&dialog, &ConnectDialog::ConnectChosen,
                         [this](const links::LinkUrl& url) { chosen.append(url); });
        UseEnglish();
        // An empty list keeps the serial ports of the machine running the test out of the results.
        dialog.SetSerialPorts({});
        dialog.open();
    }

    // Looks up by type and object name together, and reports the name when either does not fit.
    template <typename T>
    T* Child(const char* name) {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    void Click(const char* button) { Child<SkinButton>(button)->click(); }
    // Gives the first choice only, or nullopt when there was none; the tests check the number of
    // choices before they dereference it.
    std::optional<links::LinkUrl> Chosen() const {
        if (chosen.isEmpty()) {
            return std::nullopt;
        }
        return chosen.first();
    }

    // Declared before the dialog because members are built in this order and the dialog is given
    // the settings.
    links::ConnectionSettings settings;
    ConnectDialog dialog{context, settings, nullptr};
    QList<links::LinkUrl> chosen;
};

const QString kRefused = QStringLiteral("NetWork IPaddres is NULL!");

struct AddressCase {
    const char* typed;
    const char* host;  // nullptr: refused
};

TEST_F(ConnectDialogTest, NetworkAddressIsValidatedBeforeConnecting) {
    const AddressCase cases[] = {
        {"192.168.1", nullptr},      // two dots
        {"192.168.1.256", nullptr},  // last octet above 255
        {"300.1.1.1", nullptr},      // first octet above 255
        {"1.2.3.4.5", nullptr},      // four dots
        {"10.0.0.x", nullptr},       // not a digit
        {" 10.0.0.1", nullptr},      // a space is no digit either
        {"", nullptr},
        {"192.168..1", "192.168.0.1"},  // an empty octet counts as 0
        {"10.1.2.3", "10.1.2.3"},
        {"255.255.255.255", "255.255.255.255"},
    };
    // Every case starts from empty records and an open dialog, since an accepted address in the
    // case before has closed it.
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        chosen.clear();
        dialog.open();
        // Sets the text in one go, so even characters that could be stopped while typing reach the
        // check made on Connect.
        Child<QComboBox>("networkAddress")->setEditText(QString::fromLatin1(c.typed));
        Click("networkConnect");
        // A refusal gives exactly one message, leaves the dialog open for correction and offers no
        // link.
        if (c.host == nullptr) {
            EXPECT_EQ(messages, QList<Message>({{dialog.windowTitle(), kRefused}}));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(chosen.isEmpty());
            continue;
        }
        EXPECT_TRUE(messages.isEmpty());
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(links::ToString(*Chosen()), QStringLiteral("tcp://%1:8080").arg(c.host));
        // The settings keep the text as typed while the link gets the completed form: "192.168..1"
        // is remembered like that but connects to 192.168.0.1.
        EXPECT_EQ(settings.deviceAddress, QString::fromLatin1(c.typed));
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(ConnectDialogTest, ChineseRefusalText) {
    // Switched while the dialog is open, so both its title and a later message must follow the
    // language.
    context.SetLanguage(text::Language::Chinese);
    Child<QComboBox>("networkAddress")->setEditText("1.2.3");
    Click("networkConnect");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, QStringLiteral("网络IP为空!"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("连接"));
}

TEST_F(ConnectDialogTest, UntouchedWifiFieldConnectsToTheDefaultAddress) {
    EXPECT_EQ(Child<QLineEdit>("wifiAddress")->text(), QStringLiteral("192.168.16.254"));
    Click("wifiConnect");
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(links::ToString(*Chosen()), QStringLiteral("tcp://192.168.16.254:8080"));
    EXPECT_EQ(settings.deviceAddress, QStringLiteral("192.168.16.254"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ConnectDialogTest, WifiFieldTakesOnlyAddressCharactersAndRefusesAPartialAddress) {
    auto* field = Child<QLineEdit>("wifiAddress");
    field->clear();
    // The x is dropped, a third 9 would make the octet 999, a fourth dot is one too many, and the
    // final 5 would make 995. What remains is 10.0.0.99.
    QTest::keyClicks(field, "10.0.x0.999.5");
    EXPECT_EQ(field->text(), QStringLiteral("10.0.0.99"));
    // An unfinished address has to be allowed in the field, so it is Connect that turns it down.
    field->setText("10.0");
    Click("wifiConnect");
    EXPECT_EQ(messages, QList<Message>({{dialog.windowTitle(), kRefused}}));
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(ConnectDialogTest, UsbConnectAndQuitButtons) {
    Click("usbConnect");
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(Chosen()->scheme, links::LinkScheme::Usb);
    for (const char* quit : {"usbQuit", "networkQuit", "wifiQuit", "serialQuit"}) {
        SCOPED_TRACE(quit);
        // Each button closes the dialog, so it is opened again for the next one.
        dialog.open();
        Click(quit);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Still the one choice from the USB button: quitting offers no link.
    EXPECT_EQ(chosen.size(), 1);
}

TEST_F(ConnectDialogTest, EnterAndEscapeLeaveTheDialogOpen) {
    // By default a QDialog closes on Escape and presses its default button on Enter. The keys go
    // to the address box and to the dialog itself, as either could react.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(Child<QComboBox>("networkAddress"), key);
        QTest::keyClick(&dialog, key);
        EXPECT_TRUE(dialog.isVisible()) << key;
    }
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

// The adapter stands second, so preferring it cannot be mistaken for taking the first entry.
QList<links::SerialPortRecord> Ports() {
    links::SerialPortRecord plain{"/dev/ttyS0", "ttyS0", "ttyS0", "", false};
    links::SerialPortRecord adapter{"/dev/ttyUSB0", "ttyUSB0", "ttyUSB0", "", true};
    return {links::CompleteRecord(plain), links::CompleteRecord(adapter)};
}

TEST_F(ConnectDialogTest, SerialConnectUsesAndRemembersTheChosenPortAndSpeed) {
    dialog.SetSerialPorts(Ports());
    auto* portList = Child<Selector>("portList");
    auto* baudList = Child<Selector>("baudList");
    // A USB adapter is preferred when nothing is remembered; the speed starts at 115200.
    EXPECT_EQ(portList->CurrentText(), QStringLiteral("ttyUSB0"));
    // The preselected port is stored at once, before anything is picked.
    EXPECT_EQ(settings.serialPort, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(baudList->CurrentText(), QStringLiteral("115200"));
    EXPECT_EQ(baudList->Count(), 6);

    portList->SetCurrentIndex(0);
    // The signal stands for a pick in the popup list. For the speed it is sent alone, and index 1
    // is 9600.
    emit portList->List()->Chosen(0);
    emit baudList->List()->Chosen(1);
    EXPECT_EQ(settings.serialPort, QStringLiteral("ttyS0"));
    EXPECT_EQ(settings.serialSpeed, 9600);
    Click("serialConnect");
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(Chosen()->scheme, links::LinkScheme::Serial);
    EXPECT_EQ(Chosen()->serialPort, QStringLiteral("ttyS0"));
    EXPECT_EQ(Chosen()->baud, 9600);

    // The next dialog of the run starts with what was chosen.
    ConnectDialog again(context, settings, nullptr);
    again.SetSerialPorts(Ports());
    // The remembered port now wins over the USB adapter, which was preferred while nothing was
    // stored.
    EXPECT_EQ(again.findChild<Selector*>("portList")->CurrentText(), QStringLiteral("ttyS0"));
    EXPECT_EQ(again.findChild<Selector*>("baudList")->CurrentText(), QStringLiteral("9600"));
}

TEST_F(ConnectDialogTest, WithoutPortsTheListHoldsNull) {
    auto* portList = Child<Selector>("portList");
    EXPECT_EQ(portList->Count(), 1);
    EXPECT_EQ(portList->CurrentText(), QStringLiteral("NULL"));
    // The placeholder is stored like a real port name, so code reading the setting must expect it.
    EXPECT_EQ(settings.serialPort, QStringLiteral("NULL"));
}

// A stand-in device: a socket on a loopback address that answers whatever reaches `listener`.
class Device {
public:
    // Port 0 lets the system pick a free one. The address matters more: it becomes the sender of
    // the answer, which is what the dialog lists.
    explicit Device(const char* address) {
        m_socket.bind(QHostAddress(QString::fromLatin1(address)), 0);
    }
    // Replies to the address and port the probe came from, which is where the search is listening.
    void Answer(const QNetworkDatagram& to) {
        m_socket.writeDatagram("here", to.senderAddress(), static_cast<quint16>(to.senderPort()));
    }

private:
    QUdpSocket m_socket;
};

class ConnectSearchTest : public ConnectDialogTest {
protected:
    void SetUp() override {
        // 127.0.0.2/8 broadcasts to 127.255.255.255, where the listener waits.
        if (!listener.bind(QHostAddress("127.255.255.255"), 0)) {
            GTEST_SKIP() << "this system does not bind the loopback broadcast address";
        }
        dialog.SetDiscoveryInterfaces({{QHostAddress("127.0.0.2"), QHostAddress("255.0.0.0")}});
        // The listener was bound to a free port chosen by the system, so the dialog has to be told
        // which one to probe.
        dialog.SetDiscoveryPort(listener.localPort());
        dialog.SetDiscoverySilenceMs(400);
        QObject::connect(&listener, &QUdpSocket::readyRead, [this] {
            // One readyRead may stand for several datagrams, so all pending ones are read.
            while (listener.hasPendingDatagrams()) {
                const QNetworkDatagram probe = listener.receiveDatagram();
                probes.append(probe.data());
                // The devices answer in list order, which lets a test fix the order of arrival.
                for (Device* device : answering) {
                    device->Answer(probe);
                }
            }
        });
    }

    QStringList Entries() {
        auto* box = Child<QComboBox>("networkAddress");
        QStringList entries;
        for (int i = 0; i < box->count(); ++i) {
            entries << box->itemText(i);
        }
        return entries;
    }

    QUdpSocket listener;
    QList<QByteArray> probes;
    QList<Device*> answering;
};

TEST_F(ConnectSearchTest, SearchFillsTheListWithTheAnswersWhileTheWindowKeepsRunning) {
    Device first("127.0.0.7");
    Device second("127.0.0.8");
    answering = {&second, &first};
    // Must be gone as soon as a search starts, not only when it ends.
    Child<QComboBox>("networkAddress")->addItem("stale");
    int ticks = 0;
    QTimer ticker;
    // The timer can only count while the event loop runs, so the ticks show that the search does
    // not block the window.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    auto* search = Child<SkinButton>("search");
    search->click();
    // The click came back at once: the search runs on the event loop and shows itself.
    EXPECT_TRUE(dialog.IsSearching());
    EXPECT_TRUE(search->IsOn());
    EXPECT_EQ(search->Caption(), QStringLiteral("Searching..."));
    EXPECT_TRUE(Entries().isEmpty());
    search->click();  // a second press while searching starts nothing new

    ASSERT_TRUE(RunUntil([&] { return !dialog.IsSearching(); }));
    // The 400 ms silence alone is forty periods of the 10 ms timer.
    EXPECT_GE(ticks, 20);
    // A single probe, although the button was pressed twice.
    EXPECT_EQ(probes, QList<QByteArray>{QByteArrayLiteral("QVAUDIO")});
    // Listed as they arrived and not sorted: the second device answers first, so its address leads
    // and becomes the current text.
    EXPECT_EQ(Entries(), QStringList({"127.0.0.8", "127.0.0.7"}));
    EXPECT_EQ(Child<QComboBox>("networkAddress")->currentText(), QStringLiteral("127.0.0.8"));
    EXPECT_FALSE(search->IsOn());
    EXPECT_EQ(search->Caption(), QStringLiteral("Search"));

    // The first answer can be used straight away, without a pick from the list.
    Click("networkConnect");
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(links::ToString(*Chosen()), QStringLiteral("tcp://127.0.0.8:8080"));
}

TEST_F(ConnectSearchTest, NoAnswerLeavesNull) {
    Child<SkinButton>("search")->click();
    ASSERT_TRUE(RunUntil([&] { return !dialog.IsSearching(); }));
    EXPECT_EQ(probes.size(), 1);
    EXPECT_EQ(Entries(), QStringList{"NULL"});
    // "NULL" is no address.
    Click("networkConnect");
    EXPECT_EQ(messages, QList<Message>({{dialog.windowTitle(), kRefused}}));
}

TEST_F(ConnectSearchTest, ClosingTheDialogAbandonsTheSearch) {
    Device first("127.0.0.7");
    answering = {&first};
    Child<SkinButton>("search")->click();
    Click("networkQuit");
    EXPECT_FALSE(dialog.IsSearching());
    // Longer than the 400 ms silence, so a search still running would have ended by now and left
    // an answer or "NULL" in the list.
    QTest::qWait(600);
    EXPECT_TRUE(Entries().isEmpty());
}

}  // namespace
}  // namespace korvo::dialogs
