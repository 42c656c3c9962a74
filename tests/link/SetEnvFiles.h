#pragma once
// CFG/SetEnv.INI as the tests write it, and the recorder rows it must give.
#include "link/LiveTables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

// A SetEnv.INI with the given lines, each ended by CR LF.
inline QByteArray File(const QStringList& lines)
{
    QByteArray b;
    for (const QString& l : lines)
        b += l.toUtf8() + "\r\n";
    return b;
}

// 99 lines "X<TAB>" with the given addresses marked "O".
inline QStringList Marked(std::initializer_list<int> used, int lines = 99)
{
    QStringList out;
    for (int i = 1; i <= lines; ++i)
        out << (std::find(used.begin(), used.end(), i) != used.end() ? "O\t" : "X\t");
    return out;
}

// The rows of the three recorder tables, as their address texts.
inline void ExpectRows(const LiveTables& t, const std::vector<int32_t>& ids, const char* what)
{
    ASSERT_EQ(t.sprdStatus.MaxRows(), int(ids.size())) << what;
    ASSERT_EQ(t.sprdMon.MaxRows(), int(ids.size())) << what;
    ASSERT_EQ(t.sprdCommState.MaxRows(), int(ids.size())) << what;
    for (size_t k = 0; k < ids.size(); ++k) {
        const int row = int(k) + 1;
        const QString a = QString::number(ids[k]);
        EXPECT_EQ(t.sprdStatus.Text(row, 1), a) << what;
        EXPECT_EQ(t.sprdMon.Text(row, 0), a) << what;
        EXPECT_EQ(t.sprdCommState.Text(row, 0), a) << what;
        for (int c = 2; c <= t.sprdStatus.MaxCols(); ++c)
            EXPECT_TRUE(t.sprdStatus.Text(row, c).isEmpty()) << what;
        for (int c = 1; c <= t.sprdMon.MaxCols(); ++c)
            EXPECT_TRUE(t.sprdMon.Text(row, c).isEmpty()) << what;
    }
}
