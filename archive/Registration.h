#pragma once
#include "archive/MdlADO.h"

#include <QString>
#include <functional>

// Registration of log data files into the archive: measuring a chosen file,
// and copying its header and records into File_Info, CH_Info and CH_Data.
// The file is read through LogDataReader, block by block, and never changed.

// What the registration window shows of a chosen file.
struct ScannedFile {
    QString SizeText;  // the length in bytes, decimal digits
    QString StartText; // time of the first record, "YYYY-MM-DD HH:MM:SS"
    QString EndText;   // time of the last whole record
};

// Measures a log data file. False when it is shorter than the 512-byte
// header, is no regular file, or cannot be read; the fields set before a
// read failure keep their text. A file without records reads both times as
// the time stamp 0 ("2000-00-00 00:00:00"); a cut-off record at the end is
// no record, so the end time is the last whole record's.
bool ScanFile(const QString& path, ScannedFile& scanned);

// One CH_Data row's flag texts from a 64-byte record (bytes 52-63):
// DI input 6 first, BOUT channel 12 first ('0'..'3'), RELAY relay 12
// first, ALM channel 12 first (one upper-case hex digit per channel).
struct RecordFlagTexts {
    char DI[6];
    char BOUT[12];
    char RELAY[12];
    char ALM[12];
};
void MakeRecordFlagTexts(const char* record, RecordFlagTexts& out);

// Called after each block of records: records done so far and in all.
using ImportProgress = std::function<void(qint64 done, qint64 total)>;

// Inserts the six channel rows of the header and one CH_Data row per record
// of the first `records` records of the file into registration fId, with one
// prepared statement. A record whose time stamp is 0 or no real date and
// time is skipped; a row of a time the registration holds already is left
// as it is. Every other failure (the file cannot be read that far, the
// database refuses a row) is reported with the error boxes and ends the
// import with false: the caller, who runs it in a transaction, rolls back.
bool ImportFile(MdlADO& db, const QString& fId, const QString& path, qint64 records,
                const ImportProgress& progress = {});

struct RegistrationInput {
    QString Path;      // the file to read
    QString FileName;  // F_Name: the name without its folder
    QString SizeText;  // as scanned; compared as text with the stored size
    QString StartText; // as scanned
    QString EndText;   // as scanned
    QString MC_ID;     // the device the file belongs to
    QString FileType;  // "DAT" or "ZTD", after the ticked file type
};

enum class RegistrationResult {
    Registered,   // a new registration
    Reregistered, // an existing one brought up to the file's new size
    Unchanged,    // registered with this size already: nothing done, nothing shown
    Failed,       // reported; the database is as it was before
};

// Registers a file, or registers it again after its size changed: the
// File_Info row, its channel rows and its records, all in one transaction,
// so a registration is there whole or not at all. The records read are
// those of the scanned size (FileView::RecordsAtSelection of SizeText, the
// records the file view shows of it).
RegistrationResult RegisterFile(MdlADO& db, const RegistrationInput& input, const ImportProgress& progress = {});

// Deletes a registration: its samples, its channel rows and its file row,
// in one transaction. False after a reported failure, with nothing deleted.
bool DeleteRegistration(MdlADO& db, const QString& fId);
