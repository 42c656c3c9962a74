#pragma once
#include <QString>
#include <QStringList>

class Database;

// The archive database's tables, the one description of them: the build
// makes the empty template DB/ZT640_ORG.MDB (and a first live copy) from it,
// the tests make their databases from it. The programs themselves never
// create tables.
//
// MC_ID and F_ID are assigned by the database and never reused; device names
// compare without regard to case; CH_Data holds one row per file and time
// (a second row of the same time is refused), kept in that order so one
// file's samples of a time range are read in one sweep.
QString ArchiveSchemaSql();

// Creates a new archive database file with the schema; fails (with the
// reason in *error) when the file exists or cannot be made.
bool CreateArchiveDatabase(const QString& path, QString* error = nullptr);

// The build's step: writes the template afresh (through a temporary file, so
// a reader never sees half a template) and, only when there is no live
// database yet, copies the template to the live path.
bool InstallArchiveDatabases(const QString& templatePath, const QString& livePath, QString* error = nullptr);

// Whether a database is an archive: its user tables are CH_Data, CH_Info,
// File_Info and MC_Info (names compared in upper case of their ASCII
// letters, as the engine compares them), all four, and no other; each an
// ordinary table (a view or a virtual table under one of these names is not
// one). Views of other names and the engine's own tables are not looked at.
bool IsArchiveTableList(const QStringList& tables);
// The check on an open database. The user tables listed go to *tables when
// it is given (empty when they could not be listed).
bool HoldsArchiveTables(Database& db, QStringList* tables = nullptr);

// Whether CH_Data keeps its rows as the archive's own table does: its only
// index is its key (F_ID, PDT), unique and over every row, both columns
// ascending in the engine's own collation, F_ID declared INTEGER and PDT
// REAL as above. Then no index can hand a file's rows in any order but
// ascending time, and times compare as numbers. False for anything else
// (other indexes beside the key, a descending key, times declared as text,
// a view) and when the engine cannot tell. Reads the engine's catalog only.
bool HoldsArchiveSampleKey(Database& db);
