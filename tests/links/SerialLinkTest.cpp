/*
 * Plays a serial device on the master side of a pseudo-terminal while a SerialLink opens the slave
 * by name, so opening, reading and writing go through the system's terminal driver without
 * hardware. The fixture sets the port name, and its Open() waits for the link to report success or
 * failure. What the link writes is read back with PtyPair::Receive(), and what PtyPair::Send()
 * writes comes out as BytesArrived signals. The port list tests work on plain records and need no
 * terminal.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "WaitFor.h"
#include "links/SerialLink.h"
#include "links/SerialPortList.h"

namespace korvo::links {
namespace {

constexpr int kWaitMs = 5000;

// A pseudo-terminal pair: the link opens the slave, the test plays the device on the master.
class PtyPair {
public:
    // A failure at any step leaves m_slave empty. Ok() reports that, and the fixture's SetUp()
    // then stops the test.
    PtyPair() {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test program. The
        // slave cannot be opened until grantpt() and unlockpt() have succeeded.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            return;
        }
        // ptsname() returns a buffer that a later call may overwrite, so the name is copied at
        // once.
        const char* name = ptsname(m_master);
        if (name != nullptr) {
            m_slave = QString::fromLocal8Bit(name);
        }
        // With a blocking master, read() in Receive() would stop the thread, and with it the event
        // loop. Reading the flags first keeps those already set.
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() {
        if (m_master >= 0) {
            close(m_master);
        }
    }
    // A copy would close the same descriptor a second time.
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return !m_slave.isEmpty(); }
    QString Slave() const { return m_slave; }

    // ASSERT_EQ leaves only this helper, not the calling test. A partial write counts as a failure
    // too.
    void Send(const QByteArray& bytes) const {
        ASSERT_EQ(write(m_master, bytes.constData(), static_cast<size_t>(bytes.size())),
                  bytes.size());
    }

    // Reads what the link wrote, running the event loop while waiting.
    QByteArray Receive(qsizetype count) const {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        // May return fewer bytes after the time limit, or more than asked for, since a read takes
        // up to 256. Callers compare the whole result, so both show up.
        while (got.size() < count && timer.elapsed() < kWaitMs) {
            char buffer[256];
            const ssize_t n = read(m_master, buffer, sizeof(buffer));
            if (n > 0) {
                got.append(buffer, n);
            } else {
                // Nothing to read yet. The wait runs the event loop, which gives the link a chance
                // to send.
                QTest::qWait(10);
            }
        }
        return got;
    }

private:
    int m_master = -1;
    QString m_slave;
};

class SerialLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.Ok()) << "no pseudo-terminal";
        m_link.SetPortName(m_pty.Slave());
    }

    // A refused open gives false without failing the test, which lets the speed test expect a
    // refusal. Only a report from inside Open(), or no report at all, is a failure here.
    bool Open() {
        QSignalSpy opened(&m_link, &Transport::Opened);
        QSignalSpy failed(&m_link, &Transport::OpenFailed);
        m_link.Open();
        EXPECT_TRUE(opened.isEmpty() && failed.isEmpty()) << "reported inside Open()";
        EXPECT_TRUE(links::testing::WaitForEither(opened, failed));
        return !opened.isEmpty() && m_link.IsOpen();
    }

    // Declared before the link, so the link is destroyed first, while the master is still open.
    PtyPair m_pty;
    SerialLink m_link;
};

TEST_F(SerialLinkTest, BytesFlowBothWaysAt115200) {
    EXPECT_EQ(m_link.Speed(), 115200);
    ASSERT_TRUE(Open());

    const QByteArray frame = QByteArray::fromHex("5a5a5a0000a908000000000800") + QByteArray(8, 0);
    ASSERT_TRUE(m_link.Write(frame));
    EXPECT_EQ(m_pty.Receive(frame.size()), frame);

    QSignalSpy arrived(&m_link, &Transport::BytesArrived);
    // A terminal in line mode would turn 0d into 0a and hold bytes back until a line end.
    const QByteArray reply = QByteArray::fromHex("5a5a5a0000a90800aa0d0a00ff");  // raw: no mapping
    m_pty.Send(reply);
    QByteArray atLink;
    while (atLink.size() < reply.size() && arrived.wait(kWaitMs)) {
        for (const auto& args : arrived) {
            atLink += args.at(0).toByteArray();
        }
        arrived.clear();
    }
    EXPECT_EQ(atLink, reply);
}

class SerialSpeedTest : public SerialLinkTest, public ::testing::WithParamInterface<int> {};

TEST_P(SerialSpeedTest, OnlyTheSixSpeedsOpen) {
    m_link.SetSpeed(GetParam());
    // Ties opening to IsSupportedSpeed(): a speed it refuses has to end in OpenFailed, as silence
    // would fail inside Open(). Close() must then also cope with a link that never opened.
    EXPECT_EQ(Open(), SerialLink::IsSupportedSpeed(GetParam()));
    m_link.Close();
    EXPECT_FALSE(m_link.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Speeds, SerialSpeedTest,
                         ::testing::Values(4800, 9600, 19200, 38400, 57600, 115200, 14400, 2400,
                                           230400, 0, -9600));

TEST_F(SerialLinkTest, MissingPortFailsWithItsOwnMessage) {
    // This is the entry PortListEntries() shows when there are no ports, so choosing it has to end
    // in a clear failure.
    m_link.SetPortName(QStringLiteral("NULL"));
    QSignalSpy failed(&m_link, &Transport::OpenFailed);
    m_link.Open();
    ASSERT_TRUE(failed.wait(kWaitMs));
    EXPECT_EQ(failed.first().at(0).value<LinkFailure>().error, LinkError::SerialPortUnavailable);
    EXPECT_FALSE(m_link.Write("x"));
}

// The master stays open throughout; only the slave is closed and opened again by the same link
// object.
TEST_F(SerialLinkTest, ReopenAfterClose) {
    ASSERT_TRUE(Open());
    m_link.Close();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(m_link.Write("ab"));
    EXPECT_EQ(m_pty.Receive(2), QByteArray("ab"));
}

// Sets only name, description and USB flag; CompleteRecord() fills in the rest.
SerialPortRecord Port(const char* name, bool usb, const char* description = "") {
    return CompleteRecord(
        {QString(), QString::fromLatin1(name), QString(), QString::fromLatin1(description), usb});
}

TEST(SerialPortListTest, CompletionFillsNamesAndDescriptions) {
    // A missing description is taken from the display name, and a missing display name from the
    // port name, so this record ends up with ttyS0 for both.
    const SerialPortRecord bare = CompleteRecord({"/dev/ttyS0", "ttyS0", "", "", false});
    EXPECT_EQ(bare.displayName, QStringLiteral("ttyS0"));
    EXPECT_EQ(bare.description, QStringLiteral("ttyS0"));
    const SerialPortRecord named = CompleteRecord({"", "COM3", "Port (COM3)", "", false});
    EXPECT_EQ(named.description, QStringLiteral("Port")) << "trailing ' (...)' cut";
    const SerialPortRecord described = CompleteRecord({"", "COM4", "", "Adapter", true});
    EXPECT_EQ(described.description, QStringLiteral("Adapter"));
}

TEST(SerialPortListTest, DialogEntriesAndSelection) {
    EXPECT_EQ(PortListEntries({}), QStringList{QStringLiteral("NULL")});
    EXPECT_EQ(ChoosePort({}, QString()), QStringLiteral("NULL"));
    EXPECT_EQ(ChoosePort({}, QStringLiteral("ttyS0")), QStringLiteral("NULL"));

    const QList<SerialPortRecord> ports = {Port("ttyS0", false), Port("ttyUSB0", true),
                                           Port("ttyUSB1", true)};
    EXPECT_EQ(PortListEntries(ports), (QStringList{"ttyS0", "ttyUSB0", "ttyUSB1"}));
    EXPECT_EQ(ChoosePort(ports, QStringLiteral("ttyUSB1")), QStringLiteral("ttyUSB1"));
    // A wanted port that is gone gives way to the first USB port, so ttyS0 is passed over although
    // it comes first.
    EXPECT_EQ(ChoosePort(ports, QStringLiteral("gone")), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(ChoosePort(ports, QString()), QStringLiteral("ttyUSB0"));
    // Without a USB port the first entry wins. The wanted "NULL" is no port's name, so it counts
    // as not found.
    EXPECT_EQ(ChoosePort({Port("ttyS0", false), Port("ttyS1", false)}, QStringLiteral("NULL")),
              QStringLiteral("ttyS0"));
}

}  // namespace
}  // namespace korvo::links
