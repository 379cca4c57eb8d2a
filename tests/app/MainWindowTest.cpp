// The main window against the virtual processor over loopback TCP, on the offscreen platform.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/MainWindow.h"
#include "dialogs/WaitingDialog.h"
#include "app/ProgramCommands.h"
#include "app/TopBar.h"
#include "controls/CrosspointCell.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "files/PresetFile.h"
#include "links/LinkUrl.h"
#include "model/ByteOrder.h"
#include "panels/ResponseGraph.h"
#include "dialogs/ConnectDialog.h"
#include "panels/CrossoverBlock.h"
#include "panels/EqBandPanel.h"
#include "panels/GainBlock.h"
#include "pages/InputChannelPage.h"
#include "pages/OverviewPage.h"
#include "panels/RoutingMatrix.h"
#include "pages/OutputChannelPage.h"
#include "panels/SpinField.h"
#include "protocol/Frame.h"
#include "sim/SimServer.h"
#include "session/DaemonMarker.h"
#include "sim/VirtualDevice.h"
#include "text/TextIds.h"
#include "support/EventLoop.h"
#include "support/ImageHue.h"
#include "support/TemporaryHome.h"

#include "WindowFixture.h"

namespace korvo::app {
namespace {

using korvo::testing::WaitUntil;

// Exercises the main window as a whole: its top bar, pages, program and preset commands, link
// handling and waiting dialog. Most tests act through a button or a window method, then check
// three places: the window's labels, the session's model and the simulated device's image or
// received frames. Results that cross the link are polled with a timeout, while local ones are
// checked at once. Messages are collected in a list instead of being shown, so a test can count
// them and read their text. Device state such as the panel lock is set before connecting, so that
// the window loads it.
TEST_F(MainWindowTest, PageButtonsSwitchPagesWhenThePanelIsFree) {
    window->Bar().ButtonAt(TopBar::InputPage)->click();
    EXPECT_EQ(window->CurrentPage(), MainWindow::kInputPage);
    EXPECT_TRUE(window->Bar().ButtonAt(TopBar::InputPage)->IsOn());
    EXPECT_FALSE(window->Bar().ButtonAt(TopBar::Overview)->IsOn());
    window->Bar().ButtonAt(TopBar::Overview)->click();
    EXPECT_EQ(window->CurrentPage(), MainWindow::kOverview);
    EXPECT_TRUE(messages.empty());
}

// The button of the page on show leaves the page as it is: nothing is loaded again under the
// operator (here the band just edited stays selected in the graph).
TEST_F(MainWindowTest, ThePageButtonOfThePageOnShowDoesNothing) {
    window->Bar().ButtonAt(TopBar::InputPage)->click();
    auto& page = window->InputPage();
    // Stepping a band's gain also selects that band in the graph, which gives the test a state
    // that a reload would wipe out.
    page.BandPanel(4)->GainSpin()->StepOnce(+1);
    ASSERT_EQ(page.Graph()->SelectedIndex(), 4);
    window->Bar().ButtonAt(TopBar::InputPage)->click();
    EXPECT_EQ(page.Graph()->SelectedIndex(), 4);
    EXPECT_EQ(window->CurrentPage(), MainWindow::kInputPage);

    // Leaving and returning is the contrast: the page is loaded afresh and the selection falls
    // back to -1, no band.
    window->Bar().ButtonAt(TopBar::Overview)->click();
    window->Bar().ButtonAt(TopBar::InputPage)->click();
    EXPECT_EQ(page.Graph()->SelectedIndex(), -1) << "coming from another page loads it";
}

// A locked device keeps the overview greyed, and its matrix still shows every route: a routed
// crosspoint is lit (dimmed), an open one is not.
TEST_F(MainWindowTest, LockedOverviewShowsItsRoutes) {
    auto& output = device.Image().Output(0);
    // 0x8F and 0x0F differ only in the top bit, the route; the low bits hold level 15 in both, so
    // any difference between the two cells comes from routing.
    output[model::out::kCrosspoints + 0] = 0x8F;  // input 1 routed
    output[model::out::kCrosspoints + 1] = 0x0F;  // input 2 open, same level
    device.SetPanelLocked(true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ConnectToSimulator();
    ASSERT_FALSE(window->Overview().isEnabled());
    auto* mixer = qobject_cast<panels::RoutingMatrix*>(window->Overview().MixerPage());
    ASSERT_NE(mixer, nullptr);
    controls::CrosspointCell* routed = mixer->Cell(0, 0);
    controls::CrosspointCell* open = mixer->Cell(0, 1);
    ASSERT_FALSE(routed->isEnabled());
    // Equal captions confirm that both cells show the same level, leaving colour as the only sign
    // of the route.
    EXPECT_EQ(routed->Caption(), open->Caption());
    // Counts the pixels in a rendering of the cell that have the route colour's hue, so a dimmed
    // shade can still count as lit.
    const auto lit = [](QWidget* cell) {
        return korvo::testing::PixelsOfHue(cell->grab().toImage(), controls::skin::Route()).pixels;
    };
    // More than half of the cell's area must carry the hue, so a coloured border or caption alone
    // would not pass.
    EXPECT_GT(lit(routed), routed->width() * routed->height() / 2);
    EXPECT_EQ(lit(open), 0);
}

TEST_F(MainWindowTest, StartsDisconnectedOnTheOverviewAndMakesNothingInTheWorkingFolder) {
    EXPECT_EQ(window->CurrentPage(), MainWindow::kOverview);
    EXPECT_FALSE(window->Session().IsConnected());
    EXPECT_EQ(window->Bar().LinkStateText(), QStringLiteral("设备：未连接"));
    EXPECT_EQ(window->Bar().ProgramText(), QStringLiteral("当前程序:NULL"));
    // Hidden entries are listed too, so even a dot file left behind would fail the test.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

TEST_F(MainWindowTest, PresetDialogsOpenInTheDocumentsFolderThenWhereAFileWasLastChosen) {
    // The temporary home has to exist before the first dialog opens, since the dialog's starting
    // folder is taken from it.
    korvo::testing::TemporaryHome home;
    const QString rooms = home.Folder("rooms");
    window->Bar().ButtonAt(TopBar::Export)->click();
    QFileDialog* exported = korvo::testing::OpenFileDialog(*window);
    ASSERT_NE(exported, nullptr);
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(korvo::testing::ShownFolder(*exported), QDir(home.Documents()).canonicalPath());
    korvo::testing::ChooseInFileDialog(*exported, QDir(rooms).filePath("lecture"));
    // The name was chosen without an extension; the export adds ".qv".
    EXPECT_TRUE(QFileInfo::exists(QDir(rooms).filePath("lecture.qv")));

    window->Bar().ButtonAt(TopBar::Import)->click();
    QFileDialog* imported = korvo::testing::OpenFileDialog(*window);
    ASSERT_NE(imported, nullptr);
    // Import starts where the export was saved, so the two dialogs share one remembered folder.
    EXPECT_EQ(korvo::testing::ShownFolder(*imported), QDir(rooms).canonicalPath());
    imported->reject();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

TEST_F(MainWindowTest, LockedPanelRefusesPageButtonsInEnglish) {
    device.SetPanelLocked(true);
    device.SetEnglish(true);
    ConnectToSimulator();
    // The window takes its language from the device, so the message texts below are only settled
    // once this has arrived.
    ASSERT_TRUE(WaitUntil([&] { return window->Context().English(); }));
    window->Bar().ButtonAt(TopBar::InputPage)->click();
    window->Bar().ButtonAt(TopBar::Mute)->click();
    // One message for each refused press: the page button and Mute.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Locked"));
    EXPECT_EQ(messages[0].caption, QStringLiteral("Tips"));
    EXPECT_EQ(window->CurrentPage(), MainWindow::kOverview);
    EXPECT_FALSE(window->Overview().isEnabled());
    EXPECT_EQ(window->Session().Model().System()[model::sys::kGlobalOutput], 255);  // Mute refused
}

TEST_F(MainWindowTest, LanguageSwitchRelabelsAndMarksRegisterOneEachTime) {
    ConnectToSimulator();
    // Frames sent while connecting are dropped here, so the count at the end covers the two
    // switches alone.
    device.ClearReceived();
    window->SwitchLanguage();
    EXPECT_EQ(window->Bar().LinkStateText(), QStringLiteral("Device: connected"));
    EXPECT_TRUE(window->Bar().ProgramText().startsWith(QStringLiteral("Name:")));
    // Waiting for the 1 before switching back lets each value be seen at the device; two quick
    // switches would end on 0 and hide the first.
    ASSERT_TRUE(WaitUntil([&] { return device.Image().System()[1] == 1; }));
    window->SwitchLanguage();
    EXPECT_EQ(window->Bar().LinkStateText(), QStringLiteral("设备：已连接"));
    ASSERT_TRUE(WaitUntil([&] { return device.Image().System()[1] == 0; }));
    const auto registers = Received(0xA1, 6);
    // Each switch sends one frame of its own, both for register 1, whichever way the language
    // went.
    ASSERT_EQ(registers.size(), 2u);
    EXPECT_EQ(registers[0].head.item, 1);
    EXPECT_EQ(registers[1].head.item, 1);
}

TEST_F(MainWindowTest, MuteWhileDisconnectedTogglesOutputsWithoutSending) {
    // With no link the toggle still changes the model and the bar, so the window stays usable
    // offline.
    window->OnMuteButton();
    auto& model = window->Session().Model();
    EXPECT_EQ(model.System()[model::sys::kGlobalOutput], 0);
    for (int ch = 0; ch < model::kChannels; ++ch) {
        EXPECT_EQ(model.Output(ch)[model::out::kOn], 0);
    }
    EXPECT_TRUE(window->Bar().ButtonAt(TopBar::Mute)->IsOn());
    // An unmarked register means that nothing is left waiting to be sent when a link opens later.
    EXPECT_FALSE(model.Registers().IsMarked(4));
    window->OnMuteButton();
    // The second press restores the global value to 255 but each output's own switch to 1.
    EXPECT_EQ(model.System()[model::sys::kGlobalOutput], 255);
    EXPECT_EQ(model.Output(7)[model::out::kOn], 1);
}

TEST_F(MainWindowTest, LoadOfProgramTwelveReadsItsImageAndShowsItsName) {
    ConnectToSimulator();
    device.ClearReceived();
    window->Programs().Recall(12);
    // The dialog is up as soon as the recall returns, before the device has answered.
    EXPECT_TRUE(window->WaitingDialogOpen());
    // Both conditions are needed: the new program number shows that the image belongs to the
    // recall, and the closed dialog that the wait has ended.
    ASSERT_TRUE(WaitUntil([&] {
        return window->Session().Model().ProgramNumber() == 12 && !window->WaitingDialogOpen();
    }));
    const auto reads = Received(0xA6, 0);
    // Exactly one read, for slot 12, shows that the recall neither repeats the request nor reads
    // another program first.
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].head.slot, 12);
    EXPECT_EQ(window->Bar().ProgramText(), QStringLiteral("当前程序:Night"));
}

TEST_F(MainWindowTest, SaveOfProgramFourStoresUnderItsName) {
    ConnectToSimulator();
    // The trailing blank is deliberate: the label, the device and the frame below must all carry
    // the name without it.
    window->Session().Model().SetProgramName(4, "Seminar ");  // as the name dialog stores it
    window->Programs().Store(4);
    // The label is checked without waiting, so it has to change on the command itself and not on
    // the device's reply.
    EXPECT_EQ(window->Bar().ProgramText(), QStringLiteral("当前程序:Seminar"));
    ASSERT_TRUE(
        WaitUntil([&] { return !Received(0xA5, 0).empty() && !window->WaitingDialogOpen(); }));
    EXPECT_EQ(device.Image().ProgramName(4), "Seminar");
    const auto names = Received(0xA1, 5);
    ASSERT_EQ(names.size(), 1u);
    // The name travels in a fixed field of 16 bytes: 7 letters followed by 9 zeros.
    EXPECT_EQ(
        std::vector<std::uint8_t>(names[0].payload.begin(), names[0].payload.end()),
        (std::vector<std::uint8_t>{'S', 'e', 'm', 'i', 'n', 'a', 'r', 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MainWindowTest, ImportWithoutALinkUpdatesModelAndLabelOnly) {
    auto source = std::make_unique<model::ParamModel>();
    source->SetChannelName(model::Side::Input, 0, "IMPORT");
    source->SetProgramName(0, "Imported");
    const QString path = m_dir.filePath(QStringLiteral("room.qv"));
    // The file is written by the program's own preset writer, so the import is tested against the
    // format that export produces.
    ASSERT_EQ(files::WritePreset(path.toStdString(), *source), files::PresetStatus::Ok);
    EXPECT_TRUE(window->Programs().ImportPresetFrom(path));
    EXPECT_EQ(window->Session().Model().ChannelName(model::Side::Input, 0), "IMPORT");
    EXPECT_EQ(window->Bar().ProgramText(), QStringLiteral("当前程序:Imported"));
    // Without a link there is no transfer to wait for, so no dialog opens and the command queue
    // stays empty.
    EXPECT_FALSE(window->WaitingDialogOpen());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(window->Session().Commands().Queue().Empty());

    // A file that cannot be read makes the import return false, with one message for the operator.
    EXPECT_FALSE(window->Programs().ImportPresetFrom(m_dir.filePath(QStringLiteral("missing.qv"))));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("文件读错误"));
}

TEST_F(MainWindowTest, ExportAppendsTheExtensionAndReportsWriteErrors) {
    EXPECT_TRUE(window->Programs().ExportPresetTo(m_dir.filePath(QStringLiteral("board"))));
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("board.qv"))));
    // The missing parent folders are not created, so the write fails. The single message below
    // also proves that the first export reported nothing.
    EXPECT_FALSE(
        window->Programs().ExportPresetTo(m_dir.filePath(QStringLiteral("no/such/folder/x.qv"))));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("音乐文件写错误"));
}

TEST_F(MainWindowTest, LinkFailureClosesTheLinkAndNamesTheKind) {
    // With automatic reconnecting on, the link could be open again by the time the final checks
    // run.
    window->Session().SetAutoReconnect(false);  // the link stays closed
    ConnectToSimulator();
    QSignalSpy shown(window.get(), &MainWindow::LinkFailureShown);
    // The device goes away: the link closes and the operator is told which link failed.
    server.DropClients();
    // The wait is generous, up to 15 s, because a dropped link is noticed by the session in its
    // own time.
    ASSERT_TRUE(WaitUntil([&] { return shown.count() > 0; }, 15000));
    EXPECT_EQ(shown.first().at(0).value<links::LinkKind>(), links::LinkKind::Network);
    EXPECT_EQ(messages.back().text, QStringLiteral("不能打开网络"));
    EXPECT_FALSE(window->Session().IsConnected());
    EXPECT_EQ(window->Bar().LinkStateText(), QStringLiteral("设备：未连接"));
}

// Pressing Connect while a link is open closes it: no connect dialog, no message, the bar says
// disconnected and the device hears nothing more.
TEST_F(MainWindowTest, ConnectWhileConnectedDisconnects) {
    ConnectToSimulator();
    window->Bar().ButtonAt(TopBar::Connect)->click();
    EXPECT_FALSE(window->Session().IsConnected());
    EXPECT_EQ(window->Bar().LinkStateText(), QStringLiteral("设备：未连接"));
    EXPECT_TRUE(window->findChildren<dialogs::ConnectDialog*>().isEmpty());
    // The list is cleared after the disconnect and the event loop then runs for 100 ms, so a frame
    // still sent by a leftover timer would show up.
    device.ClearReceived();
    korvo::testing::Spin(100);
    EXPECT_TRUE(Received(0xA9, 8).empty());
    EXPECT_TRUE(messages.empty());
}

// When a link fails the window already shows it disconnected when the message comes up, for a
// connection that was refused and for one that dropped.
TEST_F(MainWindowTest, LinkFailureShowsDisconnectedBeforeTheMessage) {
    struct StateAtMessage {
        // Starts as true, the value that fails the check, so only a state really captured as
        // disconnected passes.
        bool connected = true;
        QString linkState;
    };
    std::vector<StateAtMessage> seen;
    // The sink runs at the moment the message is raised, which is the only time the order of the
    // two steps can be observed; checking afterwards would see the final state either way.
    window->Context().SetMessageSink([&](QWidget*, const QString&, const QString&) {
        seen.push_back({window->Session().IsConnected(), window->Bar().LinkStateText()});
    });
    QSignalSpy shown(window.get(), &MainWindow::LinkFailureShown);

    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the listener again leaves a port number
    // that nobody listens on, so the connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    links::LinkUrl refused;
    refused.host = QStringLiteral("127.0.0.1");
    refused.port = closed.serverPort();
    closed.close();
    window->ConnectTo(refused);
    ASSERT_TRUE(WaitUntil([&] { return shown.count() == 1; }, 15000));

    // The second failure needs a link that has really been open, so the simulator is connected
    // first and then drops its client.
    ConnectToSimulator();
    server.DropClients();
    ASSERT_TRUE(WaitUntil([&] { return shown.count() == 2; }, 15000));

    // One message for each failure, so neither case is reported twice.
    ASSERT_EQ(seen.size(), 2u);
    for (const StateAtMessage& state : seen) {
        EXPECT_FALSE(state.connected);
        EXPECT_EQ(state.linkState, QStringLiteral("设备：未连接"));
    }
}

// korvod holds the device: a refused connect says so and where korvod listens, in both languages;
// a marker of a process that ended, or of another device, leaves the plain failure.
TEST_F(MainWindowTest, ARefusedConnectNamesTheKorvodThatHoldsTheDevice) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Markers are then written and looked up in this private folder, so a korvod running on the
    // test machine cannot influence the result.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    links::LinkUrl held;
    held.host = QStringLiteral("127.0.0.1");
    held.port = closed.serverPort();
    closed.close();
    links::LinkUrl other = held;
    // The other device differs from the held one in its port alone. Port 1 is used unless that is
    // the held port, in which case 2 is.
    other.port = static_cast<quint16>(held.port == 1 ? 2 : 1);
    const QString url = links::ToString(held);
    QSignalSpy shown(window.get(), &MainWindow::LinkFailureShown);
    struct Case {
        const char* what;
        qint64 pid;
        QString device;
        bool named;
    };
    // The test's own process id stands for a korvod that is running. 0x7ffffff0 lies far above the
    // highest id Linux hands out, so it stands for one that has ended.
    const std::vector<Case> cases = {
        {"korvod runs for this device", QCoreApplication::applicationPid(), url, true},
        {"korvod ended", 0x7ffffff0, url, false},
        {"korvod holds another device", QCoreApplication::applicationPid(), links::ToString(other),
         false},
    };
    for (const Case& c : cases) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (english ? " en" : " zh"));
            // Switches only when the language differs from the one wanted, because the setting
            // carries over from the previous round.
            if (english != window->Context().English()) {
                window->SwitchLanguage();
            }
            const QString marker = session::WriteDaemonMarker(
                {c.pid, c.device, QStringLiteral("http://127.0.0.1:8750")});
            ASSERT_FALSE(marker.isEmpty());
            messages.clear();
            // The spy keeps counting across all rounds, so each one waits for the count to pass
            // its own starting value.
            const int before = static_cast<int>(shown.count());
            window->ConnectTo(held);
            ASSERT_TRUE(WaitUntil([&] { return shown.count() > before; }, 15000));
            // The marker is needed until the message has been raised; removing it then keeps it
            // out of the next round.
            session::RemoveDaemonMarker(marker);
            ASSERT_EQ(messages.size(), 1u);
            // The two-argument form fills both places in one pass, so a percent sign inside the
            // address is not taken for a placeholder. The process id then goes into the next one.
            const QString expected = window->Context()
                                         .Text(text::kTextHeldByDaemon)
                                         .arg(url, QStringLiteral("http://127.0.0.1:8750"))
                                         .arg(c.pid);
            // The equality is compared with the expected flag, so the unnamed cases fail if the
            // korvod text does appear.
            EXPECT_EQ(messages[0].text == expected, c.named) << messages[0].text.toStdString();
            EXPECT_EQ(messages[0].text.contains(QStringLiteral("korvod")), c.named);
            EXPECT_EQ(window->Bar().LinkStateText(),
                      english ? QStringLiteral("Device: not connected") : QStringLiteral("设备：未连接"));
        }
    }
    // The variable belongs to the whole process, so it is put back for the tests that follow.
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

