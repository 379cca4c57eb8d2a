// The list of unsent work: a conflict line shows both values of each field the operator changed,
// as the pages show them, with their units.
#include <gtest/gtest.h>

#include <vector>

#include "panels/DialogFixture.h"
#include "dialogs/UnsentEditsDialog.h"
#include "text/Language.h"

namespace korvo::dialogs::testing {
using panels::testing::DialogTest;
namespace {

session::UnsentEdit Conflict(std::vector<std::uint8_t> yours, std::vector<std::uint8_t> device,
                             std::vector<std::uint8_t> edited) {
    session::UnsentEdit edit;
    edit.bytes = std::move(yours);
    edit.deviceBytes = std::move(device);
    edit.baseBytes = edit.deviceBytes;
    edit.edited = std::move(edited);
    edit.conflict = true;
    return edit;
}

TEST_F(DialogTest, AConflictLineShowsBothValuesOfEachFieldWithItsUnit) {
    context.SetLanguage(text::Language::English);
    // Output 4, piece 1 (bytes 8..15): on, polarity, gain (raw 30 = -6 dB against 36 = 0 dB),
    // delay (raw 96 = 2 ms against 0).
    session::UnsentEdit level =
        Conflict({1, 0, 30, 0, 96, 0, 0, 0}, {1, 0, 36, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 1, 0, 0});
    level.side = model::Side::Output;
    level.channel = 3;
    level.piece = 1;
    // Register 184 (system bytes 192..199): the automatic mixer's master gain, bytes 6 and 7
    // (raw 720 = 0.0 dB against 600 = -12.0 dB).
    session::UnsentEdit master = Conflict({0, 0, 0, 0, 0, 0, 0xD0, 0x02},
                                          {0, 0, 0, 0, 0, 0, 0x58, 0x02}, {0, 0, 0, 0, 0, 0, 1, 1});
    master.kind = session::UnsentEdit::Kind::Register;
    master.registerId = 184;
    // A field shown by a list (the on flag) keeps its number.
    session::UnsentEdit on =
        Conflict({0, 0, 48, 0, 0, 0, 0, 0}, {1, 0, 48, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0});
    on.channel = 2;
    on.piece = 1;

    dialogs::UnsentEditsDialog dialog(context, {level, master, on});

    EXPECT_EQ(dialog.Lines().join(u'\n').toStdString(),
              (QStringList{
                  "Output 4: on/off, polarity, gain, delay — yours: -6 dB 2.000 ms; the device "
                  "now: 0 dB 0.000 ms (ticked: yours goes)",
                  "automatic mixer — yours: 0.0 dB; the device now: -12.0 dB (ticked: yours goes)",
                  "Input 3: on/off, polarity, gain, delay — yours: 0; the device now: 1 (ticked: "
                  "yours goes)"}
                   .join(u'\n')
                   .toStdString()));
}

}  // namespace
}  // namespace korvo::dialogs::testing
