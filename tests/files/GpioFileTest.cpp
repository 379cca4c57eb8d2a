/*
 * Checks the GPIO block in its device form, in its page form and as a raw file. Tests edit pins
 * through the view that PinRecord returns, so a write to a record changes the block behind it. The
 * file tests start from ValidPage, bend its bytes, store them with WriteBytes and read them with
 * ReadGpioFile, which must either deliver a block that passes the field checks or leave the
 * caller's block as it was. GpioFileTest gives each of its tests a temporary directory of its own
 * and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "files/GpioFile.h"

namespace korvo::files {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The other pins stay zero, and the block is returned by value, so the record view used here does
// not outlive it.
GpioBlock InputPin(int pin, std::uint8_t type, std::uint8_t trigger) {
    GpioBlock block{};
    auto record = PinRecord(block, pin);
    record[gpio::kDirection] = gpio::kInput;
    record[gpio::kControlType] = type;
    record[gpio::kTriggerType] = trigger;
    return block;
}

TEST(GpioFormTest, InputTriggersConvertBetweenDeviceAndPageForm) {
    struct Case {
        int device;
        int page;
        int savedBack;
    };
    // A page value p goes back to the device as 2p + 1, so only odd device values survive the
    // round trip: 3 becomes 1 and then 3 again, but 4 also becomes 1 and returns as 3, and 0
    // returns as 1.
    const Case cases[] = {
        {0, 0, 1}, {1, 0, 1}, {3, 1, 3}, {4, 1, 3}, {255, 127, 255},
    };
    for (const Case& c : cases) {
        const GpioBlock device = InputPin(2, gpio::kInRoute, static_cast<std::uint8_t>(c.device));
        const GpioBlock page = GpioPageForm(device);
        EXPECT_EQ(PinRecord(page, 2)[gpio::kTriggerType], c.page) << "device " << c.device;
        EXPECT_EQ(PinRecord(GpioDeviceForm(page), 2)[gpio::kTriggerType], c.savedBack);
    }
}

TEST(GpioFormTest, OutputPinsKeepTheirModeAndEveryRecordGetsItsIndex) {
    GpioBlock device{};
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        auto record = PinRecord(device, pin);
        // Wrong for each of the six pins, so the index checked below must come from the record's
        // position.
        record[gpio::kPinIndex] = 9;
        record[gpio::kDirection] = gpio::kOutput;
        // An input trigger of 3 would turn into 1 on the page. An output must keep the 3.
        record[gpio::kTriggerType] = 3;
        record[gpio::kCommand + 15] = static_cast<std::uint8_t>(0xE0 + pin);
    }
    const GpioBlock page = GpioPageForm(device);
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        EXPECT_EQ(PinRecord(page, pin)[gpio::kPinIndex], pin);
        EXPECT_EQ(PinRecord(page, pin)[gpio::kTriggerType], 3);
        EXPECT_EQ(PinRecord(page, pin)[gpio::kCommand + 15], 0xE0 + pin);  // pins 5, 6 included
    }
    // With outputs only there is no trigger to convert, so the device form equals the page form
    // byte for byte.
    EXPECT_EQ(GpioDeviceForm(page), page);
    // A page-form value no device value maps to is still sent as the largest odd value.
    EXPECT_EQ(PinRecord(GpioDeviceForm(InputPin(0, gpio::kInMute, 200)), 0)[gpio::kTriggerType],
              255);
}

TEST(GpioFormTest, DirectionOrTypeChangeResetsThePin) {
    GpioBlock block{};
    auto record = PinRecord(block, 1);
    // Non-zero filler makes any byte the reset forgets show up in the comparison of the whole
    // record.
    for (int i = gpio::kControlType; i < gpio::kRecordSize; ++i) {
        record[static_cast<std::size_t>(i)] = 0x33;
    }
    SetPinDirection(record, gpio::kOutput);
    // After a change of direction the record is zero apart from the new direction and a scene or
    // count of 1.
    Bytes expected(gpio::kRecordSize, 0);
    expected[gpio::kDirection] = gpio::kOutput;
    expected[gpio::kSceneOrCount] = 1;
    EXPECT_EQ(Bytes(record.begin(), record.end()), expected);

    // Dirties the record again, so the type change has something to clear. The expected bytes
    // carry over from above: direction and count stay, and just the control type is new.
    record[gpio::kStepLevel] = 52;
    record[gpio::kCommand] = 0x77;
    SetPinControlType(record, gpio::kOutLevel);
    expected[gpio::kControlType] = gpio::kOutLevel;
    EXPECT_EQ(Bytes(record.begin(), record.end()), expected);
}

TEST(GpioCommandTextTest, BytesToText) {
    struct Case {
        Bytes command;
        int count;
        const char* text;
    };
    // Zero bytes at the end are left out even when the count covers them: 01 00 00 with a count of
    // 3 reads "01", and two zeros give an empty text. A line holds eight bytes, so the ninth
    // starts a new one.
    const Case cases[] = {
        {{0x01, 0x00, 0x00}, 3, "01"},
        {{0x1A, 0x2B, 0x03}, 3, "1A 2B 03"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, "01 02 03 04 05 06 07 08\n09"},
        {{0, 0}, 2, ""},
        {{0xAB, 0xCD}, 1, "AB"},  // bytes beyond the count are not shown
        {Bytes(16, 0xFF), 200,    // a count beyond 16 from a hostile file stops at 16
         "FF FF FF FF FF FF FF FF\nFF FF FF FF FF FF FF FF"},
    };
    for (const Case& c : cases) {
        GpioBlock block{};
        auto record = PinRecord(block, 0);
        std::copy(c.command.begin(), c.command.end(), record.begin() + gpio::kCommand);
        record[gpio::kSceneOrCount] = static_cast<std::uint8_t>(c.count);
        EXPECT_EQ(GpioCommandText(record), c.text);
    }
}

TEST(GpioCommandTextTest, TextToBytes) {
    struct Case {
        const char* text;
        Bytes command;
    };
    // Digits are taken in pairs with blanks and line ends skipped, and a single digit left over
    // becomes a byte of its own: "1a2b3" gives 1A 2B 03. The last text holds 17 pairs, of which
    // the record takes 16.
    const Case cases[] = {
        {"1a2b3", {0x1A, 0x2B, 0x03}},
        {"", {}},
        {"01 02 03 04 05 06 07 08\r\n09", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"zz 1G", {0x00, 0x10}},  // a character that is no hex digit counts as 0
        {"0102030405060708090A0B0C0D0E0F1011",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        GpioBlock block{};
        auto record = PinRecord(block, 3);
        // Stands for an earlier, longer command. The bytes behind the new one must become zero,
        // not keep 0xEE.
        std::fill(record.begin() + gpio::kCommand, record.end(), std::uint8_t{0xEE});
        SetGpioCommandFromText(record, c.text);
        EXPECT_EQ(record[gpio::kSceneOrCount], c.command.size()) << c.text;
        Bytes expected = c.command;
        expected.resize(gpio::kCommandBytes, 0);
        EXPECT_EQ(Bytes(record.begin() + gpio::kCommand, record.end()), expected) << c.text;
    }
}

class GpioFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test processes running at the same time out of each other's
        // directory.
        m_dir =
            fs::temp_directory_path() / ("korvo-gpio-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    // Bypasses WriteGpioFile, so a test can store files of any length or content.
    void WriteBytes(const std::string& path, const Bytes& bytes) const {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    fs::path m_dir;
};

// Six pins using every field within its range: an input of each type but mute, an output
// level and an output mute. Pin records as the page writes them, pin index included.
GpioBlock ValidPage() {
    // Many fields sit at the top of their range (level 72, gain step 24, scene 12, command count
    // 16), so the refusal table can step just one past the limit. Changing a value or a pin's type
    // here changes what that table tests.
    GpioBlock page{};
    auto pin1 = PinRecord(page, 0);
    pin1[gpio::kControlType] = gpio::kInRoute;
    pin1[gpio::kActive] = 1;
    pin1[gpio::kTriggerType] = 1;
    pin1[gpio::kChannelSel] = 0xFF;
    pin1[gpio::kSceneOrCount] = 1;
    auto pin2 = PinRecord(page, 1);
    pin2[gpio::kDirection] = gpio::kOutput;
    pin2[gpio::kControlType] = gpio::kOutLevel;
    pin2[gpio::kTriggerType] = 3;
    pin2[gpio::kChannelSel] = 0x1F;
    pin2[gpio::kStepLevel] = 72;
    auto pin3 = PinRecord(page, 2);
    pin3[gpio::kControlType] = gpio::kInCommand;
    // Command bytes beyond the count must be zero, so filling the whole command goes together with
    // the count of 16 below.
    std::fill(pin3.begin() + gpio::kCommand, pin3.end(), std::uint8_t{0xFF});
    pin3[gpio::kSceneOrCount] = 16;
    auto pin4 = PinRecord(page, 3);
    pin4[gpio::kControlType] = gpio::kInGain;
    pin4[gpio::kStepLevel] = 24;
    pin4[gpio::kChannelSel] = 0x10;
    // Direction and control type stay zero, which makes this an input scene pin.
    auto pin5 = PinRecord(page, 4);
    pin5[gpio::kSceneOrCount] = 12;  // input scene 12
    auto pin6 = PinRecord(page, 5);
    pin6[gpio::kDirection] = gpio::kOutput;
    pin6[gpio::kControlType] = gpio::kOutMute;
    // Reading sets the index bytes from the record positions, so a block read back equals this one
    // only if they are set here too.
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        PinRecord(page, pin)[gpio::kPinIndex] = static_cast<std::uint8_t>(pin);
    }
    return page;
}

Bytes BytesOf(const GpioBlock& block) {
    return Bytes(block.begin(), block.end());
}

TEST_F(GpioFileTest, WritesAndReadsTheRawRecords) {
    const GpioBlock block = ValidPage();
    const std::string path = PathOf("room.gpio");
    ASSERT_EQ(WriteGpioFile(path, block), GpioFileStatus::Ok);
    // Six records of 24 bytes, with no header around them.
    EXPECT_EQ(fs::file_size(path), 144u);
    GpioBlock read{};
    ASSERT_TRUE(ReadGpioFile(path, read).Ok());
    EXPECT_EQ(read, block);
    // The device's start-up block (all zero: six input scene pins with scene 0) reads too.
    WriteBytes(PathOf("zero.gpio"), Bytes(gpio::kBlockSize, 0));
    ASSERT_TRUE(ReadGpioFile(PathOf("zero.gpio"), read).Ok());
    // The file holds 0 in this byte; the 5 is filled in by the read.
    EXPECT_EQ(PinRecord(read, 5)[gpio::kPinIndex], 5);
}

TEST_F(GpioFileTest, ReadsTheFirst144BytesOfALongerFile) {
    Bytes bytes = BytesOf(ValidPage());
    bytes.resize(200, 0x11);
    WriteBytes(PathOf("long.gpio"), bytes);
    GpioBlock read{};
    ASSERT_TRUE(ReadGpioFile(PathOf("long.gpio"), read).Ok());
    EXPECT_EQ(read, ValidPage());
}

TEST_F(GpioFileTest, PinIndexBytesAreEachRecordsOwnIndexOnceRead) {
    Bytes bytes = BytesOf(ValidPage());
    // None of these matches its own position. Some are out of range and others belong to another
    // pin, yet none is a reason to refuse the file.
    const std::uint8_t found[gpio::kPins] = {5, 0xFF, 0x80, 9, 1, 0};
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        bytes[static_cast<std::size_t>(pin * gpio::kRecordSize + gpio::kPinIndex)] = found[pin];
    }
    WriteBytes(PathOf("indexes.gpio"), bytes);
    GpioBlock read{};
    ASSERT_TRUE(ReadGpioFile(PathOf("indexes.gpio"), read).Ok());
    EXPECT_EQ(read, ValidPage());
}

TEST_F(GpioFileTest, AFileThatIsNoGpioFileIsRefusedNamingTheField) {
    // Each case starts from the valid page and breaks one field of one pin.
    struct Case {
        const char* name;
        int pin;
        int offset;
        std::uint8_t value;
        GpioField field;
        int min;
        int max;
    };
    // The limits reported depend on the pin's direction and type, not on the field alone: a step
    // level may reach 72 on the output level pin and 24 on the gain pin, but must be 0 on the mute
    // pin. Pin numbers count from 0, so pin 3 is the record called pin4 in ValidPage.
    const Case cases[] = {
        {"direction 2", 1, gpio::kDirection, 2, GpioField::Direction, 0, 1},
        {"input type 5", 0, gpio::kControlType, 5, GpioField::ControlType, 0, 4},
        {"output type 3", 1, gpio::kControlType, 3, GpioField::ControlType, 0, 2},
        {"active 2", 3, gpio::kActive, 2, GpioField::Active, 0, 1},
        {"second trigger of a one-option type", 3, gpio::kTriggerType, 1, GpioField::TriggerType, 0,
         0},
        {"third trigger of route", 0, gpio::kTriggerType, 2, GpioField::TriggerType, 0, 1},
        {"output mode 4", 1, gpio::kTriggerType, 4, GpioField::TriggerType, 0, 3},
        {"side 2 of an output level", 1, gpio::kChannelSel, 0x20, GpioField::ChannelSel, 0, 0x1F},
        {"channel bits of a command pin", 2, gpio::kChannelSel, 0x01, GpioField::ChannelSel, 0, 0},
        {"gain step 25", 3, gpio::kStepLevel, 25, GpioField::StepLevel, 0, 24},
        {"level 73", 1, gpio::kStepLevel, 73, GpioField::StepLevel, 0, 72},
        {"step of a mute pin", 5, gpio::kStepLevel, 1, GpioField::StepLevel, 0, 0},
        {"scene 13", 4, gpio::kSceneOrCount, 13, GpioField::SceneOrCount, 0, 12},
        {"command count 17", 2, gpio::kSceneOrCount, 17, GpioField::SceneOrCount, 0, 16},
        {"count 2 of a route pin", 0, gpio::kSceneOrCount, 2, GpioField::SceneOrCount, 0, 1},
        {"command byte of a scene pin", 4, gpio::kCommand + 15, 0x5C, GpioField::CommandBytes, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = BytesOf(ValidPage());
        bytes[static_cast<std::size_t>(c.pin * gpio::kRecordSize + c.offset)] = c.value;
        WriteBytes(PathOf("bad.gpio"), bytes);
        GpioBlock block = ValidPage();
        // A filler that differs from the file's content, so even a partly copied block would be
        // noticed.
        std::fill(block.begin(), block.end(), std::uint8_t{0x42});
        const GpioBlock before = block;
        const GpioFileReport read = ReadGpioFile(PathOf("bad.gpio"), block);
        EXPECT_EQ(read.status, GpioFileStatus::BadField);
        EXPECT_EQ(read.issue.pin, c.pin);
        EXPECT_EQ(read.issue.field, c.field);
        EXPECT_EQ(read.issue.value, c.value);
        EXPECT_EQ(read.issue.min, c.min);
        EXPECT_EQ(read.issue.max, c.max);
        EXPECT_EQ(block, before);
    }
    // A command count of 3 leaves bytes 4..16 zero.
    Bytes command = BytesOf(ValidPage());
    const std::size_t pin3 = 2 * gpio::kRecordSize;
    // The 16 command bytes are still 0xFF, so 13 of them now lie beyond the count.
    command[pin3 + gpio::kSceneOrCount] = 3;
    WriteBytes(PathOf("command.gpio"), command);
    GpioBlock block{};
    const GpioFileReport beyond = ReadGpioFile(PathOf("command.gpio"), block);
    EXPECT_EQ(beyond.status, GpioFileStatus::BadField);
    EXPECT_EQ(beyond.issue.field, GpioField::CommandBytes);
    // Clears those 13 bytes, from the fourth command byte to the end of the record, after which
    // the same count is accepted.
    std::fill(command.begin() + static_cast<std::ptrdiff_t>(pin3 + gpio::kCommand + 3),
              command.begin() + static_cast<std::ptrdiff_t>(pin3 + gpio::kRecordSize), 0);
    WriteBytes(PathOf("command.gpio"), command);
    EXPECT_TRUE(ReadGpioFile(PathOf("command.gpio"), block).Ok());
}

TEST_F(GpioFileTest, BytesFromElsewhereAreNoGpioFile) {
    // The fixed seed gives the same noise on each run, so the result cannot change by chance.
    std::mt19937 random(26);
    Bytes noise(gpio::kBlockSize);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    WriteBytes(PathOf("ones.gpio"), Bytes(gpio::kBlockSize, 0xFF));
    WriteBytes(PathOf("noise.gpio"), noise);
    // Files under /proc report a size of 0 although they have content. Expecting BadField rather
    // than TooShort shows that the length is judged by the bytes actually read.
    for (const std::string& path :
         {PathOf("ones.gpio"), PathOf("noise.gpio"), std::string("/proc/self/status")}) {
        GpioBlock block{};
        EXPECT_EQ(ReadGpioFile(path, block).status, GpioFileStatus::BadField) << path;
        EXPECT_EQ(block, GpioBlock{}) << path;
    }
}

TEST_F(GpioFileTest, ShortOrMissingFilesLeaveTheBlockUnchanged) {
    WriteBytes(PathOf("short.gpio"), Bytes(100, 0x55));
    // One byte less than a full block.
    WriteBytes(PathOf("almost.gpio"), Bytes(143, 0x55));
    GpioBlock block{};
    block.fill(0x42);
    const GpioBlock before = block;
    const GpioFileReport shortRead = ReadGpioFile(PathOf("short.gpio"), block);
    EXPECT_EQ(shortRead.status, GpioFileStatus::TooShort);
    EXPECT_EQ(shortRead.bytes, 100u);
    EXPECT_EQ(ReadGpioFile(PathOf("almost.gpio"), block).status, GpioFileStatus::TooShort);
    const GpioFileReport missing = ReadGpioFile(PathOf("missing.gpio"), block);
    EXPECT_EQ(missing.status, GpioFileStatus::OpenFailed);
    EXPECT_FALSE(missing.error.empty());
    // A folder shares its status with a missing file, and notRegular tells the two apart.
    const GpioFileReport folder = ReadGpioFile(m_dir.string(), block);
    EXPECT_EQ(folder.status, GpioFileStatus::OpenFailed);
    EXPECT_TRUE(folder.notRegular);
    EXPECT_EQ(block, before);
}

// A write that fails (here: the file size limit is reached, as on a full disk) leaves the file
// that was there before as it was, and no temporary file beside it.
TEST_F(GpioFileTest, FailedWriteKeepsTheEarlierFile) {
    const std::string path = PathOf("room.gpio");
    const GpioBlock earlier = ValidPage();
    ASSERT_EQ(WriteGpioFile(path, earlier), GpioFileStatus::Ok);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that
    // WriteGpioFile can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Starting from the saved limits keeps the hard limit as it is. An unprivileged process that
    // lowered it could not raise it again.
    rlimit small = saved;
    // 72 of the 144 bytes fit, so the write fails partway rather than at the start.
    small.rlim_cur = gpio::kBlockSize / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const GpioFileStatus status = WriteGpioFile(path, GpioBlock{});
    // The limit and the handler apply to the whole process, so both are restored before the
    // expectations, whose output may itself go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(status, GpioFileStatus::WriteFailed);
    GpioBlock read{};
    ASSERT_TRUE(ReadGpioFile(path, read).Ok());
    EXPECT_EQ(read, earlier);
    // The one entry is room.gpio, so a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
    EXPECT_EQ(WriteGpioFile(PathOf("no/such/dir/x.gpio"), GpioBlock{}),
              GpioFileStatus::WriteFailed);
}

TEST(GpioSavePathTest, TheExtensionIsAppendedWhenTheNameHoldsNone) {
    EXPECT_EQ(GpioSavePath("room"), "room.gpio");
    EXPECT_EQ(GpioSavePath("room.gpio"), "room.gpio");
    // The extension counts wherever it stands in the name, so this one is left alone although it
    // ends in .bak.
    EXPECT_EQ(GpioSavePath("a.gpio.bak"), "a.gpio.bak");
}

}  // namespace
}  // namespace korvo::files
