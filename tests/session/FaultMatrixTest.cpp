// Every wire fault the simulator can put on a link, on TCP and on the pseudo-terminal, during a
// burst of edits and during a program store. Each cell: the link recovers, or fails with the
// link kind's failure within its attempts and comes back on its own; the event loop never
// stalls; afterwards every edit is on the device with its value or listed with its value as not
// sent. A split or coalesced reply is no fault of the link: those cells never fail it.
//
// Most cells run the engine clock 200 times faster than real time with a 2 ms tick, so the retry
// limits pass in seconds. The cells marked real run at the real 100 ms tick and the real waits,
// with a time limit worked out from those waits; that is where a lost reply over TCP must be sent
// again in seconds rather than wait for minutes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "links/LinkUrl.h"
#include "model/RegisterIds.h"
#include "protocol/Frame.h"
#include "protocol/NetworkStep.h"
#include "session/Session.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"
#include "support/StallMeter.h"

namespace korvo {
namespace {

using korvo::testing::WaitUntil;
using model::Side;

constexpr int kFastClockScale = 200;
constexpr int kFastTickMs = 2;
constexpr int kRealTickMs = 100;
// Generous bounds for a loaded machine; a blocking read would stall for seconds.
constexpr int kLongestStallMs = 1000;
constexpr int kFastCellLimitMs = 40000;

enum class Fault { Silent, Drop, Corrupt, Split, Coalesce, CloseMidFrame, Restart };
enum class Work {
    EditBurst,      // twelve pieces across inputs and outputs
    ProgramStore,   // the same, then a store of program 3
    FewEdits,       // three pieces
    LinkedEdits,    // edits of an input linked to two others: the device copies them
    OutageEdits,    // edits made while the link is down, sent again once it is back
    RefusedStore,   // the device refuses the store
};

struct Cell {
    const char* name;
    links::LinkScheme link;
    Fault fault;
    Work work;
    bool real = false;  // real tick and waits
};

// One edited byte and the value the operator gave it.
struct Edit {
    Side side;
    int channel;
    int offset;
    std::uint8_t value;
};

using StallMeter = korvo::testing::StallMeter;
constexpr int kStallPeriodMs = 10;

// The longest a real-time cell may take: every frame of it may lose one reply (each third reply
// is lost) and then waits its whole wait once, a lost level reply brings a read of the system
// block and the image, and the link may fail once and come back.
int RealCellLimitMs(std::size_t frames) {
    const auto wait = static_cast<int>(protocol::NetworkStep::kWaitMs) + 2 * kRealTickMs;
    const auto bulk = static_cast<int>(protocol::NetworkStep::kBulkWaitMs) + 2 * kRealTickMs;
    constexpr int kSlackMs = 8000;  // a loaded machine, the reconnect pause
    return static_cast<int>(frames) * wait + 2 * bulk + kSlackMs;
}

class FaultCellTest : public ::testing::TestWithParam<Cell> {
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
        const int scale = GetParam().real ? 1 : kFastClockScale;
        auto real = std::make_shared<QElapsedTimer>();
        real->start();
        session = std::make_unique<session::Session>(
            nullptr, [real, scale] { return real->elapsed() * scale; });
        session->SetTickInterval(GetParam().real ? kRealTickMs : kFastTickMs);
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
                faults.restartAfter = GetParam().work == Work::ProgramStore ? 0 : 4;
                faults.restartPauseMs = 100;
                break;
        }
        server.SetFaults(faults);
    }
    void EndFault() {
        device.SetSilent(false);
        server.SetFaults({});
    }

