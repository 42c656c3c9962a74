/*
 * Guards the borrowed connection: opening needs a chosen path, and closing or listing needs an
 * open connection.
 */
#include "bview/MdlADO_BView.h"

#include "archive/ArchiveSchema.h"

bool MdlADO_BView::OpenDB()
{
    if (DBPath.isEmpty())
        return false;
    return Ado.OpenDB(DBPath, DbOpenMode::ReadOnly);
}

void MdlADO_BView::CloseDB()
{
    if (DBConnected())
        Ado.CloseDB();
}

QStringList MdlADO_BView::ListDBTables(bool* ok)
{
    bool listed = false;
    // A closed connection leaves listed false, so the caller can tell it from an open database
    // without tables.
    const QStringList tables = DBConnected() ? Ado.Connection().UserTables(&listed) : QStringList();
    if (ok)
        *ok = listed;
    return tables;
}

bool MdlADO_BView::CheckDBTables(QStringList* tables)
{
    QStringList listed;
    const bool archive = DBConnected() && HoldsArchiveTables(Ado.Connection(), &listed);
    if (tables)
        *tables = listed;
    return archive;
}
