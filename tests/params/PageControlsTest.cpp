// The controls of the settings pages: value entries and choice buttons.
#include "controls/MyCheck.h"
#include "controls/MyText.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// x and y are pixels of the rendered image, which match the widget's own coordinates at a device
// pixel ratio of 1.
QColor pixelAt(QWidget& w, int x, int y)
{
    return w.grab().toImage().pixelColor(x, y);
}

} // namespace

TEST(PageValueEntry, ReturnAlwaysCommitsLeavingOnlyAfterAnEdit)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* text = new MyText;
    auto* other = new MyText;
    layout->addWidget(text);
    layout->addWidget(other);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // One spy counts through the whole test, so each expected count includes the commits before
    // it.
    QSignalSpy values(text, &MyText::ValueCommitted);

    text->SetText("12"); // set by the program: nothing
    EXPECT_EQ(values.count(), 0);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Return); // unchanged, still committed
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values.at(0).at(0).toString(), "12");

    other->setFocus(); // leaving without an edit: nothing
    // Lets pending events run first, so that an unchanged count really means nothing was sent.
    QApplication::processEvents();
    EXPECT_EQ(values.count(), 1);

    text->setFocus();
    // Selecting first makes the typing replace the 12 instead of adding to it.
    text->selectAll();
    QTest::keyClicks(text, "3.5");
    other->setFocus(); // leaving after an edit commits
    QApplication::processEvents();
    ASSERT_EQ(values.count(), 2);
    EXPECT_EQ(values.at(1).at(0).toString(), "3.5");

    text->setFocus();
    QTest::keyClicks(text, "x");
    QTest::keyClick(text, Qt::Key_Return); // Enter after an edit: once, not again on leaving
    other->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(values.count(), 3);
    EXPECT_EQ(values.at(2).at(0).toString(), "3.5x");

    text->SetMaxLength(6);
    text->setFocus();
    // The old 3.5x has to be replaced: its four characters would leave room for only two new ones.
    text->selectAll();
    QTest::keyClicks(text, "ABCDEFGH");
    EXPECT_EQ(text->Text(), "ABCDEF");
}

TEST(PageCheckBox, ClicksReportTheirIndexProgramChangesReportNothing)
{
    MyCheck c("01", 4);
    QSignalSpy clicks(&c, &MyCheck::Click);
    // Starts checked, so the click below turns it off and Value reads false.
    c.SetValue(true);
    c.SetBackColor(kGreen);
    EXPECT_EQ(clicks.count(), 0);

    c.click();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 4);
    EXPECT_FALSE(c.Value());

    c.resize(60, 24);
    // Two pixels in from the right edge, at half height, the drawn colour must be the one set
    // above.
    EXPECT_EQ(pixelAt(c, 58, 12), QColor(0, 255, 0));
}
