#include "link/DataLogger.h"

#include "common/RegularFile.h"
#include "link/ZtProgram.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <vector>

namespace {

constexpr int kTickMs = 50;

// Whole number with at least two digits ("00"): 7 -> "07", -1 -> "-01".
QString format00(int64_t v)
{
    const QString digits = QStringLiteral("%1").arg(v < 0 ? -v : v, 2, 10, QLatin1Char('0'));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

// A status word of the monitor table as the recorder sent it (16 bits).
uint16_t statusWord(const Grid& mon, int row, int col)
{
    return uint16_t(WholeNumberText(mon.Text(row, col)) & 0xFFFF);
}

} // namespace

DSaveLabelTexts DSaveLabels(const DSaveSettings& s)
{
    return {s.DSaveEnable, IntText(s.DSaveInterval), s.DSaveUnit,
            s.DSaveDaily ? QStringLiteral("Yes") : QStringLiteral("No")};
}

DataLogger::DataLogger(ZtProgram& program, QObject* parent)
    : QObject(parent)
    , Settings(DefaultSaveSettings())
    , program_(program)
{
    tmrDSave.setInterval(kTickMs);
    connect(&tmrDSave, &QTimer::timeout, this, &DataLogger::tmrDSave_Timer);
}

QDateTime DataLogger::clock() const
{
    return Now ? Now() : QDateTime::currentDateTime();
}

bool DataLogger::LoadSaveSettings()
{
    const bool read = ::LoadSaveSettings(Settings);
    emit settingsChanged();
    return read;
}

void DataLogger::ApplySettings(const DSaveSettings& settings)
{
    Settings = settings;
    Settings.DSaveInterval = std::max<int32_t>(1, Settings.DSaveInterval);
    emit settingsChanged();
}

void DataLogger::Start()
{
    tmrDSave.start();
}

bool DataLogger::intervalElapsed(const QDateTime& now) const
{
    if (!LastSaveTime.isValid())
        return true;
    const qint64 elapsedMs = LastSaveTime.msecsTo(now);
    // A clock set back would otherwise hold logging until it catches up again.
    if (elapsedMs < 0)
        return true;
    return elapsedMs > Settings.IntervalSeconds() * 1000; // equal is not enough
}

void DataLogger::tmrDSave_Timer()
{
    const bool wasActive = tmrDSave.isActive();
    tmrDSave.stop();

    const bool logging = Settings.Enabled() && program_.Comm.CurrentCommand == CMD_POLL && PortIsOpen && PortIsOpen();
    if (!logging)
        waitingSince_ = QDateTime();
    if (logging) {
        const QDateTime now = clock();
        if (intervalElapsed(now)) {
            const mdlComm& comm = program_.Comm;
            const Grid& status = program_.Tables.sprdStatus;
            std::vector<int> ready;
            bool waiting = false;
            for (int k = 0; comm.IsListed(k); ++k) {
                if (status.Text(k + 1, LiveTables::kStatusOnlineCol) != QLatin1String("OK"))
                    continue;
                if (RowWasPolled(program_.Tables, k + 1))
                    ready.push_back(k);
                else
                    waiting = true;
            }
            // Right after the port opens the recorders' first polls follow
            // each other: the save waits for them (a little), or the later
            // ones would start their files a whole interval late.
            if (waiting && !ready.empty()) {
                if (!waitingSince_.isValid())
                    waitingSince_ = now;
                const qint64 waited = waitingSince_.msecsTo(now);
                if (waited >= 0 && waited < kFirstPollWaitMs)
                    ready.clear();
            }
            // The interval runs from the last tick that wrote: a tick before
            // any recorder has been polled writes nothing and starts nothing.
            if (!ready.empty()) {
                waitingSince_ = QDateTime();
                LastSaveTime = now;
                for (int k : ready)
                    SaveLogRecord(LogFileName(k, now), k + 1, now); // a failure is reported inside
            }
        }
    }

    if (wasActive)
        tmrDSave.start();
}

QString DataLogger::LogFileName(int k, const QDateTime& at) const
{
    const mdlComm& comm = program_.Comm;
    const int64_t address = (k >= 0 && size_t(k) < comm.DeviceIds.size()) ? comm.DeviceIds[size_t(k)] : 0;
    QString name = Settings.DSaveFolder + QLatin1Char('/') + Settings.DSavePrefix + QLatin1Char('_') + format00(address);
    if (Settings.DSaveDaily)
        name += QLatin1Char('_') + FileDay(at, Settings.DayChangeHour, Settings.DayChangeMinute).toString(QStringLiteral("yyyyMMdd"));
    return name + QStringLiteral(".ZTD");
}

QDate DataLogger::FileDay(const QDateTime& at, int32_t dayChangeHour, int32_t dayChangeMinute)
{
    // Compared as texts, as the day-change time is kept: the day begins at
    // HH:MM:00 of the day-change setting.
    const QString current = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString change = at.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + format00(dayChangeHour)
                           + QLatin1Char(':') + format00(dayChangeMinute) + QStringLiteral(":00");
    return current < change ? at.date().addDays(-1) : at.date();
}

void DataLogger::BuildLogHeader(int row)
{
    LogFileHeader header;
    header.Model = statusWord(program_.Tables.sprdMon, row, LiveTables::kMonModelCol);
    for (LogChannelBlock& block : header.Channel)
        block.DecimalPoint = 2;
    LogHeaderBuffer = EncodeLogHeader(header);
}

void DataLogger::BuildLogRecord(int row, const QDateTime& at)
{
    const Grid& mon = program_.Tables.sprdMon;
    LogRecord record;
    record.TimeStamp = PackDateTime(at);
    for (int c = 1; c <= LOG_CHANNELS; ++c)
        record.PV[size_t(c - 1)] = float(LeadingNumber(mon.Text(row, LiveTables::kMonFirstPvCol + c - 1)));
    record.DiBits = uint8_t(statusWord(mon, row, LiveTables::kMonSdDiCol) & 0x3F); // inputs 1..6
    record.BurnoutBits = LogRecord::BurnoutBitsOf(statusWord(mon, row, LiveTables::kMonBurnOut7to12Col),
                                                  statusWord(mon, row, LiveTables::kMonBurnOut1to6Col));
    record.RelayBits = statusWord(mon, row, LiveTables::kMonRelayCol);
    record.AlarmBits = LogRecord::AlarmBitsOf(statusWord(mon, row, LiveTables::kMonAlarm9to12Col),
                                              statusWord(mon, row, LiveTables::kMonAlarm5to8Col),
                                              statusWord(mon, row, LiveTables::kMonAlarm1to4Col));
    LogRecordBuffer = EncodeLogRecord(record);
}

bool DataLogger::SaveLogRecord(const QString& fileName, int row, const QDateTime& at)
{
    QString why;
    QFile file;
    if (OpenRegularFile(fileName, RegularFileMode::ReadWriteCreate, file, &why) != RegularFileOpen::Opened) {
        reportSaveError(fileName, why);
        return false;
    }
    const qint64 length = file.size();
    qint64 offset = 0;
    QByteArray bytes;
    if (length >= LOG_HEADER_SIZE) {
        // A file of that name which is not a log data file (another
        // program's, or a file renamed by hand) is never written into.
        const QByteArray title(LOG_TITLE);
        if (file.read(title.size()) != title) {
            file.close();
            reportSaveError(fileName, QStringLiteral("not a ZT640 log data file; left unchanged"));
            return false;
        }
    }
    BuildLogRecord(row, at);
    if (length < LOG_HEADER_SIZE) {
        // New, or too short to hold its header: start it again.
        BuildLogHeader(row);
        bytes = LogHeaderBuffer + LogRecordBuffer;
    } else {
        // Behind the last whole record; a cut-off record is overwritten.
        offset = LOG_HEADER_SIZE + (length - LOG_HEADER_SIZE) / LOG_RECORD_SIZE * LOG_RECORD_SIZE;
        bytes = LogRecordBuffer;
    }
    if (file.seek(offset) && file.write(bytes) == bytes.size() && file.flush()) {
        file.close();
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    why = file.errorString();
    file.close();
    reportSaveError(fileName, why);
    return false;
}

void DataLogger::reportSaveError(const QString& fileName, const QString& why)
{
    LastSaveError = QStringLiteral("Data Save Error ==> %1 : %2").arg(QDir::toNativeSeparators(fileName), why);
    emit statusMessage(LastSaveError);
}
