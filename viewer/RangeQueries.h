#pragma once
#include "controls/BackgroundWork.h"
#include "platform/Database.h"
#include "viewer/SampleStore.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class MdlADO;

// The graph viewer's queries on the archive: all about one device (its
// MC_ID as the window holds it, bound as a whole number; an id that is not
// one matches nothing), all with bound values, each one prepared statement.
// A failing statement shows the archive's error report and the query gives
// its empty result.
//
// Reading a field follows the archive's conventions: a time is a day number
// (a NULL or empty one reads as 0, 1899-12-30 00:00:00), a value is the
// leading number of its trimmed text and NO_VALUE when that text is empty.
// Times are shown to the nearest second: a time bound takes in every stored
// time that shows as the bound's second.

// The first / last sample time with start <= PDT <= end; nothing
// when the statement failed. A range without samples gives 0.
std::optional<double> QueryFirstTime(MdlADO& db, const QString& mcId, double start, double end);
std::optional<double> QueryLastTime(MdlADO& db, const QString& mcId, double start, double end);

// The first and last sample time of the device; false when the
// statement failed.
bool QueryDeviceTimeRange(MdlADO& db, const QString& mcId, double& first, double& last);

// The channel rows of the device's latest file that starts inside the
// range, by channel number (rows of two files with that same start come
// one after the other). Rows with a channel number outside 1..6 are left
// out. False when the statement failed; the rows read before stay.
struct ChannelInfoRow {
    int CH_NO = 0;
    QString CH_Name;
    QString DPos;
    QString VRH;
    QString VRL;
    QString VUT;
};
bool QueryChannelInfo(MdlADO& db, const QString& mcId, double start, double end, std::vector<ChannelInfoRow>& rows);

// The latest sample time with S <= PDT <= T. Nothing inside *found when
// no sample qualifies; false when the statement failed.
bool QueryReadOutTime(MdlADO& db, const QString& mcId, double S, double T, std::optional<double>& found);

// The samples with start <= PDT <= end in time order. Times are taken
// to the nearest second.
//
// The rows are read on a thread of its own, over a connection of its own to
// the database's file, into a new store, while the window of view takes
// events (RunInBackground): the store is replaced by the new one only when
// every row is in. A failing statement shows the archive's error report; a
// failed or stopped read leaves the store as it was. A read that ends in an
// exception (no memory for the new store beside the former one) is
// Abandoned: its reason goes into the same report, and the store stays as
// it was, as after a stop.
enum class SampleLoad { Loaded, Failed, Stopped, Abandoned };
SampleLoad QuerySamples(MdlADO& db, const QString& mcId, double start, double end, SampleStore& store,
                        const WorkView& view = {});
// The rows over a connection alone, appended to an empty store: the
// device's id as bound, nothing shown; a failure's report in *error (the
// store then holds the rows read before it). progress, when set, is called
// now and then while rows arrive.
bool ReadSamples(Database& db, const DbValue& mcId, double start, double end, SampleStore& store, DbError* error,
                 const std::function<void()>& progress = {});
// ReadSamples on a connection of its own to the database file at path,
// opened for reading only and closed again: for a reader on a thread of its
// own, which shares no connection with the window. control, when given,
// hears how far the rows are (the samples read, of as many as the range
// would hold at the rate read so far) and its stop ends the statement
// (SQLITE_INTERRUPT in *error).
bool ReadSamplesOf(const QString& path, const DbValue& mcId, double start, double end, SampleStore& store,
                   DbError* error, WorkControl* control = nullptr);
// Whether ReadSamples reads the rows without the statement's sort and puts
// them in order itself, which gives the very order the sort gives. In the
// archive's tables the rows come file after file, each file's in time
// order: only files that overlap need putting in order. A database whose
// CH_Data is not the archive's own table (HoldsArchiveSampleKey), or whose
// tables make the engine read otherwise (a chosen backup of any make), is
// read with the sort.
bool SamplesReadWithoutSort(Database& db);

// The statement texts, for the error report and the tests.
namespace ViewerSql {
extern const char* const FirstTime;
extern const char* const LastTime;
extern const char* const DeviceRange;
extern const char* const ChannelInfo;
extern const char* const ReadOutTime;
extern const char* const Samples;
// Samples without its sort: the rows in the order its loops read them.
extern const char* const SamplesAsStored;
}

// The leading number of a field's bytes: blanks, a sign, digits with at most
// one point and an exponent; 0 when there is none.
double LeadingNumberOfBytes(const char* text, int length);
