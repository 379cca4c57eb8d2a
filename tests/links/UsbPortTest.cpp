/*
 * Runs a UsbPort against a fake HID backend in which tests plug, rename and unplug devices, queue
 * reports for reading and look at those written. The fixture's Open() waits for success or
 * failure, so an open that finds no device returns false instead of hanging. Reports and removals
 * may be handled after the call that caused them, so tests poll or wait for a signal. The last
 * test puts the port into a LinkManager through its transport factory and follows a removal up to
 * the manager's signals.
 */
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <numeric>

#include "FakeHidBackend.h"
#include "WaitFor.h"
#include "links/LinkManager.h"
#include "links/UsbPort.h"

namespace korvo::links {
namespace {

using testing::FakeHidBackend;
using testing::FakeHidState;

constexpr int kWaitMs = 5000;

class UsbPortTest : public ::testing::Test {
protected:
    bool Open() {
        QSignalSpy opened(&m_port, &Transport::Opened);
        QSignalSpy failed(&m_port, &Transport::OpenFailed);
        m_port.Open();
        EXPECT_TRUE(testing::WaitForEither(opened, failed));
        return !opened.isEmpty();
    }

    // Must stay above m_port, which is built from it: members are initialised in the order they
    // are declared.
    std::shared_ptr<FakeHidBackend> m_backend = std::make_shared<FakeHidBackend>();
    UsbPort m_port{m_backend};
};

TEST_F(UsbPortTest, OpensTheFirstDeviceWithTheRightVersion) {
    m_backend->Plug(QStringLiteral("/dev/hidraw0"), 0x0100);               // old firmware
    m_backend->Plug(QStringLiteral("/dev/hidraw1"), kUsbRelease, 0x5751);  // other product
    // The first entry fails on its version and the second on its product, so this is the first
    // full match. The fourth matches too but comes later, and must be left unopened.
    const auto chosen = m_backend->Plug(QStringLiteral("/dev/hidraw2"));
    const auto second = m_backend->Plug(QStringLiteral("/dev/hidraw3"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(m_port.DevicePath(), QStringLiteral("/dev/hidraw2"));
    EXPECT_TRUE(chosen->IsOpen());
    EXPECT_FALSE(second->IsOpen());
}

TEST_F(UsbPortTest, NoMatchingDeviceFailsTheOpen) {
    // A device is present, so the open fails on the version and not on an empty list.
    m_backend->Plug(QStringLiteral("/dev/hidraw0"), 0x0201);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_FALSE(m_port.Write(QByteArray(64, 1)));
}

TEST_F(UsbPortTest, WritesReportIdZeroAndTheSixtyFourBytes) {
    const auto device = m_backend->Plug(QStringLiteral("/dev/hidraw0"));
    ASSERT_TRUE(Open());
    QByteArray payload(64, 0);
    // The payload counts from 1 to 64. In the written report byte 0 is the report id and byte i
    // holds i, so a shift by one place would show at once.
    std::iota(payload.begin(), payload.end(), 1);
    ASSERT_TRUE(m_port.Write(payload));
    ASSERT_TRUE(m_port.Write(QByteArray::fromHex("5a5a5a")));  // a short chunk is padded
    EXPECT_FALSE(m_port.Write(QByteArray(65, 1))) << "more than one report refused";

    // A report may reach the device after Write() has returned, so the count is polled. The report
    // of three bytes has them at 1 to 3 and zeros up to 64.
    QTRY_COMPARE_WITH_TIMEOUT(device->Written().size(), std::size_t{2}, kWaitMs);
    const auto written = device->Written();
    std::vector<quint8> first(65, 0);
    std::iota(first.begin() + 1, first.end(), 1);
    EXPECT_EQ(written[0], first);
    std::vector<quint8> second(65, 0);
    second[1] = second[2] = second[3] = 0x5a;
    EXPECT_EQ(written[1], second);
}

TEST_F(UsbPortTest, HandsOverTheDataBytesOfEachReport) {
    const auto device = m_backend->Plug(QStringLiteral("/dev/hidraw0"));
    ASSERT_TRUE(Open());
    QSignalSpy arrived(&m_port, &Transport::BytesArrived);
    std::vector<quint8> report(65, 0);
    for (int i = 1; i <= 10; ++i) {
        // Bytes 1 to 10 become A1 to AA. The link must drop byte 0 and deliver A1 first, followed
        // by the 54 zeros as well: nothing in a report marks where its data ends.
        report[static_cast<std::size_t>(i)] = static_cast<quint8>(0xA0 + i);  // a frame's tail
    }
    device->Queue(report);
    device->Queue(std::vector<quint8>(65, 0x11));
    // One signal for each report, in the order queued; they are not joined.
    QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 2, kWaitMs);
    QByteArray first(64, 0);
    for (int i = 0; i < 10; ++i) {
        first[i] = static_cast<char>(0xA1 + i);
    }
    EXPECT_EQ(arrived[0].at(0).toByteArray(), first);
    EXPECT_EQ(arrived[1].at(0).toByteArray(), QByteArray(64, 0x11));
}

TEST_F(UsbPortTest, RemovalOfAnotherDeviceChangesNothing) {
    const auto device = m_backend->Plug(QStringLiteral("/dev/hidraw5"));
    m_backend->Plug(QStringLiteral("/dev/hidraw6"));
    ASSERT_TRUE(Open());
    QSignalSpy closed(&m_port, &Transport::Closed);
    m_backend->Unplug(QStringLiteral("/dev/hidraw6"));
    // The open device's path now differs only in case, so the removal check passes only if it
    // ignores case. The wait below must be long enough for that check to run.
    m_backend->Rename(QStringLiteral("/dev/hidraw5"), QStringLiteral("/DEV/HIDRAW5"));  // case
    EXPECT_FALSE(closed.wait(1500)) << "three removal checks passed";
    EXPECT_TRUE(m_port.IsOpen());
    EXPECT_TRUE(device->IsOpen());
}

TEST_F(UsbPortTest, RemovalOfTheOpenDeviceClosesTheLink) {
    const auto device = m_backend->Plug(QStringLiteral("/dev/hidraw0"));
    ASSERT_TRUE(Open());
    QSignalSpy closed(&m_port, &Transport::Closed);
    m_backend->Unplug(QStringLiteral("/dev/hidraw0"));
    ASSERT_TRUE(closed.wait(kWaitMs));
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_TRUE(m_port.DevicePath().isEmpty());
    // The device may be released later than the Closed signal, so this is polled and not checked
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsOpen(), kWaitMs);
    EXPECT_FALSE(m_port.Write(QByteArray(64, 0)));
}

TEST_F(UsbPortTest, ClosedPortDropsLateReportsAndReleasesTheDevice) {
    const auto device = m_backend->Plug(QStringLiteral("/dev/hidraw0"));
    ASSERT_TRUE(Open());
    QSignalSpy arrived(&m_port, &Transport::BytesArrived);
    m_port.Close();
    // Queued after Close() but perhaps before the device is released, so it may still be read; it
    // must not be passed on.
    device->Queue(std::vector<quint8>(65, 0x22));
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsOpen(), kWaitMs);
    EXPECT_FALSE(arrived.wait(200));
    ASSERT_TRUE(Open()) << "opens again after a close";
}

TEST(UsbLinkManagerTest, RemovalReportsTheUsbLinkRemoved) {
    auto backend = std::make_shared<FakeHidBackend>();
    LinkManager manager;
    // The factory ignores the address and builds a new port on each call. Capturing the pointer by
    // value keeps the backend alive as long as the factory.
    manager.SetTransportFactory([backend](const LinkUrl&) -> std::unique_ptr<Transport> {
        return std::make_unique<UsbPort>(backend);
    });
    // The second round fails if the first removal leaves the manager unable to open again. The
    // spies are made inside the loop, so their counts belong to one round.
    for (int round = 0; round < 2; ++round) {  // and again after a removal
        backend->Plug(QStringLiteral("/dev/hidraw0"));
        QSignalSpy opened(&manager, &LinkManager::LinkOpened);
        manager.OpenLink(LinkKind::Usb);
        ASSERT_TRUE(opened.wait(kWaitMs));
        EXPECT_EQ(manager.ActiveKind(), LinkKind::Usb);

        QSignalSpy closed(&manager, &LinkManager::LinkClosed);
        QSignalSpy failed(&manager, &LinkManager::LinkFailed);
        backend->Unplug(QStringLiteral("/dev/hidraw0"));
        // A removal gives both signals: one LinkClosed, and a LinkFailed that names the kind and
        // the reason. ActiveKind() cannot tell the kind any more, as it is None by then.
        ASSERT_TRUE(failed.wait(kWaitMs));
        EXPECT_EQ(closed.size(), 1);
        EXPECT_EQ(failed.first().at(0).value<LinkKind>(), LinkKind::Usb);
        EXPECT_EQ(failed.first().at(1).value<LinkFailure>().error, LinkError::UsbRemoved);
        EXPECT_EQ(manager.ActiveKind(), LinkKind::None);
    }
}

}  // namespace
}  // namespace korvo::links
