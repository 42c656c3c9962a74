/*
 * Checks that an export which breaks off with an exception tells the user why, keeps the former
 * target file and leaves no partial file beside it. The first test hands WriteExport a writer that
 * throws. The second loads a real view and runs its export under an allocation limit, then again
 * without the limit to show that the window still works. Message boxes and the file dialog are
 * answered by test objects.
 */
#include "tests/archive/ArchiveTestSupport.h"

#include "archive/FileViewData.h"
#include "archive_windows/ExportDialog.h"
#include "archive_windows/frmZT640_FileView.h"
#include "tests/support/AllocationLimit.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

using namespace FileView;

TEST(ExportDialog, AnExceptionOfTheWritingSaysWhyAndKeepsTheFormerFile)
{
    struct Case {
        const char* name;
        std::function<void()> thrower;
        QString message;
    };
    // std::bad_alloc gets a text of its own, another standard exception shows its what() text, and
    // a thrown int, which carries no text, is reported as unknown.
    const Case cases[] = {
        {"no memory", [] { throw std::bad_alloc(); }, "Export failed.\nNot enough memory for the export."},
        {"another exception", [] { throw std::runtime_error("the block cannot be made"); },
         "Export failed.\nthe block cannot be made"},
        {"no std::exception", [] { throw 7; }, "Export failed.\nUnknown error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath("out.TXT");
        ASSERT_TRUE(WriteFile(target, "former content"));
        MsgBoxRecorder boxes;
        WriteExport(
            nullptr, ExportTarget{target, ExportFormat::Comma}, kRecordLineMax,
            [&](ReplacingFile&, ExportFormat, QString*, WorkControl&) -> bool {
                c.thrower();
                return true;
            },
            {});
        // The failure is the one message: the overwrite question belongs to the window's button,
        // which this test does not use.
        EXPECT_EQ(BoxTexts(boxes), QStringList{c.message});
        EXPECT_EQ(ReadFile(target), "former content");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.TXT"});
    }
}

TEST(ExportDialog, TheFileViewsExportWithoutMemoryForItsBlocksSaysSoAndKeepsTheFormerFile)
{
    QTemporaryDir dir;
    std::vector<LogRecord> records;
    for (int i = 0; i < 5000; ++i)
        records.push_back(SampleRecord(2018, 7, 1, i / 3600, i / 60 % 60, i % 60, float(i) / 2));
    ASSERT_TRUE(WriteLogFile(dir.filePath("MANY.DAT"), LogFileHeader(), records));
    const QString target = dir.filePath("out.TXT");
    ASSERT_TRUE(WriteFile(target, "former content"));
    frmZT640_FileView w(
        FileViewSource{dir.path(), "MANY.DAT", QString::number(QFileInfo(dir.filePath("MANY.DAT")).size())});
    w.tmrRefresh_Timer();
    MsgBoxRecorder boxes(MsgBoxResult::Yes); // the former file may be replaced
    FileDialogAnswer dialog(target);
    {
        // The file's own buffer (256 KiB) is had; the text of a block of
        // lines (1,024 of them) is not.
        AllocationLimit limit(400 << 10);
        w.btnFileConvert->click();
        // Confirms that the limit was really hit, so the message below comes from a refused
        // allocation. The limit ends with this block, before the results are checked.
        EXPECT_GT(limit.refused(), 0u);
    }
    EXPECT_EQ(BoxTexts(boxes), (QStringList{"Overwrite?", "Export failed.\nNot enough memory for the export."}));
    EXPECT_EQ(ReadFile(target), "former content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{"MANY.DAT", "out.TXT"}));

    // With the memory there, the export is written.
    boxes.clear();
    w.btnFileConvert->click();
    EXPECT_EQ(BoxTexts(boxes), QStringList{"Overwrite?"});
    // 17 fixed lines and 5,000 records make more than 5,000 line ends.
    EXPECT_GT(ReadFile(target).count("\r\n"), 5000);
}
