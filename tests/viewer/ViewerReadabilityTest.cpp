// The graph viewer's tables show what they hold at their opening size: the
// channel table its six channels, the range grid both rows, Data View all six
// channels beside a million row numbers.
#include "tests/support/LayoutCheck.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/frmZT640_GView_Data.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(ViewerReadability, TheGraphWindowsTablesShowEveryRowWhole)
{
    ViewerFolder folder;
    ASSERT_TRUE(folder.ok());
    const BoilerDevice boiler = AddBoilerDevice(folder);
    ViewerWindow w;
    w.Choose(QStringLiteral("Boiler"), boiler.device);
    w->btnLoad_Click();
    w->show();
    QApplication::processEvents();
    for (GridView* table : {w->sprdMC, w->sprdDT_SE, w->sprdCH})
        EXPECT_TRUE(TableProblems(table, true).isEmpty()) << TableProblems(table, true).join('\n').toStdString();
    EXPECT_EQ(w->sprdCH->rowAt(w->sprdCH->viewport()->height() - 1), 5) << "the sixth channel ends the view";
    EXPECT_TRUE(TitleProblems(w.w.get()).isEmpty()) << TitleProblems(w.w.get()).join('\n').toStdString();
}

TEST(ViewerReadability, DataViewShowsAllSixChannelsWhateverTheNumberOfRows)
{
    for (int rows : {3, 1000000}) {
        SampleStore store;
        for (int i = 0; i < rows; ++i)
            store.Append(40000.0 + i / 86400.0, {1234.5, -0.0125, 12.5, -9999.9, 0.0, -3.0});
        frmZT640_GView_Data w(store);
        w.show();
        w.tmrRefresh_Timer();
        QApplication::processEvents();
        ASSERT_EQ(w.sprdDAT->model()->rowCount(), rows);
        EXPECT_TRUE(TableProblems(w.sprdDAT, false).isEmpty())
            << rows << " rows:\n" << TableProblems(w.sprdDAT, false).join('\n').toStdString();
        EXPECT_TRUE(TitleProblems(&w).isEmpty()) << TitleProblems(&w).join('\n').toStdString();
    }
}
