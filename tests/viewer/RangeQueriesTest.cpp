/*
 * Checks the archive queries against small databases built for each test. ViewerFolder fills the
 * database, a connection of its own then runs the queries, and the results are compared with known
 * values or with the rows of the sorting SQL statement. That statement is the reference for sample
 * order: a load that skips the sort must give the same rows, ties included. Message boxes are
 * recorded, so a test can tell a quiet empty result from a reported failure. Times are day numbers
 * in doubles, so a second is 1/86400.
 */
#include "viewer/RangeQueries.h"

#include "tests/archive_windows/ReportedADO.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/ChartGeometry.h"

#include <gtest/gtest.h>

namespace {

// One device "Boiler" with one file registered from 10:00:00 to 10:00:40. The tests add the
// samples and channels they need.
struct Queries : ::testing::Test {
    ViewerFolder folder;
    ReportedADO db;
    // Takes down the message boxes, so a test can prove that none was shown or read what a failure
    // reported.
    MsgBoxRecorder boxes;
    qint64 device = 0;
    qint64 file = 0;

    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        device = folder.AddDevice(QStringLiteral("Boiler"));
        file = folder.AddFile(device, QStringLiteral("A.ZTD"), QStringLiteral("2010-06-15 10:00:00"),
                              QStringLiteral("2010-06-15 10:00:40"));
        // Opened last, when the folder with its device and file is in place. Rows that a test adds
        // later through the folder are seen by this connection too.
        ASSERT_TRUE(db.OpenDB());
    }
    // The queries take the device id as text.
    QString Id() const { return QString::number(device); }
};

} // namespace

TEST_F(Queries, EmptyAndNullValuesReadAsNoValueAndTextAsItsLeadingNumber)
{
    using V = ViewerFolder::Values;
    // One value for each channel: a number between blanks, an empty text, NULL, a word, a negative
    // fraction and blanks alone.
    folder.AddSample(file, Day("2010-06-15 10:00:00"),
                     V{QStringLiteral(" 12.5 "), QString(), std::nullopt, QStringLiteral("abc"),
                       QStringLiteral("-0.0125"), QStringLiteral("   ")});
    SampleStore store;
    ASSERT_EQ(QuerySamples(db, Id(), Day("2010-06-15 00:00:00"), Day("2010-06-16 00:00:00"), store), SampleLoad::Loaded);
    ASSERT_EQ(store.SampleCount(), 1);
    EXPECT_EQ(store.SampleValue1[0], 12.5);
    // Empty, NULL and blank all mean that there is no value. The word "abc" is text without a
    // leading number and reads as 0, so a zero in the store need not have been a zero in the file.
    EXPECT_EQ(store.SampleValue2[0], NO_VALUE);
    EXPECT_EQ(store.SampleValue3[0], NO_VALUE);
    EXPECT_EQ(store.SampleValue4[0], 0.0);
    EXPECT_EQ(store.SampleValue5[0], -0.0125);
    EXPECT_EQ(store.SampleValue6[0], NO_VALUE);
    EXPECT_EQ(DayNumberText(store.SampleTime[0]), QStringLiteral("2010-06-15 10:00:00"));
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Queries, DuplicateTimesAreKeptInTheOrderTheDatabaseGives)
{
    // The same second in two files of the device (one file holds a time once).
    const qint64 second = folder.AddFile(device, QStringLiteral("B.ZTD"), QStringLiteral("2010-06-15 10:00:00"),
                                         QStringLiteral("2010-06-15 10:00:20"));
    using V = ViewerFolder::Values;
    folder.AddSample(file, Day("2010-06-15 10:00:00"), V{QStringLiteral("1")});
    folder.AddSample(file, Day("2010-06-15 10:00:10"), V{QStringLiteral("2")});
    folder.AddSample(second, Day("2010-06-15 10:00:10"), V{QStringLiteral("3")});
    folder.AddSample(second, Day("2010-06-15 10:00:20"), V{QStringLiteral("4")});
    SampleStore store;
    // Both bounds fall exactly on a sample, and both samples are loaded.
    ASSERT_EQ(QuerySamples(db, Id(), Day("2010-06-15 10:00:00"), Day("2010-06-15 10:00:20"), store), SampleLoad::Loaded);
    ASSERT_EQ(store.SampleCount(), 4);
    EXPECT_EQ(store.SampleTime[1], store.SampleTime[2]);
    EXPECT_EQ(store.SampleValue1[0], 1);
    EXPECT_EQ(store.SampleValue1[3], 4);
    // The order of the two samples at 10:00:10 is left open, so only their sum is checked: 2 + 3.
    EXPECT_EQ(store.SampleValue1[1] + store.SampleValue1[2], 5);
    // Asked with the time of the second twin, the search must still give the index of the first.
    EXPECT_EQ(store.FirstOfSecond(store.SampleTime[2]), 1);
}

