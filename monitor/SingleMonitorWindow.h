#pragma once
#include "common/Colour.h"
#include "link/ZtProgram.h"
#include "monitor/SelectedRecorderSnapshot.h"

#include <QDateTime>
#include <QDialog>
#include <QRect>
#include <QTimer>
#include <array>

class GradientLabel;
class MyLabel;
class QFont;
class QLabel;
class QPushButton;
class RowScalePanel;

// Window positions are kept in twips as the layouts give them: 15 to a
// pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;
int TwipsToPixels(double twips);
QRect TwipsRect(int left, int top, int width, int height);
// A bold face of the given point size.
QFont BoldFont(double points);
// A label in a bold face, placed in twips, its text vertically centred.
QLabel* BoldLabel(QWidget* parent, const QRect& twips, const QString& caption, double points,
                  Qt::Alignment align = Qt::AlignLeft);

// What the trend, bar and text windows share: the strip along the top (the
// close button, the title, the digital-input lamps, the alarm indicator, the
// memory icon and percentages, the recorder's date and time) and the 500 ms
// timer tmrDispGraph, running from the window's load, whose tick reads the
// selected-recorder snapshot. The windows are modal and follow the main
// window's tables while the link keeps polling underneath.
class SingleMonitorWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTickMs = 500;

    QPushButton* btnClose = nullptr;
    MyLabel* lblTitle = nullptr;
    std::array<GradientLabel*, kMonitorChannels> lblDInput{};
    MyLabel* picAlarm = nullptr;
    QLabel* imgAlarm = nullptr;
    QLabel* imgSD = nullptr;
    QLabel* lblMEM_Ratio = nullptr;
    QLabel* lblSDC_Ratio = nullptr;
    QLabel* lblSysDate = nullptr;
    QLabel* lblSysTime = nullptr;
    QTimer tmrDispGraph;

    // One refresh from the tables.
    virtual void tmrDispGraph_Timer() = 0;
    void btnClose_Click();

    // The icon file each picture shows (empty: no picture).
    QString AlarmIconFile() const { return alarmIcon_.file; }
    QString MemoryIconFile() const { return memoryIcon_.file; }

protected:
    SingleMonitorWindow(ZtProgram& program, const QString& caption, const QString& title, int clientHeightTwips,
                        QWidget* parent);

    // Snapshot steps 3 and 5-9: date and time, alarm indicator, lamps,
    // memory icon and percentages; items not available keep their element.
    void ShowStatus(const SelectedRecorderSnapshot& snapshot);
    // A value or dashes into a label; an item not available keeps its text.
    static void ShowValueText(QLabel* label, const ChannelSnapshot& channel);
    // The range texts of a scale panel; the middle label is placed at half
    // the panel's height less a third of its own height.
    static void ShowScaleRange(const RowScalePanel& panel, QLabel* maxLabel, QLabel* minLabel, QLabel* midLabel,
                               const QString& maxText, const QString& minText, const QString& midText);

    ZtProgram& prog_;

private:
    // The file a picture shows, as it stood when it was loaded.
    struct ShownIcon {
        QString file; // as named; empty: no picture
        QString path;
        QDateTime modified;
        qint64 size = -1;
    };
    // Loads the named icon of the program folder into a picture: a missing
    // file clears it, a file that is no picture leaves it as it was, and the
    // file the picture already shows, unchanged since, is not read again.
    static void LoadIcon(QLabel* picture, const QString& file, ShownIcon& shown);

    ShownIcon alarmIcon_;
    ShownIcon memoryIcon_;
};
