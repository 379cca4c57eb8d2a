// The wall panel and its icon picker: working copy, picker start, OK and close.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "panels/DialogFixture.h"
#include "dialogs/SettingFixture.h"
#include "controls/TileButton.h"
#include "controls/SkinButton.h"
#include "dialogs/WallPanelDialog.h"

namespace korvo::dialogs::testing {
using panels::testing::DialogTest;
namespace {

constexpr int kWallBlock = 112;  // system block offset

class WallPanelDialogTest : public DialogTest {
protected:
    // Key k starts on icon k + 3, so the twelve keys hold 3 to 14. No key starts on icon 0, and an
    // icon number cannot be mistaken for its key's index.
    void SetUp() override {
        for (int key = 0; key < 12; ++key) {
            Icons()[static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(key + 3);
        }
        Icons()[12] = 0xEE;  // bytes 12..15 travel unchanged
    }
    // A view of the live system block, not a copy: a write here changes the model at once, without
    // the panel being told.
    std::span<std::uint8_t> Icons() {
        return std::span(session.Model().System()).subspan(kWallBlock, 16);
    }
    // Opens the picker of key k and returns it.
    WallIconPicker& Pick(WallPanelDialog& panel, int key) {
        // Goes through a real click on the key, so the picker starts from the panel's working copy
        // just as it would for the operator.
        QTest::mouseClick(panel.KeyButton(key), Qt::LeftButton);
        EXPECT_NE(panel.Picker(), nullptr);
        return *panel.Picker();
    }
};

TEST_F(WallPanelDialogTest, PickerOpensOnTheKeysIconSoOkAtOnceKeepsIt) {
    WallPanelDialog panel(context);
    WallIconPicker& picker = Pick(panel, 4);
    EXPECT_EQ(picker.Chosen(), 7);
    // Key 4 was seeded with 4 + 3 = 7. Checking all twenty buttons proves that icon 7 is
    // highlighted and no other is.
    for (int icon = 0; icon < 20; ++icon) {
        EXPECT_EQ(picker.IconButton(icon)->IsSelected(), icon == 7) << icon;
    }
    QTest::mouseClick(picker.OkButton(), Qt::LeftButton);
    EXPECT_EQ(panel.WorkingIcon(4), 7);
}

TEST_F(WallPanelDialogTest, ClickingMovesTheHighlightOkTakesItCloseKeepsTheOldIcon) {
    WallPanelDialog panel(context);
    WallIconPicker& picker = Pick(panel, 0);
    QTest::mouseClick(picker.IconButton(12), Qt::LeftButton);
    EXPECT_FALSE(picker.IconButton(3)->IsSelected());
    EXPECT_TRUE(picker.IconButton(12)->IsSelected());
    QTest::mouseClick(picker.OkButton(), Qt::LeftButton);
    EXPECT_EQ(panel.WorkingIcon(0), 12);

    // Key 1 starts on 4. The click on 19 lives only in the picker, so closing it must leave 4 in
    // the working copy.
    QTest::mouseClick(Pick(panel, 1).IconButton(19), Qt::LeftButton);
    QTest::mouseClick(panel.Picker()->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(panel.WorkingIcon(1), 4);
}

TEST_F(WallPanelDialogTest, KeysShowTheFirstEightCharactersOfTheirProgramName) {
    // Program names and labels count from 1 but keys from 0, so program 3 belongs to key 2 and to
    // "label3". The ten letters are cut to eight.
    session.Model().SetProgramName(3, "Conference");
    WallPanelDialog panel(context);
    EXPECT_EQ(panel.KeyLabel(2), "Conferen");
    EXPECT_EQ(panel.findChild<QLabel*>("label3")->text(), "Conferen");
    EXPECT_EQ(Pick(panel, 2).Title(), "Conferen");
}

TEST_F(WallPanelDialogTest, CloseAfterPickingSendsNothingAndKeepsTheBlock) {
    Connect();
    session.Model().CopyLiveToShadow();
    // Copied into a vector because Icons() shows live memory; a stored span would only be compared
    // with itself.
    const std::vector<std::uint8_t> before(Icons().begin(), Icons().end());
    WallPanelDialog panel(context);
    QSignalSpy written(&panel, &WallPanelDialog::Written);
    QTest::mouseClick(Pick(panel, 5).IconButton(0), Qt::LeftButton);
    // The picker's OK reaches the working copy only. The panel's own Close must then drop that
    // choice.
    QTest::mouseClick(panel.Picker()->OkButton(), Qt::LeftButton);
    QTest::mouseClick(panel.CloseButton(), Qt::LeftButton);
    EXPECT_EQ(std::vector<std::uint8_t>(Icons().begin(), Icons().end()), before);
    EXPECT_TRUE(DrainChanges(session.Model()).empty());
    EXPECT_EQ(written.count(), 0);
}

TEST_F(WallPanelDialogTest, OkWritesTheWorkingCopyToRegister112) {
    Connect();
    WallPanelDialog panel(context);
    QSignalSpy written(&panel, &WallPanelDialog::Written);
    QTest::mouseClick(Pick(panel, 11).IconButton(0), Qt::LeftButton);
    QTest::mouseClick(panel.Picker()->OkButton(), Qt::LeftButton);
    QTest::mouseClick(panel.OkButton(), Qt::LeftButton);

    // Key 11 held 14 before. Byte 12 lies just past the last key and must come through the write
    // unchanged.
    EXPECT_EQ(Icons()[11], 0);
    EXPECT_EQ(Icons()[12], 0xEE);
    EXPECT_EQ(written.count(), 1);
    const auto frames = DrainChanges(session.Model());
    // ASSERT rather than EXPECT, because the lines below index into the list.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].head, (protocol::FrameHead{0xA1, 6, 0, 0, 112}));
    ASSERT_EQ(frames[0].payload.size(), 16u);
    EXPECT_EQ(frames[0].payload[11], 0);
    // One changed key still sends all sixteen bytes; key 10 travels with its seeded 10 + 3 = 13.
    EXPECT_EQ(frames[0].payload[10], 13);
}

TEST_F(WallPanelDialogTest, AnIconByteOutsideTheSetOpensTheFirstIcon) {
    // Set before the panel is built, so its first read meets the bad value. The icons run from 0
    // to 19.
    Icons()[2] = 200;
    WallPanelDialog panel(context);
    EXPECT_EQ(Pick(panel, 2).Chosen(), 0);
}

// The device changes the block and a program name while the page is open: the page shows them,
// and OK writes only the key the operator chose, over what the device holds now.
TEST_F(WallPanelDialogTest, DeviceChangesShowWhileOpenAndOkWritesOnlyTheChosenKey) {
    Connect();
    session.Model().CopyLiveToShadow();
    WallPanelDialog panel(context);
    QTest::mouseClick(Pick(panel, 0).IconButton(17), Qt::LeftButton);
    QTest::mouseClick(panel.Picker()->OkButton(), Qt::LeftButton);

    Icons()[0] = 9;   // the key the operator chose: the choice stays
    Icons()[2] = 11;  // another key
    Icons()[13] = 0x55;
    session.Model().SetProgramName(6, "Lecture");
    // Taken after the device's edits, then changed in byte 0 alone: 11 and 0x55 must survive the
    // write, while the device's 9 gives way to the operator's 17.
    std::vector<std::uint8_t> expected(Icons().begin(), Icons().end());
    expected[0] = 17;
    // The edits above went straight into the model; this signal is what makes the panel take them
    // in. The checks follow with no event loop between, so it must update during the emit.
    emit session.SystemBlockLoaded();
    EXPECT_EQ(panel.WorkingIcon(0), 17);
    EXPECT_EQ(panel.WorkingIcon(2), 11);
    EXPECT_EQ(panel.findChild<QLabel*>("label6")->text(), "Lecture");

    QTest::mouseClick(panel.OkButton(), Qt::LeftButton);
    EXPECT_EQ(std::vector<std::uint8_t>(Icons().begin(), Icons().end()), expected);
    const auto frames = DrainChanges(session.Model());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].head, (protocol::FrameHead{0xA1, 6, 0, 0, 112}));
    EXPECT_EQ(frames[0].payload, expected);
}

// OK without a key chosen writes nothing and shows no download notice.
TEST_F(WallPanelDialogTest, OkWithNothingChosenSendsNothing) {
    Connect();
    session.Model().CopyLiveToShadow();
    WallPanelDialog panel(context);
    QSignalSpy written(&panel, &WallPanelDialog::Written);
    // No picker was opened, so there is no choice to write and Written must stay silent.
    QTest::mouseClick(panel.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(DrainChanges(session.Model()).empty());
    EXPECT_EQ(written.count(), 0);
}

}  // namespace
}  // namespace korvo::dialogs::testing
