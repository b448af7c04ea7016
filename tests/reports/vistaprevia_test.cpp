// The preview of any stored report: its structure from the declaration the import
// kept (or from its rows), its stored layout applied as for the program's own
// reports, sample values by picture or the rows of a CSV file.
#include "platform/datafolder.h"
#include "platform/files/errors.h"
#include "platform/report/reportjob.h"
#include "reports/printcommand.h"
#include "reports/vistaprevia.h"
#include "store.h"

#include "platform/report/output.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace dorvel;
namespace report = platform::report;
using reports::VISTAPREVIA;

namespace {

// Day and month differ, so that pictures with the day first and with the month first give
// different texts: 05/03/2024 and 03/05/2024.
const QDateTime MOMENTO(QDate(2024, 3, 5), QTime(14, 7, 9));

// An export of our own with every kind of control, its positions given in
// thousandths of an inch and written in the measure asked for.
QStringList exportacion(const QString &medida)
{
    // Thousandths of an inch become millimetres with 0.0254 and points with 0.072; any other name
    // keeps them as they are.
    const double k = medida == QLatin1String("MM") ? 0.0254 : medida == QLatin1String("POINTS") ? 0.072 : 1.0;
    // Rounded to whole units, as the export writes them: 500 gives 12.7 and so 13 in MM, and 36 in
    // POINTS.
    auto n = [k](int v) { return QString::number(std::lround(v * k)); };
    auto at = [&](int x, int y, int w, int h) {
        // A negative value leaves its place in AT empty. The detail band uses this to give only
        // its width and height.
        auto p = [&](int v) { return v < 0 ? QString() : n(v); };
        return QStringLiteral("AT(%1,%2,%3,%4)").arg(p(x), p(y), p(w), p(h));
    };
    // The order of these lines matters. Controls are numbered as they appear, and the tests below
    // use those numbers; one test also replaces a line by its index. A control added in the middle
    // shifts everything after it. The title is split over three lines on purpose, to exercise the
    // continuation marks and the joining of two literals.
    return {
        "[PROCEDURE]",
        "NAME Facturas",
        "[REPORT]",
        "Report REPORT('Facturas')," + at(500, 1800, 7500, 8400) +
            ",PRE(RPT),PAPER(PAPER:A4),FONT('Arial',10,,)," + medida,
        "  FORM," + at(500, 500, 7500, 10500) + ",USE(?Form)",
        "    BOX," + at(0, 0, 7500, 10500) + ",COLOR(COLOR:Black),LINEWIDTH(" + n(20) + "),USE(?Box1)",
        "  END",
        "  HEADER," + at(500, 600, 7500, 1100) + ",USE(?Header)",
        "    IMAGE('logo.png')," + at(100, 100, 900, 700) + ",USE(?Image1)",
        "    STRING('Factura de ' &|",
        "      'venta')," + at(2000, 100, 3500, 300) +
            ",FONT('Times New Roman',16,COLOR:Navy,FONT:bold),CENTER, |",
        "      USE(?Titulo)",
        "    STRING(@d6)," + at(6000, 100, 1300, 200) + ",RIGHT,USE(FAC:FECHA)",
        "    LINE," + at(100, 1050, 7300, 0) + ",LINEWIDTH(" + n(10) + "),USE(?Line1)",
        "  END",
        "Detail DETAIL," + at(-1, -1, 7500, 260) + ",USE(?Detail)",
        "    STRING(@n_6)," + at(100, 30, 500, 200) + ",RIGHT,USE(FAC:NUMERO)",
        "    STRING(@s30)," + at(700, 30, 3000, 200) + ",USE(FAC:CLIENTE)",
        "    STRING(@t1)," + at(3900, 30, 700, 200) + ",USE(FAC:HORA)",
        "    STRING(@n-12.2)," + at(5800, 30, 1500, 200) + ",DECIMAL(" + n(200) + "),USE(FAC:IMPORTE)",
        "    STRING(@s10)," + at(4700, 30, 900, 200) + ",HIDE,USE(FAC:OCULTO)",
        "  END",
        "  FOOTER," + at(500, 10300, 7500, 400) + ",USE(?Footer)",
        "    TEXT," + at(100, 20, 4000, 300) + ",USE(FAC:NOTA)",
        "    STRING(@pPágina <<#p)," + at(6000, 50, 1300, 200) + ",PAGENO,RIGHT,USE(?PageCount)",
        "  END",
        "END",
        "[END]",
    };
}

// What a run leaves behind, copied out of the job so that it can be checked after the job is gone.
// origen tells whether the structure came from the declaration or from the stored rows.
struct Vista {
    report::RunResult result;
    std::vector<report::Page> pages;
    QString notas;
    QStringList sinControl;
    reports::ESTRUCTURA::ORIGEN origen = reports::ESTRUCTURA::NINGUNO;
};

// Runs one preview in memory. The moment, the data and the design must be set before runJob, while
// the unmatched columns and the origin of the structure are read after it. Without data the job
// prints sample values. Success is not checked here: callers look at result.ok themselves.
Vista previa(const QString &folder, const QString &nombre, std::optional<reports::DATOSCSV> datos = {},
             std::optional<reports::DISENO> diseno = {})
{
    VISTAPREVIA job(nombre, folder);
    job.setMomento(MOMENTO);
    if (datos)
        job.setDatos(*datos);
    if (diseno)
        job.setDiseno(*diseno);
    Vista v;
    v.result = report::runJob(job, [&](report::Page &&p) { v.pages.push_back(std::move(p)); });
    v.notas = v.result.notes;
    v.sinControl = job.columnasSinControl();
    v.origen = job.estructura().origen;
    return v;
}

// Null means that the control drew nothing on this page, which is what the tests expect of a
// hidden one.
const report::DrawItem *primero(const report::Page &page, int control)
{
    const auto items = page.itemsOf(control);
    return items.empty() ? nullptr : items.front();
}

// One text for each time the control was drawn, so a detail control gives one per row. Callers
// that want the first use value(0), which gives an empty string for an empty list and so makes a
// comparison fail without stopping the program.
QStringList textos(const report::Page &page, int control)
{
    QStringList out;
    for (const report::DrawItem *d : page.itemsOf(control))
        out << d->text;
    return out;
}

using Vistaprevia = dorvel::test::StoreTest;

// Holds a Store of its own because it derives from TestWithParam and not from StoreTest.
class PorMedida : public ::testing::TestWithParam<const char *> {
  protected:
    test::Store s;
};

// The expected places are worked out from the stored rows alone and compared with what was drawn,
// so a mistake in reading, scaling or placing shows up in at least one measure.
TEST_P(PorMedida, EveryStoredVisibleControlIsOnThePageWhereItsRowPutsIt)
{
    const QString medida = QString::fromLatin1(GetParam());
    ASSERT_TRUE(s.importTxa(s.txa(exportacion(medida))).exito());
    const Vista v = previa(s.folder(), QStringLiteral("Facturas"));
    ASSERT_TRUE(v.result.ok) << v.result.error.toStdString();
    ASSERT_EQ(v.origen, reports::ESTRUCTURA::DECLARACION);
    ASSERT_EQ(v.pages.size(), 2u);
    const report::Page &page = v.pages.front();

    // Rows by number; the bands' own rows give their place on the page.
    std::map<int, store::DvlicoRecord> filas;
    // Keyed by number, so that a control's row and its band's row can be looked up together.
    for (const store::DvlicoRecord &r : s.controls(QStringLiteral("Facturas")))
        filas[r.IDSECCION] = r;
    ASSERT_TRUE(filas.count(0)); // the report row: the body area
    report::Measure m;
    ASSERT_TRUE(report::measureFromName(medida, &m));
    EXPECT_EQ(page.measure, m);
    // The comparisons below allow one device unit. In MM that is 300 / 25.4, about 11.8 dots per
    // millimetre, so a place may be off by roughly 0.08 mm.
    const double dot = 300.0 / report::unitsPerInch(m); // device units (300 dpi) per unit of the measure

    // A second job that is only initialised, never run: it supplies the structure, which tells to
    // which band each control belongs.
    VISTAPREVIA estructura(QStringLiteral("Facturas"), s.folder());
    QString error;
    ASSERT_TRUE(estructura.init(&error)) << error.toStdString();
    const report::Report &rep = estructura.report();
    int vistos = 0, ocultos = 0;
    for (const auto &[numero, fila] : filas) {
        const QString tipo = fila.TIPODATO.clip();
        // Keeps the rows of printable controls; the report's row and those of the bands are
        // skipped.
        if (!QStringLiteral("TVBLIO").contains(tipo))
            continue;
        const report::Item *it = rep.item(numero);
        // band is the position of the owning band in the structure, and a negative one would mean
        // that the control has none.
        ASSERT_TRUE(it && it->band >= 0) << numero;
        const report::DrawItem *d = primero(page, numero);
        if (fila.OCULTA) {
            EXPECT_EQ(d, nullptr) << fila.USE.clip().toStdString();
            ++ocultos;
            continue;
        }
        ASSERT_NE(d, nullptr) << fila.USE.clip().toStdString();
        // The band's number leads from the structure back to the stored row that places it.
        const store::DvlicoRecord &banda = filas.at(rep.item(it->band)->number);
        // A form, header or footer has its own place on the page: the title's (2000, 100) in a
        // header at (500, 600) must appear at (2500, 700).
        double x0 = banda.X, y0 = banda.Y;
        // A detail band is placed inside the body, which the report row 0 describes. Its first
        // copy starts at the top of the body, so in THOUS a control 30 below the band's edge lies
        // at 1800 + 30 = 1830.
        if (rep.item(it->band)->kind == report::ItemKind::Detail) {
            x0 = filas.at(0).X + banda.X;
            y0 = filas.at(0).Y;
        }
        const QRectF esperado(x0 + fila.X, y0 + fila.Y, fila.LARGO, fila.ALTO);
        EXPECT_LE(std::abs(d->rect.left() - esperado.left()) * dot, 1.0) << fila.USE.clip().toStdString();
        EXPECT_LE(std::abs(d->rect.top() - esperado.top()) * dot, 1.0) << fila.USE.clip().toStdString();
        EXPECT_LE(std::abs(d->rect.width() - esperado.width()) * dot, 1.0) << fila.USE.clip().toStdString();
        EXPECT_LE(std::abs(d->rect.height() - esperado.height()) * dot, 1.0) << fila.USE.clip().toStdString();
        ++vistos;
    }
    // Of the 17 numbers, one is the report and four are bands. The other twelve are eleven visible
    // controls and one hidden, and the fixed counts keep the loop from passing by skipping rows.
    EXPECT_EQ(vistos, 11);
    EXPECT_EQ(ocultos, 1);
}

// One run for each branch of the factor in exportacion.
INSTANTIATE_TEST_SUITE_P(Medidas, PorMedida, ::testing::Values("THOUS", "MM", "POINTS"));

TEST_F(Vistaprevia, SampleValuesFollowEachPictureAndTheDetailFillsTwoPages)
{
    ASSERT_TRUE(s.importTxa(s.txa(exportacion(QStringLiteral("MM")))).exito());
    const Vista v = previa(s.folder(), QStringLiteral("Facturas"));
    ASSERT_TRUE(v.result.ok);
    ASSERT_EQ(v.pages.size(), 2u);
    const report::Page &p1 = v.pages[0];
    // Numbers as in the declaration: 0 report, 1 form, 2 box, 3 header, 4 image, 5 title,
    // 6 date, 7 line, 8 detail, 9 number, 10 client, 11 time, 12 amount, 13 hidden,
    // 14 footer, 15 note, 16 page number.
    EXPECT_EQ(textos(p1, 5).value(0), QStringLiteral("Factura de venta"));
    EXPECT_EQ(textos(p1, 6).value(0), QStringLiteral("05/03/2024"));
    // The sample number 1234.56 is rounded to whole units and padded to the six places of the
    // picture.
    EXPECT_EQ(textos(p1, 9).value(0), QStringLiteral("  1235"));
    EXPECT_EQ(textos(p1, 10).value(0), QStringLiteral("CLIENTE"));
    EXPECT_EQ(textos(p1, 11).value(0), QStringLiteral("14:07"));
    EXPECT_EQ(textos(p1, 12).value(0), QStringLiteral("    1,234.56"));
    EXPECT_EQ(textos(p1, 15).value(0), QStringLiteral("NOTA"));
    // The picture has three places for the number, so page 1 is preceded by two blanks as well as
    // the one in the text.
    EXPECT_EQ(textos(p1, 16).value(0), QStringLiteral("Página   1"));
    EXPECT_EQ(textos(v.pages[1], 16).value(0), QStringLiteral("Página   2"));
    EXPECT_EQ(textos(p1, 4).value(0),
              QStringLiteral("logo.png")); // its file is not there: named in its frame
    // The detail repeats until the second page is full: both pages hold as many rows.
    EXPECT_GT(p1.itemsOf(10).size(), 20u);
    // In MM the body is 213 high and the detail 7, which leaves room for 30 rows a page.
    EXPECT_EQ(p1.itemsOf(10).size(), v.pages[1].itemsOf(10).size());
    EXPECT_TRUE(v.notas.contains(QStringLiteral("datos de muestra"))) << v.notas.toStdString();
}

TEST(Muestra, ValuesByPicture)
{
    // The picture, the use name and the text expected after formatting, padding included.
    struct Caso {
        const char *picture, *use, *shown;
    } casos[] = {
        {"@n9.2", "FAC:IMPORTE", " 1,234.56"},
        {"@n3", "X", "123"},
        {"@n-7.2", "X", " 123.45"},
        {"@s30", "CLI:RAZONSOCIAL", "RAZONSOCIAL"},
        {"@s4", "CLI:RAZONSOCIAL", "RAZO"},
        {"@d6", "X", "05/03/2024"},
        {"@d2", "X", "03/05/2024"},
        {"@t4", "X", "14:07:09"},
        {"@p##-##p", "X", "78-90"},
        {"@s10", "", "Texto"},
    };
    // MUESTRA gives a raw value and the picture formats it, so the two are tested together. The
    // number sample shrinks to fit: 1,234.56 takes eight places and fits @n9.2, but @n-7.2 gets
    // 123.45. A text sample is the use name without its prefix, cut to the length of the picture,
    // or Texto when there is no use name.
    for (const Caso &c : casos) {
        report::Item it;
        it.kind = report::ItemKind::String;
        it.text = QString::fromUtf8(c.picture);
        it.picture = report::Picture::parse(it.text);
        it.use = QString::fromLatin1(c.use);
        EXPECT_EQ(it.picture.format(reports::MUESTRA(it, MOMENTO)), QString::fromUtf8(c.shown)) << c.picture;
    }
}

TEST_F(Vistaprevia, AStoredMoveOfTenMillimetresMovesExactlyThatControl)
{
    ASSERT_TRUE(s.importTxa(s.txa(exportacion(QStringLiteral("MM")))).exito());
    const Vista antes = previa(s.folder(), QStringLiteral("Facturas"));
    store::DvlicoRecord cliente;
    // The row is found by its use name. The check of the number after the loop also catches a name
    // that was not found, and number 10 is what the comparison below relies on.
    for (const store::DvlicoRecord &r : s.controls(QStringLiteral("Facturas")))
        if (r.USE.clip() == QLatin1String("FAC:CLIENTE"))
            cliente = r;
    ASSERT_EQ(cliente.IDSECCION, 10);
    // The sum is an int, so it is brought back to 16 bits. In MM the row goes from 18 to 28.
    cliente.X = int16_t(cliente.X + 10);
    s.rewrite(cliente);
    const Vista despues = previa(s.folder(), QStringLiteral("Facturas"));
    ASSERT_EQ(antes.pages.size(), despues.pages.size());
    for (size_t p = 0; p < antes.pages.size(); ++p) {
        // Both runs draw the same controls in the same order, so items are compared pair by pair.
        // Control 10 moves on each row of the detail and on both pages, and the rest must stay
        // exactly where it was.
        const auto &a = antes.pages[p].items, &d = despues.pages[p].items;
        ASSERT_EQ(a.size(), d.size());
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i].control, d[i].control);
            const QPointF movido = d[i].rect.topLeft() - a[i].rect.topLeft();
            EXPECT_EQ(movido, a[i].control == 10 ? QPointF(10, 0) : QPointF(0, 0)) << a[i].control;
            EXPECT_EQ(d[i].rect.size(), a[i].rect.size());
        }
    }
}

