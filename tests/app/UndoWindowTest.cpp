// Undo and redo in the main window against the virtual processor: steps recorded from real
// gestures, written back through the same paths as an edit, and cleared by a device image.
#include <QApplication>
#include <QTest>
#include <QUndoStack>
#include <algorithm>

#include "WindowFixture.h"
#include "app/ProgramCommands.h"
#include "app/TopBar.h"
#include "app/UndoRecorder.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/XPButton.h"
#include "model/ByteOrder.h"
#include "model/Layout.h"
#include "pages/CrossoverBlock.h"
#include "pages/EQ_Dlg.h"
#include "pages/GainBlock.h"
#include "pages/InDlg.h"
#include "pages/SpinField.h"

namespace korvo::app {
namespace {

using korvo::testing::WaitUntil;
using model::Side;

class UndoTest : public KorvoDlgTest {
protected:
    void SetUp() override {
        KorvoDlgTest::SetUp();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ConnectToSimulator();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));  // the shortcuts need it
    }
    QUndoStack& Stack() { return window->Undo().Stack(); }
    model::ParamModel& Model() { return window->Session().Model(); }
    bool DeviceHoldsInput(int channel) const {
        return std::ranges::equal(device.Image().Live(Side::Input, channel),
                                  window->Session().Model().Input(channel));
    }
    // A gesture ends; the recorder looks at the model once the event loop turns.
    void Turn() { korvo::testing::Spin(20); }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window.get(), key, modifiers);
        Turn();
    }
};

TEST_F(UndoTest, ARunOfArrowClicksIsOneStepThatUndoAndRedoPutOnTheDevice) {
    window->ShowPage(KorvoDlg::kInputPage);
    auto& page = window->InputPage();
    auto* spin = page.Crossovers()->Frequency(model::Crossover::HighPass)->Spin();
    const auto highPass = [&] {
        return Model().FilterSet(Side::Input, 0).HighPass().SlotFrequency();
    };
    const int first = highPass();
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 2));
        Turn();
    }
    const int after = highPass();
    ASSERT_NE(after, first);
    EXPECT_EQ(Stack().count(), 1) << "three clicks on one field are one step";
    EXPECT_FALSE(Stack().undoText().isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); }));

    // The field the operator looks at holds no typing: Ctrl+Z is the window's.
    page.Crossovers()->Frequency(model::Crossover::HighPass)->Edit()->setFocus();
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(highPass(), first);
    EXPECT_EQ(page.Crossovers()->Frequency(model::Crossover::HighPass)->Text(),
              QString::number(first));
    EXPECT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); })) << "the undone value is sent";

    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(highPass(), after);
    EXPECT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); }));
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // nothing left to redo
    EXPECT_EQ(highPass(), after);
}

// An EQ band edited in its panel on linked inputs: the partner takes the band as the device's
// own copy, so neither the edit nor its undo sends the partner's piece.
TEST_F(UndoTest, UndoOfABandPanelEditOnLinkedInputsSendsOnlyTheEditedInput) {
    window->ShowPage(KorvoDlg::kInputPage);
    auto& page = window->InputPage();
    Model().Links(Side::Input)[1] = Model().Links(Side::Input)[0];
    window->Undo().Rebaseline();  // the link is where the step starts
    const int gainAt = model::in::kBands + 3 * model::kPieceSize + 2;
    const int before = model::ReadU16(Model().Input(0), gainAt);
    const int bandPiece = model::in::kFirstBandPiece + 3;
    const auto partnerFrames = [&] {
        int count = 0;
        for (const auto& frame : Received(protocol::code::kWrite, protocol::sub::kInputPiece)) {
            count += frame.head.channel == 1 && frame.head.item == bandPiece;
        }
        return count;
    };

    controls::NumEdit* field = page.BandPanel(3)->GainField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, before == 260 ? "5" : "6");
    QTest::keyClick(field, Qt::Key_Return);  // the page takes the focus: the field commits
    Turn();
    const int edited = model::ReadU16(Model().Input(0), gainAt);
    ASSERT_NE(edited, before);
    ASSERT_EQ(model::ReadU16(Model().Input(1), gainAt), edited) << "the partner follows";
    ASSERT_EQ(Stack().count(), 1);
    ASSERT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); }));

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model::ReadU16(Model().Input(0), gainAt), before);
    EXPECT_EQ(model::ReadU16(Model().Input(1), gainAt), before);
    EXPECT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); })) << "the undone band is sent";
    EXPECT_FALSE(WaitUntil([&] { return partnerFrames() > 0; }, 400))
        << "the partner's piece is the device's to copy";
}

TEST_F(UndoTest, ANewEditDropsTheRedoAndADeviceImageClearsTheHistory) {
    auto* mute = window->Bar().ButtonAt(TopBar::Mute);
    const std::uint8_t start = Model().System()[model::sys::kGlobalOutput];
    QTest::mouseClick(mute, Qt::LeftButton);
    Turn();
    ASSERT_EQ(Stack().count(), 1);
    Stack().undo();
    EXPECT_EQ(Model().System()[model::sys::kGlobalOutput], start);
    ASSERT_TRUE(
        WaitUntil([&] { return device.Image().System()[model::sys::kGlobalOutput] == start; }));
    ASSERT_TRUE(Stack().canRedo());

    window->ShowPage(KorvoDlg::kInputPage);
    QTest::mouseClick(window->InputPage().Levels()->PolarityButton(), Qt::LeftButton);
    Turn();
    EXPECT_FALSE(Stack().canRedo()) << "a new edit ends the redo";
    EXPECT_TRUE(Stack().canUndo());

    // What the device reports is its state, not the operator's edit.
    device.PushChange({4, 9, 0, 0});  // output 10 switched off at the wall panel
    QSignalSpy changed(&window->Session(), &session::Session::DeviceChanged);
    ASSERT_TRUE(WaitUntil([&] { return changed.count() > 0; }));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 400));
    Turn();
    EXPECT_EQ(Stack().count(), 1);

    QSignalSpy loaded(&window->Session(), &session::Session::ImageLoaded);
    window->Programs().Recall(3);
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }));
    EXPECT_FALSE(Stack().canUndo()) << "the steps no longer describe the device";
}

}  // namespace
}  // namespace korvo::app