TEST_F(Queries, OverlappingFilesGiveTheStoreTheSortingStatementGives)
{
    // Four files of the device whose times overlap: two starting together,
    // one registered as starting earlier and one later than its samples.
    // Times equal to the second in three files at once; times a fraction
    // apart that show as the same second; another device's file at the same
    // times. Enough rows for the engine's sort to work in several parts.
    const qint64 b = folder.AddFile(device, QStringLiteral("B.ZTD"), QStringLiteral("2010-06-15 10:00:00"),
                                    QStringLiteral("2010-06-16 04:00:00"));
    // Registered from 09:00 although its samples begin just after 10:00. File E is the opposite:
    // registered from 11:00 with samples from 10:00. A load that relied on the registered start
    // would get the order wrong or lose rows.
    const qint64 c = folder.AddFile(device, QStringLiteral("C.ZTD"), QStringLiteral("2010-06-15 09:00:00"),
                                    QStringLiteral("2010-06-16 04:00:00"));
    const qint64 e = folder.AddFile(device, QStringLiteral("E.ZTD"), QStringLiteral("2010-06-15 11:00:00"),
                                    QStringLiteral("2010-06-16 04:00:00"));
    const qint64 other = folder.AddFile(folder.AddDevice(QStringLiteral("Other")), QStringLiteral("O.ZTD"),
                                        QStringLiteral("2010-06-15 10:00:00"), QStringLiteral("2010-06-16 04:00:00"));
    struct Series {
        qint64 fId;
        int count;
        double step;   // seconds
        double offset; // seconds from 10:00:00
    };
    // Steps of 2, 3 and 6 seconds from the same start meet every 6 seconds, which gives the ties
    // of three. The two series of file C lie at .7 and .3 of a second and so never share a time,
    // as the key of file and time demands. Its times 6.7 and 7.3 both show as second 7.
    const Series series[] = {{file, 28000, 2, 0}, {b, 20000, 3, 0}, {c, 12000, 5, 1.7}, {c, 2000, 7, 0.3},
                             {e, 10000, 6, 0}, {other, 3000, 2, 0}};
    const double t0 = Day("2010-06-15 10:00:00");
    // A row's values follow from its tag (file and number): VD01 the tag,
    // VD02 the tag and a half, VD03 minus the tag or empty, VD04 12.25 or
    // NULL, VD05 a number with an exponent, VD06 blanks.
    auto tagOf = [](qint64 fId, int i) { return double(fId * 100000 + i); };
    // One transaction around the 75000 inserts; a commit for each row would be far slower.
    ASSERT_TRUE(folder.db().Begin());
    {
        Statement q(folder.db(), QStringLiteral("INSERT INTO CH_Data (F_ID, PDT, VD01, VD02, VD03, VD04, VD05, VD06) "
                                                "VALUES (?, ?, ?, ?, ?, ?, '1e3', '   ')"));
        int part = 0;
        for (const Series& s : series) {
            for (int j = 0; j < s.count; ++j) {
                // The offset keeps the numbers of file C's two series apart: the first counts from
                // 0, the second from 30000. File E then counts from 60000, so a number stays below
                // the 100000 that separates the files in a tag.
                const int i = part * 30000 + j;
                const double tag = tagOf(s.fId, i);
                q.BindInt(1, s.fId);
                q.BindDouble(2, t0 + (s.offset + j * s.step) / 86400.0);
                q.BindText(3, QString::number(tag, 'f', 0));
                q.BindText(4, QString::number(tag, 'f', 0) + QStringLiteral(".5"));
                // Each seventh row has an empty text and each eleventh a NULL, so rows with
                // neither, one or both occur.
                q.BindText(5, i % 7 == 0 ? QString() : QStringLiteral("-") + QString::number(tag, 'f', 0));
                if (i % 11 == 0)
                    q.BindNull(6);
                else
                    q.BindText(6, QStringLiteral(" 12.25 "));
                ASSERT_EQ(q.Step(), Statement::Done);
                // Makes the statement ready for the next row. Every parameter is bound anew in
                // each round, so nothing of the last row stays.
                q.Reset();
            }
            // Counts on while the series belong to C and starts again at 0 after any other file.
            // It works because C's two series stand next to each other in the list.
            part = s.fId == c ? part + 1 : 0;
        }
    }
    ASSERT_TRUE(folder.db().Commit());
    // The load under test must be the one without the sort. Otherwise the comparison below would
    // set the sorting statement against itself.
    ASSERT_TRUE(SamplesReadWithoutSort(db.Connection()));

    const double start = Day("2010-06-15 10:00:09");
    const double end = Day("2010-06-15 18:00:00");
    // What the sorting statement gives: the tags and times in its order.
    std::vector<double> tags, times;
    {
        Statement q(folder.db(), QString::fromLatin1(ViewerSql::Samples));
        q.BindInt(1, device);
        // Half a second more on either side, because the store rounds times to the second: a
        // sample at 10:00:08.7 shows as 10:00:09 and belongs to the range.
        q.BindDouble(2, start - 0.5 / 86400);
        q.BindDouble(3, end + 0.5 / 86400);
        while (q.Step() == Statement::Row) {
            times.push_back(q.ColumnDouble(0));
            tags.push_back(q.ColumnDouble(1));
        }
    }
    // The times are sorted, so when the first and third of three neighbours are equal, all three
    // are. The check makes sure that the data really puts the order of ties to the test.
    size_t tiesOfThree = 0;
    for (size_t i = 2; i < times.size(); ++i)
        tiesOfThree += times[i - 2] == times[i];
    ASSERT_GT(tiesOfThree, 100u);

    SampleStore store;
    store.Append(1.0, {1, 2, 3, 4, 5, 6}); // a former load, refilled
    ASSERT_EQ(QuerySamples(db, Id(), start, end, store), SampleLoad::Loaded);
    ASSERT_EQ(store.SampleCount(), int(tags.size()));
    for (size_t r = 0; r < tags.size(); ++r) {
        const double tag = tags[r];
        // The tag gives back the row's number, and the other values follow from it. In file 3,
        // number 14 has the tag 300014: VD02 is 300014.5, VD03 is empty since 14 divides by 7, and
        // VD04 is 12.25.
        const int i = int(std::fmod(tag, 100000.0));
        const double expected[6] = {tag, tag + 0.5, i % 7 == 0 ? NO_VALUE : -tag, i % 11 == 0 ? NO_VALUE : 12.25,
                                    1000, NO_VALUE};
        // The statement gives the stored time and the store holds it rounded to the second. The
        // rows are compared by position, so two tied samples in the wrong order fail on their
        // tags.
        ASSERT_EQ(store.SampleTime[r], Chart::RoundEven(times[r] * 86400.0) / 86400.0) << r;
        for (int ch = 1; ch <= kViewerChannels; ++ch)
            ASSERT_EQ(store.SampleValue(ch)[r], expected[ch - 1]) << r << " channel " << ch;
    }
    EXPECT_TRUE(boxes.calls().empty());
}

