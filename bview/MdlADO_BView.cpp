#include "bview/MdlADO_BView.h"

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
    const QStringList tables = DBConnected() ? Ado.Connection().UserTables(&listed) : QStringList();
    if (ok)
        *ok = listed;
    return tables;
}

bool MdlADO_BView::CheckDBTables(QStringList* tables)
{
    bool ok = false;
    const QStringList listed = ListDBTables(&ok);
    if (tables)
        *tables = listed;
    return ok && IsArchiveTableList(listed);
}

bool IsArchiveTableList(const QStringList& tables)
{
    if (tables.isEmpty())
        return false;
    static const QStringList kArchiveTables = {QStringLiteral("CH_DATA"), QStringLiteral("CH_INFO"),
                                               QStringLiteral("FILE_INFO"), QStringLiteral("MC_INFO")};
    for (const QString& name : tables) {
        // Upper case of the ASCII letters only, as the engine compares table
        // names: a name that passes is one the archive's statements reach.
        if (!kArchiveTables.contains(QString::fromLatin1(name.toLatin1().toUpper())))
            return false;
    }
    return true;
}