    void MakeEdits(int count) {
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0) {
                edits.push_back({Side::Input, i, model::in::kDelay, static_cast<std::uint8_t>(40 + i)});
            } else {
                edits.push_back({Side::Output, 15 - i, model::out::kLimiterThreshold,
                                 static_cast<std::uint8_t>(7 + i)});
            }
        }
        for (const auto& e : edits) {
            session->Model().Live(e.side, e.channel)[static_cast<std::size_t>(e.offset)] = e.value;
        }
    }

    // Inputs 1, 2 and 3 in one group on both sides of the link, then an edit of input 1 copied
    // to the others as the pages copy it: the device makes the partners' copies itself.
    void MakeLinkedEdits() {
        auto& model = session->Model();
        for (int ch : {0, 1, 2}) {
            model.Links(Side::Input)[static_cast<std::size_t>(ch)] = 0;
        }
        ASSERT_TRUE(session->MarkRegister(model::reg::kInputLinks));
        ASSERT_TRUE(WaitUntil([&] { return device.Image().System()[model::sys::kInputLinks + 2] == 0; },
                              10000));
        const int piece = model::in::kDelay / model::kPieceSize;
        model.Input(0)[model::in::kDelay] = 77;
        model.CopyInputPieceToLinked(0, piece);
        for (int ch : {0, 1, 2}) {
            edits.push_back({Side::Input, ch, model::in::kDelay, 77});
        }
    }

    bool OnDevice(const Edit& e) const {
        return device.Image().Live(e.side, e.channel)[static_cast<std::size_t>(e.offset)] ==
               e.value;
    }
    // Listed as not on the device, with the operator's value.
    bool Listed(const Edit& e) const {
        const int piece = e.offset / model::kPieceSize;
        return std::ranges::any_of(session->UnsentEditList(), [&](const session::UnsentEdit& u) {
            return u.kind == session::UnsentEdit::Kind::Piece && u.side == e.side &&
                   u.channel == e.channel && u.piece == piece &&
                   u.bytes.at(static_cast<std::size_t>(e.offset % model::kPieceSize)) == e.value;
        });
    }
    bool AllOnDevice() const {
        return std::ranges::all_of(edits, [&](const Edit& e) { return OnDevice(e); });
    }
    bool Accounted() const {
        return session->IsConnected() &&
               std::ranges::all_of(edits, [&](const Edit& e) { return OnDevice(e) || Listed(e); });
    }
    int LimitMs(std::size_t frames) const {
        return GetParam().real ? RealCellLimitMs(frames) : kFastCellLimitMs;
    }
    void ExpectAccounted() const {
        for (const auto& e : edits) {
            EXPECT_TRUE(OnDevice(e) || Listed(e))
                << (e.side == Side::Input ? "input " : "output ") << e.channel + 1
                << " holds neither the value on the device nor in the list";
        }
    }

    sim::VirtualDevice device;
    sim::SimServer server{device};
    links::LinkUrl url;
    std::unique_ptr<session::Session> session;
    std::vector<Edit> edits;
};

// The general cells; linked inputs, edits made while the link is down and a refused store have
// suites of their own.
using FaultMatrixTest = FaultCellTest;
using LinkedFaultTest = FaultCellTest;
using OutageFaultTest = FaultCellTest;
using RefusalFaultTest = FaultCellTest;

bool NeverFailsTheLink(Fault fault) {
    return fault == Fault::Split || fault == Fault::Coalesce || fault == Fault::Drop ||
           fault == Fault::Corrupt;
}

TEST_P(FaultMatrixTest, RecoversOrFailsAndComesBackWithNothingLostInSilence) {
    const Cell cell = GetParam();
    QSignalSpy failed(session.get(), &session::Session::LinkFailed);
    QSignalSpy done(session.get(), &session::Session::OperationDone);
    int refusals = 0;
    QObject::connect(session.get(), &session::Session::FrameRefused, [&refusals] { ++refusals; });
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
    QElapsedTimer clock;
    clock.start();
    StartFault();
    MakeEdits(cell.work == Work::FewEdits ? 3 : 12);
    if (cell.work == Work::ProgramStore) {
        ASSERT_TRUE(session->StartProgramTransfer(0xA5, 3));
    }
    const std::size_t frames = edits.size() + (cell.work == Work::ProgramStore ? 2 : 0);
    const auto finished = [&] {
        const bool stored = cell.work != Work::ProgramStore || done.count() > 0;
        return failed.count() > 0 || (stored && AllOnDevice());
    };
    ASSERT_TRUE(WaitUntil(finished, LimitMs(frames))) << "neither recovered nor failed";
    if (NeverFailsTheLink(cell.fault) && cell.link == links::LinkScheme::Tcp) {
        EXPECT_EQ(failed.count(), 0) << "a lost or split reply must not fail the link";
    }
    if (cell.fault == Fault::Split || cell.fault == Fault::Coalesce) {
        EXPECT_EQ(failed.count(), 0) << "a split or coalesced reply is no failure";
    }
    if (failed.count() > 0) {
        EXPECT_EQ(failed.first().at(0).value<links::LinkKind>(), links::KindOf(url));
        // The fault goes away; the session comes back on its own, reads the image again and
        // lists what the device did not take.
        EndFault();
        EXPECT_TRUE(WaitUntil([&] { return Accounted(); }, LimitMs(frames)));
        korvo::testing::Spin(50);
    } else if (cell.work == Work::ProgramStore) {
        // The store went after the edits, so program 3 holds them.
        for (const auto& e : edits) {
            const auto& p = device.Program(3);
            const auto& record = e.side == Side::Input
                                     ? std::span<const std::uint8_t>(p.inputs[static_cast<std::size_t>(e.channel)])
                                     : std::span<const std::uint8_t>(p.outputs[static_cast<std::size_t>(e.channel)]);
            EXPECT_EQ(record[static_cast<std::size_t>(e.offset)], e.value);
        }
    }
    if (cell.real) {
        EXPECT_LT(clock.elapsed(), LimitMs(frames));
    }
    EXPECT_EQ(refusals, 0);
    ExpectAccounted();
    EXPECT_LT(stalls.Longest(), kLongestStallMs);
    QObject::disconnect(reboot);
    EndFault();
}

