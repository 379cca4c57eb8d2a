// Undo and redo in the main window against the virtual processor: steps recorded from real
// gestures, one per field, written back through the same paths as an edit, cleared by a device
// image; what the device, a store or a backup changes is no step, and a value the device changed
// since a step is undone only when the operator says so.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QUndoStack>
#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "WindowFixture.h"
#include "app/BackupCommands.h"
#include "app/ProgramCommands.h"
#include "app/TopBar.h"
#include "app/UndoRecorder.h"
#include "controls/Fader.h"
#include "controls/NameField.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/SkinButton.h"
#include "dsp/FilterSection.h"
#include "model/ByteOrder.h"
#include "model/Layout.h"
#include "model/LinkedBandCopy.h"
#include "model/UnackedEdits.h"
#include "panels/ResponseGraph.h"
#include "panels/ChannelButtons.h"
#include "panels/CrossoverBlock.h"
#include "panels/EqBandPanel.h"
#include "panels/GainBlock.h"
#include "pages/InputChannelPage.h"
#include "dialogs/ProgramListDialog.h"
#include "dialogs/ProgramNameDialog.h"
#include "panels/SpinField.h"

namespace korvo::app {
namespace {

using korvo::testing::WaitUntil;
using model::Side;

class UndoTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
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
    void PressUndo() { Press(Qt::Key_Z, Qt::ControlModifier); }
    // After a dialog of the window closed: the window's shortcuts need it active again.
    void Reactivate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Drags a fader's thumb by dy pixels.
    void DragFader(controls::Fader* fader, int dy) {
        const QPoint from(fader->width() / 2, fader->Geometry().ThumbCentre(fader->GetPos()));
        QTest::mousePress(fader, Qt::LeftButton, {}, from);
        QTest::mouseMove(fader, from + QPoint(0, dy / 2));
        QTest::mouseMove(fader, from + QPoint(0, dy));
        QTest::mouseRelease(fader, Qt::LeftButton, {}, from + QPoint(0, dy));
        Turn();
    }
    void ClickElsewhere() {
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 400));
        Turn();
    }
    std::vector<protocol::FrameView> InputPieces() const {
        return Received(protocol::code::kWrite, protocol::sub::kInputPiece);
    }
    // Every input piece frame since the device's list was cleared is one of `channel` and carries
    // that piece of `record`; the pieces sent are those where `record` differs from `was`.
    void ExpectPiecesSent(int channel, const model::InputRecord& was,
                          const model::InputRecord& record) const {
        std::vector<int> differing;
        for (int p = 0; p < model::kInputPieces; ++p) {
            const auto at = static_cast<std::ptrdiff_t>(p * model::kPieceSize);
            if (!std::equal(was.begin() + at, was.begin() + at + model::kPieceSize,
                            record.begin() + at)) {
                differing.push_back(p);
            }
        }
        std::vector<int> sent;
        for (const auto& frame : InputPieces()) {
            EXPECT_EQ(frame.head.channel, channel);
            const auto at = static_cast<std::ptrdiff_t>(frame.head.item * model::kPieceSize);
            EXPECT_TRUE(std::ranges::equal(frame.payload, std::span(record.begin() + at,
                                                                    model::kPieceSize)))
                << "piece " << int{frame.head.item};
            sent.push_back(frame.head.item);
        }
        EXPECT_EQ(sent, differing);
    }
    // The question the window is showing, if any.
    QMessageBox* OpenQuestion() const {
        for (auto* box : window->findChildren<QMessageBox*>()) {
            if (box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }
    static QAbstractButton* ButtonWithRole(QMessageBox& box, QMessageBox::ButtonRole role) {
        for (QAbstractButton* button : box.buttons()) {
            if (box.buttonRole(button) == role) {
                return button;
            }
        }
        return nullptr;
    }
};

TEST_F(UndoTest, ARunOfArrowClicksIsOneStepThatUndoAndRedoPutOnTheDevice) {
    window->ShowPage(MainWindow::kInputPage);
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

// A step of one numbered field is named by the field and both its values, in the language shown.
TEST_F(UndoTest, AStepOfOneFieldNamesTheFieldAndBothValues) {
    window->ShowPage(MainWindow::kInputPage);
    auto& page = window->InputPage();
    auto* spin = page.Crossovers()->Frequency(model::Crossover::HighPass)->Spin();
    const auto highPass = [&] {
        return Model().FilterSet(Side::Input, 0).HighPass().SlotFrequency();
    };
    const int first = highPass();
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 2));
    Turn();
    const int after = highPass();
    ASSERT_NE(after, first);

    EXPECT_EQ(Stack().undoText(), QStringLiteral("输入 1：高通 %1 → %2 Hz").arg(first).arg(after));
    window->SwitchLanguage();
    EXPECT_EQ(Stack().undoText(),
              QStringLiteral("Input 1: high-pass %1 → %2 Hz").arg(first).arg(after));
}

