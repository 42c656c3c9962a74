/*
 * Checks a button that reports its index when pressed and the set that joins several of them. The
 * set keeps two separate states: MarkChosen colours one button green, while Select moves the
 * selection, and neither counts as a press.
 */
#include "controls/ChoiceButton.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(ChoiceButton, SetMarksTheChosenGreenAndSelectsWithoutAPress)
{
    ChoiceButton stop("STOP", 0), start("START", 1), bypass("BYPASS", 2);
    ChoiceSet set({&stop, &start, &bypass});
    QSignalSpy presses(&start, &ChoiceButton::Click);

    set.MarkChosen(1);
    EXPECT_EQ(stop.BackColor(), kButtonFace);
    EXPECT_EQ(start.BackColor(), kGreen);
    EXPECT_EQ(bypass.BackColor(), kButtonFace);
    set.Select(1);
    EXPECT_TRUE(start.Value());
    EXPECT_EQ(set.Selected(), 1);
    set.Select(2);
    EXPECT_FALSE(start.Value());
    EXPECT_EQ(set.Selected(), 2);
    // An index of -1 clears the selection.
    set.Select(-1);
    EXPECT_EQ(set.Selected(), -1);
    EXPECT_EQ(presses.count(), 0);

    EXPECT_EQ(set.IndexOfCaption("BYPASS"), 2);
    EXPECT_EQ(set.IndexOfCaption("bypass"), -1);
}

TEST(ChoiceButton, PressReportsTheIndexAndPaintsTheBackColour)
{
    ChoiceButton b("HIGH", 1);
    b.resize(80, 30);
    QSignalSpy presses(&b, &ChoiceButton::Click);
    QTest::mouseClick(&b, Qt::LeftButton);
    ASSERT_EQ(presses.count(), 1);
    EXPECT_EQ(presses.at(0).at(0).toInt(), 1);

    b.SetBackColor(0xC00000u); // &HBBGGRR: dark blue
    // The point lies near the left edge at half height, away from the middle of the button.
    // 0xC00000 has its blue in the high byte.
    const QColor c = b.grab().toImage().pixelColor(6, 15);
    EXPECT_EQ(c, QColor(0, 0, 0xC0));
}
