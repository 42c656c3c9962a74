/*
 * Saves lists of settings lines through SaveSettingsLines under a temporary program folder and
 * compares the bytes on disk. A MsgBoxRecorder stands by in each test to count the message boxes:
 * none on success, one per failed save.
 */
#include "controls/SettingsSave.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(SettingsSave, WritesWholeWithCrLfAndCreatesTheFolder)
{
    TempProgramFolder folder;
    MsgBoxRecorder boxes;
    EXPECT_TRUE(SaveSettingsLines(folder.file("CFG/new/s.INI"), {"COM1", "", "보일러"}));
    EXPECT_EQ(folder.readBytes("CFG/new/s.INI"), QString::fromUtf8("COM1\r\n\r\n보일러\r\n").toUtf8());
    EXPECT_TRUE(boxes.calls().empty());
}

TEST(SettingsSave, ARefusedWriteKeepsTheFormerFileWholeAndSaysWhich)
{
    TempProgramFolder folder;
    MsgBoxRecorder boxes;
    folder.writeText("s.INI", "old\r\n");
    bool ok = true;
    {
        // Four bytes are too few for the 25-character line, so the write fails midway. The inner
        // scope lifts the limit before the folder is examined.
        FileSizeLimit diskFull(4);
        ASSERT_TRUE(diskFull.active());
        ok = SaveSettingsLines(folder.file("s.INI"), {"a much longer new content"});
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(folder.readBytes("s.INI"), "old\r\n");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains("s.INI"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"s.INI"}) << "no temporary left behind";
}

TEST(SettingsSave, AFolderThatCannotBeMadeIsReported)
{
    TempProgramFolder folder;
    MsgBoxRecorder boxes;
    // A regular file named blocker makes the folder impossible to create.
    folder.writeText("blocker", "a file where a folder should be");
    EXPECT_FALSE(SaveSettingsLines(folder.file("blocker/s.INI"), {"x"}));
    EXPECT_EQ(boxes.calls().size(), 1u);
}
