#pragma once
#include "common/LogDataFile.h"
#include "link/SaveSettings.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

struct ZtProgram;

// The texts of the main window's "Data Save" frame.
struct DSaveLabelTexts {
    QString lblDSave_Enable; // the enable word as held ("Yes"/"No")
    QString lblDSave_Intv;   // the interval in decimal
    QString lblDSave_Unit;   // "sec"/"min"
    QString lblDaySave;      // "Yes" with daily files, else "No"
};
DSaveLabelTexts DSaveLabels(const DSaveSettings& settings);

// The PC data logger: at each save interval, while the link polls with the
// port open, one record per answering recorder is appended to that recorder's
// .ZTD file, the file being started with its header when new. All data come
// from the live tables; the logger never talks to a recorder.
//
// The main window owns one logger, calls LoadSaveSettings and Start at
// start-up, shows DSaveLabels(Settings) and refreshes them on settingsChanged,
// answers PortIsOpen and shows statusMessage in its status bar panel 4.
class DataLogger : public QObject {
    Q_OBJECT
public:
    explicit DataLogger(ZtProgram& program, QObject* parent = nullptr);

    // The clock of every logging decision and time stamp (local time). Tests
    // set it to exact times.
    std::function<QDateTime()> Now;
    // True while the serial port is open ("&Port Close" shown in the menu).
    // Not set: the port counts as closed.
    std::function<bool()> PortIsOpen;

    DSaveSettings Settings;
    // Time of the last tick that wrote (or tried to write) records; invalid
    // until the first, so the first tick at which a recorder has been polled
    // saves at once. A tick with nothing to write leaves it.
    QDateTime LastSaveTime;
    // How long a due save waits for listed recorders that answered the
    // presence scan but have not had their first poll yet, so that one tick
    // starts every recorder's file; one poll round takes far less.
    static constexpr int kFirstPollWaitMs = 3000;
    QTimer tmrDSave; // 50 ms

    // The last-built header and record, as written to the file.
    QByteArray LogHeaderBuffer;
    QByteArray LogRecordBuffer;
    // The text of the last write failure (also sent as statusMessage).
    QString LastSaveError;

    // Reads CFG/SaveData.INI (defaults when unreadable) and announces the
    // settings. Returns whether the file was read.
    bool LoadSaveSettings();
    // Puts new settings into effect at the next tick (the data-save dialog's
    // OK) and announces them. Their folder is never empty: the dialog refuses
    // an empty one, and settings read from the file have the program folder
    // for an empty line.
    void ApplySettings(const DSaveSettings& settings);
    DSaveLabelTexts Labels() const { return DSaveLabels(Settings); }

    // Enables tmrDSave.
    void Start();
    void tmrDSave_Timer();

    // Name of the log file of list index k for a sample taken at `at`.
    QString LogFileName(int k, const QDateTime& at) const;
    // The day whose daily file takes a sample taken at `at`: yesterday before
    // the day-change time, today from it on.
    static QDate FileDay(const QDateTime& at, int32_t dayChangeHour, int32_t dayChangeMinute);

    // Appends the record of table row `row` (time stamp `at`) to the file,
    // starting the file with its header when it is missing or shorter than a
    // header. A file ending in a cut-off record gets the new record where that
    // record began, so every record stays on its 64-byte place. A file of a
    // header's length or more that does not begin with the log title is not
    // a log of ours and is left untouched, as is anything that is not a
    // regular file (a folder, a device, a FIFO). False (and LastSaveError)
    // when the record could not be written.
    bool SaveLogRecord(const QString& fileName, int row, const QDateTime& at);
    bool SaveLogRecord(const QString& fileName, int row) { return SaveLogRecord(fileName, row, clock()); }

    void BuildLogHeader(int row);
    void BuildLogRecord(int row, const QDateTime& at);
    void BuildLogRecord(int row) { BuildLogRecord(row, clock()); }

signals:
    void settingsChanged();
    // A message for the status bar (a record that could not be written).
    void statusMessage(const QString& text);

private:
    QDateTime clock() const;
    bool intervalElapsed(const QDateTime& now) const;
    void reportSaveError(const QString& fileName, const QString& why);

    ZtProgram& program_;
    QDateTime waitingSince_; // a due save waiting for first polls
};
