// Texts stay readable: colours keep their contrast (greyed ones too),
// painted texts are told to accessibility, message boxes show their titles
// whole, and a Save dialog's name gets its extension.
#include "common/Colour.h"
#include "controls/ChoiceButton.h"
#include "controls/GradientLabel.h"
#include "controls/MessageBox.h"
#include "controls/XButton.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QStyle>
#include <gtest/gtest.h>

TEST(Contrast, RatiosOfKnownPairs)
{
    // The largest ratio there is: (1 + 0.05) / (0 + 0.05) = 21. The order of the two colours
    // doesn't matter, and equal colours give 1.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x33, 0x66, 0x99), QColor(0x33, 0x66, 0x99)), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x80, 0x80, 0x80), QColor(0, 255, 0)), 2.88, 0.01);
}

TEST(Contrast, TextOnAColourIsBlackOrWhiteWhicheverStandsOutMore)
{
    struct Case {
        OleColor back, text;
    };
    // The numbers are &HBBGGRR. Middle grey is a close case: black on 0x808080 reaches about 5.3
    // and white about 3.9, so black wins.
    const Case cases[] = {
        {kGreen, kBlack},        {kRed, kBlack},           {0xFF0000u, kWhite}, // blue
        {0xFF00FFu, kBlack},     {0x404040u, kWhite},      {kWhite, kBlack},
        {kBlack, kWhite},        {0x808080u, kBlack},      {0x008000u, kWhite}, // dark green
        {0x000080u, kWhite},     {kButtonFace, kBlack},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadableTextOn(c.back), c.text) << std::hex << c.back;
        // Picking the better of the two isn't enough by itself; the winner must also reach the
        // minimum on each of these backgrounds.
        EXPECT_GE(ContrastRatio(ToQColor(ReadableTextOn(c.back)), ToQColor(c.back)), kMinTextContrast) << std::hex
                                                                                                     << c.back;
    }
}

TEST(Contrast, DisabledTextIsGreyedYetReadableOnEveryBackground)
{
    const QColor backs[] = {QColor(0, 255, 0), QColor(0xEF, 0xEF, 0xEF), Qt::white, QColor(0xC0, 0xC0, 0xC0),
                            QColor(0x80, 0x80, 0x80), QColor(0, 0, 128)};
    for (const QColor& back : backs) {
        // Starts from the text an enabled control would show on this background, so the greying is
        // measured against the normal look.
        const QColor text = ToQColor(ReadableTextOn(FromQColor(back)));
        const QColor greyed = DisabledTextOn(text, {back});
        EXPECT_GE(ContrastRatio(greyed, back), kMinTextContrast) << back.name().toStdString();
        // Greyed: between the normal text and the background.
        EXPECT_LT(ContrastRatio(greyed, back), ContrastRatio(text, back)) << back.name().toStdString();
    }
    // Against several backgrounds (a gradient under the text) it keeps the
    // contrast against each.
    const QColor greyed = DisabledTextOn(Qt::black, {QColor(0xA0, 0xA0, 0xA0), QColor(0x80, 0x80, 0x80), Qt::white});
    // For a dark text the darkest background is the tightest: black has about 5.3 on 0x80 grey but
    // 21 on white, so greying that looked at white alone would go too far here.
    EXPECT_GE(ContrastRatio(greyed, QColor(0x80, 0x80, 0x80)), kMinTextContrast);
    // A text that is too weak already stays as it is.
    EXPECT_EQ(DisabledTextOn(QColor(0xC0, 0xC0, 0xC0), {Qt::white}), QColor(0xC0, 0xC0, 0xC0));
}

TEST(Contrast, ThePalettesDisabledTextsStayReadable)
{
    // The style's own palette is the starting point, as the application's palette has already been
    // changed.
    const QPalette standard = QApplication::style()->standardPalette();
    const QPalette p = WithReadableDisabledTexts(standard);
    using P = QPalette;
    EXPECT_GE(ContrastRatio(p.color(P::Disabled, P::WindowText), p.color(P::Disabled, P::Window)), kMinTextContrast);
    EXPECT_GE(ContrastRatio(p.color(P::Disabled, P::ButtonText), p.color(P::Disabled, P::Button)), kMinTextContrast);
    EXPECT_GE(ContrastRatio(p.color(P::Disabled, P::Text), p.color(P::Disabled, P::Base)), kMinTextContrast);
    // Disabled text is drawn on the entry's base and also straight on the window, so one colour
    // has to be readable on both.
    EXPECT_GE(ContrastRatio(p.color(P::Disabled, P::Text), p.color(P::Disabled, P::Window)), kMinTextContrast);
    // Still greyed, and the enabled texts are left alone.
    EXPECT_NE(p.color(P::Disabled, P::WindowText), p.color(P::Active, P::WindowText));
    // Compared with the untouched palette, to show that the change stays within the disabled
    // group.
    EXPECT_EQ(p.color(P::Active, P::WindowText), standard.color(P::Active, P::WindowText));
    EXPECT_EQ(p.color(P::Active, P::ButtonText), standard.color(P::Active, P::ButtonText));
    // The programs (and these tests) run with it.
    EXPECT_EQ(QApplication::palette().color(P::Disabled, P::ButtonText), p.color(P::Disabled, P::ButtonText));
}

