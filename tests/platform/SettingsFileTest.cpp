#include "platform/SettingsFile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(SettingsFile, ReadsCrLfAndLfAndAnUnendedLastLine)
{
    TempProgramFolder folder;
    struct Case {
        QByteArray content;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\nc\r\n", {"a", "", "c"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        folder.writeText("s.INI", c.content);
        const auto lines = ReadSettingsLines(folder.file("s.INI"));
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.lines) << c.content.toStdString();
    }
    EXPECT_FALSE(ReadSettingsLines(folder.file("missing.INI")).has_value());
}

TEST(SettingsFile, WritesWholeWithCrLfAndCreatesTheFolder)
{
    TempProgramFolder folder;
    MsgBoxRecorder boxes;
    EXPECT_TRUE(WriteSettingsLines(folder.file("CFG/new/s.INI"), {"COM1", "", "보일러"}));
    EXPECT_EQ(folder.readBytes("CFG/new/s.INI"), QString::fromUtf8("COM1\r\n\r\n보일러\r\n").toUtf8());
    EXPECT_TRUE(boxes.calls().empty());
}

TEST(SettingsFile, ARefusedWriteKeepsTheFormerFileWholeAndSaysWhich)
{
    TempProgramFolder folder;
    MsgBoxRecorder boxes;
    folder.writeText("s.INI", "old\r\n");
    bool ok = true;
    {
        FileSizeLimit diskFull(4);
        ASSERT_TRUE(diskFull.active());
        ok = WriteSettingsLines(folder.file("s.INI"), {"a much longer new content"});
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(folder.readBytes("s.INI"), "old\r\n");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains("s.INI"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"s.INI"}) << "no temporary left behind";
}

TEST(SettingsFile, AFolderThatCannotBeMadeIsReported)
{
    TempProgramFolder folder;
    MsgBoxRecorder boxes;
    folder.writeText("blocker", "a file where a folder should be");
    EXPECT_FALSE(WriteSettingsLines(folder.file("blocker/s.INI"), {"x"}));
    EXPECT_EQ(boxes.calls().size(), 1u);
}