// An EQ band edited in its panel on linked inputs: the partner takes the band as the device's
// own copy, so neither the edit nor its undo sends the partner's piece.
TEST_F(UndoTest, UndoOfABandPanelEditOnLinkedInputsSendsOnlyTheEditedInput) {
    window->ShowPage(MainWindow::kInputPage);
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

    controls::ValueField* field = page.BandPanel(3)->GainField();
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

    window->ShowPage(MainWindow::kInputPage);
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

// Each field is a step of its own, even where two share a piece or where the next control's
// press commits what was typed into a field; each Ctrl+Z sends the piece as it stood before
// that one gesture.
TEST_F(UndoTest, EachFieldIsAStepAndEachUndoSendsItsPieceAsItStoodBefore) {
    window->ShowPage(MainWindow::kInputPage);
    auto& page = window->InputPage();
    auto* levels = page.Levels();
    // Each gesture gives the record as the first step leaves it.
    const auto dragGain = [&] {
        DragFader(levels->Fader(), 40);  // down: the demo room is at +12 dB
        return Model().Input(0);
    };
    const auto clickMute = [&] {
        QTest::mouseClick(levels->MuteButton(), Qt::LeftButton);
        Turn();
        return Model().Input(0);
    };
    const auto typeHighPass = [&] {
        auto* field = page.Crossovers()->Frequency(model::Crossover::HighPass)->Edit();
        field->setFocus();
        field->selectAll();
        model::InputRecord typed = Model().Input(0);
        const int hz = model::ReadU16(typed, model::in::kHighPass) + 7;
        QTest::keyClicks(field, QString::number(hz));
        Turn();  // typed, not committed: the next control's press takes the focus
        model::WriteU16(typed, model::in::kHighPass, static_cast<std::uint16_t>(hz));
        return typed;
    };
    const struct {
        const char* what;
        std::function<model::InputRecord()> first;
        std::function<model::InputRecord()> second;
    } rows[] = {
        {"a gain drag, then a mute click", dragGain, clickMute},
        {"a typed high-pass frequency, then a gain drag", typeHighPass, dragGain},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        window->Undo().Clear();
        const model::InputRecord start = Model().Input(0);
        const model::InputRecord afterFirst = row.first();
        const model::InputRecord afterSecond = row.second();
        ASSERT_NE(afterFirst, start);
        ASSERT_NE(afterSecond, afterFirst);
        EXPECT_EQ(Stack().count(), 2);
        ASSERT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); }));

        device.ClearReceived();
        PressUndo();
        EXPECT_EQ(Model().Input(0), afterFirst) << "the second gesture only";
        ASSERT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); }));
        ExpectPiecesSent(0, afterSecond, afterFirst);

        device.ClearReceived();
        PressUndo();
        EXPECT_EQ(Model().Input(0), start);
        ASSERT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); }));
        ExpectPiecesSent(0, afterFirst, start);
    }
}

// A store is no step: after it, Ctrl+Z takes back the operator's last edit, and the program
// keeps the name it was stored under.
TEST_F(UndoTest, AfterAStoreUndoTakesBackTheEditAndLeavesTheName) {
    window->ShowPage(MainWindow::kInputPage);
    const model::InputRecord start = Model().Input(0);
    QTest::mouseClick(window->InputPage().Levels()->MuteButton(), Qt::LeftButton);
    Turn();
    ASSERT_EQ(Stack().count(), 1);
    const QString step = Stack().undoText();
    ASSERT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); }));

    QTest::mouseClick(window->Bar().ButtonAt(TopBar::Save), Qt::LeftButton);
    Turn();
    auto* list = window->findChild<dialogs::ProgramListDialog*>();
    ASSERT_NE(list, nullptr);
    list->SelectRow(3);
    QTest::mouseClick(list->findChild<controls::SkinButton*>("ok"), Qt::LeftButton);
    Turn();
    dialogs::ProgramNameDialog* name = list->NameDialog();
    ASSERT_NE(name, nullptr);
    auto* field = name->findChild<controls::NameField*>("programName");
    field->clear();
    QTest::keyClicks(field, "UNDO4");
    QTest::mouseClick(name->findChild<controls::SkinButton*>("ok"), Qt::LeftButton);
    Turn();
    ASSERT_TRUE(WaitUntil([&] {
        return !Received(protocol::code::kStoreProgram, 0).empty() && !window->WaitingDialogOpen();
    }));
    EXPECT_TRUE(device.Image().ProgramName(4).starts_with("UNDO4"));
    EXPECT_EQ(Stack().count(), 1) << "the store is no step";
    EXPECT_EQ(Stack().undoText(), step);

    Reactivate();
    device.ClearReceived();
    PressUndo();
    EXPECT_EQ(Model().Input(0), start);
    ASSERT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); }));
    EXPECT_TRUE(Model().ProgramName(4).starts_with("UNDO4"));
    EXPECT_TRUE(Received(protocol::code::kWrite, protocol::sub::kProgramName).empty());
}

