// A fixed-width text field compared with a literal: trailing blanks on either side
// do not count, everything else does.
#include "platform/text.h"

#include <gtest/gtest.h>

using dorvel::Text;

TEST(TextField, ComparedWithALiteralIgnoresTrailingBlanksOnly)
{
    struct Case {
        const char *valor;
        const char *literal;
        bool igual;
    };
    // The value passes through a field of five characters before it is compared; the literal is
    // compared as written. Characters count, not bytes: "AñoÑ" takes six bytes in UTF-8 but is
    // four characters, so it fits and must be equal.
    const Case casos[] = {
        {"LEFT", "LEFT", true},
        {"LEFT", "LEFT  ", true},
        {"LEFT   ", "LEFT", true},
        {"LEFT", "left", false},
        {"LEFT", "LEF", false},
        {"LEF", "LEFT", false},
        {"LEFT", " LEFT", false},
        {" LEFT", " LEFT ", true},
        {"", "", true},
        {"", "   ", true},
        {"   ", "", true},
        {"", "X", false},
        {"X", "", false},
        {"L EFT", "L EFT", true},
        {"LEFTMOST", "LEFT", false}, // cut to the field's width: "LEFTM"
        {"Año", "Año", true},
        {"Año", "Ano", false},
        {"Ano", "Año", false},
        {"Año", "Años", false},
        {"Años", "Año", false},
        {"Ñu", "Ñu ", true},
        {"AñoÑ", "AñoÑ", true},
        {"AñoN", "AñoÑ", false},
    };
    for (const Case &c : casos) {
        const Text<5> t(c.valor);
        EXPECT_EQ(t == c.literal, c.igual) << '"' << c.valor << "\" == \"" << c.literal << '"';
    }
    const Text<5> vacio;
    // A null pointer compares like an empty literal: equal to an empty field, different from "X".
    // The cast gives it the type of the literals above.
    EXPECT_TRUE(vacio == static_cast<const char *>(nullptr));
    EXPECT_FALSE(Text<5>("X") == static_cast<const char *>(nullptr));
}
