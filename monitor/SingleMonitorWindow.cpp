/*
 * Builds the status strip shared by the single-recorder windows and copies snapshot items into it.
 * The constructor creates the widgets as children of the dialog or of a panel, so Qt deletes them
 * with their parent, and then starts the timer. Each timeout calls the derived window's
 * tmrDispGraph_Timer; ShowStatus, ShowValueText and ShowScaleRange are the helpers it can use to
 * put a reading on screen. Until a reading supplies an item, its element shows the starting text
 * or colour given here.
 */
#include "monitor/SingleMonitorWindow.h"

#include "controls/GradientLabel.h"
#include "controls/MyLabel.h"
#include "monitor/RowScalePanel.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cmath>

namespace {

constexpr int kStripTop = 120;
constexpr int kStripHeight = 1215;
constexpr int kClientWidth = 15240;
constexpr OleColor kCloseBack = 0xFFC0C0u;
constexpr OleColor kTitleBack = 0xFF0000u;
constexpr OleColor kPanelBack = 0x00FF00u;

MyLabel* Panel(QWidget* parent, const QRect& twips, OleColor back, const QString& caption = QString())
{
    auto* panel = new MyLabel(caption, parent);
    // Despite its name, the rectangle is already in pixels, converted by TwipsRect at the call;
    // raw twips would come out fifteen times too large. BoldLabel expects the same.
    panel->setGeometry(twips);
    panel->SetBackColor(back);
    return panel;
}

QLabel* Text(QWidget* parent, const QRect& twips, const QString& caption, Qt::Alignment align = Qt::AlignLeft)
{
    return BoldLabel(parent, twips, caption, 12, align);
}

} // namespace

int TwipsToPixels(double twips)
{
    // Rounds to the nearest pixel, halves away from zero: 375 twips give 25 pixels, and 22.5 twips
    // give 2.
    return int(std::lround(twips / kTwipsPerPixel));
}

QRect TwipsRect(int left, int top, int width, int height)
{
    // Each number is rounded on its own, so a right edge can differ by a pixel from the converted
    // sum: left 8 and width 8 end at pixel 2, though 16 twips convert to 1.
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

QFont BoldFont(double points)
{
    QFont f;
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

QLabel* BoldLabel(QWidget* parent, const QRect& twips, const QString& caption, double points, Qt::Alignment align)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(twips);
    label->setFont(BoldFont(points));
    // The vertical flag is added here, so callers pass only a horizontal alignment.
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

SingleMonitorWindow::SingleMonitorWindow(ZtProgram& program, const QString& caption, const QString& title,
                                         int clientHeightTwips, QWidget* parent)
    : QDialog(parent)
    , prog_(program)
{
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(clientHeightTwips));

    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setGeometry(TwipsRect(120, kStripTop, 855, kStripHeight));
    btnClose->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(kCloseBack).name()));
    connect(btnClose, &QPushButton::clicked, this, &SingleMonitorWindow::btnClose_Click);

    lblTitle = Panel(this, TwipsRect(1080, kStripTop, 3375, kStripHeight), kTitleBack, title);
    lblTitle->SetForeColor(kWhite);
    lblTitle->setFont(BoldFont(18));

    MyLabel* inputs = Panel(this, TwipsRect(4560, kStripTop, 2415, kStripHeight), kPanelBack);
    Text(inputs, TwipsRect(120, 120, 2175, 375), QStringLiteral("D.INPUT"));
    for (int i = 0; i < kMonitorChannels; ++i) {
        auto* lamp = new GradientLabel(IntText(i + 1), inputs);
        // Positions are relative to the panel. The lamps are 24 pixels apart and 25 wide, so
        // neighbours overlap by one pixel.
        lamp->setGeometry(TwipsRect(120 + 360 * i, 720, 375, 375));
        lamp->SetAlignment(Qt::AlignCenter);
        lamp->SetForeColor(kBlack);
        lamp->SetLeftColor(kLampOff.leftcolor);
        lamp->SetRightColor(kLampOff.rightcolor);
        lblDInput[size_t(i)] = lamp;
    }

    picAlarm = Panel(this, TwipsRect(7080, kStripTop, 1335, kStripHeight), kAlarmOffBack);
    // A child of picAlarm, so the panel's alarm colour forms a frame around the icon.
    imgAlarm = new QLabel(picAlarm);
    imgAlarm->setGeometry(TwipsRect(120, 120, 1095, 975));
    imgAlarm->setAlignment(Qt::AlignCenter);

    MyLabel* memory = Panel(this, TwipsRect(8520, kStripTop, 3615, kStripHeight), kPanelBack);
    imgSD = new QLabel(memory);
    imgSD->setGeometry(TwipsRect(120, 120, 975, 975));
    imgSD->setAlignment(Qt::AlignCenter);
    Text(memory, TwipsRect(1200, 120, 720, 375), QStringLiteral("MEM:"));
    lblMEM_Ratio = Text(memory, TwipsRect(1920, 120, 1215, 375), QStringLiteral("---"), Qt::AlignRight);
    Text(memory, TwipsRect(3135, 120, 360, 375), QStringLiteral("%"));
    Text(memory, TwipsRect(1200, 600, 720, 375), QStringLiteral("SDC:"));
    lblSDC_Ratio = Text(memory, TwipsRect(1920, 600, 1215, 375), QStringLiteral("000"), Qt::AlignRight);
    Text(memory, TwipsRect(3135, 600, 360, 375), QStringLiteral("%"));

    MyLabel* clock = Panel(this, TwipsRect(12240, kStripTop, 2895, kStripHeight), kPanelBack);
    lblSysDate = Text(clock, TwipsRect(120, 120, 2655, 375), QString(), Qt::AlignCenter);
    lblSysTime = Text(clock, TwipsRect(120, 600, 2655, 375), QString(), Qt::AlignCenter);

    // The first tick comes one interval after the load.
    tmrDispGraph.setInterval(kTickMs);
    // The pure virtual tick is reached only through the event loop, by which time the derived
    // window is fully constructed; calling it directly from this constructor would fail.
    connect(&tmrDispGraph, &QTimer::timeout, this, [this] { tmrDispGraph_Timer(); });
    tmrDispGraph.start();
}

