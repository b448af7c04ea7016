#include "platform/report/fontdesc.h"
#include "platform/report/picture.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>
#include <limits>

using namespace dorvel::platform::report;

TEST(Picture, FormatsNumbersTextsAndPatterns)
{
    struct Case {
        const char *picture;
        QVariant value;
        QString text;
    } cases[] = {
        {"@n_5", 7, "    7"},
        {"@n_5", 123456, "#####"},
        {"@n05", 42, "00042"},
        {"@n9", 1234567, "1,234,567"},
        {"@n-10.2", -1234.5, " -1,234.50"},
        {"@n10.2", 0.125, "      0.13"},
        {"@n$9.2", 12.5, "   $12.50"},
        {"@n_6B", 0, "      "},
        {"@n-_6", -3, "    -3"},
        {"@s5", QStringLiteral("Abcdefgh"), "Abcde"},
        {"@s40", QStringLiteral("Vinoteca"), "Vinoteca"},
        {"@pPage <<#p", 1, "Page   1"},
        {"@pPage <<#p", 123, "Page 123"},
        {"@P###-####P", 5551234, "555-1234"},
        {"@p##-##p", std::numeric_limits<qlonglong>::min(), "58-08"},
        {"@p##-##p", 1e300, "58-08"}, // a double beyond range reads as the lowest LONG
        {"@d6", QDate(2024, 3, 9), "09/03/2024"},
        {"@d2", QDate(2024, 3, 9), "03/09/2024"},
        {"@d6-", QDate(2024, 3, 9), "09-03-2024"},
        {"@d12", QDate(2024, 3, 9), "20240309"},
        {"@d6", 4, "01/01/1801"},
        {"@t1", QTime(14, 5, 30), "14:05"},
        {"@t4", QTime(14, 5, 30), "14:05:30"},
        {"@t4", 1 + 100 * 61, "00:01:01"},
        {"@t4", 3170534142104496128LL, "23:36:01"}, // many days on: the time of its day
        // Grouping and decimal marks of the Spanish-speaking world.
        {"@n12`2", 1234567.5, "1.234.567,50"},
        {"@n_9`2", 4550.75, "  4550,75"},
        {"@n9.`2", 4550.75, " 4.550,75"},
        {"@n9_`2", 4550.75, " 4 550,75"},
        {"@n9.", 4550000, "4.550.000"},
        {"@n12_`2~ F~", 15430.5, " 15 430,50 F"},
        {"@n~kr~12`2", 1430.5, "  kr1.430,50"},
        {"@n7v2", 12.5, "   1250"},
        {"@n(10.2)", -12.5, "   (12.50)"},
        {"@n(10.2)", 12.5, "    12.50 "},
        {"@n900000000", 7, QString(254, u' ') + u'7'},
        {"@d6`", QDate(2024, 3, 9), "09,03,2024"},
        {"@d6_", QDate(2024, 3, 9), "09 03 2024"},
        {"@t4.", QTime(9, 5, 30), "09.05.30"},
        {"@t1-", QTime(9, 5, 30), "09-05"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Picture::parse(QString::fromUtf8(c.picture)).format(c.value), c.text) << c.picture;
}

TEST(FontDescription, ColoursFromNumbersAndEquates)
{
    struct Case {
        const char *text;
        bool known;
        QColor colour;
    } cases[] = {
        {"COLOR:Red", true, QColor(255, 0, 0)},
        {"color:blue", true, QColor(0, 0, 255)},
        {"255", true, QColor(255, 0, 0)}, // blue-green-red: 0000FFH is red
        {"0FF0000H", true, QColor(0, 0, 255)},
        {"0", true, QColor(0, 0, 0)},
        {"", false, {}},
        {"COLOR:NONE", false, {}},
        {"-1", false, {}},
        {"rojo", false, {}},
        {"COLOR:Grey", true, QColor(128, 128, 128)},
        {"COLOR:BTNFACE", true, QColor(192, 192, 192)},
        {"80000008H", true, QColor(0, 0, 0)}, // a system colour by index: the usual text colour
    };
    for (const Case &c : cases) {
        QColor out(1, 2, 3);
        EXPECT_EQ(colourFromText(QString::fromUtf8(c.text), &out), c.known) << c.text;
        EXPECT_EQ(out, c.known ? c.colour : QColor(1, 2, 3)) << c.text;
    }
}

TEST(FontDescription, StylesFromNumbersAndSums)
{
    struct Case {
        const char *text;
        bool known;
        int style;
    } cases[] = {
        {"FONT:bold", true, 700},
        {"FONT:bold+FONT:italic", true, 700 + fontstyle::Italic},
        {"FONT:regular+FONT:underline", true, 400 + fontstyle::Underline},
        {"4796", true, 4796},
        {"", false, 0},
        {"negrita", false, 0},
        {"FONT:semibold", true, 600},
        {"FONT:weight", true, 0}, // the weight part itself adds no weight: drawn regular
        {"FONT:bold+FONT:weight", true, 700},
        {"FONT:bold+negrita", false, 0},
    };
    for (const Case &c : cases) {
        int out = -5;
        EXPECT_EQ(styleFromText(QString::fromUtf8(c.text), &out), c.known) << c.text;
        EXPECT_EQ(out, c.known ? c.style : -5) << c.text;
    }
}
