// Comm.CFG read at start-up and the port number of a port text.
#include "link/CommSettings.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>

namespace {

using Panels = std::map<int, QString>;
// The writer holds a reference to the map, so the map must outlive it.
StatusPanelWriter Into(Panels& p)
{
    return [&p](int panel, const QString& text) { p[panel] = text; };
}

TEST(PortSettingsTest, LoadCommConfigFromMissingShortAndLongFiles)
{
    struct Case {
        const char* name;
        const char* content; // nullptr: no file
        QStringList expected;
    };
    // Fewer than six lines yields this whole set: the five-line case expects COM1, not the COM3 it
    // contains.
    const QStringList defaults = {"COM1", "19200", "N", "8", "1", "Modbus RTU"};
    const Case cases[] = {
        {"missing", nullptr, defaults},
        {"empty", "", defaults},
        {"five lines", "COM3\r\n9600\r\nE\r\n7\r\n2\r\n", defaults},
        {"six lines", "COM3\r\n9600\r\nE\r\n7\r\n2\r\nModbus RTU\r\n", {"COM3", "9600", "E", "7", "2", "Modbus RTU"}},
        {"LF and no last ending", "COM12\n57600\nO\n8\n1\nX", {"COM12", "57600", "O", "8", "1", "X"}},
        {"longer", "COM2\r\n38400\r\nN\r\n8\r\n1\r\nModbus RTU\r\nextra\r\n", {"COM2", "38400", "N", "8", "1", "Modbus RTU"}},
        {"kept as written", "COM 7 \r\n\r\nN\r\n8\r\n1\r\nModbus RTU\r\n", {"COM 7 ", "", "N", "8", "1", "Modbus RTU"}},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's Comm.CFG from being read by the next.
        TempProgramFolder folder;
        if (c.content)
            folder.writeText("Comm.CFG", c.content);
        mdlComm comm;
        // A value no case expects, so a load that leaves the port untouched fails even when there
        // is no file.
        comm.CommPort = "stale";
        Panels panels;
        LoadCommConfig(comm, Into(panels));
        EXPECT_EQ(CommSettingsOf(comm), c.expected) << c.name;
        EXPECT_EQ(panels[kPanelCommPort], c.expected[0]) << c.name;
        // Entries 1 to 4 are joined without the port or protocol, giving 9600,E,7,2 for the
        // six-line case.
        EXPECT_EQ(panels[kPanelCommSettings], c.expected.mid(1, 4).join(',')) << c.name;
        EXPECT_EQ(panels[kPanelCommProtocol], c.expected[5]) << c.name;
        // Uses count because operator[] would insert the panel and hide whether it was written.
        EXPECT_EQ(panels.count(kPanelLinkMessage), 0u) << c.name;
        EXPECT_EQ(QFile::exists(folder.file("Comm.CFG")), c.content != nullptr) << "nothing written at load";
    }
}

TEST(PortSettingsTest, PortNumberOfAPortText)
{
    // Digits are read after COM up to the first other character, so COM4x gives 4 and COMx4 gives
    // 0. A blank before the digits is accepted, and a number too large is held at 9999.
    const std::pair<const char*, int> cases[] = {{"COM3", 3}, {"COM16", 16}, {"COM", 0}, {"", 0},
                                                 {"COM4x", 4}, {"COMx4", 0}, {"COM 2", 2}, {"COM99999999999", 9999}};
    for (const auto& [text, n] : cases)
        EXPECT_EQ(CommPortNumber(text), n) << text;
}

} // namespace
