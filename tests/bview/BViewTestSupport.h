#pragma once
#include "archive_windows/FolderLists.h"
#include "archive_windows/frmZT640_GRegMC.h"
#include "bview/BackupViewerMode.h"
#include "bview/frmZT640_BView_DBOpen.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/RangeQueries.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

inline const QString kBViewTitle = QStringLiteral("ZT640_BView");

// The bytes of a file and the names beside it, to show that viewing left
// both as they were.
struct FileState {
    QByteArray hash;
    qint64 size = -1;
    QStringList folder;
    bool operator==(const FileState&) const = default;
};
inline FileState StateOf(const QString& path)
{
    FileState s;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        s.hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        s.size = f.size();
    }
    s.folder = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return s;
}

// The backup viewer's window in a program folder, with every message box
// answered and its modal windows handed to the test's answerers.
struct BViewWindow : ViewerWindow {
    BackupViewerMode* mode = nullptr;
    // What the test does in the chooser and in the device picker while they
    // are "shown"; unset: a chooser or picker opening fails the test.
    std::function<void(frmZT640_BView_DBOpen&)> onChooser;
    std::function<void(frmZT640_GRegMC&)> onPicker;
    // Any other modal window (sample table, capture, print preview).
    std::function<void(QDialog&)> onOther;
    int choosers = 0;
    int pickers = 0;

    BViewWindow()
        : ViewerWindow(std::make_unique<BackupViewerMode>())
    {
        mode = &dynamic_cast<BackupViewerMode&>(w->Mode());
        w->ShowModal = [this](QDialog& dialog) {
            dialog.show();
            if (auto* chooser = qobject_cast<frmZT640_BView_DBOpen*>(&dialog)) {
                ++choosers;
                if (onChooser)
                    onChooser(*chooser);
                else
                    ADD_FAILURE() << "unexpected chooser";
            } else if (auto* picker = qobject_cast<frmZT640_GRegMC*>(&dialog)) {
                ++pickers;
                if (onPicker)
                    onPicker(*picker);
                else
                    ADD_FAILURE() << "unexpected device picker";
            } else if (onOther) {
                onOther(dialog);
            } else {
                ADD_FAILURE() << "unexpected window " << dialog.metaObject()->className();
            }
            dialog.hide();
        };
    }
    MdlADO_BView& db() { return *mode->Db(); }

    // "&Select DB", then the file chosen in its folder and OK. True when the
    // chooser closed itself (the database was accepted).
    bool SelectDB(const QString& path)
    {
        bool closed = false;
        onChooser = [&](frmZT640_BView_DBOpen& c) {
            const QFileInfo info(path);
            c.Dir1->SetPath(info.absolutePath());
            EXPECT_TRUE(c.File1->ClickFile(info.fileName())) << path.toStdString();
            c.btnOK_Click();
            closed = !c.isVisible();
            if (!closed)
                c.btnCancel_Click(); // the user gives up after the message
        };
        w->btnRegFile_Click();
        onChooser = nullptr;
        return closed;
    }
    // The device cell's button, the device of the given row taken and
    // selected in the picker, and the range refresh that follows.
    void PickDevice(int row)
    {
        onPicker = [row](frmZT640_GRegMC& p) {
            p.sprdList_Click(1, row);
            p.btnSelect_Click();
        };
        w->sprdMC_ButtonClicked(2, 1);
        onPicker = nullptr;
        if (w->tmrRefreshRange.isActive())
            w->tmrRefreshRange_Timer();
    }
};

// A program folder whose live archive holds the device "Boiler" with one
// file of six channels and 61 samples every 10 s from 2010-06-15 10:00:00,
// and a copy of it as a backup in backups/Boiler 2010.mdb. The live
// connection is closed, as the graph viewer's would be after a backup.
struct BackupFiles : ::testing::Test {
    ViewerFolder folder;
    qint64 device = 0;
    qint64 file = 0;
    QString live;
    QString backup;

    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        const BoilerDevice boiler = AddBoilerDevice(folder);
        device = boiler.device;
        file = boiler.file;
        folder.db().Close();
        live = LiveDatabasePath();
        backup = folder.file(QStringLiteral("backups/Boiler 2010.mdb"));
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("backups"))));
        ASSERT_TRUE(QFile::copy(live, backup));
    }

    // A database file made by the given statements (none: an empty one).
    QString MakeDatabase(const QString& relative, const QString& sql)
    {
        const QString path = folder.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        Database db;
        EXPECT_TRUE(db.Create(path)) << db.LastError().Description.toStdString();
        if (!sql.isEmpty()) {
            EXPECT_TRUE(db.Exec(sql)) << db.LastError().Description.toStdString();
        }
        db.Close();
        return path;
    }
    QString MakeFile(const QString& relative, const QByteArray& bytes)
    {
        folder.writeText(relative, bytes);
        return folder.file(relative);
    }
};