// A backup recalls every program and puts the live settings back; a restore writes everything.
// Neither is a step: afterwards Ctrl+Z has nothing to take back and sends nothing.
TEST_F(UndoTest, NothingOfABackupOrARestoreIsUndone) {
    // Program 12, the last a backup recalls, differs from the live settings.
    device.Program(12).inputs[0][model::in::kHighPass] ^= 1;
    window->ShowPage(MainWindow::kInputPage);
    QTest::mouseClick(window->InputPage().Levels()->MuteButton(), Qt::LeftButton);
    Turn();
    ASSERT_EQ(Stack().count(), 1);
    const QString dir = m_dir.filePath(QStringLiteral("room"));
    const struct {
        const char* what;
        std::function<bool()> start;
    } runs[] = {
        {"a backup", [&] { return window->Backups().StartBackupInto(dir); }},
        {"a restore", [&] { return window->Backups().StartRestoreFrom(dir); }},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        QSignalSpy finished(&window->Backups(), &BackupCommands::Finished);
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 60000));
        ASSERT_TRUE(finished.first().at(0).toBool());
        ClickElsewhere();  // the report is read, the operator goes on
        Reactivate();
        // The run's last frames (what follows its final read) are answered before the undo.
        ASSERT_TRUE(WaitUntil([&] {
            return window->Session().Commands().Queue().Size() == 0 &&
                   !model::HasUnackedEdits(Model());
        }));
        device.ClearReceived();
        PressUndo();
        korvo::testing::Spin(200);
        EXPECT_FALSE(Stack().canUndo());
        for (const std::uint8_t sub : {protocol::sub::kInputPiece, protocol::sub::kOutputPiece,
                                       protocol::sub::kRegister}) {
            EXPECT_TRUE(Received(protocol::code::kWrite, sub).empty()) << int{sub};
        }
        EXPECT_TRUE(Received(protocol::code::kWriteImage, 0).empty());
    }
}

// After a drag in the graph the linked input's copy belongs to the drag, however soon the next
// gesture comes: undoing that one leaves the band alone; undoing the drag takes both back.
TEST_F(UndoTest, AGraphDragHoldsItsLinkedCopyAndTheNextStepDoesNot) {
    window->ShowPage(MainWindow::kInputPage);
    auto& page = window->InputPage();
    Model().Links(Side::Input)[1] = Model().Links(Side::Input)[0];
    window->Undo().Rebaseline();  // the link is where the steps start
    constexpr int kBand = 2;
    const auto band = [&](int channel) {
        const auto record = Model().Live(Side::Input, channel);
        const auto slot = record.begin() + model::BandSlotOffset(Side::Input, kBand);
        return std::vector<std::uint8_t>(slot, slot + dsp::band_slot::kSize);
    };
    const auto before0 = band(0);
    const auto before1 = band(1);
    panels::ResponseGraph* graph = page.Graph();
    const graph::Point c = graph->Pointer().Marker(kBand).marker.Center();
    const QPoint from(c.x, c.y);
    QTest::mouseMove(graph, from);
    QTest::mousePress(graph, Qt::LeftButton, {}, from);
    QTest::mouseMove(graph, from + QPoint(0, -40));
    QTest::mouseRelease(graph, Qt::LeftButton, {}, from + QPoint(0, -40));
    Turn();
    const auto dragged = band(0);
    ASSERT_NE(dragged, before0);
    korvo::testing::Spin(panels::ResponseGraph::kNotifyIntervalMs + 100);  // the graph's tick is past
    ASSERT_EQ(band(1), dragged);
    QTest::mouseClick(page.Levels()->MuteButton(), Qt::LeftButton);
    Turn();
    ASSERT_EQ(Stack().count(), 2);

    PressUndo();  // the mute
    EXPECT_EQ(band(0), dragged);
    EXPECT_EQ(band(1), dragged) << "the linked copy is the drag's, not the mute's";
    PressUndo();  // the drag
    EXPECT_EQ(band(0), before0);
    EXPECT_EQ(band(1), before1);
    EXPECT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); }));
}

// Two steps, then the device changes things: at the wall panel the gain the second step set and,
// beside the first step's polarity, the gain of the first's input; another operator changes a
// high-pass frequency, which an image read again brings in. None of that is a step. Undoing the
// second step asks first, and the answer decides what goes out; the first is undone over the
// device's gain without a question.
class UndoAcrossDeviceChangesTest : public UndoTest,
                                    public ::testing::WithParamInterface<QMessageBox::ButtonRole> {
};

