// Screen controls of working-set entries.
#include "designer/creocontrol.h"
#include "platform/report/fontdesc.h"
#include "platform/screen/fonttext.h"
#include "platform/screen/window.h"

#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::platform::screen;
using designer::Divisor;

namespace {
enum : int { SHEET = 1, TAB, BOX };

struct Fixture {
    Window w{design()};
    store::QControles q;
    store::QControlesEntry &e = q.buffer;
    static WindowDescription design()
    {
        WindowDescription s;
        s.width = 400;
        s.height = 300;
        s.add(ControlKind::Sheet, SHEET, 5, 5, 390, 290);
        s.add(ControlKind::Tab, TAB, 0, 0, 0, 0, QStringLiteral("B")).withParent(SHEET);
        s.add(ControlKind::Box, BOX, 10, 40, 300, 100).withParent(TAB);
        return s;
    }
    void entry(const char *kind, int32_t x, int32_t y, int32_t largo, int32_t alto)
    {
        q.clearBuffer();
        e.TIPOCONTROL = kind;
        e.POSICIONX = x;
        e.POSICIONY = y;
        e.LARGO = largo;
        e.ALTO = alto;
        e.NOMBRE = "CLI:INTERNO";
        e.TEXTO = "INTERNO";
        e.NOMBRESECCION = "DETALLE";
        e.CUERPO = 8;
        q.addAndPoint();
    }
    void create(Divisor d = Divisor::ofMeasure(QStringLiteral("THOUS")))
    {
        designer::CREOCONTROL(w, q, e.NOMBRE.clip(), e.TIPOCONTROL.clip(), TAB, BOX, d);
    }
};
} // namespace

TEST(CreoControl, ConvertsStoredUnitsExactlyWithEachScale)
{
    struct Case {
        const char *medida;
        int32_t x, y, largo, alto;
        int ex, ey, ew, eh, divisor;
    } cases[] = {
        {"THOUS", 1000, 166, 400, 167, 10 + 55, 40 + 9, 22, 9, 18},
        {"MM", 10, 3, 25, 4, 10 + 16, 40 + 5, 41, 6, 0},
        {"POINTS", 15, 7, 100, 12, 10 + 10, 40 + 4, 66, 8, 1},
        {"THOUS", -100, 0, 18, 36, 4, 40, 1, 2, 18}, // 10 - 5.55 truncated
    };
    for (const Case &c : cases) {
        Fixture f;
        f.entry("T", c.x, c.y, c.largo, c.alto);
        f.create(Divisor::ofMeasure(QString::fromUtf8(c.medida)));
        const int ctl = f.e.CONTROL;
        EXPECT_EQ(f.w.x(ctl), c.ex) << c.medida << " " << c.x;
        EXPECT_EQ(f.w.y(ctl), c.ey) << c.medida;
        EXPECT_EQ(f.w.width(ctl), c.ew) << c.medida;
        EXPECT_EQ(f.w.height(ctl), c.eh) << c.medida;
        EXPECT_EQ(f.e.DIVISOR, c.divisor);
        EXPECT_EQ(f.w.x(f.e.REGION), c.ex);
        EXPECT_EQ(f.w.width(f.e.REGION), c.ew);
    }
}

TEST(CreoControl, ZeroSizesTakeDefaultsAndALineAFixedRegion)
{
    Fixture f;
    f.entry("T", 0, 0, 0, 0);
    f.create();
    EXPECT_EQ(f.w.height(f.e.CONTROL), 15);
    EXPECT_EQ(f.w.width(f.e.CONTROL), 20);

    f.entry("L", 180, 360, 0, 0);
    f.create();
    const int line = f.e.CONTROL, region = f.e.REGION;
    EXPECT_EQ(f.w.kind(line), ControlKind::Line);
    EXPECT_EQ(f.w.width(line), 0);
    EXPECT_EQ(f.w.height(line), 0);
    EXPECT_EQ(f.w.x(region), f.w.x(line));
    EXPECT_EQ(f.w.y(region), f.w.y(line) - 5);
    EXPECT_EQ(f.w.width(region), 10);
    EXPECT_EQ(f.w.height(region), 10);
}

