#pragma once
#include <QDialog>
#include <QImage>
#include <QTimer>

class QLabel;
class ChartPanel;

// The "Graph Save" window: 100 ms after it opens it takes the chart's
// picture (the graph window's chart panel), 50 ms later it asks where to save it and
// writes it as a BMP file; then it closes itself. Cancel in the save dialog
// closes it without a file.
class FrmScreenCapture : public QDialog {
    Q_OBJECT
public:
    FrmScreenCapture(const ChartPanel& chart, QWidget* parent);

    QLabel* Picture1 = nullptr;
    QTimer Timer1;
    QTimer Timer2;

    // The captured picture (null before Timer1).
    const QImage& Picture() const { return picture_; }

    void Timer1_Timer();
    void Timer2_Timer();

    inline static const QString kFilter = QStringLiteral("BMP FILES(*.BMP)");

private:
    void Form_Load();

    const ChartPanel& chart_;
    QImage picture_;
};
