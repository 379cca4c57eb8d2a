/*
 * Pins down the bytes that camera commands put on the wire for four protocols. A target (protocol,
 * camera, preset, speed) and an action go into the command builder, and the result is compared as
 * hex text with a hand-made table, at the limits of each value, and against the check byte rules
 * over many values. Further tests cover what must build nothing and which command follows the
 * release of a button. The last test wraps such commands in the device's own pass-through frames
 * and checks head and payload.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ProtocolFixture.h"
#include "model/Layout.h"
#include "protocol/CameraCommands.h"
#include "protocol/CameraFrames.h"

namespace korvo::protocol::test {
namespace {

using A = CameraAction;
using P = CameraProtocol;

// The order matters: the position of a protocol here selects its column in the golden table and in
// the release table.
constexpr std::array kProtocols{P::Visca, P::PelcoD, P::PelcoP, P::Samsung};

// Every command of every protocol at camera 3, preset shown 5 (byte 06), speed 0x10, check bytes
// worked out by hand. Columns: VISCA, PELCO-D, PELCO-P, SAMSUNG; "" = the protocol lacks it.
struct GoldenRow {
    CameraAction action;
    std::array<const char*, 4> bytes;
};
// Recall shows how the columns are built. VISCA starts with 0x80 + camera = 83 and ends in FF
// without a check byte. PELCO-D adds bytes 1 to 5: 03 + 07 + 06 = 10. PELCO-P sends the camera
// less one (02) and XORs all bytes before the check byte to 0C. SAMSUNG takes bytes 1 to 8, 03 +
// 01 + 07 + 06 = 11, and sends FF - 11 = EE.
constexpr GoldenRow kGolden[] = {
    {A::Recall,
     {"83 01 04 3F 02 06 FF", "FF 03 00 07 00 06 10", "A0 02 00 07 00 06 AF 0C",
      "A0 03 01 00 07 06 00 00 00 AF EE"}},
    {A::Store,
     {"83 01 04 3F 01 06 FF", "FF 03 00 03 00 06 0C", "A0 02 00 03 00 06 AF 08",
      "A0 03 01 00 03 06 00 00 00 AF F2"}},
    {A::Clear,
     {"83 01 04 3F 00 06 FF", "FF 03 00 05 00 06 0E", "A0 02 00 05 00 06 AF 0E",
      "A0 03 01 00 05 06 00 00 00 AF F0"}},
    {A::Panorama,
     {"83 01 04 3F 01 7E FF", "FF 03 00 03 00 7E 84", "A0 02 00 03 00 7E AF 70",
      "A0 03 01 00 03 7E 00 00 00 AF 7A"}},
    {A::Up,
     {"83 01 06 01 00 10 03 01 FF", "FF 03 00 08 10 10 2B", "A0 02 00 08 10 10 AF 05",
      "A0 03 01 00 08 00 10 00 FF AF E4"}},
    {A::Down,
     {"83 01 06 01 00 10 03 02 FF", "FF 03 00 10 10 10 33", "A0 02 00 10 10 10 AF 1D",
      "A0 03 01 00 10 00 10 00 FF AF DC"}},
    {A::Left,
     {"83 01 06 01 10 00 01 03 FF", "FF 03 00 04 10 10 27", "A0 02 00 04 10 10 AF 09",
      "A0 03 01 00 04 10 00 00 FF AF E8"}},
    {A::Right,
     {"83 01 06 01 10 00 02 03 FF", "FF 03 00 02 10 10 25", "A0 02 00 02 10 10 AF 0F",
      "A0 03 01 00 02 10 00 00 FF AF EA"}},
    {A::UpLeft,
     {"83 01 06 01 10 10 01 01 FF", "FF 03 00 0C 10 10 2F", "A0 02 00 0C 10 10 AF 01",
      "A0 03 01 00 0C 10 10 00 FF AF D0"}},
    {A::UpRight,
     {"83 01 06 01 10 10 02 01 FF", "FF 03 00 0A 10 10 2D", "A0 02 00 0A 10 10 AF 07",
      "A0 03 01 00 0A 10 10 00 FF AF D2"}},
    {A::DownLeft,
     {"83 01 06 01 10 10 01 02 FF", "FF 03 00 14 10 10 37", "A0 02 00 14 10 10 AF 19",
      "A0 03 01 00 14 10 10 00 FF AF C8"}},
    {A::DownRight,
     {"83 01 06 01 10 10 02 02 FF", "FF 03 00 12 10 10 35", "A0 02 00 12 10 10 AF 1F",
      "A0 03 01 00 12 10 10 00 FF AF CA"}},
    {A::Stop,
     {"83 01 06 01 10 10 03 03 FF", "FF 03 00 00 00 00 03", "A0 02 00 00 00 00 AF 0D",
      "A0 03 01 00 00 00 00 00 FF AF FC"}},
    {A::Tele,
     {"83 01 04 07 25 FF", "FF 03 00 20 00 00 23", "A0 02 00 20 00 00 AF 2D",
      "A0 03 01 00 20 00 00 55 FF AF 87"}},
    {A::Wide,
     {"83 01 04 07 35 FF", "FF 03 00 40 00 00 43", "A0 02 00 40 00 00 AF 4D",
      "A0 03 01 00 40 00 00 55 FF AF 67"}},
    {A::FocusNear,
     {"83 01 04 08 30 FF", "FF 03 01 00 00 00 04", "A0 02 02 00 00 00 AF 0F",
      "A0 03 01 02 00 00 00 55 FF AF A5"}},
    {A::FocusFar,
     {"83 01 04 08 20 FF", "FF 03 00 80 00 00 83", "A0 02 01 00 00 00 AF 0C",
      "A0 03 01 01 00 00 00 55 FF AF A6"}},
    {A::IrisOpen,
     {"83 01 04 0B 02 FF", "FF 03 02 00 00 00 05", "A0 02 04 00 00 00 AF 09",
      "A0 03 01 10 00 00 00 00 FF AF EC"}},
    {A::IrisClose,
     {"83 01 04 0B 03 FF", "FF 03 04 00 00 00 07", "A0 02 08 00 00 00 AF 05",
      "A0 03 01 08 00 00 00 00 FF AF F4"}},
    {A::ZoomStop,
     {"83 01 04 07 00 FF", "FF 03 00 00 00 00 03", "A0 02 00 00 00 00 AF 0D",
      "A0 03 01 00 00 00 00 55 FF AF A7"}},
    {A::FocusStop, {"83 01 04 08 00 FF", "", "", ""}},
};

// Copies the payload into a vector so that it can be compared with a literal list of bytes.
Bytes PayloadBytes(const FrameBuffer& buffer) {
    const auto payload = Payload(buffer);
    return Bytes(payload.begin(), payload.end());
}

// The defaults are the values the golden table was worked out for; changing one of them
// invalidates its rows.
CameraTarget Target(CameraProtocol protocol, int camera = 3, int preset = 5, int speed = 0x10) {
    return CameraTarget{protocol, camera, preset, speed};
}

TEST(CameraCommandsTest, EveryCommandOfEveryProtocolMatchesTheTable) {
    for (const GoldenRow& row : kGolden) {
        for (std::size_t p = 0; p < kProtocols.size(); ++p) {
            SCOPED_TRACE(testing::Message() << "row " << static_cast<int>(row.action) << " "
                                            << CameraProtocolName(kProtocols[p]));
            // For a command the protocol lacks, the builder returns no bytes, whose hex text
            // equals the table's empty entry.
            EXPECT_EQ(HexPairs(BuildCameraCommand(Target(kProtocols[p]), row.action)),
                      std::string(row.bytes[p]));
            // The query must agree with the builder: it says yes exactly where the table has
            // bytes, so a caller can ask before it builds.
            EXPECT_EQ(CameraHasAction(kProtocols[p], row.action), *row.bytes[p] != '\0');
        }
    }
}

TEST(CameraCommandsTest, AddressPresetAndSpeedBytesAtTheirLimits) {
    struct Case {
        CameraTarget target;
        CameraAction action;
        const char* bytes;
    };
    // Speed 20 is 0x14 and 63 is 0x3F. In the PELCO-P row both speed bytes cancel out in the XOR,
    // which leaves A0 ^ 04 ^ AF = 0B. In the SAMSUNG row bytes 1 to 8 add up to 0x1D0; only the
    // low byte D0 counts, and FF - D0 = 2F.
    const Case cases[] = {
        {Target(P::PelcoD, 1, 1, 20), A::Up, "FF 01 00 08 14 14 31"},
        {Target(P::Visca, 7, 1, 1), A::Recall, "87 01 04 3F 02 02 FF"},   // shown 1 sends 02
        {Target(P::Visca, 1, 64, 20), A::Store, "81 01 04 3F 01 41 FF"},  // shown 64 sends 41
        {Target(P::PelcoP, 1, 1, 63), A::Left, "A0 00 00 04 3F 3F AF 0B"},
        {Target(P::PelcoD, 64, 64, 63), A::Recall, "FF 40 00 07 00 41 88"},
        {Target(P::Samsung, 64, 1, 63), A::DownRight, "A0 40 01 00 12 3F 3F 00 FF AF 2F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexPairs(BuildCameraCommand(c.target, c.action)), c.bytes);
    }
}

// Whatever the values, a PELCO-P command XORs to zero and a SAMSUNG command's bytes 1..8 plus its
// check byte sum to 0xFF.
TEST(CameraCommandsTest, CheckBytesHoldForEveryCommandAndValue) {
    // The loop stops before the last action, FocusStop, because neither PELCO-P nor SAMSUNG has it
    // and both size checks would fail.
    for (int a = 0; a < kCameraActions - 1; ++a) {
        for (int camera : {1, 17, 64}) {
            // The value serves as preset and as speed, so it stays within 1 to 63, the range that
            // suits both: presets go up to 64, these speeds only to 63.
            for (int value : {1, 33, 63}) {
                const auto action = static_cast<CameraAction>(a);
                const auto pelcoP =
                    BuildCameraCommand(Target(P::PelcoP, camera, value, value), action);
                // The length is asserted, not just expected; for SAMSUNG below, the test goes on
                // to index byte 10.
                ASSERT_EQ(pelcoP.size(), 8u);
                std::uint8_t xorAll = 0;
                for (auto byte : pelcoP) {
                    xorAll ^= byte;
                }
                EXPECT_EQ(xorAll, 0);
                const auto samsung =
                    BuildCameraCommand(Target(P::Samsung, camera, value, value), action);
                ASSERT_EQ(samsung.size(), 11u);
                unsigned sum = 0;
                // The sum leaves out byte 0 (A0) and byte 9 (AF), which are the same in each
                // SAMSUNG command.
                for (std::size_t i = 1; i <= 8; ++i) {
                    sum += samsung[i];
                }
                // The check byte is the complement of the sum's low byte, so the total is taken
                // modulo 256 before it is compared.
                EXPECT_EQ((sum + samsung[10]) % 256, 0xFFu);
            }
        }
    }
}

TEST(CameraCommandsTest, OutOfRangeValuesAndMissingCommandsBuildNothing) {
    struct Case {
        CameraTarget target;
        CameraAction action;
    };
    // Each row has one thing wrong, often one step past a limit that the tests above accept: VISCA
    // cameras end at 7 and PELCO-D's at 64, presets run from 1 to 64, speeds from 1 to 20 on VISCA
    // and to 63 on SAMSUNG. The last two rows cast numbers just past the four protocols and the 21
    // actions.
    const Case cases[] = {
        {Target(P::PelcoD), A::FocusStop},      {Target(P::PelcoP), A::FocusStop},
        {Target(P::Samsung), A::FocusStop},     {Target(P::Visca, 8), A::Up},
        {Target(P::Visca, 0), A::Up},           {Target(P::PelcoD, 65), A::Up},
        {Target(P::Visca, 1, 0), A::Recall},    {Target(P::PelcoD, 1, 65), A::Recall},
        {Target(P::Visca, 1, 1, 21), A::Up},    {Target(P::Samsung, 1, 1, 64), A::Up},
        {Target(P::PelcoP, 1, 1, 0), A::Up},    {Target(static_cast<P>(4)), A::Up},
        {Target(P::Visca), static_cast<A>(21)},
    };
    for (const Case& c : cases) {
        // A refused command is an empty byte list; nothing is clamped into range.
        EXPECT_TRUE(BuildCameraCommand(c.target, c.action).empty())
            << static_cast<int>(c.target.protocol) << " camera " << c.target.camera << " action "
            << static_cast<int>(c.action);
    }
}

TEST(CameraCommandsTest, ReleaseRulesByProtocol) {
    using R = std::optional<CameraAction>;
    struct Case {
        CameraAction pressed;
        // No value means that letting go of the button sends nothing.
        std::array<R, 4> release;  // VISCA, PELCO-D, PELCO-P, SAMSUNG
    };
    // Moves end with Stop and zooms with ZoomStop. Focus needs ZoomStop wherever FocusStop is
    // missing; on both PELCO protocols the golden bytes of ZoomStop and Stop are identical. Iris
    // buttons send a stop on PELCO-P and SAMSUNG only, and storing a preset is a single command
    // with nothing to end.
    const Case cases[] = {
        {A::UpLeft, {A::Stop, A::Stop, A::Stop, A::Stop}},
        {A::Down, {A::Stop, A::Stop, A::Stop, A::Stop}},
        {A::Tele, {A::ZoomStop, A::ZoomStop, A::ZoomStop, A::ZoomStop}},
        {A::Wide, {A::ZoomStop, A::ZoomStop, A::ZoomStop, A::ZoomStop}},
        {A::FocusNear, {A::FocusStop, A::ZoomStop, A::ZoomStop, A::ZoomStop}},
        {A::FocusFar, {A::FocusStop, A::ZoomStop, A::ZoomStop, A::ZoomStop}},
        {A::IrisOpen, {std::nullopt, std::nullopt, A::ZoomStop, A::ZoomStop}},
        {A::IrisClose, {std::nullopt, std::nullopt, A::ZoomStop, A::ZoomStop}},
        {A::Store, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        for (std::size_t p = 0; p < kProtocols.size(); ++p) {
            EXPECT_EQ(CameraReleaseAction(kProtocols[p], c.pressed), c.release[p])
                << static_cast<int>(c.pressed) << " on " << CameraProtocolName(kProtocols[p]);
        }
    }
}

class CameraFramesTest : public ProtocolFixture {};

TEST_F(CameraFramesTest, PassThroughFramesCarryKindAndPayload) {
    // Entries lie one after another, so entry 2 starts at 2 * kEntrySize. The 9 must come back as
    // byte 3 of the payload below.
    model.Camera()[2 * model::camera::kEntrySize + model::camera::kPreset] = 9;
    const SendData entry = BuildMicEntryFrame(model, 2);
    // All three frames share code 0xA1 and sub 0x07; the last head field tells them apart: 1 for
    // an entry, 2 for a raw command, 3 for clear-all.
    EXPECT_EQ(HeadOf(entry.buffer), (FrameHead{0xA1, 0x07, 0, 0, 1}));
    EXPECT_EQ(PayloadBytes(entry.buffer), (Bytes{0, 0, 0, 9, 1, 1, 0, 0}));

    const SendData command =
        BuildCameraCommandFrame(BuildCameraCommand(Target(P::PelcoD, 1, 1, 20), A::Up));
    EXPECT_EQ(HeadOf(command.buffer), (FrameHead{0xA1, 0x07, 0, 0, 2}));
    // The camera's bytes travel unchanged, with their own sync and check byte, inside the outer
    // frame's payload.
    EXPECT_EQ(PayloadBytes(command.buffer), (Bytes{0xFF, 0x01, 0x00, 0x08, 0x14, 0x14, 0x31}));

    const SendData clearAll = BuildClearAllFrame(Target(P::Samsung, 12));
    EXPECT_EQ(HeadOf(clearAll.buffer), (FrameHead{0xA1, 0x07, 0, 0, 3}));
    // Clear-all carries no camera command, just the protocol number (3 for SAMSUNG) and the
    // camera.
    EXPECT_EQ(PayloadBytes(clearAll.buffer), (Bytes{3, 12}));
}

}  // namespace
}  // namespace korvo::protocol::test
