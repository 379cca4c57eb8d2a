/*
 * Checks a number field and the step arrows bound to it through typed keys, pasted text, wheel
 * events and arrow presses. The field holds a raw value and shows it less the offset: with offset
 * 36, raw 41 shows as "5". Typed text stays pending until focus leaves the field or the arrows
 * read it, and which of the two happens decides how a number beyond the range is treated. Field
 * and arrows each send a ValueChanged of their own, with their id first and the raw value second,
 * so a spy has to watch the right one.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "WidgetTestUtil.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "support/TextEntry.h"

namespace korvo::controls {
namespace {

using testing::SendMouse;
using testing::SendWheel;

// A page with a gain field (type 42, 0..48, offset 36), its arrows and a second focus target.
class NumFieldTest : public ::testing::Test {
protected:
    // The parent page owns the three widgets, so the raw pointers need no delete. The range 0..48
    // is in raw units; position 36 shows as "0" and is the starting point of the tests. The hook
    // gathers the messages in m_messages, where a test can compare them. Keys and focus need a
    // window on screen, hence the wait at the end.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&m_page);
        m_field = new ValueField(&m_page, 4520);
        m_spin = new StepArrows(&m_page, 4540);
        m_other = new ValueField(&m_page, 1);
        layout->addWidget(m_field);
        layout->addWidget(m_spin);
        layout->addWidget(m_other);
        m_field->SetType(42);
        m_field->SetScale(1);
        m_field->SetOffset(36);
        m_spin->SetBuddy(m_field);
        m_spin->SetRange(0, 48);
        m_spin->SetPos(36);
        m_spin->SetMessageHook([this](QWidget*, const QString& text) { m_messages << text; });
        m_page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
    }

    // Replaces the whole text by selecting it first, and leaves the new text pending: the caller
    // must move the focus or use the arrows to have it read.
    void Type(const QString& keys) {
        m_field->setFocus();
        m_field->selectAll();
        QTest::keyClicks(m_field, keys);
    }

    QWidget m_page;
    ValueField* m_field = nullptr;
    StepArrows* m_spin = nullptr;
    ValueField* m_other = nullptr;
    QStringList m_messages;
};

TEST_F(NumFieldTest, FocusLossCommitsTypedTextAndReports) {
    EXPECT_EQ(m_field->text(), "0");
    QSignalSpy spy(m_field, &ValueField::ValueChanged);
    Type("5");
    EXPECT_TRUE(m_field->IsPending());
    m_other->setFocus();
    EXPECT_EQ(m_field->StoredValue(), 41);
    EXPECT_EQ(m_field->text(), "5");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), 4520);
    EXPECT_EQ(spy.last().at(1).toInt(), 41);

    // 20 + 36 = 56 lies above 48, so 48 is stored and shown as 48 - 36 = 12.
    Type("20");
    m_other->setFocus();
    EXPECT_EQ(m_field->StoredValue(), 48);
    EXPECT_EQ(m_field->text(), "12");  // the text always shows the stored value
}

TEST_F(NumFieldTest, OnlyNumberCharactersAreAccepted) {
    // Each character is judged alone, so "1-." can stand in the field although it is no number;
    // that is found out when the text is committed.
    Type("a1x-.b");
    EXPECT_EQ(m_field->text(), "1-.");
}

// Text that bypasses the key filter is checked whole at commit: what is no value restores the
// shown value and reports nothing; a number still commits.
TEST_F(NumFieldTest, TextFromOutsideTheKeyFilterIsCheckedWholeAtCommit) {
    struct Case {
        const char* text;
        int stored;  // -1: refused, the field keeps showing -16
    };
    // " -20 " passes because blanks around a number are tolerated: -20 + 36 = 16. "1-2" consists
    // of accepted characters and is still no number.
    const Case cases[] = {{"ab c?!", -1}, {"", -1}, {"1-2", -1}, {"5", 41}, {" -20 ", 16}};
    for (korvo::testing::TextPath path :
         {korvo::testing::TextPath::SelectionPaste, korvo::testing::TextPath::InputMethod}) {
        for (const Case& c : cases) {
            if (path == korvo::testing::TextPath::InputMethod && *c.text == '\0') {
                continue;  // an empty commit string leaves the text alone
            }
            // Back to -16 before each case, so a refused text has a known value to return to. The
            // spy is made after this call and counts the commit alone.
            m_spin->SetPos(20);
            ASSERT_EQ(m_field->text(), "-16");
            QSignalSpy spy(m_field, &ValueField::ValueChanged);
            m_field->setFocus();
            korvo::testing::BringText(m_field, c.text, path);
            // Proves that the text got in unfiltered; otherwise the refusal below could be the
            // work of the key filter.
            ASSERT_EQ(m_field->text(), c.text) << korvo::testing::Name(path);
            m_other->setFocus();
            const bool refused = c.stored < 0;
            EXPECT_EQ(m_field->StoredValue(), refused ? 20 : c.stored)
                << korvo::testing::Name(path) << " '" << c.text << "'";
            EXPECT_EQ(m_field->text(), refused ? QString("-16") : QString::number(c.stored - 36));
            EXPECT_EQ(spy.count(), refused ? 0 : 1);
        }
    }
    // An arrow click reads the pending text first: unreadable text is no value either.
    m_spin->SetPos(20);
    m_field->setFocus();
    korvo::testing::BringText(m_field, "x9", korvo::testing::TextPath::SelectionPaste);
    // GetPos is what makes the field read and restore its text, so it has to run before the text
    // is compared.
    EXPECT_EQ(m_spin->GetPos(), 20);
    EXPECT_EQ(m_field->text(), "-16");
}

TEST_F(NumFieldTest, FocusLossWithoutEditSendsNothing) {
    QSignalSpy spy(m_field, &ValueField::ValueChanged);
    m_field->setFocus();
    m_other->setFocus();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(NumFieldTest, PendingReadKeepsTheValueForNumbersBeyondTheSpan) {
    // 20 would be raw 56. Focus loss would cut it to 48, but a mere read through the arrows
    // answers with the held 36 and leaves the typed text standing. 5 gives raw 41, inside the
    // range, and is taken.
    Type("20");
    EXPECT_EQ(m_spin->GetPos(), 36);
    EXPECT_EQ(m_field->text(), "20");  // not redrawn
    Type("5");
    EXPECT_EQ(m_spin->GetPos(), 41);
}

TEST_F(NumFieldTest, ArrowStepsFromThePendingText) {
    QSignalSpy spy(m_spin, &StepArrows::ValueChanged);
    Type("5");
    // The pending 5 is read as raw 41 before the step, which gives 42 and the text "6"; a step
    // from the held 36 would give 37.
    m_spin->StepOnce(1);
    EXPECT_EQ(m_field->StoredValue(), 42);
    EXPECT_EQ(m_field->text(), "6");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), 4540);
}

TEST_F(NumFieldTest, SetPosOutsideTheRangeTellsTheOperator) {
    m_spin->SetLanguage(text::Language::English);
    // 49 and -1 lie just outside 0..48. The message uses the language set at the time of the call,
    // and the held 36 stays.
    m_spin->SetPos(49);
    m_spin->SetLanguage(text::Language::Chinese);
    m_spin->SetPos(-1);
    EXPECT_EQ(m_messages, QStringList({"Set Pos Error!", QString::fromUtf8(" 设定Pos错误!")}));
    EXPECT_EQ(m_field->StoredValue(), 36);
}

// A new range shows the value the field then holds; a value outside the range (a device byte)
// is held and shown as its number, and the operator's first step brings it into the range.
TEST_F(NumFieldTest, NewRangeAndValuesOutsideItShowWhatIsHeld) {
    m_spin->SetPos(30);
    ASSERT_EQ(m_field->text(), "-6");
    // Raw 30 does not fit 0..24, and the field falls to 0, not to the nearer end 24; raw 0 of this
    // type reads OFF.
    m_spin->SetRange(0, 24);
    EXPECT_EQ(m_field->StoredValue(), 0);
    EXPECT_EQ(m_field->text(), "OFF");

    m_field->SetValue(40);
    EXPECT_EQ(m_field->StoredValue(), 40);
    EXPECT_EQ(m_field->text(), "4");
    QSignalSpy spy(m_spin, &StepArrows::ValueChanged);
    // 40 - 1 = 39 is still above 24, so the step lands on 24, shown as 24 - 36 = -12.
    m_spin->StepOnce(-1);
    EXPECT_EQ(m_field->StoredValue(), 24);
    EXPECT_EQ(m_field->text(), "-12");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(1).toInt(), 24);

    m_field->SetValue(-3);
    EXPECT_EQ(m_field->text(), "-39");
    // One notch up from -3 is -2, still below the range, so the value lands on 0.
    SendWheel(m_field, 120);
    EXPECT_EQ(m_field->StoredValue(), 0) << "the wheel steps into the range too";
}

// The arrows report every step that changes what the field shows, whoever set that value: the
// page (a value set on the field itself), the operator's typing or the wheel.
TEST_F(NumFieldTest, AnArrowStepBackToAnEarlierValueIsReported) {
    struct Case {
        const char* name;
        std::function<void()> before;  // leaves the field showing raw 1 above or below 36
        int arrow;                     // +1 up, -1 down
    };
    const Case cases[] = {
        {"set by the page", [this] { m_field->SetValue(37); }, -1},
        {"typed",
         [this] {
             Type("-1");
             m_other->setFocus();
         },
         1},
        {"wheeled", [this] { SendWheel(m_field, 120); }, -1},
    };
    for (const Case& c : cases) {
        // 36 is both the start and the value the arrow returns to. Arrows that compared the result
        // with the last position set through them would find no change and stay silent.
        m_spin->SetPos(36);
        c.before();
        ASSERT_NE(m_field->StoredValue(), 36) << c.name;
        QSignalSpy spy(m_spin, &StepArrows::ValueChanged);
        // Two pixels from the top edge hit the up arrow, two from the bottom edge the down arrow.
        const QPoint at(m_spin->width() / 2, c.arrow > 0 ? 2 : m_spin->height() - 2);
        SendMouse(m_spin, QEvent::MouseButtonPress, at);
        SendMouse(m_spin, QEvent::MouseButtonRelease, at);
        EXPECT_EQ(m_field->text(), "0") << c.name;
        ASSERT_EQ(spy.count(), 1) << c.name;
        EXPECT_EQ(spy.last().at(1).toInt(), 36) << c.name;
    }
}

TEST_F(NumFieldTest, WheelStepsPerNotchAndReportsEveryEvent) {
    QSignalSpy spy(m_field, &ValueField::ValueChanged);
    // Half a notch moves nothing but is kept, and the second half completes the step to 35. The
    // field reports all three events, the first one included although the value stayed at 36.
    SendWheel(m_field, -60);
    EXPECT_EQ(m_field->StoredValue(), 36);
    SendWheel(m_field, -60);
    EXPECT_EQ(m_field->StoredValue(), 35);
    SendWheel(m_field, 120);
    EXPECT_EQ(m_field->StoredValue(), 36);
    EXPECT_EQ(spy.count(), 3);
    m_spin->SetPos(48);
    SendWheel(m_field, 120);
    EXPECT_EQ(m_field->StoredValue(), 48);
}

TEST_F(NumFieldTest, HoldingAnArrowReportsEvery400MsAndOnRelease) {
    QSignalSpy spy(m_spin, &StepArrows::ValueChanged);
    QElapsedTimer clock;
    clock.start();
    SendMouse(m_spin, QEvent::MouseButtonPress, QPoint(m_spin->width() / 2, 2));
    EXPECT_EQ(spy.count(), 0);  // nothing while held until the first tick
    // Each wait ends at the next signal or after a second. The 5 second limit keeps a dead timer
    // from hanging the test; the count check below then fails.
    while (spy.count() < 2 && clock.elapsed() < 5000) {
        spy.wait(1000);
    }
    ASSERT_EQ(spy.count(), 2);
    // The 50 ms allow for timers that fire slightly early.
    EXPECT_GE(clock.elapsed(), 2 * StepArrows::kRepeatMs - 50);  // not sent before the ticks
    // Release reports but does not step: the value went from 36 to 37 on the press and to 38 and
    // 39 on the ticks.
    SendMouse(m_spin, QEvent::MouseButtonRelease, QPoint(m_spin->width() / 2, 2));
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.last().at(1).toInt(), 39);  // press and two repeat ticks
}

TEST(StepArrowsModes, QArrowUpLowersTheIndexAndRatioStepsByFive) {
    ValueField q;
    StepArrows qSpin;
    q.SetType(11);
    qSpin.SetBuddy(&q);
    qSpin.SetRange(0, 299);
    qSpin.SetPos(25);
    // The direction is turned round for type 11: a step of +1 takes index 25 to 24.
    qSpin.StepOnce(1);
    EXPECT_EQ(q.StoredValue(), 24);
    EXPECT_EQ(q.text(), "5.764");

    ValueField ratio;
    StepArrows ratioSpin;
    ratio.SetType(41);
    ratio.SetScale(1);
    ratioSpin.SetBuddy(&ratio);
    ratioSpin.SetRange(0, 127);
    ratioSpin.StepOnce(1);
    EXPECT_EQ(ratio.StoredValue(), 5);
    // 125 + 5 = 130 passes the end of the range, so the step stops at 127, which reads as 1:∞.
    ratioSpin.SetPos(125);
    ratioSpin.StepOnce(1);
    EXPECT_EQ(ratio.text(), QString::fromUtf8("1:∞"));
}

TEST(ValueFieldFreq, FocusLossStoresTheLimitedNumberEvenUnedited) {
    QWidget page;
    auto* freq = new ValueField(&page);
    auto* other = new ValueField(&page);
    other->move(0, 40);
    freq->SetType(4);
    freq->SetRange(20, 2000);
    freq->SetValue(1000);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    freq->setFocus();
    freq->selectAll();
    // No offset is set on this field, so the typed 9000 is held against 20..2000 directly and
    // stored as the upper limit.
    QTest::keyClicks(freq, "9000");
    other->setFocus();
    EXPECT_EQ(freq->StoredValue(), 2000);
    EXPECT_EQ(freq->text(), "2000");
}

TEST(ValueFieldDisabled, KeepsItsTextUntilEnabled) {
    ValueField field;
    field.SetType(20);
    field.SetScale(1);
    field.SetRange(0, 10);
    field.SetValue(3);
    field.Disable(true);
    // A disabled field takes the new value but keeps the old text; enabling it shows the held 7.
    field.SetValue(7);
    EXPECT_EQ(field.text(), "3");
    field.Disable(false);
    EXPECT_EQ(field.text(), "7");
}

}  // namespace
}  // namespace korvo::controls
