/*
 * Shows a failed statement as two message boxes and hooks these and the hourglass into a
 * connection; the failure callback keeps parent, which must stay valid meanwhile.
 */
#include "archive_windows/ArchiveReports.h"

#include "controls/Hourglass.h"
#include "controls/MessageBox.h"

void ShowDbError(const DbError& error, QWidget* parent)
{
    MsgBox(QStringLiteral("[") + QString::number(error.Number) + QStringLiteral("]") + error.Description,
           MsgBoxStyle::OkOnly, QString(), parent);
    MsgBox(error.Sql, MsgBoxStyle::OkOnly, QString(), parent);
}

void ShowArchiveReports(MdlADO& db, QWidget* parent)
{
    db.ReportTo.failure = [parent](const DbError& error) { ShowDbError(error, parent); };
    db.ReportTo.busy = &Hourglass::Spell;
}
