/*
 * Checks the small painted controls through their properties, their signals and the pixels they
 * draw. Colours go in as &HBBGGRR numbers, so 0x0000FF is red and 0xFF0000 blue, and come out of a
 * grabbed image as QColor. The entry tests need a window that is really shown, as they turn on the
 * keyboard focus.
 */
#include "controls/GradientLabel.h"
#include "controls/MyLabel.h"
#include "controls/MyText.h"
#include "controls/Shape.h"
#include "controls/XButton.h"
#include "controls/XProgressBar.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
QColor PixelAt(QWidget& w, int x, int y)
{
    // Grabbing renders the widget even if it was never shown, so the colour tests need no window
    // on the screen.
    return w.grab().toImage().pixelColor(x, y);
}
} // namespace

TEST(XButton, ClickCarriesTheArrayIndex)
{
    XButton b("Port Open", 3);
    QSignalSpy clicks(&b, &XButton::Click);
    b.resize(120, 30);
    QTest::mouseClick(&b, Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 3);

    b.SetEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton);
    // The count stays at the one earlier click: a disabled button swallows the press.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(b.Enabled());
    b.SetText("Port Close");
    EXPECT_EQ(b.Text(), "Port Close");
}

TEST(XButton, ColoursByPropertyNameAndPaintedAsGradient)
{
    XButton b("Device Setup", 0);
    b.resize(120, 41);
    // For a name the class doesn't declare, setProperty makes a dynamic property and returns
    // false, so the assertion proves that the names in lower case are real properties.
    ASSERT_TRUE(b.setProperty("backcolor1", 0x808080u));
    ASSERT_TRUE(b.setProperty("backcolor2", 0xC0C0C0u));
    ASSERT_TRUE(b.setProperty("backcolorex", 0x404040u));
    EXPECT_EQ(b.BackColor1(), 0x808080u);
    EXPECT_EQ(b.BackColor2(), 0xC0C0C0u);
    EXPECT_EQ(b.BackColorEx(), 0x404040u);
    EXPECT_EQ(b.property("backcolorex").toUInt(), 0x404040u);

    b.SetBackColor1(0xFFC0C0u); // &HBBGGRR: light blue
    b.SetBackColor2(0xFFFFFFu);
    b.SetBackColorEx(0xE0E0E0u);
    const QColor top = PixelAt(b, 60, 1);
    // The top colour has blue 0xFF over red 0xC0, a gap of 63 that shrinks towards the white
    // below; 40 leaves room for the step at row 1.
    EXPECT_GT(top.blue(), top.red() + 40); // blue high byte, near the top
    EXPECT_EQ(PixelAt(b, 0, 20), ToQColor(XButton::kBorderColor));
    const QColor middle = PixelAt(b, 5, 20);
    EXPECT_GT(middle.red(), 240);
    EXPECT_GT(middle.green(), 240);
}

TEST(XProgressBar, WholeValueHeldWithinRange)
{
    XProgressBar bar;
    // Values outside 0 to 100 are moved to the nearer end, not refused.
    const std::pair<int, int> cases[] = {{37, 37}, {0, 0}, {100, 100}, {-5, 0}, {154, 100}};
    for (const auto& [in, out] : cases) {
        bar.SetValue(in);
        EXPECT_EQ(bar.Value(), out) << in;
    }
    bar.SetText("37%");
    EXPECT_EQ(bar.Text(), "37%");
    ASSERT_TRUE(bar.setProperty("progresscolor1", 0x0000FFu));
    ASSERT_TRUE(bar.setProperty("progresscolor2", 0x0000FFu));
    // Without a text no letter can lie on the sampled points. Both ends of the gradient are red,
    // and a value of 50 on 100 pixels puts x = 25 in the filled half and x = 75 in the empty one.
    bar.SetText("");
    bar.resize(100, 20);
    bar.SetValue(50);
    EXPECT_EQ(PixelAt(bar, 25, 10), QColor(Qt::red));
    EXPECT_EQ(PixelAt(bar, 75, 10), QColor(Qt::white));
}

TEST(MyText, CommittedOnEnterOrFocusOutOnlyWhenChanged)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* text = new MyText;
    auto* other = new MyText;
    layout->addWidget(text);
    layout->addWidget(other);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QSignalSpy committed(text, &MyText::Committed);

    // A text set by the program counts as the committed one, so Enter straight after it reports
    // nothing.
    text->SetText("12");
    EXPECT_EQ(committed.count(), 0);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(committed.count(), 0); // unchanged

    // With the old text selected, the keys replace it and don't add to it.
    text->selectAll();
    QTest::keyClicks(text, "34");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(text->Text(), "34");

    // Typed behind the committed "34", which makes "345"; the commit has to come from the loss of
    // focus alone.
    QTest::keyClicks(text, "5");
    other->setFocus(); // leaving the entry commits as well
    QApplication::processEvents();
    EXPECT_EQ(committed.count(), 2);
    EXPECT_EQ(text->Text(), "345");
}

TEST(MyText, EnterStopsAtTheEntry)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new MyText;
    auto* button = new QPushButton("OK");
    layout->addWidget(text);
    layout->addWidget(button);
    button->setDefault(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy values(text, &MyText::ValueCommitted);
    QSignalSpy pressed(button, &QPushButton::clicked);

    text->setFocus();
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Enter, Qt::KeypadModifier);
    // Unlike Committed, this signal comes with each Enter, even though the empty text wasn't
    // changed.
    EXPECT_EQ(values.count(), 2);
    // The entry must keep the key to itself, or the dialog would press its default button.
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClick(&dialog, Qt::Key_Return); // the dialog itself still presses it
    EXPECT_EQ(pressed.count(), 1);
}

TEST(Labels, CaptionAndColours)
{
    MyLabel label("Yes");
    label.SetBackColor(kGreen);
    label.resize(40, 20);
    EXPECT_EQ(label.Caption(), "Yes");
    EXPECT_EQ(PixelAt(label, 1, 1), QColor(0, 255, 0));

    GradientLabel g("CH1");
    g.resize(100, 20);
    ASSERT_TRUE(g.setProperty("leftcolor", 0x0000FFu));
    ASSERT_TRUE(g.setProperty("rightcolor", 0xFF0000u));
    // The caption is cleared so that the two ends show nothing but the gradient.
    g.SetCaption("");
    const QColor left = PixelAt(g, 0, 10);
    const QColor right = PixelAt(g, 99, 10);
    EXPECT_GT(left.red(), 240);
    EXPECT_GT(right.blue(), 240);

    Shape lamp;
    lamp.resize(14, 14);
    lamp.SetBackColor(255);
    EXPECT_EQ(PixelAt(lamp, 7, 7), QColor(255, 0, 0));
    lamp.SetBackColor(0);
    EXPECT_EQ(PixelAt(lamp, 7, 7), QColor(0, 0, 0));
}
