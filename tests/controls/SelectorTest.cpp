/*
 * Drives a drop-down selector with the wheel, clicks and its popup list, watching which index it
 * ends on and whether SelectionChosen is sent. Setting the index from code stays silent, while a
 * full wheel notch or a release on a row reports the selector's id and index. The popup follows
 * the row under the mouse by itself, and a release outside it keeps the old choice.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "WidgetTestUtil.h"
#include "controls/Selector.h"
#include "controls/SelectorPopup.h"

namespace korvo::controls {
namespace {

using testing::SendMouse;
using testing::SendWheel;

class SelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_selector.resize(100, 26);
        for (const char* item : {"12dB/Oct", "18dB/Oct", "24dB/Oct"}) {
            m_selector.AddItem(item);
        }
        m_selector.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_selector));
    }

    // The spy takes the address of the selector, so it has to be declared after it.
    Selector m_selector{nullptr, 1826};
    QSignalSpy m_spy{&m_selector, &Selector::SelectionChosen};
};

TEST_F(SelectorTest, CurrentIndexIsLimitedToTheLastItem) {
    m_selector.SetCurrentIndex(9);
    EXPECT_EQ(m_selector.CurrentIndex(), 2);
    EXPECT_EQ(m_selector.CurrentText(), "24dB/Oct");
    EXPECT_EQ(m_spy.count(), 0);
}

TEST_F(SelectorTest, WheelStopsAtTheEndsAndStillReports) {
    m_selector.SetCurrentIndex(1);
    SendWheel(&m_selector, -120);
    SendWheel(&m_selector, -120);
    EXPECT_EQ(m_selector.CurrentIndex(), 2);
    ASSERT_EQ(m_spy.count(), 2);
    EXPECT_EQ(m_spy.last().at(0).toInt(), 1826);
    EXPECT_EQ(m_spy.last().at(1).toInt(), 2);
    // Four half notches make two steps, 2 to 1 to 0. A half notch alone reports nothing here, so
    // the signal count grows by two, not four.
    for (int i = 0; i < 4; ++i) {
        SendWheel(&m_selector, 60);
    }
    EXPECT_EQ(m_selector.CurrentIndex(), 0);
    EXPECT_EQ(m_spy.count(), 4);
    EXPECT_EQ(m_spy.last().at(1).toInt(), 0);
}

TEST_F(SelectorTest, ClickingAnItemChoosesIt) {
    m_selector.SetCurrentIndex(0);
    QTest::mouseClick(&m_selector, Qt::LeftButton);
    ASSERT_TRUE(m_selector.IsListOpen());
    SelectorPopup* list = m_selector.List();
    EXPECT_EQ(list->geometry().top(), m_selector.mapToGlobal(QPoint(0, 0)).y() + 26);
    EXPECT_EQ(list->height(), 3 * SelectorPopup::kRowHeight);
    // Five pixels into the second row, which is index 1.
    const QPoint second(10, SelectorPopup::kRowHeight + 5);
    SendMouse(list, QEvent::MouseMove, second);
    SendMouse(list, QEvent::MouseButtonRelease, second);
    EXPECT_FALSE(m_selector.IsListOpen());
    EXPECT_EQ(m_selector.CurrentIndex(), 1);
    ASSERT_EQ(m_spy.count(), 1);
    EXPECT_EQ(m_spy.last().at(1).toInt(), 1);
}

TEST_F(SelectorTest, ReleaseOutsideTheListRestoresAndSendsNothing) {
    m_selector.SetCurrentIndex(2);
    m_selector.OpenList();
    SelectorPopup* list = m_selector.List();
    SendMouse(list, QEvent::MouseMove, QPoint(10, 5));
    EXPECT_EQ(list->Current(), 0);
    // y = -40 lies above the list. The mouse had moved the list's row to 0, but the selector keeps
    // 2.
    SendMouse(list, QEvent::MouseButtonRelease, QPoint(10, -40));
    EXPECT_FALSE(m_selector.IsListOpen());
    EXPECT_EQ(m_selector.CurrentIndex(), 2);
    EXPECT_EQ(m_spy.count(), 0);
}

TEST(SelectorEmpty, ShowsNothingAndOpensAnEmptyList) {
    Selector selector;
    selector.resize(90, 26);
    selector.show();
    selector.SetCurrentIndex(3);
    // With no items there is no last one to limit to, so the index is -1, and the wheel and the
    // opening have to cope with that.
    EXPECT_EQ(selector.CurrentIndex(), -1);
    EXPECT_TRUE(selector.CurrentText().isEmpty());
    SendWheel(&selector, -120);
    selector.OpenList();
    EXPECT_TRUE(selector.IsListOpen());
    EXPECT_EQ(selector.List()->RowAt(QPoint(5, 1)), -1);
    // The list is still open here and is closed before the selector goes out of scope.
    selector.List()->hide();
}

}  // namespace
}  // namespace korvo::controls
