/*
 * Builds the panel for the recorder clock and the reserved start, and gives its owner the means to
 * fill and lock it. Both rows of entries come from buildRow and have the same field order, so
 * ShowRegisters can fill either one. Nothing here handles a press of "SET"; the buttons and
 * entries are public for the window that holds the panel.
 */
#include "params/ClockPanel.h"

#include "common/NumberFormat.h"
#include "controls/MyText.h"
#include "params/SettingsPageRules.h"
#include "platform/NumberText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kFieldNames[ClockPanel::kFields] = {"YEAR", "MONTH", "DAY", "HOUR", "MIN.", "SEC."};
// What stands between an entry and the next one.
const char* const kSeparators[ClockPanel::kFields - 1] = {"/", "/", "", ":", ":"};

// Six entries under their names, separated as a date and a time are written.
QWidget* buildRow(std::array<MyText*, ClockPanel::kFields>& entries, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    QFont bold = row->font();
    bold.setBold(true);
    // Entry i takes grid column 2 * i and the separator after it column 2 * i + 1, so the year is
    // in 0, "/" in 1, the month in 2 and the seconds in 10. The names in row 0 use the entries'
    // columns and so stand right above them.
    for (int i = 0; i < ClockPanel::kFields; ++i) {
        auto* name = new QLabel(QString::fromLatin1(kFieldNames[i]), row);
        name->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, 0, 2 * i);
        auto* e = new MyText(row);
        e->setAlignment(Qt::AlignCenter);
        e->setFont(bold);
        e->setMinimumWidth(i == 0 ? 64 : 44);
        grid->addWidget(e, 1, 2 * i);
        entries[size_t(i)] = e;
        if (i < ClockPanel::kFields - 1)
            grid->addWidget(new QLabel(QString::fromLatin1(kSeparators[i]), row), 1, 2 * i + 1);
    }
    return row;
}

} // namespace

ClockPanel::ClockPanel(bool withSameAsPc, QWidget* parent)
    : QWidget(parent)
{
    auto* v = new QVBoxLayout(this);
    lblDateTime = new QLabel(this);
    lblDateTime->setAlignment(Qt::AlignCenter);
    lblDateTime->setFrameShape(QFrame::Panel);
    lblDateTime->setFrameShadow(QFrame::Sunken);
    v->addWidget(lblDateTime);

    auto* sysHead = new QHBoxLayout;
    sysHead->addWidget(new QLabel(QStringLiteral("SYSTEM DATE/TIME"), this));
    sysHead->addStretch(1);
    if (withSameAsPc) {
        chbSameDT = new QCheckBox(QStringLiteral("Same as PC"), this);
        sysHead->addWidget(chbSameDT);
    }
    btnSYS_DTSet = new QPushButton(QStringLiteral("SET"), this);
    sysHead->addWidget(btnSYS_DTSet);
    v->addLayout(sysHead);
    v->addWidget(buildRow(txtSYS, this));

    auto* rsvHead = new QHBoxLayout;
    rsvHead->addWidget(new QLabel(QStringLiteral("RECORD RESERVE"), this));
    rsvHead->addStretch(1);
    // The numbers 0 and 1 and the order of adding match ShowReserve, which marks 0 for on and 1
    // for off.
    btnRSV = {new ChoiceButton(QStringLiteral("ON"), 0, this), new ChoiceButton(QStringLiteral("OFF"), 1, this)};
    for (ChoiceButton* b : btnRSV) {
        b->setMinimumWidth(56);
        rsvHead->addWidget(b);
        RsvSet.Add(b);
    }
    v->addLayout(rsvHead);
    v->addWidget(buildRow(txtRSV, this));
}

void ClockPanel::ShowRegisters(const std::array<MyText*, kFields>& row, const std::function<QString(int)>& text)
{
    // The callback is asked once per field, in the order year to second. A month text of "7" is
    // shown as "07", a year of "2007" stays as it is.
    for (int i = 0; i < kFields; ++i)
        row[size_t(i)]->SetText(ZeroPadded(WholeNumberText(text(i)), i == 0 ? 4 : 2));
}

bool ClockPanel::ShowPcClock(const QString& text)
{
    // The result tells the caller whether the shown time has moved on, so work tied to a new time
    // can be skipped when it has not.
    if (lblDateTime->text() == text)
        return false;
    lblDateTime->setText(text);
    return true;
}

void ClockPanel::SetEditable(bool on)
{
    for (MyText* e : txtSYS)
        e->SetEnabled(on);
    for (MyText* e : txtRSV)
        e->SetEnabled(on);
    for (ChoiceButton* b : btnRSV)
        b->setEnabled(on);
    btnSYS_DTSet->setEnabled(on);
    // The tick box exists only if the constructor was asked for it.
    if (chbSameDT)
        chbSameDT->setEnabled(on);
}