TEST(SampleOrder, OnlyTheArchivesOwnSampleTableIsReadWithoutTheSort)
{
    // Three samples of one device in databases whose CH_Data is the
    // archive's own table or of another make: each load gives them in the
    // order of the sorting statement; only the archive's own table is read
    // without the sort. Days 40344.25 to 40344.75: 2010-06-15 06:00 to 18:00.
    const QString schema = ArchiveSchemaSql();
    // What comes before CH_Data in the schema is shared by all cases. The rest, from CH_Data on,
    // is used only by the first case, and the others put a table of their own in its place.
    const QString tablesBesides = schema.left(schema.indexOf(QStringLiteral("CREATE TABLE CH_Data")));
    // Builds a CH_Data with the given type for PDT. The second argument has to close the column
    // list itself: ")" for no key, or a key clause followed by the bracket and any table option.
    auto chData = [](const char* pdtType, const char* key) {
        return QStringLiteral("CREATE TABLE CH_Data (F_ID INTEGER NOT NULL, PDT %1 NOT NULL, VD01 TEXT, VD02 TEXT, "
                              "VD03 TEXT, VD04 TEXT, VD05 TEXT, VD06 TEXT, DI TEXT, BOUT TEXT, RELAY TEXT, ALM TEXT%2;")
            .arg(QLatin1String(pdtType), QLatin1String(key));
    };
    const QString primaryKey = chData("REAL", ", PRIMARY KEY (F_ID, PDT)) WITHOUT ROWID");
    // File 1 has its later sample inserted first, and both files have a sample at 40344.5. Neither
    // the order of insertion nor reading one file after the other gives the right result.
    const QString twoFiles = QStringLiteral("(1, 40344.5, '1'), (1, 40344.25, '2'), (2, 40344.5, '3')");
    // The flag is what SamplesReadWithoutSort must answer. The rows have to come out the same
    // whatever the flag.
    const struct {
        const char* what;
        QString chData;
        QString rows; // of files 1 and 2, both of device 1
        bool withoutSort;
    } cases[] = {
        {"the archive's own", schema.mid(tablesBesides.size()), twoFiles, true},
        {"the same key in a table with row ids", chData("REAL", ", PRIMARY KEY (F_ID, PDT))"), twoFiles, true},
        // Ties of a file that the index hands in the opposite order when
        // the sorting statement walks it backwards.
        {"no key, an index on (F_ID, PDT DESC)",
         chData("REAL", ")") + QStringLiteral("CREATE INDEX CH_Data_Desc ON CH_Data (F_ID, PDT DESC);"),
         QStringLiteral("(1, 40344.5, '1'), (1, 40344.5, '2'), (1, 40344.75, '3')"), false},
        // Times compared as text: "40344.5" before "40344.50", equal numbers.
        {"no key, PDT declared TEXT", chData("TEXT", ")"),
         QStringLiteral("(1, '40344.50', '1'), (1, '40344.5', '2'), (1, '40344.25', '3')"), false},
        {"the key with PDT declared TEXT", chData("TEXT", ", PRIMARY KEY (F_ID, PDT)) WITHOUT ROWID"),
         QStringLiteral("(1, '40344.50', '1'), (1, '40344.5', '2'), (1, '40344.25', '3')"), false},
        {"the key descending", chData("REAL", ", PRIMARY KEY (F_ID, PDT DESC)) WITHOUT ROWID"), twoFiles, false},
        {"the key in another collation", chData("REAL", ", PRIMARY KEY (F_ID, PDT COLLATE NOCASE)) WITHOUT ROWID"),
         twoFiles, false},
        {"the key and an index on (PDT DESC)",
         primaryKey + QStringLiteral("CREATE INDEX CH_Data_Desc ON CH_Data (PDT DESC);"), twoFiles, false},
        {"the key and another ascending index",
         primaryKey + QStringLiteral("CREATE INDEX CH_Data_Time ON CH_Data (PDT, F_ID);"), twoFiles, false},
        {"the key over part of the rows only",
         chData("REAL", ")") + QStringLiteral("CREATE UNIQUE INDEX CH_Data_Key ON CH_Data (F_ID, PDT) WHERE PDT > 0;"),
         twoFiles, false},
        {"F_ID declared TEXT", chData("REAL", ", PRIMARY KEY (F_ID, PDT)) WITHOUT ROWID").replace(
                                   QStringLiteral("F_ID INTEGER"), QStringLiteral("F_ID TEXT")),
         twoFiles, false},
    };
    TempProgramFolder folder;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database for each case, so no table or index of one is left for the next.
        const QString path = folder.file(QStringLiteral("DB%1.MDB").arg(++n));
        {
            // The inner block closes the writing connection before the file is opened again for
            // reading only.
            Database made;
            ASSERT_TRUE(made.Create(path));
            ASSERT_TRUE(made.Exec(tablesBesides + c.chData
                                  + QStringLiteral("INSERT INTO MC_Info (MC_ID, MC_Name) VALUES (1, 'Boiler');"
                                                   "INSERT INTO File_Info VALUES (1, 'A.ZTD', '0', 40344, 40345, 1, "
                                                   "'ZTD'), (2, 'B.ZTD', '0', 40344, 40345, 1, 'ZTD');"
                                                   "INSERT INTO CH_Data (F_ID, PDT, VD01) VALUES ")
                                  + c.rows))
                << made.LastError().Description.toStdString();
        }
        Database db;
        ASSERT_TRUE(db.Open(path, DbOpenMode::ReadOnly));
        // The choice is made from the table as it stands in the database, so it is asked of the
        // opened file and not of the SQL text.
        EXPECT_EQ(SamplesReadWithoutSort(db), c.withoutSort);
        // What the sorting statement gives: the times to the second and VD01.
        const double start = 40344.0, end = 40345.0;
        std::vector<std::pair<double, double>> sorted;
        {
            // Device 1 owns both files, so the statement has to merge them. The half second on
            // each side matches the rounding to the second.
            Statement q(db, QString::fromLatin1(ViewerSql::Samples));
            ASSERT_TRUE(q.BindInt(1, 1) && q.BindDouble(2, start - 0.5 / 86400) && q.BindDouble(3, end + 0.5 / 86400));
            while (q.Step() == Statement::Row)
                sorted.emplace_back(Chart::RoundEven(q.ColumnDouble(0) * 86400.0) / 86400.0, q.ColumnDouble(1));
        }
        // Without this, two empty results would count as equal.
        ASSERT_EQ(sorted.size(), 3u);
        SampleStore store;
        DbError error;
        // Opens the database by its path and reports through the error argument, without the
        // fixture's connection or message boxes.
        ASSERT_TRUE(ReadSamplesOf(path, DbValue(int64_t(1)), start, end, store, &error))
            << error.Description.toStdString();
        std::vector<std::pair<double, double>> loaded;
        for (int i = 0; i < store.SampleCount(); ++i)
            loaded.emplace_back(store.SampleTime[size_t(i)], store.SampleValue1[size_t(i)]);
        // Pairs of time and VD01, so a swap of two samples with the same time shows as well.
        EXPECT_EQ(loaded, sorted);
    }
}