// Only an arrived image, a finished operation or the end of the link end the wait. A language
// switch (which relabels the program label) and the device's other reports leave it open.
TEST_F(MainWindowTest, OnlyImageOperationOrLinkEndCloseTheWaitingDialog) {
    auto& session = window->Session();
    // Each case pairs an event with whether it must end the wait; the events are run one at a time
    // against a freshly opened dialog.
    struct Case {
        const char* name;
        std::function<void()> event;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"language switch", [&] { window->SwitchLanguage(); }, false},
        {"system block in the other language",
         [&] {
             // Writes the language the window is not using into the model, so that the signal
             // makes the window change over as if the device had been switched.
             auto& language = session.Model().System()[model::sys::kLanguage];
             language = window->Context().English() ? 0 : 1;
             emit session.SystemBlockLoaded();
         },
         false},
        {"levels", [&] { emit session.LevelsUpdated(); }, false},
        {"device change", [&] { emit session.DeviceChanged(protocol::DeviceChange::OutputOn, 2); },
         false},
        {"image", [&] { emit session.ImageLoaded(3); }, true},
        {"operation done", [&] { emit session.OperationDone(); }, true},
        {"link closed", [&] { window->CloseLink(); }, true},
    };
    auto waitingOpen = [&] {
        // Qt destroys objects released with deleteLater() only when their deferred delete event is
        // handled. Sending those events here makes the answer current without running the rest of
        // the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->WaitingDialogOpen();
    };
    for (const Case& c : cases) {
        window->OpenWaitingDialog(dialogs::WaitingMode::Waiting);
        ASSERT_TRUE(waitingOpen()) << c.name;
        c.event();
        EXPECT_EQ(waitingOpen(), !c.closes) << c.name;
        // Closes what the events with no effect left open, so each case starts without a dialog.
        window->CloseWaitingDialog();
        ASSERT_FALSE(waitingOpen()) << c.name;
    }
}

