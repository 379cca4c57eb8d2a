// Every wire fault the simulator can put on a link, on TCP and on the pseudo-terminal, during a
// burst of edits and during a program store. Each cell: the link recovers, or fails with the
// link kind's failure within its retry limit and comes back on its own; the event loop never
// stalls; afterwards every edit is on the device or listed as not applied.
//
// The engine clock runs 200 times faster than real time and the tick is 2 ms, so the retry limits
// (counted in ticks on the serial link and in 12 s reads on the network) pass in seconds.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "links/LinkUrl.h"
#include "protocol/Frame.h"
#include "session/Session.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"
#include "support/StallMeter.h"

namespace korvo {
namespace {

using korvo::testing::WaitUntil;
using model::Side;

constexpr int kClockScale = 200;
constexpr int kTickMs = 2;
// Generous bounds for a loaded machine; a blocking read would stall for seconds.
constexpr int kLongestStallMs = 1000;
constexpr int kCellLimitMs = 40000;

enum class Fault { Silent, Drop, Corrupt, Split, Coalesce, CloseMidFrame, Restart };
enum class Work { EditBurst, ProgramStore };

struct Cell {
    const char* name;
    links::LinkScheme link;
    Fault fault;
    Work work;
};

// One edited byte and the value the operator gave it.
struct Edit {
    Side side;
    int channel;
    int offset;
    std::uint8_t value;
};

// Stalls are seen by a 10 ms timer.
using StallMeter = korvo::testing::StallMeter;
constexpr int kStallPeriodMs = 10;

class FaultMatrixTest : public ::testing::TestWithParam<Cell> {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        device.LoadDemoImage();
        url.scheme = GetParam().link;
        if (url.scheme == links::LinkScheme::Tcp) {
            ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
            url.host = QStringLiteral("127.0.0.1");
            url.port = server.TcpPort();
        } else {
            ASSERT_TRUE(server.OpenPty()) << server.ErrorText().toStdString();
            url.serialPort = server.SerialPath();
        }
        auto real = std::make_shared<QElapsedTimer>();
        real->start();
        session = std::make_unique<session::Session>(
            nullptr, [real] { return real->elapsed() * kClockScale; });
        session->SetTickInterval(kTickMs);
        session->SetReconnectDelays(10, 40);
        session->SetAutoReconnect(true);
        QSignalSpy loaded(session.get(), &session::Session::ImageLoaded);
        session->Connect(url);
        ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }, 10000));
    }

    void StartFault() {
        sim::DeliveryFaults faults;
        switch (GetParam().fault) {
            case Fault::Silent:
                device.SetSilent(true);
                break;
            case Fault::Drop:
                faults.dropEvery = 3;
                break;
            case Fault::Corrupt:
                faults.corruptEvery = 3;
                break;
            case Fault::Split:
                faults.splitBytes = 1;
                break;
            case Fault::Coalesce:
                faults.coalesce = true;
                device.PushChange({4, 9, 0, 0});  // output 10 switched off at the wall panel
                break;
            case Fault::CloseMidFrame:
                faults.closeMidFrameEvery = 4;
                break;
            case Fault::Restart:
                faults.restartAfter = GetParam().work == Work::EditBurst ? 4 : 0;
                faults.restartPauseMs = 100;
                break;
        }
        server.SetFaults(faults);
    }
    void EndFault() {
        device.SetSilent(false);
        server.SetFaults({});
    }

    // Twelve pieces across inputs and outputs, in one go.
    void EditBurst() {
        for (int i = 0; i < 6; ++i) {
            edits.push_back(
                {Side::Input, i * 2, model::in::kDelay, static_cast<std::uint8_t>(40 + i)});
            edits.push_back({Side::Output, 15 - i, model::out::kLimiterThreshold,
                             static_cast<std::uint8_t>(7 + i)});
        }
        for (const auto& e : edits) {
            session->Model().Live(e.side, e.channel)[static_cast<std::size_t>(e.offset)] = e.value;
        }
    }

    bool OnDevice(const Edit& e) const {
        return device.Image().Live(e.side, e.channel)[static_cast<std::size_t>(e.offset)] ==
               e.value;
    }
    bool Listed(const Edit& e) const {
        const int piece = e.offset / model::kPieceSize;
        return std::ranges::any_of(session->UnsentEditList(), [&](const session::UnsentEdit& u) {
            return u.kind == session::UnsentEdit::Kind::Piece && u.side == e.side &&
                   u.channel == e.channel && u.piece == piece;
        });
    }

    sim::VirtualDevice device;
    sim::SimServer server{device};
    links::LinkUrl url;
    std::unique_ptr<session::Session> session;
    std::vector<Edit> edits;
};

