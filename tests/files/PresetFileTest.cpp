/*
 * Checks the encoding, decoding and writing of preset files through real files in a scratch folder
 * as well as in memory. The fixture holds two separate models: tests edit the source, encode or
 * write it, then read the result into the target, so a value seen in the target must have
 * travelled through the preset bytes. Failure tests feed damaged bytes or unusable paths and
 * compare the reported status or cause. The export name rule is tested without the fixture, since
 * it works on strings alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "files/PresetFile.h"
#include "model/ByteOrder.h"

namespace korvo::files {
namespace {

namespace fs = std::filesystem;
using model::ParamModel;
using model::Side;

// GoogleTest builds a new fixture for each test, so folder and models start fresh and no test sees
// what another one wrote.
class PresetFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders, which TearDown deletes with all their content.
        m_dir =
            fs::temp_directory_path() / ("korvo-preset-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // read that follows at once sees all the bytes.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // Everything a preset import may change, as one byte string.
    static std::vector<std::uint8_t> Snapshot(const ParamModel& m) {
        std::vector<std::uint8_t> all;
        // The order of the blocks is fixed, so two snapshots are equal only if each byte is. Live
        // and shadow bytes both count: an import that touched just the shadow would show up too.
        for (int ch = 0; ch < model::kChannels; ++ch) {
            for (Side side : {Side::Input, Side::Output}) {
                const auto live = m.Live(side, ch);
                const auto shadow = m.Shadow(side, ch);
                all.insert(all.end(), live.begin(), live.end());
                all.insert(all.end(), shadow.begin(), shadow.end());
            }
        }
        all.insert(all.end(), m.System().begin(), m.System().end());
        all.insert(all.end(), m.AutoMix().begin(), m.AutoMix().end());
        all.insert(all.end(), m.SysExtra().begin(), m.SysExtra().end());
        return all;
    }

    fs::path m_dir;
    std::unique_ptr<ParamModel> m_source = std::make_unique<ParamModel>();
    std::unique_ptr<ParamModel> m_target = std::make_unique<ParamModel>();
};

TEST_F(PresetFileTest, StartUpModelExportsTheDocumentedLayout) {
    const auto bytes = EncodePreset(*m_source);
    // Fatal on a mismatch, because the checks below index up to byte 4501 and would read outside a
    // shorter vector.
    ASSERT_EQ(bytes.size(), 4573u);
    // A length byte of 4, the version text "1.00", then the first input record, which opens with
    // the name "IN1" padded with zeros.
    const std::vector<std::uint8_t> head = {0x04, 0x31, 0x2E, 0x30, 0x30, 0x49, 0x4E,
                                            0x31, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    EXPECT_EQ(bytes[4485], 'N');  // program name entry 0 "NULL"
    EXPECT_EQ(bytes[4501], 1);    // automix flags of input 1
    EXPECT_EQ(bytes[2309], 'O');  // first output record
}

TEST_F(PresetFileTest, RoundTripRestoresChannelsBlocksAndFilters) {
    auto& src = *m_source;
    src.SetChannelName(Side::Input, 2, "PODIUM");
    // Bands are 8 bytes each with the gain at offset 2, so this is the gain of band 3. Raw 200 is
    // 0 dB in steps of 0.1 dB: 140 gives (140 - 200) / 10 = -6.0 dB, the value expected from the
    // target's filter below.
    model::WriteU16(src.Output(5), model::out::kBands + 3 * 8 + 2, 140);
    src.Output(5)[model::out::kCrosspoints + 16] = 0x05;
    src.SetProgramName(0, "Board room");
    src.System()[model::sys::kAutoMix + model::automix::kOn] = 1;  // edited on the automixer page
    src.SysExtra()[model::sysextra::kNoiseCanceller] = 1;

    const auto path = PathOf("room.qv");
    ASSERT_EQ(WritePreset(path, src), PresetStatus::Ok);
    EXPECT_EQ(fs::file_size(path), 4573u);
    ASSERT_EQ(ReadPreset(path, *m_target), PresetStatus::Ok);

    auto& dst = *m_target;
    EXPECT_EQ(dst.ChannelName(Side::Input, 2), "PODIUM");
    EXPECT_TRUE(std::ranges::equal(dst.Output(5), src.Output(5)));
    EXPECT_TRUE(std::ranges::equal(dst.Output(5), dst.OutputShadow(5)));  // nothing left to send
    // Goes through the filter object and not the bytes, so it also proves that the import
    // refreshed the filters bound to the record.
    EXPECT_DOUBLE_EQ(dst.FilterSet(Side::Output, 5).Filter(3).GainDb(), -6.0);
    EXPECT_EQ(dst.ProgramName(0), "Board room");
    EXPECT_EQ(dst.System()[model::sys::kAutoMix + model::automix::kOn], 1);
    EXPECT_EQ(dst.SysExtra()[model::sysextra::kNoiseCanceller], 1);
}

TEST_F(PresetFileTest, DamagedFilesLeaveTheModelUnchanged) {
    auto good = EncodePreset(*m_source);
    auto wrongVersion = good;
    wrongVersion[4] = '1';  // "1.01"
    auto shortVersion = good;
    shortVersion[0] = 3;  // "1.0"
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 4000);
    std::vector<std::uint8_t> oneShort(good.begin(), good.end() - 1);
    // 0xFF announces a 16-bit length, and 0xFFFF there announces a 32-bit one. The last four
    // bytes, low byte first, give 0x7FFFFFFF, a length of about 2 GB with no text behind it.
    std::vector<std::uint8_t> hugeLength = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"wrong version", wrongVersion},
                 {"short version", shortVersion},
                 {"truncated", truncated},
                 {"one byte short", oneShort},
                 {"empty", {}},
                 {"huge length", hugeLength}};

    // Makes the target differ from the start-up model the damaged files were made from. The first
    // output record starts at byte 2309, so even the file cut at 4000 bytes would overwrite this
    // name if it were applied in part.
    m_target->SetChannelName(Side::Output, 0, "KEEP");
    const auto before = Snapshot(*m_target);
    for (const auto& c : cases) {
        const auto path = PathOf(std::string(c.name) + ".qv");
        WriteBytes(path, c.bytes);
        EXPECT_EQ(ReadPreset(path, *m_target), PresetStatus::BadContent) << c.name;
        EXPECT_EQ(Snapshot(*m_target), before) << c.name;
    }
    EXPECT_EQ(ReadPreset(PathOf("missing.qv"), *m_target), PresetStatus::OpenFailed);
    // A folder exists but cannot be read as a preset, and counts as a failed open and not as bad
    // content.
    EXPECT_EQ(ReadPreset(m_dir.string(), *m_target), PresetStatus::OpenFailed);
}

TEST_F(PresetFileTest, LongLengthFormsOfTheVersionAreRead) {
    m_source->SetChannelName(Side::Input, 0, "LONG");
    const auto good = EncodePreset(*m_source);
    // Drops the 5-byte short header, the length byte and four characters, so that another spelling
    // of the same version can be put in front.
    const std::vector<std::uint8_t> body(good.begin() + 5, good.end());
    // Both spell length 4 in a wider form: 0xFF with 16 bits, or 0xFF 0xFFFF with 32 bits. The
    // presets become 4568 + 7 = 4575 and 4568 + 11 = 4579 bytes long, so a decoder that insisted
    // on exactly 4573 would refuse them.
    const std::vector<std::vector<std::uint8_t>> headers = {
        {0xFF, 0x04, 0x00, '1', '.', '0', '0'},
        {0xFF, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00, '1', '.', '0', '0'},
    };
    for (const auto& header : headers) {
        auto bytes = header;
        bytes.insert(bytes.end(), body.begin(), body.end());
        // A new model for each header, so the name cannot be left over from the pass before.
        auto target = std::make_unique<ParamModel>();
        EXPECT_EQ(DecodePreset(bytes, *target), PresetStatus::Ok) << header.size();
        EXPECT_EQ(target->ChannelName(Side::Input, 0), "LONG");
    }
}

TEST_F(PresetFileTest, FailedExportKeepsTheEarlierFileAndLeavesNoTemporary) {
    const auto path = PathOf("kept.qv");
    WriteBytes(path, {1, 2, 3});
    // Two ways to fail: the parent folder does not exist, and below, the target name is already
    // taken by a folder.
    EXPECT_EQ(WritePreset(PathOf("no-such-folder/x.qv"), *m_source), PresetStatus::WriteFailed);
    fs::create_directory(PathOf("folder.qv"));
    EXPECT_EQ(WritePreset(PathOf("folder.qv"), *m_source), PresetStatus::WriteFailed);
    EXPECT_EQ(fs::file_size(path), 3u);

    // A successful export replaces the 3-byte file that is already there.
    ASSERT_EQ(WritePreset(path, *m_source), PresetStatus::Ok);
    EXPECT_EQ(fs::file_size(path), 4573u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir)) {
        ++entries;
    }
    EXPECT_EQ(entries, 2);  // kept.qv and folder.qv, no temporary left over
}

TEST(PresetExportPath, AppendsExtensionUnlessTheNameEndsInIt) {
    // The extension counts in upper, lower or mixed case, but only with its dot and at the very
    // end: "qv" alone, "room.qv.bak" and a folder called "a.qv" do not satisfy it.
    const std::pair<const char*, const char*> cases[] = {
        {"room", "room.qv"},
        {"room.qv", "room.qv"},
        {"room.QV", "room.QV"},
        {"room.Qv", "room.Qv"},
        {"room.qv.bak", "room.qv.bak.qv"},
        {"a.qv/room", "a.qv/room.qv"},
        {"qv", "qv.qv"},
    };
    for (const auto& [chosen, expected] : cases) {
        EXPECT_EQ(PresetExportPath(chosen), expected) << chosen;
    }
}

TEST_F(PresetFileTest, ReadFailuresNameTheirCause) {
    auto good = EncodePreset(*m_source);
    auto wrongVersion = good;
    // Byte 0 is the length, so this changes the first digit and the version reads "2.00". The size
    // stays right, which leaves the version as the only cause.
    wrongVersion[1] = '2';
    WriteBytes(PathOf("short.qv"), {4, '1', '.', '0', '0', 9, 9});
    WriteBytes(PathOf("version.qv"), wrongVersion);
    // Zeros do not form a valid version either, so the expected TooLong shows that the excess size
    // is what gets reported.
    WriteBytes(PathOf("huge.qv"), std::vector<std::uint8_t>(preset::kFileSize * 5, 0));
    fs::create_directory(PathOf("folder.qv"));
    struct Case {
        std::string path;
        PresetIssue issue;
    } cases[] = {{PathOf("short.qv"), PresetIssue::TooShort},
                 {PathOf("version.qv"), PresetIssue::UnknownVersion},
                 {PathOf("huge.qv"), PresetIssue::TooLong},
                 {PathOf("folder.qv"), PresetIssue::NotRegularFile},
                 {"/dev/null", PresetIssue::NotRegularFile},
                 {PathOf("missing.qv"), PresetIssue::CannotOpen}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReadPresetReport(c.path, *m_target).issue, c.issue) << c.path;
    }
    EXPECT_EQ(ReadPresetReport(PathOf("short.qv"), *m_target).bytes, 7u);
    EXPECT_EQ(ReadPresetReport(PathOf("version.qv"), *m_target).version, "2.00");
    EXPECT_FALSE(ReadPresetReport(PathOf("missing.qv"), *m_target).error.empty());
}

}  // namespace
}  // namespace korvo::files
