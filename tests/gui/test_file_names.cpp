// File names between the program and Qt's widgets: every name the file system may hold comes
// back byte for byte, and UTF-8 shows as its characters.
#include <QString>
#include <gtest/gtest.h>
#include <string>

#include "platform/qt/FileNames.h"

TEST(FileNames, EveryNameComesBackAsItsBytes)
{
    struct Case {
        const char* name;
        std::string bytes;
        QString shown; // empty: not looked at
    };
    const Case cases[] = {
        {"a plain name shows as it is", "Corn.Txt", QStringLiteral("Corn.Txt")},
        {"UTF-8 shows as its characters", "Caf\xC3\xA9.Txt", QStringLiteral("Caf\u00E9.Txt")},
        {"a Latin-1 byte shows as a private-use character", "bad\xFF.Txt",
         QStringLiteral("bad\uF7FF.Txt")},
        {"a stray continuation byte", "a\x80z", QStringLiteral("a\uF780z")},
        {"a character cut short at the end", "cut\xE2\x82", QStringLiteral("cut\uF7E2\uF782")},
        {"an overlong slash is no slash", "x\xC0\xAFy", QStringLiteral("x\uF7C0\uF7AFy")},
        {"an encoded surrogate", "s\xED\xA0\x80", QStringLiteral("s\uF7ED\uF7A0\uF780")},
        {"a character outside the BMP", "\xF0\x9F\x8C\xBD.Txt", QString()},
        // Valid UTF-8 for a character of the block that stands for bytes: it must not come
        // back as the byte it would stand for.
        {"a name holding one of the escape characters", "pua\xEF\x9F\xBF", QString()},
        {"a folder path with a bad byte", "/home/u/Dat\xE9n/Corn.Txt", QString()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString shown = toQtFileName(row.bytes);
        if (!row.shown.isEmpty()) {
            EXPECT_EQ(shown, row.shown);
        }
        EXPECT_EQ(fromQtFileName(shown), row.bytes);
    }
}

TEST(FileNames, TypedTextIsTakenAsUtf8)
{
    EXPECT_EQ(fromQtFileName(QStringLiteral("M\u00FCller.Txt")), "M\xC3\xBCller.Txt");
    EXPECT_EQ(fromQtFileName(QString()), "");
}