TEST_P(FaultMatrixTest, RecoversOrFailsAndComesBackWithNothingLostInSilence) {
    const Cell cell = GetParam();
    QSignalSpy failed(session.get(), &session::Session::LinkFailed);
    QSignalSpy done(session.get(), &session::Session::OperationDone);
    QMetaObject::Connection reboot;
    if (cell.fault == Fault::Restart && cell.work == Work::ProgramStore) {
        // The device reboots on the store frame itself.
        reboot = QObject::connect(&server, &sim::SimServer::FrameHandled, [this](int code) {
            if (code == 0xA5 && server.Restarts() == 0) {
                server.Restart(100);
            }
        });
    }
    StallMeter stalls(kStallPeriodMs);
    StartFault();
    EditBurst();
    if (cell.work == Work::ProgramStore) {
        ASSERT_TRUE(session->StartProgramTransfer(0xA5, 3));
    }
    const auto finished = [&] {
        const bool stored = cell.work != Work::ProgramStore || done.count() > 0;
        return failed.count() > 0 ||
               (stored && std::ranges::all_of(edits, [&](const Edit& e) { return OnDevice(e); }));
    };
    ASSERT_TRUE(WaitUntil(finished, kCellLimitMs)) << "neither recovered nor failed";

    if (failed.count() > 0) {
        EXPECT_EQ(failed.first().at(0).toInt(), static_cast<int>(links::KindOf(url)));
        // The fault goes away; the session comes back on its own, reads the image again and
        // lists what the device did not take.
        EndFault();
        const auto accounted = [&] {
            return session->IsConnected() && std::ranges::all_of(edits, [&](const Edit& e) {
                       return OnDevice(e) || Listed(e);
                   });
        };
        EXPECT_TRUE(WaitUntil(accounted, kCellLimitMs));
        korvo::testing::Spin(50);
    }
    for (const auto& e : edits) {
        EXPECT_TRUE(OnDevice(e) || Listed(e))
            << (e.side == Side::Input ? "input " : "output ") << e.channel + 1
            << " is neither on the device nor listed";
    }
    EXPECT_LT(stalls.Longest(), kLongestStallMs);
    QObject::disconnect(reboot);
    EndFault();
}

std::vector<Cell> AllCells() {
    struct Named {
        const char* name;
        Fault fault;
    };
    const Named faults[] = {{"Silent", Fault::Silent},     {"Drop", Fault::Drop},
                            {"Corrupt", Fault::Corrupt},   {"Split", Fault::Split},
                            {"Coalesce", Fault::Coalesce}, {"CloseMidFrame", Fault::CloseMidFrame},
                            {"Restart", Fault::Restart}};
    std::vector<Cell> cells;
    for (auto link : {links::LinkScheme::Tcp, links::LinkScheme::Serial}) {
        for (const auto& f : faults) {
            for (auto work : {Work::EditBurst, Work::ProgramStore}) {
                cells.push_back({f.name, link, f.fault, work});
            }
        }
    }
    return cells;
}

std::string CellName(const ::testing::TestParamInfo<Cell>& info) {
    const Cell& c = info.param;
    return std::string(c.link == links::LinkScheme::Tcp ? "Tcp" : "Serial") + c.name +
           (c.work == Work::EditBurst ? "DuringEdits" : "DuringStore");
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(AllCells()), CellName);

}  // namespace
}  // namespace korvo