TEST_P(UndoAcrossDeviceChangesTest, AValueTheDeviceChangedSinceIsUndoneOnlyWhenTheOperatorSays) {
    using model::in::kGain;
    window->ShowPage(MainWindow::kInputPage);
    auto& page = window->InputPage();
    const model::InputRecord input1 = Model().Input(0);
    QTest::mouseClick(page.Levels()->PolarityButton(), Qt::LeftButton);
    Turn();
    QTest::mouseClick(page.Buttons()->Button(2), Qt::LeftButton);
    Turn();
    const int gain = model::ReadU16(Model().Input(2), kGain);
    ASSERT_GE(gain, 7);
    auto* spin = page.Levels()->Field()->Spin();
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, spin->height() - 2));
    Turn();
    ASSERT_EQ(model::ReadU16(Model().Input(2), kGain), gain - 1);
    ASSERT_EQ(Stack().count(), 2);
    ASSERT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0) && DeviceHoldsInput(2); }));

    QSignalSpy changed(&window->Session(), &session::Session::DeviceChanged);
    device.PushChange({5, 2, static_cast<std::uint8_t>(gain - 6), 0});
    const int wallGain = model::ReadU16(Model().Input(0), kGain) == 20 ? 21 : 20;
    device.PushChange({5, 0, static_cast<std::uint8_t>(wallGain), 0});
    ASSERT_TRUE(WaitUntil([&] { return changed.count() >= 2; }));
    device.Image().Input(5)[model::in::kHighPass] ^= 1;
    QSignalSpy refreshed(&window->Session(), &session::Session::ImageRefreshed);
    window->Session().Commands().RequestRefresh();
    ASSERT_TRUE(WaitUntil([&] { return refreshed.count() > 0; }));
    ASSERT_TRUE(DeviceHoldsInput(5));
    ClickElsewhere();
    EXPECT_EQ(Stack().count(), 2) << "what the device changed is no step";

    device.ClearReceived();
    const model::InputRecord input3 = Model().Input(2);
    PressUndo();
    QMessageBox* question = OpenQuestion();
    ASSERT_NE(question, nullptr) << "the device changed the gain since the step: ask first";
    korvo::testing::Spin(100);
    EXPECT_TRUE(InputPieces().empty()) << "nothing goes out before the answer";
    QAbstractButton* answer = ButtonWithRole(*question, GetParam());
    ASSERT_NE(answer, nullptr);
    QTest::mouseClick(answer, Qt::LeftButton);
    Turn();
    EXPECT_EQ(OpenQuestion(), nullptr);
    model::InputRecord undone = input3;
    model::WriteU16(undone, kGain, static_cast<std::uint16_t>(gain));
    switch (GetParam()) {
        case QMessageBox::AcceptRole:  // undo anyway
            EXPECT_EQ(Model().Input(2), undone);
            ASSERT_TRUE(WaitUntil([&] { return DeviceHoldsInput(2); }));
            ExpectPiecesSent(2, input3, undone);
            EXPECT_EQ(Stack().index(), 1);
            break;
        case QMessageBox::ActionRole:  // keep the device's value: the step held nothing else
            korvo::testing::Spin(100);
            EXPECT_EQ(Model().Input(2), input3);
            EXPECT_TRUE(InputPieces().empty());
            EXPECT_EQ(Stack().count(), 1);
            break;
        default:  // cancel
            korvo::testing::Spin(100);
            EXPECT_EQ(Model().Input(2), input3);
            EXPECT_TRUE(InputPieces().empty());
            EXPECT_EQ(Stack().index(), 2);
            return;
    }

    Reactivate();
    device.ClearReceived();
    const model::InputRecord held = Model().Input(0);
    model::InputRecord expected = held;
    expected[model::in::kPolarity] = input1[model::in::kPolarity];
    ASSERT_EQ(model::ReadU16(held, kGain), wallGain);
    PressUndo();
    EXPECT_EQ(OpenQuestion(), nullptr) << "the device changed the gain beside it, not the step";
    EXPECT_EQ(Model().Input(0), expected);
    ASSERT_TRUE(WaitUntil([&] { return DeviceHoldsInput(0); }));
    ExpectPiecesSent(0, held, expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, UndoAcrossDeviceChangesTest,
                         ::testing::Values(QMessageBox::AcceptRole, QMessageBox::ActionRole,
                                           QMessageBox::RejectRole),
                         [](const ::testing::TestParamInfo<QMessageBox::ButtonRole>& info) {
                             switch (info.param) {
                                 case QMessageBox::AcceptRole:
                                     return std::string("UndoAnyway");
                                 case QMessageBox::ActionRole:
                                     return std::string("KeepTheDevicesValue");
                                 default:
                                     return std::string("Cancel");
                             }
                         });

}  // namespace
}  // namespace korvo::app