// The event loop keeps turning while the device says nothing: a 10 ms timer never stops for
// anything like the 12 s a blocking read would take.
TEST_F(MainWindowTest, WindowKeepsRunningWhileTheDeviceIsSilent) {
    ConnectToSimulator();
    // The device falls silent only after connecting, since the connection itself needs its
    // answers.
    device.SetSilent(true);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Measures the time between two ticks; a blocked event loop shows up as one long gap,
        // which a tick count alone could miss.
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
        ++ticks;
    });
    timer.start(10);
    korvo::testing::Spin(1500);
    // Stores the measured gap in the test report, where it can be read even when the test passes.
    RecordProperty("longest_gap_ms", static_cast<int>(longestGap));
    // An ideal timer would tick about 150 times in 1500 ms. The low limits leave room for a busy
    // machine while still catching a blocking read.
    EXPECT_GT(ticks, 20);
    EXPECT_LT(longestGap, 1000);
    EXPECT_TRUE(window->Session().IsConnected());
}

}  // namespace
}  // namespace korvo::app

namespace korvo::app {
namespace {

// The channel pages in the window: each keeps its channel across page switches and takes the
// device's reports for its side while it is on show.
TEST_F(MainWindowTest, ChannelPagesKeepTheirChannelAndTakeTheirSidesReports) {
    ConnectToSimulator();
    auto& model = window->Session().Model();
    window->Bar().ButtonAt(TopBar::InputPage)->click();
    // Channels count from 0, so this is input 4; it must still be selected after a visit to the
    // output page.
    window->InputPage().SelectInput(3);
    window->Bar().ButtonAt(TopBar::OutputPage)->click();
    window->Bar().ButtonAt(TopBar::InputPage)->click();
    EXPECT_EQ(window->InputPage().CurrentChannel(), 3);

    // Giving two channels the same link value puts them in one group.
    model.Links(model::Side::Input)[6] =
        model.Links(model::Side::Input)[3];  // input 7 joins input 4
    device.PushChange({5, 6, 20, 0});        // gain of input 7 set at the wall panel
    // The report names input 7 only. That input 4 takes the value as well shows that the input
    // page passes it on to the linked channels.
    ASSERT_TRUE(WaitUntil([&] { return model::ReadU16(model.Input(3), model::in::kGain) == 20; }));
    EXPECT_EQ(window->InputPage().Levels()->Field()->Text(), "-16");

    window->Bar().ButtonAt(TopBar::OutputPage)->click();
    const QString shown = window->InputPage().Levels()->Field()->Text();
    // Input 7 itself is still updated in the model, but with the page hidden nothing carries the
    // 30 over to input 4, which keeps 20.
    device.PushChange({5, 6, 30, 0});  // the input page is hidden: it is not told
    ASSERT_TRUE(WaitUntil([&] { return model::ReadU16(model.Input(6), model::in::kGain) == 30; }));
    EXPECT_EQ(model::ReadU16(model.Input(3), model::in::kGain), 20);
    // The hidden page also keeps its old text.
    EXPECT_EQ(window->InputPage().Levels()->Field()->Text(), shown);
}

TEST_F(MainWindowTest, UnmutingAnOutputOnItsPageSwitchesTheOutputsOnAtTheDeviceToo) {
    ConnectToSimulator();
    window->OnMuteButton();  // every output off
    ASSERT_TRUE(window->Bar().ButtonAt(TopBar::Mute)->IsOn());
    window->Bar().ButtonAt(TopBar::OutputPage)->click();
    window->OutputPage().SelectOutput(2);

    // One click has to switch on both this output and the global output, as the channel would stay
    // silent with the global one still off.
    window->OutputPage().Levels()->MuteButton()->click();

    EXPECT_FALSE(window->Bar().ButtonAt(TopBar::Mute)->IsOn());
    ASSERT_TRUE(WaitUntil([&] { return device.Image().Output(2)[model::out::kOn] == 1; }));
    // The global output is switched on with 1 here, whereas the bar's Mute button restores 255;
    // both differ from the 0 that means off.
    ASSERT_TRUE(WaitUntil([&] { return device.Image().System()[model::sys::kGlobalOutput] == 1; }));
    EXPECT_EQ(window->Session().Model().Output(3)[model::out::kOn], 0)
        << "the other outputs stay off";
}

TEST_F(MainWindowTest, ChannelPagesRenderInBothLanguages) {
    for (int page : {MainWindow::kInputPage, MainWindow::kOutputPage}) {
        window->ShowPage(page);
        // There is one switch per page, so each page is rendered in a different language.
        window->SwitchLanguage();
        // The title is read from the output page in both rounds, so in the first one a page that
        // is not on show must have been relabelled too.
        const QString title = window->OutputPage().Crossovers()->Title();
        EXPECT_EQ(title, window->Context().English() ? "Xover" : QString::fromUtf8("分频"));
        EXPECT_FALSE(window->grab().isNull());
    }
}

}  // namespace
}  // namespace korvo::app