TEST_F(Vistaprevia, CsvRowsFillTheDetailByUseNameWithOrWithoutPrefix)
{
    ASSERT_TRUE(s.importTxa(s.txa(exportacion(QStringLiteral("MM")))).exito());
    reports::DATOSCSV datos;
    QString error;
    // Headings match use names in any case and with or without the prefix, so numero, fac:CLIENTE
    // and Importe all find their controls. The quoted fields hold a comma and doubled quotes,
    // which must come back as one field and as single quotes.
    ASSERT_TRUE(reports::LEOTEXTOCSV(QStringLiteral("numero,fac:CLIENTE,Importe,Sobrante\n"
                                                    "7,\"Pérez, Ana\",1500.5,x\n"
                                                    "8,\"Dice \"\"hola\"\"\",-2,y\n"),
                                     datos, &error))
        << error.toStdString();
    const Vista v = previa(s.folder(), QStringLiteral("Facturas"), datos);
    ASSERT_TRUE(v.result.ok) << v.result.error.toStdString();
    // With data the detail prints once per row and stops, where samples would go on to fill two
    // pages.
    ASSERT_EQ(v.pages.size(), 1u);
    EXPECT_EQ(textos(v.pages[0], 9), (QStringList{"     7", "     8"}));
    EXPECT_EQ(textos(v.pages[0], 10), (QStringList{"Pérez, Ana", "Dice \"hola\""}));
    EXPECT_EQ(textos(v.pages[0], 12), (QStringList{"    1,500.50", "       -2.00"}));
    EXPECT_EQ(textos(v.pages[0], 11), (QStringList{"14:07", "14:07"})); // no column: its sample
    // A column that no control uses is no error: it is listed and named in the notes.
    EXPECT_EQ(v.sinControl, QStringList{"Sobrante"});
    EXPECT_TRUE(v.notas.contains(QStringLiteral("Sobrante")));
}

