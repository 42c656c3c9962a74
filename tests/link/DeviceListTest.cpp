// The recorder list read from CFG/SetEnv.INI and the selection kept across
// a new list.
#include "link/DeviceList.h"
#include "link/ZtProgram.h"
#include "tests/link/SetEnvFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(DeviceListTest, LoadDeviceListFromFiles)
{
    QStringList longFile = Marked({2}, 99);
    longFile << "O\tline 100" << "O\tline 101"; // beyond the 99 addresses
    QStringList emptyAt50 = Marked({3}, 99);
    emptyAt50[49] = "";
    QStringList emptyBeyond = Marked({4}, 99);
    emptyBeyond << "";

    struct Case {
        const char* name;
        std::optional<QStringList> lines; // nothing: no file
        std::vector<int32_t> ids;
    };
    // The line number is the address, and a line counts only if the text before its first tab is
    // exactly "O". A bare "O" without a tab passes; "o", " O", "O " and "OX" don't. With no line
    // marked, the list is address 1.
    const Case cases[] = {
        {"missing", std::nullopt, {1}},
        {"3 and 17", Marked({3, 17}), {3, 17}},
        {"short file", QStringList{"X\t", "O\tsecond", "O"}, {2, 3}},
        {"lower-case o", QStringList{"o\t", "O\tyes", " O\t", "O \t", "OX\t"}, {2}},
        {"description with tabs", QStringList{"X\ta\tb", "O\tdesc\tmore"}, {2}},
        {"none marked", Marked({}), {1}},
        {"empty file", QStringList{}, {1}},
        {"an empty line", emptyAt50, {1}},
        {"beyond 99 ignored", longFile, {2}},
        {"empty line beyond 99", emptyBeyond, {4}},
        {"all 99", [] { QStringList l; for (int i = 0; i < 99; ++i) l << "O\t"; return l; }(), {}},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder;
        // No lines means no file at all, which is a different case from an empty list, where an
        // empty file is written.
        if (c.lines)
            folder.writeText("CFG/SetEnv.INI", File(*c.lines));
        ZtProgram p;
        AddRecorderRow(p.Tables, 55); // rows of before are replaced
        LoadDeviceList(p.Comm, p.Tables);
        std::vector<int32_t> ids = c.ids;
        // An empty ids list in a case stands for all addresses from 1 to 99.
        if (ids.empty())
            for (int i = 1; i <= 99; ++i)
                ids.push_back(i);
        EXPECT_EQ(p.Comm.DeviceIds, ids) << c.name;
        EXPECT_EQ(p.Comm.DevicePresent, std::vector<bool>(ids.size(), false)) << c.name;
        EXPECT_EQ(p.Comm.LastDeviceIndex, int32_t(ids.size()) - 1) << c.name;
        ExpectRows(p.Tables, ids, c.name);
        // Holds for the missing file too, where the test itself writes nothing into CFG.
        EXPECT_TRUE(QDir(folder.file("CFG")).exists()) << c.name;
    }
}

TEST(DeviceListTest, KeepSelectedDevice)
{
    struct Case {
        std::vector<int32_t> ids;
        int32_t selected;
        int32_t expectedDevice, expectedIndex;
    };
    // A selected address still in the list is kept and its index found again; otherwise the first
    // entry is taken, so 9 against {5} gives 5 at index 0.
    const Case cases[] = {
        {{5, 9}, 9, 9, 1},
        {{5}, 9, 5, 0},
        {{5, 9}, 0, 5, 0}, // nothing selected yet
        {{3, 17, 42}, 42, 42, 2},
    };
    for (const Case& c : cases) {
        ZtProgram p;
        SetDeviceList(p.Comm, p.Tables, c.ids);
        p.Comm.SelectedDevice = c.selected;
        // 7 lies outside every list here, so a stale index can't pass for a right one.
        p.Comm.SelectedIndex = 7;
        EXPECT_EQ(KeepSelectedDevice(p.Comm), c.expectedDevice);
        EXPECT_EQ(p.Comm.SelectedDevice, c.expectedDevice);
        EXPECT_EQ(p.Comm.SelectedIndex, c.expectedIndex);
    }
}

} // namespace