TEST(CreoControl, CalledTwiceLeavesOneControlAndOneRegion)
{
    Fixture f;
    f.entry("V", 100, 100, 400, 166);
    const int before = f.w.controlCount();
    f.create();
    const int first = f.e.CONTROL, firstRegion = f.e.REGION;
    f.create();
    EXPECT_EQ(f.w.controlCount(), before + 2);
    EXPECT_FALSE(f.w.exists(first));
    EXPECT_FALSE(f.w.exists(firstRegion));
    EXPECT_TRUE(f.w.exists(f.e.CONTROL));
    f.q.get(1);
    EXPECT_EQ(f.e.CONTROL, f.q.buffer.CONTROL) << "the entry was written back in place";
    EXPECT_EQ(f.q.records(), 1);
}

TEST(CreoControl, TextsTipsAndBandMarkers)
{
    struct Case {
        const char *kind;
        const char *text;
        const char *regionTip;
        int size;
        int fontColor;
    } cases[] = {
        {"T", "INTERNO", "Texto: CLI:INTERNO", 8, 0},
        {"V", "CLI:INTERNO", "Variable: CLI:INTERNO", 8, 0},
        {"O", "CLI:INTERNO", "Variable: CLI:INTERNO", 8, 0},
        {"H", "HEADER", "", 20, colors::Red},
        {"P", "FOOTER", "", 20, colors::Red},
        {"F", "FORM", "", 20, colors::Red},
        {"R", "REPORT", "", 30, colors::Red},
        {"D", "Detail DETALLE", "", 20, colors::Red},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.entry(c.kind, 0, 0, 900, 180);
        f.create();
        // A detail marker names its band in the band field's full width.
        const QString text = c.kind[0] == 'D'
                                 ? QStringLiteral("Detail ") + QStringLiteral("DETALLE").leftJustified(20)
                                 : QString::fromUtf8(c.text);
        EXPECT_EQ(f.w.text(f.e.CONTROL), text) << c.kind;
        EXPECT_EQ(f.w.tip(f.e.CONTROL), text) << c.kind;
        EXPECT_EQ(f.w.tip(f.e.REGION), QString::fromUtf8(c.regionTip)) << c.kind;
        EXPECT_EQ(f.w.font(f.e.CONTROL).size, c.size) << c.kind;
        EXPECT_EQ(f.w.font(f.e.CONTROL).color, c.fontColor) << c.kind;
        EXPECT_EQ(f.w.color(f.e.REGION), colors::Silver);
        EXPECT_TRUE(f.w.immediate(f.e.REGION));
        EXPECT_FALSE(f.w.hidden(f.e.REGION));
    }
}

TEST(CreoControl, ImageShowsItsFileAndItsRegionTipNamesIt)
{
    Fixture f;
    f.entry("I", 0, 0, 900, 900);
    f.e.IMAGEN = "C:\\imagenes\\logo.wmf";
    f.q.put();
    f.create();
    EXPECT_EQ(f.w.kind(f.e.CONTROL), ControlKind::Image);
    EXPECT_EQ(f.w.imageFile(f.e.CONTROL), QStringLiteral("C:\\imagenes\\logo.wmf"));
    EXPECT_EQ(f.w.tip(f.e.REGION), QStringLiteral("Imagen: logo.wmf"));
}

// The designer draws a control's colour and style as the report engine prints them.
TEST(CreoControl, ColoursAndStylesAreDrawnAsTheyPrint)
{
    for (const char *estilo : {"FONT:semibold", "FONT:bold+FONT:italic", "FONT:weight", "FONT:heavy",
                               "FONT:light+FONT:underline", "700", "negrita", ""}) {
        Fixture f;
        f.entry("T", 0, 0, 900, 180);
        f.e.ESTILO = estilo;
        f.create();
        int impreso = 0;
        platform::report::styleFromText(QString::fromUtf8(estilo), &impreso);
        EXPECT_EQ(f.w.font(f.e.CONTROL).style, impreso) << estilo;
    }
    for (const char *color : {"COLOR:Grey", "COLOR:BTNFACE", "COLOR:WINDOW", "COLOR:Red", "0FF0000H",
                              "80000008H", "COLOR:NONE", "rojo", ""}) {
        Fixture f;
        f.entry("T", 0, 0, 900, 180);
        f.e.COLOR = color;
        f.create();
        QColor impreso(Qt::black); // what the engine takes when the text gives no colour
        platform::report::colourFromText(QString::fromUtf8(color), &impreso);
        const int bgr = impreso.red() | impreso.green() << 8 | impreso.blue() << 16;
        EXPECT_EQ(f.w.font(f.e.CONTROL).color, bgr) << color;
    }
}