TEST_F(Queries, FirstLastAndDeviceRangeIncludeBothBoundsAndAnEmptyRangeReadsDayZero)
{
    // Five samples, ten seconds apart: 10:00:00 to 10:00:40.
    folder.AddSeries(file, QStringLiteral("2010-06-15 10:00:00"), 5, 10,
                     [](int i, int) { return QString::number(i); });
    // Both bounds lie exactly on a sample, the second and the fourth, so leaving out either bound
    // would show.
    const double a = Day("2010-06-15 10:00:10");
    const double b = Day("2010-06-15 10:00:30");
    EXPECT_EQ(DayNumberText(QueryFirstTime(db, Id(), a, b).value_or(0)), QStringLiteral("2010-06-15 10:00:10"));
    EXPECT_EQ(DayNumberText(QueryLastTime(db, Id(), a, b).value_or(0)), QStringLiteral("2010-06-15 10:00:30"));
    // A range without samples gives 0.0, not an empty optional; the empty one is kept for a
    // statement that failed.
    EXPECT_EQ(QueryFirstTime(db, Id(), Day("2011-01-01 00:00:00"), Day("2011-01-02 00:00:00")), 0.0);
    // Values that no query gives, so the checks below prove that both were written.
    double first = -1, last = -1;
    ASSERT_TRUE(QueryDeviceTimeRange(db, Id(), first, last));
    EXPECT_EQ(DayNumberText(first), QStringLiteral("2010-06-15 10:00:00"));
    EXPECT_EQ(DayNumberText(last), QStringLiteral("2010-06-15 10:00:40"));
    // Another device has nothing; an id that is no whole number matches nothing.
    ASSERT_TRUE(QueryDeviceTimeRange(db, QStringLiteral("2x"), first, last));
    // An id such as "2x" is not cut down to 2. The call succeeds and sets both ends back to 0,
    // over the times of the call before.
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(last, 0.0);
    std::optional<double> found;
    // The range ends between two samples, at 10:00:25, and the last one inside it is taken:
    // 10:00:20.
    ASSERT_TRUE(QueryReadOutTime(db, Id(), a, Day("2010-06-15 10:00:25"), found));
    EXPECT_EQ(DayNumberText(found.value_or(0)), QStringLiteral("2010-06-15 10:00:20"));
    ASSERT_TRUE(QueryReadOutTime(db, Id(), Day("2009-01-01 00:00:00"), Day("2009-01-02 00:00:00"), found));
    // Here an empty range does give an empty optional, and the time found by the call before is
    // cleared.
    EXPECT_FALSE(found);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Queries, ChannelRowsComeFromTheLatestFileStartingInsideTheRange)
{
    // Each entry is the channel number, name, decimals, upper and lower value and unit.
    folder.AddChannels(file, {{1, "Old1", 1, 100, 0, "C"}, {2, "Old2", 1, 100, 0, "C"}});
    const qint64 later = folder.AddFile(device, QStringLiteral("B.ZTD"), QStringLiteral("2010-06-16 00:00:00"),
                                        QStringLiteral("2010-06-16 01:00:00"));
    folder.AddChannels(later, {{1, "New1", 2, 50.5, -5, "bar"}, {3, "New3", 0, 10, 0, "%"}});
    // A damaged row with channel 9 and one of channel 0 are left out.
    folder.AddChannels(later, {{9, "Bad", 0, 1, 0, ""}, {0, "Bad", 0, 1, 0, ""}});
    // This file starts latest of all but after the end of the first range, so it must not be
    // chosen.
    const qint64 outside = folder.AddFile(device, QStringLiteral("C.ZTD"), QStringLiteral("2010-07-01 00:00:00"),
                                          QStringLiteral("2010-07-01 01:00:00"));
    folder.AddChannels(outside, {{1, "Outside", 0, 1, 0, ""}});

    std::vector<ChannelInfoRow> rows;
    ASSERT_TRUE(QueryChannelInfo(db, Id(), Day("2010-06-15 00:00:00"), Day("2010-06-30 00:00:00"), rows));
    // Channels 1 and 3 of the later file and nothing else. Channel 2 exists only in the earlier
    // file and is not filled in from there.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].CH_NO, 1);
    EXPECT_EQ(rows[0].CH_Name, QStringLiteral("New1"));
    // The numbers come back as text, without added decimals: 2, 50.5 and -5.
    EXPECT_EQ(rows[0].DPos, QStringLiteral("2"));
    EXPECT_EQ(rows[0].VRH, QStringLiteral("50.5"));
    EXPECT_EQ(rows[0].VRL, QStringLiteral("-5"));
    EXPECT_EQ(rows[0].VUT, QStringLiteral("bar"));
    EXPECT_EQ(rows[1].CH_NO, 3);

    // A range holding only the first file's start takes that file.
    rows.clear();
    // The end lies before the start of the later file, so the choice falls back to the earlier
    // one.
    ASSERT_TRUE(QueryChannelInfo(db, Id(), Day("2010-06-15 00:00:00"), Day("2010-06-15 23:00:00"), rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].CH_Name, QStringLiteral("Old2"));

    // Two files with the same latest start: both files' rows, channel by channel.
    const qint64 twin = folder.AddFile(device, QStringLiteral("D.ZTD"), QStringLiteral("2010-06-16 00:00:00"),
                                       QStringLiteral("2010-06-16 02:00:00"));
    folder.AddChannels(twin, {{1, "Twin1", 1, 1, 0, ""}});
    rows.clear();
    ASSERT_TRUE(QueryChannelInfo(db, Id(), Day("2010-06-15 00:00:00"), Day("2010-06-30 00:00:00"), rows));
    // Two rows for channel 1, one from each file, then channel 3. Code that reads these rows
    // cannot count on one row for each channel.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].CH_Name, QStringLiteral("New1"));
    EXPECT_EQ(rows[1].CH_Name, QStringLiteral("Twin1"));
    EXPECT_EQ(rows[2].CH_NO, 3);
}