// The bytes FA, F1 and 80 do not form valid UTF-8 here, so the text comes out right only if it is
// read as Windows-1252. The literal in the write is broken after \xF1 because a hex escape takes
// in every hex digit that follows, and the e of "ez" is one.
TEST(DatosCsv, AFileInWindows1252ReadsAsTheTxaReaderReadsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath(QStringLiteral("datos.csv"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // "Núñez" and "€" as a spreadsheet of the code page writes them.
    f.write("CLIENTE,Nota\nN\xFA\xF1"
            "ez,10 \x80\n");
    // Closing writes out what is still buffered, so the reader finds the whole file.
    f.close();
    reports::DATOSCSV datos;
    QString error;
    ASSERT_TRUE(reports::LEODATOSCSV(ruta, datos, &error)) << error.toStdString();
    ASSERT_EQ(datos.FILAS.size(), 1);
    EXPECT_EQ(datos.FILAS[0], (QStringList{QStringLiteral("Núñez"), QStringLiteral("10 €")}));
}

TEST_F(Vistaprevia, AReportWithoutDeclarationTextFallsBackToItsRows)
{
    ASSERT_TRUE(s.importTxa(s.txa(exportacion(QStringLiteral("MM")))).exito());
    {
        platform::files::Context ctx(s.folder());
        store::Dictionary dic(ctx);
        dic.DVLISTFUENTES.clear();
        dic.DVLIFU.NOMBRELISTADO = "Facturas";
        // fetch() loads the declaration's record by its key, and remove() then deletes that
        // record. The control rows stay, and they are all the preview has left to work from.
        ASSERT_EQ(dic.DVLISTFUENTES.fetch(dic.DVLIFU.KEY01), platform::files::NoError);
        ASSERT_EQ(dic.DVLISTFUENTES.remove(), platform::files::NoError);
    }
    const Vista v = previa(s.folder(), QStringLiteral("Facturas"));
    ASSERT_TRUE(v.result.ok) << v.result.error.toStdString();
    EXPECT_EQ(v.origen, reports::ESTRUCTURA::FILAS);
    EXPECT_TRUE(v.notas.contains(QStringLiteral("sin nombre de uso"))) << v.notas.toStdString();
    // Every control has a use name here, so the page is the one the declaration gives.
    for (const char *use : {"FAC:CLIENTE", "FAC:IMPORTE", "?Titulo", "?PageCount"}) {
        // Stays -1 if no row has the name; no control is drawn under that number, so the check
        // below fails with the name in its message.
        int numero = -1;
        for (const store::DvlicoRecord &r : s.controls(QStringLiteral("Facturas")))
            if (r.USE.clip() == QLatin1String(use))
                numero = r.IDSECCION;
        EXPECT_NE(primero(v.pages.front(), numero), nullptr) << use;
    }
    EXPECT_EQ(textos(v.pages.front(), 10).value(0), QStringLiteral("CLIENTE"));
}

TEST_F(Vistaprevia, ADeclarationTheEngineCannotReadIsNamedByItsLineAndTheRestShows)
{
    // Index 16 is the seventeenth line, the string of FAC:NUMERO. The quote left open in the
    // replacement makes it unreadable.
    QStringList lineas = exportacion(QStringLiteral("MM"));
    lineas[16] = "    STRING(@s30),AT(18,1,76,5),USE(FAC:CLIENTE),FONT('Arial"; // file line 17
    ASSERT_TRUE(s.importTxa(s.txa(lineas)).exito());
    const Vista v = previa(s.folder(), QStringLiteral("Facturas"));
    ASSERT_TRUE(v.result.ok) << v.result.error.toStdString();
    EXPECT_TRUE(v.notas.contains(QStringLiteral("línea 17"))) << v.notas.toStdString();
    // The amount is still number 12, so the unreadable line has kept its place in the numbering
    // and the controls after it have not moved.
    EXPECT_EQ(textos(v.pages.front(), 12).value(0), QStringLiteral("    1,234.56"));
}

// A BREAK with its own header and footer, and a total with SUM and RESET, are read but not
// printed. The user must learn this from the notes, each with the line of the export where it
// stands.
TEST_F(Vistaprevia, GroupBandsAndTotalsTheEngineDoesNotPrintAreListedInTheStatusLine)
{
    ASSERT_TRUE(s.importTxa(s.txa({
                                "[PROCEDURE]",
                                "NAME PorVendedor",
                                "[REPORT]",
                                "Report REPORT('Ventas'),AT(10,30,190,240),PRE(RPT),PAPER(PAPER:A4),MM",
                                "Corte BREAK(VEN:CODIGO),USE(?Corte)",
                                "  HEADER,AT(,,190,8),USE(?GrupoCabeza)",
                                "    STRING(@s20),AT(0,0,60,5),USE(VEN:NOMBRE)",
                                "  END",
                                "Detail DETAIL,AT(,,190,6),USE(?Detail)",
                                "    STRING(@n10.2),AT(100,0,30,5),USE(VEN:IMPORTE)",
                                "  END",
                                "  FOOTER,AT(,,190,8),USE(?GrupoPie)",
                                "    STRING(@n12.2),AT(100,0,30,5),SUM,RESET(Corte),USE(VEN:IMPORTE)",
                                "  END",
                                "END",
                                "END",
                                "[END]",
                            }))
                    .exito());
    const Vista v = previa(s.folder(), QStringLiteral("PorVendedor"));
    ASSERT_TRUE(v.result.ok) << v.result.error.toStdString();
    EXPECT_TRUE(v.notas.contains(QStringLiteral("línea 5: BREAK VEN:CODIGO"))) << v.notas.toStdString();
    EXPECT_TRUE(
        v.notas.contains(QStringLiteral("línea 6: la banda HEADER ?GRUPOCABEZA de un corte de grupo")))
        << v.notas.toStdString();
    EXPECT_TRUE(v.notas.contains(QStringLiteral("SUM+RESET"))) << v.notas.toStdString();
    // The detail inside the break prints; the group's own bands do not.
    // Numbers: 0 report, 1 break, 2 group header, 3 its name, 4 detail, 5 amount,
    // 6 group footer, 7 its total.
    EXPECT_GT(v.pages.front().itemsOf(5).size(), 20u);
    // The group's total has the same use name as the detail's amount, so only the numbers 5 and 7
    // tell them apart.
    EXPECT_TRUE(v.pages.front().itemsOf(3).empty());
    EXPECT_TRUE(v.pages.front().itemsOf(7).empty());
}

// Kept outside the test because a Qt message handler is a plain function and cannot capture a
// local list.
QStringList g_trazas;
// Keeps the messages of the trace category only; while it is installed, the others are dropped.
// The category may be null, so that is tested before it is compared.
void guardoTraza(QtMsgType, const QMessageLogContext &ctx, const QString &msg)
{
    if (ctx.category && QLatin1String(ctx.category) == QLatin1String("dorvel.trace"))
        g_trazas << msg;
}

TEST_F(Vistaprevia, AMissingFaceIsNamedOnceInTheTraceWithItsSubstitute)
{
    // Built by hand, without a report or a store, since only the output's choice of font is at
    // stake. The paper is in tenths, so 100 mm is 1000.
    report::Page page;
    page.measure = report::Measure::Millimetres;
    page.size = QSizeF(100, 100);
    page.paperTenthsMm = QSize(1000, 1000);
    // Three items with sizes 10, 11 and 12 on a page that is added twice make six requests for the
    // missing face, and still only one message may appear.
    for (int i = 0; i < 3; ++i) {
        report::DrawItem d;
        d.rect = QRectF(10, 10 + 10 * i, 60, 6);
        d.text = QStringLiteral("Texto");
        d.font.typeface = QStringLiteral("Letra Que No Existe");
        d.font.size = 10 + i; // each item sets its font again
        page.items.push_back(d);
    }
    // The trace messages are debug messages, so they are enabled by rule before anything is drawn.
    QLoggingCategory::setFilterRules(QStringLiteral("dorvel.trace.debug=true"));
    g_trazas.clear();
    const QtMessageHandler antes = qInstallMessageHandler(guardoTraza);
    report::PngOutput png(s.dir.filePath(QStringLiteral("letra")), 50);
    ASSERT_TRUE(png.add(page));
    ASSERT_TRUE(png.add(page));
    // The earlier handler goes back before the messages are counted, so a failure there is not
    // followed by other tests writing into g_trazas.
    qInstallMessageHandler(antes);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(g_trazas.filter(QStringLiteral("Letra Que No Existe")).size(), 1)
        << g_trazas.join('\n').toStdString();
    EXPECT_TRUE(g_trazas.filter(QStringLiteral("Letra Que No Existe"))
                    .front()
                    .contains(QStringLiteral("se dibuja con")));
}

struct Salida {
    int code;
    QString out, err;
};

// The last argument is the path of a CSV file; calls that leave it out print sample values. The
// data folder is set first, because the command does not receive it.
Salida imprimo(const QString &folder, const QString &nombre, const QString &pdf, const QString &png,
               const QString &datos = {})
{
    platform::setDataFolder(folder);
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = reports::runPrintCommand(nombre, pdf, png, o, e, datos);
    o.flush();
    e.flush();
    return {code, out, err};
}

TEST_F(Vistaprevia, PrintCommandPrintsAnyStoredReportAndRefusesBadInputWritingNothing)
{
    ASSERT_TRUE(s.importTxa(s.txa(exportacion(QStringLiteral("THOUS")))).exito());
    const QString pdf = s.dir.filePath(QStringLiteral("f.pdf"));
    // The name is stored as Facturas and asked for in lower case, and it must still be found. The
    // two pages are those of the sample values.
    const Salida bien = imprimo(s.folder(), QStringLiteral("facturas"), pdf, {});
    EXPECT_EQ(bien.code, 0) << bien.err.toStdString();
    EXPECT_TRUE(bien.out.contains(QStringLiteral("2 páginas"))) << bien.out.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    f.close();

    // This file separates its fields with semicolons, which must be recognised as well as commas.
    // The unused column NADA is reported exactly once while the exit code remains 0, and two rows
    // fit on one page.
    const Salida conDatos = imprimo(s.folder(), QStringLiteral("Facturas"), {}, s.dir.filePath("png"),
                                    s.file(QStringLiteral("d.csv"), "CLIENTE;NADA\nUno;1\nDos;2\n"));
    EXPECT_EQ(conDatos.code, 0) << conDatos.err.toStdString();
    EXPECT_EQ(conDatos.err.count(QStringLiteral("NADA")), 1) << conDatos.err.toStdString();
    EXPECT_EQ(QDir(s.dir.filePath("png")).entryList({"page-*.png"}).size(), 1);

    // A null csv means a run without data; dice is a piece of the message expected.
    struct Caso {
        const char *nombre, *csv, *dice;
    } malos[] = {
        {"NoExiste", nullptr, "no está guardado"},
        {"Facturas", "CLIENTE\n\"sin cerrar\n", "línea 2"},
        {"Facturas", "CLIENTE\nab\"c\n", "línea 2"},
        {"Facturas", "OTRA,COSA\n1,2\n", "ninguna columna"},
    };
    // The bad cases are an unknown report, a quote never closed, a quote inside an unquoted field,
    // and a file in which no column matches. The last one is refused, although a single unmatched
    // column beside a matching one is only reported.
    for (const Caso &c : malos) {
        const QString salida = s.dir.filePath(QStringLiteral("malo.pdf"));
        const QString csv = c.csv ? s.file(QStringLiteral("m.csv"), c.csv) : QString();
        const Salida r = imprimo(s.folder(), QString::fromLatin1(c.nombre), salida, {}, csv);
        EXPECT_EQ(r.code, 2) << c.dice;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.dice))) << r.err.toStdString();
        // A refused run must leave no PDF under the requested name, and no *.parcial file in the
        // data folder either.
        EXPECT_FALSE(QFile::exists(salida)) << c.dice;
        EXPECT_TRUE(QDir(s.folder()).entryList({"*.parcial"}).isEmpty());
    }
}

} // namespace