void SingleMonitorWindow::btnClose_Click()
{
    // Stopped before the dialog ends, so that no further tick refreshes a closed window.
    tmrDispGraph.stop();
    accept();
}

void SingleMonitorWindow::LoadIcon(QLabel* picture, const QString& file, ShownIcon& shown)
{
    const QString path = ProgramPath(file);
    const QFileInfo info(path);
    // Forgetting the shown file along with the picture makes the icon load again once the file is
    // back.
    if (!info.isFile()) {
        picture->setPixmap(QPixmap());
        shown = ShownIcon{};
        return;
    }
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    // Ticks come twice a second, so an unchanged icon is not decoded and scaled again. A file
    // replaced under the same name is noticed by its time or size.
    if (!shown.file.isEmpty() && shown.file == file && shown.path == path && shown.modified == modified
        && shown.size == size)
        return;
    QPixmap pixmap(path);
    // The record is left alone too: it still describes the visible picture, and the next call
    // tries this file again.
    if (pixmap.isNull())
        return;
    // Scaled to the label's present size, so the label needs its geometry before the first load.
    picture->setPixmap(pixmap.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    shown = ShownIcon{file, path, modified, size};
}

void SingleMonitorWindow::ShowStatus(const SelectedRecorderSnapshot& s)
{
    // The clock labels change only when their text does.
    if (s.date && lblSysDate->text() != *s.date)
        lblSysDate->setText(*s.date);
    if (s.time && lblSysTime->text() != *s.time)
        lblSysTime->setText(*s.time);
    // The icon name and back colour carry meaning only when anyAlarm is set, so both depend on
    // this one test.
    if (s.anyAlarm) {
        LoadIcon(imgAlarm, s.alarmIcon, alarmIcon_);
        picAlarm->SetBackColor(s.alarmBack);
    }
    for (int i = 0; i < kMonitorChannels; ++i) {
        if (const std::optional<LampColours>& lamp = s.lamps[size_t(i)]) {
            lblDInput[size_t(i)]->SetLeftColor(lamp->leftcolor);
            lblDInput[size_t(i)]->SetRightColor(lamp->rightcolor);
        }
    }
    if (s.memoryIcon)
        LoadIcon(imgSD, *s.memoryIcon, memoryIcon_);
    // An unset ratio keeps the old figure, whereas the empty text of an unpolled row blanks it.
    if (s.sdcRatio)
        lblSDC_Ratio->setText(*s.sdcRatio);
    if (s.memRatio)
        lblMEM_Ratio->setText(*s.memRatio);
}

void SingleMonitorWindow::ShowValueText(QLabel* label, const ChannelSnapshot& channel)
{
    if (channel.valueText)
        label->setText(*channel.valueText);
}

void SingleMonitorWindow::ShowScaleRange(const RowScalePanel& panel, QLabel* maxLabel, QLabel* minLabel,
                                         QLabel* midLabel, const QString& maxText, const QString& minText,
                                         const QString& midText)
{
    maxLabel->setText(maxText);
    minLabel->setText(minText);
    // The label's height is in pixels and is turned back into twips to match the panel's. For a
    // panel of 3000 twips and a label of 25 pixels (375 twips), the top is 1500 - 125 = 1375
    // twips, or pixel 92.
    const double labelHeight = midLabel->height() * double(kTwipsPerPixel);
    midLabel->move(midLabel->x(), TwipsToPixels(panel.HeightTwips() / 2.0 - labelHeight / 3.0));
    midLabel->setText(midText);
}
