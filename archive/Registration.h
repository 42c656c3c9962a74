#pragma once
#include "archive/MdlADO.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Registration of log data files into the archive: measuring a chosen file,
// and copying its header and records into File_Info, CH_Info and CH_Data.
// The file is read through LogDataReader, block by block, and never changed.

// What the registration window shows of a chosen file.
struct ScannedFile {
    QString SizeText;  // the length in bytes, decimal digits
    QString StartText; // time of the first record the import stores, "YYYY-MM-DD HH:MM:SS"
    QString EndText;   // time of the last one; both empty when there is none
};

// Measures a log data file. False when it is shorter than the 512-byte
// header, is no regular file, or cannot be read; the fields set before a
// read failure keep their text. The times are those of the first and the
// last whole record with a time the import stores (StoredRecordDay): records
// of time stamp 0 or of no real date at either end are passed over, and a
// file without any such record gets empty times.
bool ScanFile(const QString& path, ScannedFile& scanned);

// The day number of a 64-byte record's time when the import stores the
// record: a time stamp other than 0 that is a real date and time.
std::optional<double> StoredRecordDay(const char* record);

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

// What an import did: the records it tried to store (those with a time
// the import stores), the rows it added, and the records not stored because
// a record of the file holds their time already.
struct ImportCounts {
    qint64 Timed = 0;
    qint64 Stored = 0;
    qint64 NotStored = 0;
};

// Inserts the six channel rows of the header and one CH_Data row per record
// of records first..end-1 of the file (0 is the first) into registration
// fId, with one prepared statement. A record whose time stamp is 0 or no
// real date and time is skipped; a row of a time the registration holds
// already is left as it is (the record is not stored). Every other failure
// (the file cannot be read that far, the database refuses a row) is
// reported with the error boxes and ends the import with false: the caller,
// who runs it in a transaction, rolls back. progress counts from first.
//
// earlier, when the file is read again from its first record, holds the
// times of the rows the registration had before, ascending: they are the
// rows of records of the file read the time before, so the first record
// read of each such time takes that row as its own and is not counted as
// not stored; rows of times the file no longer holds count for nothing.
// Without it, a record that finds its time stored is counted.
bool ImportFile(MdlADO& db, const QString& fId, const QString& path, qint64 first, qint64 end,
                const ImportProgress& progress = {}, ImportCounts* counts = nullptr,
                const std::vector<double>& earlier = {});

struct RegistrationInput {
    QString Path;      // the file to read
    QString FileName;  // F_Name: the name without its folder
    QString SizeText;  // as scanned; compared as text with the stored size
    QString StartText; // as scanned
    QString EndText;   // as scanned
    QString MC_ID;     // the device the file belongs to
    QString FileType;  // "DAT" or "ZTD", after the ticked file type
    // A re-registration reads every record of the file, as it does anyway
    // when its earlier records are no longer those stored.
    bool ReadEveryRecord = false;
};

enum class RegistrationResult {
    Registered,    // a new registration
    Reregistered,  // an existing one brought up to the file's new size
    Unchanged,     // registered with this size already: nothing done, nothing shown
    NoTimedRecord, // no record with a time the import stores: nothing done, nothing shown
    NoDevice,      // the device is not (or no longer) registered: nothing done, nothing shown
    Failed,        // reported; the database is as it was before
};

// Registers a file, or registers it again after its size changed: the
// File_Info row, its channel rows and its records, all in one transaction,
// so a registration is there whole or not at all. The records read are
// those of the scanned size (FileView::RecordsAtSelection of SizeText, the
// records the file view shows of it). The device must exist when the
// transaction begins. An exception (no memory for the block the records
// are read into, or for the times of the earlier rows) comes out with the
// transaction still open: the caller rolls it back.
//
// Registered again after the file grew, only the records after those read
// the last time are read, when the earlier ones are still those stored (a
// few of them are compared with their rows: the file's first and last
// record with a time, and some between); otherwise, or with ReadEveryRecord,
// every record. The rows stored are the same either way: a record whose
// time is stored adds nothing. The cost then follows the new records, not
// the file's length.
//
// After a registration, *notStored (when given) counts the records read
// that have no row because another record of the file holds their time
// already (a clock set back, an hour that repeats): after a new
// registration or a whole reading, every such record of the file (rows of
// the earlier registration whose time the file no longer holds take
// nothing away from it); after reading the new records only, those of them.
// *recordsRead gives the number of records read.
RegistrationResult RegisterFile(MdlADO& db, const RegistrationInput& input, const ImportProgress& progress = {},
                                qint64* notStored = nullptr, qint64* recordsRead = nullptr);

// Deletes a registration: its samples, its channel rows and its file row,
// in one transaction. False after a reported failure, with nothing deleted.
bool DeleteRegistration(MdlADO& db, const QString& fId);