TEST(Contrast, DisabledButtonsOfEveryLookAsDrawn)
{
    // The chosen green and the button face of the settings pages, and the
    // toolbar's disabled grey look, each enabled and disabled.
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    for (OleColor back : {kGreen, kButtonFace, 0xFF0000u, kRed}) {
        // The pair shares one background, so the text alone has to tell enabled from disabled and
        // still be readable.
        for (bool enabled : {true, false}) {
            auto* b = new ChoiceButton(QStringLiteral("CHANNEL"), 0, &window);
            b->SetBackColor(back);
            b->setEnabled(enabled);
            b->setFixedSize(90, 26);
            row->addWidget(b);
        }
    }
    for (bool enabled : {true, false}) {
        auto* x = new XButton(QStringLiteral("Multi Monitoring"), 0, &window);
        // The disabled look has its own darker gradient, so its text is judged against other
        // colours than the enabled one.
        x->SetBackColor1(enabled ? 0xFFC0C0u : 0x808080u);
        x->SetBackColor2(enabled ? 0xFFFFFFu : 0xC0C0C0u);
        x->SetBackColorEx(enabled ? 0xE0E0E0u : 0x404040u);
        x->setEnabled(enabled);
        x->setFixedSize(160, 34);
        row->addWidget(x);
    }
    window.show();
    // Lets the layout and the first painting happen before the check looks at the window.
    QApplication::processEvents();
    // The check returns its findings as a list of texts, so an empty list is a pass and a failure
    // prints what was found.
    EXPECT_TRUE(ContrastProblems(&window).isEmpty()) << ContrastProblems(&window).join('\n').toStdString();
}

TEST(PaintedText, AGradientLabelIsAStaticTextNamedByItsCaption)
{
    QWidget window;
    // The caption is painted by the control itself, so a screen reader learns of it only through
    // the accessibility interface asked for below.
    auto* label = new GradientLabel(QStringLiteral("/home/user/ZT640_01_20250314.ZTD"), &window);
    label->resize(300, 20);
    window.show();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::StaticText);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("/home/user/ZT640_01_20250314.ZTD"));
    label->SetCaption(QStringLiteral("Boiler"));
    // The same interface object must give the new caption, so the name has to be read from the
    // label at each request and not kept from the first one.
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Boiler"));
    // The label is one text and has no parts for a reader to step into.
    EXPECT_EQ(a->childCount(), 0);
    label->SetCaption(QString());
    EXPECT_TRUE(a->text(QAccessible::Name).isEmpty());
}

TEST(MessageBoxLook, TitlesShowWholeAndEveryTextCanBeDrawn)
{
    struct Case {
        const char* text;
        MsgBoxStyle style;
        const char* title;
    };
    // The cases range from a short text under a long title, where the text alone would leave the
    // box too narrow, to Korean letters, which the font must be able to draw.
    const Case cases[] = {
        {"Quit?", MsgBoxStyle::YesNoPlain, "Confirm"},
        {"Check.", MsgBoxStyle::OkOnly, "ZT640"},
        {"Select DEVICE.", MsgBoxStyle::OkOnly, "ZT640 - Graph Viewer Ver 1.00"},
        {"Select DB.", MsgBoxStyle::OkOnly, "ZT640 - Backup Data Graph Viewer Ver 1.00"},
        {"비 정상적인 파일 이름 생성!", MsgBoxStyle::Critical, "파일 이름 생성 Error"},
        {"Overwrite?", MsgBoxStyle::YesNo, "Confirm"},
    };
    for (const Case& c : cases) {
        // The box is built without being run, so the test can show it, measure it and hide it with
        // no user to answer. The texts are UTF-8, hence fromUtf8.
        const std::unique_ptr<QMessageBox> box =
            MakeMsgBox({QString::fromUtf8(c.text), c.style, QString::fromUtf8(c.title)});
        box->show();
        QApplication::processEvents();
        // The title is judged apart from the contents, since the layout inside the box doesn't
        // depend on it.
        EXPECT_TRUE(TitleProblems(box.get()).isEmpty()) << TitleProblems(box.get()).join('\n').toStdString();
        EXPECT_TRUE(LayoutProblems(box.get()).isEmpty()) << LayoutProblems(box.get()).join('\n').toStdString();
        box->hide();
    }
}

TEST(SaveNames, ANameTypedWithoutAnExtensionGetsTheDefaultOne)
{
    // An extension that is already there stays, in its own case and even if it's another format. A
    // dot in a folder name doesn't count, so /tmp/a.b/plot still gets .BMP, and an empty name, as
    // from a cancelled dialog, stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/plot", "/tmp/plot.BMP"},         {"/tmp/plot.bmp", "/tmp/plot.bmp"},
        {"/tmp/plot.BMP", "/tmp/plot.BMP"},     {"/tmp/a.b/plot", "/tmp/a.b/plot.BMP"},
        {"/tmp/plot.png", "/tmp/plot.png"},     {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(WithDefaultExtension(QString::fromUtf8(in), QStringLiteral("BMP")), QString::fromUtf8(out)) << in;
}

TEST(SaveNames, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes)
{
    TempProgramFolder folder;
    folder.writeText("old.BMP", "x");
    // The recorder answers each message with No and keeps the call, so no box waits for a user.
    MsgBoxRecorder boxes(MsgBoxResult::No);
    EXPECT_TRUE(MayReplaceFile(folder.file("new.BMP")));
    // A name that isn't taken needs no question, even though the answer would have been No.
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_FALSE(MayReplaceFile(folder.file("old.BMP"), QStringLiteral("Graph Save")));
    ASSERT_EQ(boxes.calls().size(), 1u);
    // The question names the file without its folder.
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("old.BMP already exists.\nDo you want to replace it?"));
    EXPECT_EQ(boxes.calls()[0].title, QStringLiteral("Graph Save"));
    // The same file with the other answer, which shows that the result comes from the user's reply
    // and not from the file.
    boxes.setAnswer(MsgBoxResult::Yes);
    EXPECT_TRUE(MayReplaceFile(folder.file("old.BMP")));
}