// Linked inputs: the page copies the edit to the partners and leaves it to the device to do the
// same; under the fault every partner ends with the value on the device too.
TEST_P(LinkedFaultTest, LinkedChannelsEndAlike) {
    StartFault();
    MakeLinkedEdits();
    ASSERT_TRUE(WaitUntil([&] { return AllOnDevice() || Accounted(); }, LimitMs(4)));
    EndFault();
    ASSERT_TRUE(WaitUntil([&] { return AllOnDevice() || Accounted(); }, LimitMs(4)));
    ExpectAccounted();
}

// Edits made while the link is down are listed once it is back, and go out when the operator
// sends them again.
TEST_P(OutageFaultTest, EditsMadeDuringTheOutageGoOutOnceItIsBack) {
    QSignalSpy failed(session.get(), &session::Session::LinkFailed);
    QSignalSpy unsent(session.get(), &session::Session::UnsentEditsFound);
    session->SetReconnectDelays(500, 500);
    device.SetSilent(true);
    ASSERT_TRUE(WaitUntil([&] { return failed.count() > 0; }, LimitMs(1)));
    ASSERT_FALSE(session->IsConnected());
    MakeEdits(4);  // the operator goes on while the link is down
    device.SetSilent(false);
    ASSERT_TRUE(WaitUntil([&] { return unsent.count() > 0 && session->IsConnected(); }, LimitMs(4)));
    ExpectAccounted();
    session->SendUnsentEditsAgain();
    EXPECT_TRUE(WaitUntil([&] { return AllOnDevice(); }, LimitMs(4)));
}

// A refused store is no store: the device keeps program 3 as it was, the refusal is reported and
// nothing reads as done.
TEST_P(RefusalFaultTest, RefusedStoreIsReportedAndChangesNothing) {
    QSignalSpy done(session.get(), &session::Session::OperationDone);
    std::vector<protocol::FrameHead> refused;
    QObject::connect(session.get(), &session::Session::FrameRefused,
                     [&refused](const protocol::FrameHead& head) { refused.push_back(head); });
    const auto before = device.Program(3).inputs;
    StartFault();
    device.RefuseNext(0xA5);
    MakeEdits(2);
    ASSERT_TRUE(session->StartProgramTransfer(0xA5, 3));
    ASSERT_TRUE(WaitUntil([&] { return !refused.empty(); }, LimitMs(4)));
    EXPECT_EQ(refused.front().code, 0xA5);
    EXPECT_EQ(refused.front().slot, 3);
    korvo::testing::Spin(300);
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(device.Program(3).inputs, before);
    EXPECT_TRUE(WaitUntil([&] { return AllOnDevice(); }, LimitMs(4)));  // the edits still went
    EndFault();
}

std::vector<Cell> GeneralCells() {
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
            // A split or coalesced reply takes real time to arrive: those cells run at the real
            // tick, where a 4 s wait is 4 s.
            const bool real = f.fault == Fault::Split || f.fault == Fault::Coalesce;
            for (auto work : {Work::EditBurst, Work::ProgramStore}) {
                cells.push_back({f.name, link, f.fault, work, real});
            }
        }
    }
    // A device that loses every third reply over TCP, at the real tick and waits.
    cells.push_back({"Drop", links::LinkScheme::Tcp, Fault::Drop, Work::FewEdits, true});
    cells.push_back({"Corrupt", links::LinkScheme::Tcp, Fault::Corrupt, Work::FewEdits, true});
    return cells;
}

std::string CellName(const ::testing::TestParamInfo<Cell>& info) {
    const Cell& c = info.param;
    static const char* const kWork[] = {"DuringEdits",    "DuringStore", "DuringFewEdits",
                                        "OnLinkedInputs", "WhileDown",   "WithARefusedStore"};
    return std::string(c.link == links::LinkScheme::Tcp ? "Tcp" : "Serial") + c.name +
           kWork[static_cast<int>(c.work)] + (c.real ? "AtRealTick" : "");
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(GeneralCells()), CellName);
INSTANTIATE_TEST_SUITE_P(
    Faults, LinkedFaultTest,
    ::testing::Values(Cell{"Drop", links::LinkScheme::Tcp, Fault::Drop, Work::LinkedEdits},
                      Cell{"Drop", links::LinkScheme::Serial, Fault::Drop, Work::LinkedEdits}),
    CellName);
INSTANTIATE_TEST_SUITE_P(
    Faults, OutageFaultTest,
    ::testing::Values(Cell{"Outage", links::LinkScheme::Tcp, Fault::Silent, Work::OutageEdits},
                      Cell{"Outage", links::LinkScheme::Serial, Fault::Silent, Work::OutageEdits}),
    CellName);
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusalFaultTest,
    ::testing::Values(Cell{"Split", links::LinkScheme::Tcp, Fault::Split, Work::RefusedStore, true},
                      Cell{"Drop", links::LinkScheme::Serial, Fault::Drop, Work::RefusedStore}),
    CellName);

}  // namespace
}  // namespace korvo
