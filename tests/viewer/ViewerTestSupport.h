#pragma once
#include "archive/ArchiveSchema.h"
#include "archive/ArchiveValues.h"
#include "archive/MdlADO.h"
#include "platform/Database.h"
#include "tests/support/TestSupport.h"
#include "viewer/frmZT640_GView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Day number of a time text "YYYY-MM-DD HH:MM:SS".
inline double Day(const QString& text)
{
    return DayNumberOfText(text).value_or(-1.0);
}

// A program folder with the archive's template and live database, and a
// connection of its own to put devices, files, channels and samples in.
class ViewerFolder : public TempProgramFolder {
public:
    ViewerFolder()
    {
        ok_ = InstallArchiveDatabases(TemplateDatabasePath(), LiveDatabasePath());
        if (ok_)
            ok_ = db_.Open(LiveDatabasePath(), DbOpenMode::ReadWrite);
    }
    ~ViewerFolder() { db_.Close(); }
    bool ok() const { return ok_; }
    Database& db() { return db_; }

    qint64 AddDevice(const QString& name)
    {
        Statement q(db_, QStringLiteral("INSERT INTO MC_Info (MC_Name) VALUES (?)"));
        q.BindText(1, name);
        q.Step();
        return db_.LastInsertId();
    }
    qint64 AddFile(qint64 mcId, const QString& name, const QString& sdt, const QString& edt)
    {
        Statement q(db_, QStringLiteral("INSERT INTO File_Info (F_Name, F_Size, SDT, EDT, MC_ID, F_Type) "
                                        "VALUES (?, '0', ?, ?, ?, 'ZTD')"));
        q.BindText(1, name);
        q.BindDouble(2, Day(sdt));
        q.BindDouble(3, Day(edt));
        q.BindInt(4, mcId);
        q.Step();
        return db_.LastInsertId();
    }
    // Six channel rows (1..6) of a file, or the rows given.
    struct Channel {
        int no;
        QString name;
        int dp;
        double high, low;
        QString unit;
    };
    void AddChannels(qint64 fId, const std::vector<Channel>& channels)
    {
        for (const Channel& c : channels) {
            Statement q(db_, QStringLiteral("INSERT INTO CH_Info (F_ID, CH_NO, CH_Name, DPos, VRH, VRL, VUT, INP) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"));
            q.BindInt(1, fId);
            q.BindInt(2, c.no);
            q.BindText(3, c.name);
            q.BindInt(4, c.dp);
            q.BindDouble(5, c.high);
            q.BindDouble(6, c.low);
            q.BindText(7, c.unit);
            q.Step();
        }
    }
    // One sample: its day number and the six value cells (nothing: NULL).
    using Values = std::array<std::optional<QString>, 6>;
    void AddSample(qint64 fId, double day, const Values& v)
    {
        Statement q(db_, QStringLiteral("INSERT INTO CH_Data (F_ID, PDT, VD01, VD02, VD03, VD04, VD05, VD06, DI, "
                                        "BOUT, RELAY, ALM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '000000', "
                                        "'000000000000', '000000000000', '000000000000')"));
        q.BindInt(1, fId);
        q.BindDouble(2, day);
        for (int k = 0; k < 6; ++k) {
            if (v[size_t(k)])
                q.BindText(3 + k, *v[size_t(k)]);
            else
                q.BindNull(3 + k);
        }
        q.Step();
    }
    // Samples every step seconds from a start, all six channels with value(i, channel).
    template <typename F>
    void AddSeries(qint64 fId, const QString& start, int count, int stepSeconds, F value)
    {
        db_.Begin();
        const double d0 = Day(start);
        for (int i = 0; i < count; ++i) {
            Values v;
            for (int k = 0; k < 6; ++k)
                v[size_t(k)] = value(i, k + 1);
            AddSample(fId, d0 + double(i) * stepSeconds / 86400.0, v);
        }
        db_.Commit();
    }

private:
    bool ok_ = false;
    Database db_;
};

// The device "Boiler" with one file A.ZTD of six channels (Temp, Press, Flow,
// Level, Speed, Volt) and 61 samples every 10 s from 2010-06-15 10:00:00 to
// 10:10:00, channel k's value 10 k + i % 7.
struct BoilerDevice {
    qint64 device = 0;
    qint64 file = 0;
};
inline BoilerDevice AddBoilerDevice(ViewerFolder& folder)
{
    BoilerDevice b;
    b.device = folder.AddDevice(QStringLiteral("Boiler"));
    b.file = folder.AddFile(b.device, QStringLiteral("A.ZTD"), QStringLiteral("2010-06-15 10:00:00"),
                            QStringLiteral("2010-06-15 10:10:00"));
    folder.AddChannels(b.file, {{1, "Temp", 1, 100, 0, "C"},
                                {2, "Press", 2, 10, 0, "bar"},
                                {3, "Flow", 0, 50, -50, "l"},
                                {4, "Level", 1, 100, 0, "%"},
                                {5, "Speed", 1, 1000, 0, "rpm"},
                                {6, "Volt", 3, 5, 0, "V"}});
    folder.AddSeries(b.file, QStringLiteral("2010-06-15 10:00:00"), 61, 10,
                     [](int i, int k) { return QString::number(10 * k + i % 7); });
    return b;
}

// The graph window in a program folder, with every message box answered.
struct ViewerWindow {
    MsgBoxRecorder boxes;
    std::unique_ptr<frmZT640_GView> w;

    explicit ViewerWindow(std::unique_ptr<GraphWindowMode> mode = nullptr)
        : w(std::make_unique<frmZT640_GView>(std::move(mode)))
    {
        w->ShowModal = [](QDialog&) {};
    }
    frmZT640_GView* operator->() { return w.get(); }
    frmZT640_GView& operator*() { return *w; }

    // The device as the picker hands it back, and the refresh that follows.
    void Choose(const QString& name, qint64 id)
    {
        w->DeviceChosen(name, QString::number(id));
        w->tmrRefreshRange_Timer();
    }
    void SetRange(const QString& start, const QString& end)
    {
        w->sprdDT_SEGrid->SetText(1, 1, start.left(10));
        w->sprdDT_SEGrid->SetText(1, 2, start.mid(11));
        w->sprdDT_SEGrid->SetText(2, 1, end.left(10));
        w->sprdDT_SEGrid->SetText(2, 2, end.mid(11));
    }
    // A loaded chart zoomed in with the X band (from x 2000 to 9000 of the
    // plot) and, zoom mode None and View Point ticked, a read-out at x 6600.
    void ZoomInAndReadOut()
    {
        w->optSelectBlock[1]->setChecked(true);
        w->optSelectBlock_Click(1);
        w->PlotMouseDown(2000, 100);
        w->PlotMouseUp(9000, 100);
        w->optSelectBlock[0]->setChecked(true);
        w->optSelectBlock_Click(0);
        w->chbViewPoint->setChecked(true);
        w->PlotMouseDown(6600, 3000);
    }
    QString RangeText(int row) const
    {
        return w->sprdDT_SEGrid->Text(row, 1) + QLatin1Char(' ') + w->sprdDT_SEGrid->Text(row, 2);
    }
    std::vector<QString> Messages() const
    {
        std::vector<QString> m;
        for (const MsgBoxCall& c : boxes.calls())
            m.push_back(c.text);
        return m;
    }
};
