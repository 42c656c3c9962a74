/*
 * Feeds small files to ReadSettingsLines and checks that both line endings are cut off, blank
 * lines stay and a final line break adds no extra line.
 */
#include "platform/SettingsFile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(SettingsFile, ReadsCrLfAndLfAndAnUnendedLastLine)
{
    TempProgramFolder folder;
    struct Case {
        QByteArray content;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\nc\r\n", {"a", "", "c"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        folder.writeText("s.INI", c.content);
        const auto lines = ReadSettingsLines(folder.file("s.INI"));
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.lines) << c.content.toStdString();
    }
    // nullopt tells a missing file from an empty one, which gives an empty list.
    EXPECT_FALSE(ReadSettingsLines(folder.file("missing.INI")).has_value());
}