TEST_F(Queries, AFailingStatementShowsTheErrorReportAndGivesTheEmptyResult)
{
    folder.AddSeries(file, QStringLiteral("2010-06-15 10:00:00"), 3, 10, [](int, int) { return QStringLiteral("1"); });
    SampleStore store;
    store.Append(1.0, {1, 2, 3, 4, 5, 6});
    // With the connection closed every statement fails, which is the simplest way to the error
    // path.
    db.CloseDB();
    EXPECT_EQ(QuerySamples(db, Id(), 0, 1e6, store), SampleLoad::Failed);
    // A failed load leaves the store alone; a load that succeeds replaces its contents.
    EXPECT_EQ(store.SampleCount(), 1); // the previous load stays
    // No value at all, unlike the 0.0 of an empty range.
    EXPECT_FALSE(QueryFirstTime(db, Id(), 0, 1e6));
    // The first failure is reported in two boxes, the error in brackets and then the text of the
    // statement. The second query may add more, hence "at least".
    ASSERT_GE(boxes.calls().size(), 2u);
    EXPECT_TRUE(boxes.calls()[0].text.startsWith(QLatin1Char('[')));
    EXPECT_EQ(boxes.calls()[1].text, QString::fromLatin1(ViewerSql::Samples));
}

TEST(LeadingNumberOfBytes, ReadsLikeTheProgramsNumberReader)
{
    struct Case {
        const char* text;
        double value;
    };
    // The reader takes the longest number at the front and ignores the rest: "1.2.3" stops at the
    // second point, and "1e" gives 1 since the exponent has no digits. Blanks and tabs before the
    // number are skipped. A value too large for a double reads as 0 and not as infinity, and the
    // words "inf" and "nan" are no numbers here.
    const Case cases[] = {
        {"12.5", 12.5}, {"  -3", -3},  {"+.5", 0.5},   {"1e3x", 1000},   {"1e", 1},     {"abc", 0},
        {"", 0},        {"-", 0},      {".", 0},       {"1e999", 0},     {"5.", 5},     {"-0.0125", -0.0125},
        {"inf", 0},     {"nan", 0},    {"1.2.3", 1.2}, {"\t7", 7},
    };
    // The length is passed along with the bytes. A failing case prints its text.
    for (const Case& c : cases)
        EXPECT_EQ(LeadingNumberOfBytes(c.text, int(strlen(c.text))), c.value) << c.text;
}
