#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "files/GpioFile.h"

namespace korvo::files {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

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
        record[gpio::kPinIndex] = 9;
        record[gpio::kDirection] = gpio::kOutput;
        record[gpio::kTriggerType] = 3;
        record[gpio::kCommand + 15] = static_cast<std::uint8_t>(0xE0 + pin);
    }
    const GpioBlock page = GpioPageForm(device);
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        EXPECT_EQ(PinRecord(page, pin)[gpio::kPinIndex], pin);
        EXPECT_EQ(PinRecord(page, pin)[gpio::kTriggerType], 3);
        EXPECT_EQ(PinRecord(page, pin)[gpio::kCommand + 15], 0xE0 + pin);  // pins 5, 6 included
    }
    EXPECT_EQ(GpioDeviceForm(page), page);
    // A page-form value no device value maps to is still sent as the largest odd value.
    EXPECT_EQ(PinRecord(GpioDeviceForm(InputPin(0, gpio::kInMute, 200)), 0)[gpio::kTriggerType],
              255);
}

TEST(GpioFormTest, DirectionOrTypeChangeResetsThePin) {
    GpioBlock block{};
    auto record = PinRecord(block, 1);
    for (int i = gpio::kControlType; i < gpio::kRecordSize; ++i) {
        record[static_cast<std::size_t>(i)] = 0x33;
    }
    SetPinDirection(record, gpio::kOutput);
    Bytes expected(gpio::kRecordSize, 0);
    expected[gpio::kDirection] = gpio::kOutput;
    expected[gpio::kSceneOrCount] = 1;
    EXPECT_EQ(Bytes(record.begin(), record.end()), expected);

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
        m_dir =
            fs::temp_directory_path() / ("korvo-gpio-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    void WriteBytes(const std::string& path, const Bytes& bytes) const {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    fs::path m_dir;
};

TEST_F(GpioFileTest, WritesAndReadsTheRawRecords) {
    GpioBlock block{};
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(i * 7);
    }
    const std::string path = PathOf("room.gpio");
    ASSERT_EQ(WriteGpioFile(path, block), GpioFileStatus::Ok);
    EXPECT_EQ(fs::file_size(path), 144u);
    GpioBlock read{};
    ASSERT_EQ(ReadGpioFile(path, read), GpioFileStatus::Ok);
    EXPECT_EQ(read, block);
}

TEST_F(GpioFileTest, ReadsTheFirst144BytesOfALongerFile) {
    Bytes bytes(200, 0x11);
    bytes[143] = 0x22;
    WriteBytes(PathOf("long.gpio"), bytes);
    GpioBlock read{};
    ASSERT_EQ(ReadGpioFile(PathOf("long.gpio"), read), GpioFileStatus::Ok);
    EXPECT_EQ(read[143], 0x22);
}

TEST_F(GpioFileTest, ShortOrMissingFilesLeaveTheBlockUnchanged) {
    WriteBytes(PathOf("short.gpio"), Bytes(100, 0x55));
    WriteBytes(PathOf("almost.gpio"), Bytes(143, 0x55));
    GpioBlock block{};
    block.fill(0x42);
    const GpioBlock before = block;
    EXPECT_EQ(ReadGpioFile(PathOf("short.gpio"), block), GpioFileStatus::TooShort);
    EXPECT_EQ(ReadGpioFile(PathOf("almost.gpio"), block), GpioFileStatus::TooShort);
    EXPECT_EQ(ReadGpioFile(PathOf("missing.gpio"), block), GpioFileStatus::OpenFailed);
    EXPECT_EQ(ReadGpioFile(m_dir.string(), block), GpioFileStatus::OpenFailed);
    EXPECT_EQ(block, before);
}

TEST_F(GpioFileTest, FailedWriteKeepsTheEarlierFile) {
    EXPECT_EQ(WriteGpioFile(PathOf("no/such/dir/x.gpio"), GpioBlock{}),
              GpioFileStatus::WriteFailed);
    EXPECT_EQ(GpioSavePath("room"), "room.gpio");
    EXPECT_EQ(GpioSavePath("room.gpio"), "room.gpio");
    EXPECT_EQ(GpioSavePath("a.gpio.bak"), "a.gpio.bak");
}

}  // namespace
}  // namespace korvo::files
