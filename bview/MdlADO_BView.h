#pragma once
#include "archive/MdlADO.h"

#include <QString>
#include <QStringList>

// The backup viewer's database: the file the user chose in "DB Select",
// opened read-only on the graph window's one connection. There is no
// database until the user chooses one, and a chosen file is never created,
// changed or left half-open: it is either the open archive or not open at
// all.
class MdlADO_BView {
public:
    explicit MdlADO_BView(MdlADO& ado)
        : Ado(ado)
    {
    }
    MdlADO_BView(const MdlADO_BView&) = delete;
    MdlADO_BView& operator=(const MdlADO_BView&) = delete;

    // Full path of the chosen file; empty at start, written only by the
    // chooser's OK, not kept between runs.
    QString DBPath;
    // True exactly while the connection is open.
    bool DBConnected() const { return Ado.IsOpen(); }

    // Opens DBPath for reading only (a missing file is an error, never a new
    // database) and reads its schema, so a file that is no database fails.
    // Shows nothing.
    bool OpenDB();
    // Closes the connection when one is open.
    void CloseDB();

    // The user tables of the open database in the order its schema lists
    // them; the engine's own tables (keys, statistics) and views are left
    // out. *ok is false when the list could not be read.
    QStringList ListDBTables(bool* ok = nullptr);
    // True when the open database is an archive (HoldsArchiveTables): the
    // four tables CH_Data, CH_Info, File_Info and MC_Info in any case, and no
    // other. The tables listed (ListDBTables, also when that failed) go to
    // *tables when it is given.
    bool CheckDBTables(QStringList* tables = nullptr);

    // The connection every query of the window runs on.
    MdlADO& Ado;
};
