/*
 * Types into the hex byte field and the name field with simulated keys and clicks, then compares
 * the text they hold and the Committed signals they send. Refused keys leave the text as it was,
 * so good and bad keys can be mixed in one string. The signal checks depend on order: the owner's
 * text is set before the spy is made, and later steps build on the text left by earlier ones.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "controls/NameField.h"
#include "controls/HexBytesField.h"

namespace korvo::controls {
namespace {

TEST(HexBytesField, TypedDigitsAreLaidIntoPairs) {
    HexBytesField field(nullptr, 1600);
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, "123456789");
    EXPECT_EQ(field.Text(), "12 34 56 78 9");
    QTest::keyClicks(&field, "xyz -");  // refused
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.Text(), "12 34 56 78 9");
    // The first Backspace takes the 9, the second the 8 beyond the blank: the blank is laid by the
    // field and costs no key press of its own.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.Text(), "12 34 56 7");
}

TEST(HexBytesField, SeventeenthPairCannotBeTyped) {
    HexBytesField field;
    field.show();
    field.setFocus();
    // 32 digits fill 16 pairs, laid as two rows of eight joined by CR LF; the two further digits
    // find no room and are dropped.
    QTest::keyClicks(&field, QString(32, 'a'));
    QTest::keyClicks(&field, "ff");
    EXPECT_EQ(field.Text(), "aa aa aa aa aa aa aa aa\r\naa aa aa aa aa aa aa aa");
}

// Enter, Escape and focus loss lay the text and tell the owner only when it differs from what
// the owner set or last heard of: clicking in and out of a command changes nothing.
TEST(HexBytesField, EnterEscapeAndFocusLossNotifyOnlyAChangedText) {
    QWidget page;
    auto* field = new HexBytesField(&page, 1600);
    auto* other = new HexBytesField(&page);
    other->move(0, 80);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    field->SetText("01 00 00");
    QSignalSpy spy(field, &HexBytesField::Committed);

    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(field->hasFocus());
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    other->setFocus();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(field->Text(), "01 00 00");

    field->setFocus();
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, "7");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), 1600);
    EXPECT_EQ(field->Text(), "01 00 00 7");
    other->setFocus();  // the owner has heard of this text already
    EXPECT_EQ(spy.count(), 1);

    field->setFocus();
    // The text is back to what SetText gave, but the owner last heard "01 00 00 7", so this counts
    // as a change.
    QTest::keyClick(field, Qt::Key_Backspace);
    other->setFocus();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(field->Text(), "01 00 00");
}

TEST(NameField, AcceptsSevenLettersOrDigits) {
    NameField field(nullptr, 9);
    field.show();
    field.setFocus();
    // The blank and the underscore are refused, which leaves five characters, so B and C still
    // fit.
    QTest::keyClicks(&field, "Mic 1_a");
    EXPECT_EQ(field.text(), "Mic1a");
    QTest::keyClicks(&field, "BCD");
    EXPECT_EQ(field.text(), "Mic1aBC");  // the eighth character is refused
    QSignalSpy spy(&field, &NameField::Committed);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(spy.count(), 1);
}

TEST(NameField, SanitizedCutsAndDropsATrailingSign) {
    EXPECT_EQ(NameField::Sanitized("ABCDEFGHIJ"), "ABCDEFG");
    EXPECT_EQ(NameField::Sanitized("IN1-"), "IN1");
    EXPECT_EQ(NameField::Sanitized(""), "");
}

}  // namespace
}  // namespace korvo::controls
