// Re-importing the sample export after the application changed it: orphans, controls
// found again by use name, the three-way merge of the user's layout and the summary.
#include "store.h"
#include "testsupport.h"

#include "import/iniciotxa.h"
#include "platform/datafolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace dorvel;
using dorvel::test::Store;

namespace {

// Control rows as text, one line each, to compare them.
QStringList textoDe(QList<store::DvlicoRecord> filas)
{
    // Rows come out in the order of the list given, so two results are equal only when the row
    // order matches as well.
    QStringList out;
    for (auto &r : filas) {
        QStringList campos;
        // Each field becomes "name=value". The branch is chosen at compile time from the field's
        // type: integers go through QString::number, everything else must offer clip().
        r.visit([&](const char *n, auto &v) {
            if constexpr (std::is_integral_v<std::decay_t<decltype(v)>>)
                campos << QString::fromLatin1(n) + u'=' + QString::number(v);
            else
                campos << QString::fromLatin1(n) + u'=' + v.clip();
        });
        out << campos.join(QLatin1Char('|'));
    }
    return out;
}

// Gives the whole sample as text with the line ends the file has. SetUp() turns them into plain
// "\n", which cambio(), quito() and agregoTras() need to find the report's NAME line.
QString muestra()
{
    QFile f(test::samplePath(QStringLiteral("clientes.txa")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// The sample export with one text replaced in the report "LClientes" only (the first
// report of the file holds the first occurrence).
QString cambio(const QString &txa, const QString &de, const QString &a)
{
    // The line end belongs to the key: without it "NAME LClientesMM" would match too. Were the
    // header not found, desde would be -1, which makes indexOf() start at the last character, so a
    // longer text would not be found and the check below would report it.
    const qsizetype desde = txa.indexOf(QStringLiteral("NAME LClientes\n"));
    const qsizetype i = txa.indexOf(de, desde);
    EXPECT_GE(i, 0) << de.toStdString();
    QString r = txa;
    r.replace(i, de.size(), a);
    return r;
}

// The line of "LClientes" that holds `texto`, removed; or with `nueva` after it.
QString quito(const QString &txa, const QString &texto)
{
    const qsizetype desde = txa.indexOf(QStringLiteral("NAME LClientes\n"));
    const qsizetype i = txa.indexOf(texto, desde);
    EXPECT_GE(i, 0) << texto.toStdString();
    // Cuts from just after the previous line end to just after this line's own. In "a\nbb\nc",
    // looking for "bb" gives inicio 2 and fin 5, and "a\nc" is left. On the first line
    // lastIndexOf() gives -1, so inicio is 0.
    const qsizetype inicio = txa.lastIndexOf(QLatin1Char('\n'), i) + 1;
    const qsizetype fin = txa.indexOf(QLatin1Char('\n'), i) + 1;
    QString r = txa;
    r.remove(inicio, fin - inicio);
    return r;
}

// The new declaration goes below the whole line that holds `texto`, not right behind `texto`, so a
// fragment such as USE(?IMAGE2) is enough to name the place.
QString agregoTras(const QString &txa, const QString &texto, const QString &nueva)
{
    const qsizetype desde = txa.indexOf(QStringLiteral("NAME LClientes\n"));
    const qsizetype i = txa.indexOf(texto, desde);
    EXPECT_GE(i, 0) << texto.toStdString();
    QString r = txa;
    r.insert(txa.indexOf(QLatin1Char('\n'), i) + 1, QStringLiteral("          ") + nueva + QLatin1Char('\n'));
    return r;
}

QString escribo(const Store &a, const QString &texto, const QString &nombre)
{
    return a.file(nombre, texto.toUtf8());
}

// The first row of the report with that use name, orphans included, or nullopt. What it returns is
// a copy: a change to it reaches the store only through rewrite(). Where several rows share the
// name, the order of controls() decides.
std::optional<store::DvlicoRecord> fila(const Store &a, const QString &use,
                                        const QString &listado = "LClientes")
{
    for (const auto &f : a.controls(listado))
        if (f.USE.clip() == use)
            return f;
    return std::nullopt;
}

// No two rows of a report that print (number 0 or more) share their number.
void numerosUnicos(const Store &a, const QString &listado)
{
    QSet<int> vistos;
    // Orphans are passed over because several of them may hold -1 at the same time.
    for (const auto &f : a.controls(listado)) {
        if (f.IDSECCION < 0)
            continue;
        EXPECT_FALSE(vistos.contains(f.IDSECCION)) << listado.toStdString() << " " << f.IDSECCION;
        vistos.insert(f.IDSECCION);
    }
}

// The result refers into `r`, so the summary has to outlive it. A report that is missing fails the
// test but still gives an empty summary, static so that the reference stays valid after the
// return.
const import::RESUMENLISTADO &de(const import::RESUMEN &r, const char *nombre)
{
    for (const auto &l : r.detalle)
        if (l.nombre == QLatin1String(nombre))
            return l;
    static const import::RESUMENLISTADO nada;
    ADD_FAILURE() << "no summary for " << nombre;
    return nada;
}

// Every case starts from its own store with the unchanged sample imported. The usual course is
// muevo() for the user's side, cambio(), quito() or agregoTras() on v1 for the application's side,
// then importo() to bring both together.
class Evolucion : public ::testing::Test {
  protected:
    void SetUp() override
    {
        v1 = muestra().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // A fatal failure here keeps the test body from running, so no case works on a store
        // without the first import.
        ASSERT_TRUE(a.importTxa(escribo(a, v1, "v1.txa")).exito());
        mm = a.controls("LClientesMM");
    }
    // The user moves a control in the designer.
    void muevo(const QString &use, int x, int y)
    {
        // Only X and Y differ from the row read, so for the merge the user has touched no other
        // field. The assertion below leaves this helper, not the test that called it.
        auto f = fila(a, use);
        ASSERT_TRUE(f);
        f->X = x;
        f->Y = y;
        a.rewrite(*f);
    }
    import::RESUMEN importo(const QString &texto, const QString &nombre = "v2.txa") {
        // Each re-import made through here is also checked for repeated numbers in both reports,
        // so the cases need not do it themselves.
        const import::RESUMEN r = a.importTxa(escribo(a, texto, nombre));
    EXPECT_TRUE(r.exito());
    numerosUnicos(a, "LClientes");
    numerosUnicos(a, "LClientesMM");
    return r;
}

Store a;
QString v1;
QList<store::DvlicoRecord> mm; // the other report, which no case below changes
};                             // namespace

TEST_F(Evolucion, ARemovedControlBecomesAnOrphanAndTheOthersTakeTheirNumbers)
{
    // Read before the import, because the removal of ?LINE1 moves the numbers behind it down by
    // one.
    const int detalle = fila(a, "?DETAIL")->IDSECCION;
    const auto r = importo(quito(v1, "LINE,AT(5,26,195,0),USE(?LINE1)"));
    const auto linea = fila(a, "?LINE1");
    ASSERT_TRUE(linea);
    EXPECT_EQ(linea->IDSECCION, -1);
    EXPECT_EQ(linea->X, 5); // the row stays, with its layout
    EXPECT_EQ(fila(a, "?DETAIL")->IDSECCION, detalle - 1);
    EXPECT_EQ(de(r, "LClientes").huerfanos, 1);
    ASSERT_EQ(de(r, "LClientes").listaHuerfanos.size(), 1);
    EXPECT_EQ(de(r, "LClientes").listaHuerfanos[0].control, "?LINE1");
    EXPECT_EQ(de(r, "LClientes").listaHuerfanos[0].seccion, "HEADER");
    EXPECT_EQ(de(r, "LClientesMM").huerfanos, 0);
    EXPECT_EQ(textoDe(a.controls("LClientesMM")), textoDe(mm));

    // Importing that export again changes nothing and counts no new orphan.
    const QStringList antes = a.dump();
    // The orphan already stands at -1 from the first re-import. Only a control that loses its
    // declaration in this very run counts, so the total is 0.
    const auto otra = importo(quito(v1, "LINE,AT(5,26,195,0),USE(?LINE1)"), "v2b.txa");
    EXPECT_EQ(a.dump(), antes);
    EXPECT_EQ(otra.huerfanos(), 0);
}

// The two sides changed different things: the user the position, from 86,4 to 40,9, and the
// application the text. Both changes are kept and there is no conflict, since the export still
// declares 86,4.
TEST_F(Evolucion, ATitleWhoseTextChangedKeepsTheUsersMove)
{
    muevo("?STRING15", 40, 9);
    const auto r = importo(cambio(v1, "STRING('TITULO')", "STRING('LISTADO DE CLIENTES')"));
    const auto titulo = fila(a, "?STRING15");
    ASSERT_TRUE(titulo);
    EXPECT_EQ(titulo->X, 40);
    EXPECT_EQ(titulo->Y, 9);
    EXPECT_EQ(titulo->PICTURE, "LISTADO DE CLIENTES");
    EXPECT_TRUE(titulo->LINE.clip().startsWith("STRING('LISTADO DE CLIENTES')"));
    EXPECT_EQ(a.controls("LClientes").size(), 25); // no new row, no orphan
    const auto &l = de(r, "LClientes");
    EXPECT_EQ(l.conservados, 1);
    EXPECT_EQ(l.nuevos, 0);
    EXPECT_EQ(l.huerfanos, 0);
    EXPECT_TRUE(l.conflictos.isEmpty());
}

// `nombre` also becomes the name of the test instance, where only letters, digits and underscores
// are fit.
struct CambioAt {
    const char *nombre;
    bool movido;    // the user moved the control first
    int x, y;       // what the row holds after the re-import
    int conflictos; // X and Y both changed on both sides
};

class CambioDeAt : public Evolucion, public ::testing::WithParamInterface<CambioAt> {};

// The merge compares three values: the one declared earlier, the user's and the one declared now.
// X goes 102, 110, 100 and Y goes 20, 21, 18: both sides changed, so the user's value stays and
// each counts as a conflict. The width goes 30, 30, 32: only the application changed it, so 32 is
// taken. Without the move, X and Y take 100 and 18.
TEST_P(CambioDeAt, TheUsersValueWinsOnlyWhereTheUserChangedIt)
{
    const CambioAt &c = GetParam();
    if (c.movido)
        muevo("?HEADERTITLE:3", 110, 21);
    const auto r =
        importo(cambio(v1, "AT(102,20,30,4),USE(?HEADERTITLE:3)", "AT(100,18,32,4),USE(?HEADERTITLE:3)"));
    const auto f = fila(a, "?HEADERTITLE:3");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->X, c.x);
    EXPECT_EQ(f->Y, c.y);
    EXPECT_EQ(f->LARGO, 32); // the user did not change the width: the application's
    const auto &l = de(r, "LClientes");
    // Fatal, because the lines below read the first element of the list.
    ASSERT_EQ(l.conflictos.size(), c.conflictos);
    if (c.conflictos) {
        EXPECT_EQ(l.conflictos[0].control, "?HEADERTITLE:3");
        EXPECT_EQ(l.conflictos[0].seccion, "HEADER");
        EXPECT_EQ(l.conflictos[0].campo, "X");
        EXPECT_EQ(l.conflictos[0].usuario, "110");
        EXPECT_EQ(l.conflictos[0].aplicacion, "100");
        EXPECT_EQ(l.conservados, 1);
        EXPECT_TRUE(r.lineas().contains(
            "  Conflicto en ?HEADERTITLE:3 (HEADER), X: queda 110 (usuario); la aplicación declara 100"));
    } else {
        // A row that takes the application's values with nothing of the user's to keep counts in
        // `cambiados`; the moved one above counts in `conservados`.
        EXPECT_EQ(l.cambiados, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, CambioDeAt,
                         ::testing::Values(CambioAt{"movido", true, 110, 21, 2},
                                           CambioAt{"sinTocar", false, 100, 18, 0}),
                         [](const auto &i) { return std::string(i.param.nombre); });

TEST_F(Evolucion, AControlInsertedBeforeOthersShiftsTheirNumbersAndKeepsTheirRows)
{
    muevo("CLI:LOCALIDAD", 150, 2);
    const auto antes = a.controls("LClientes");
    const auto r = importo(agregoTras(v1, "USE(?IMAGE2)", "STRING('NUEVO'),AT(30,2,20,4),USE(?NUEVO)"));
    const auto despues = a.controls("LClientes");
    ASSERT_EQ(despues.size(), antes.size() + 1);
    const int nuevo = fila(a, "?NUEVO")->IDSECCION;
    // Pairs the rows by position, so the 25 earlier rows must keep their places in controls() and
    // the new one must come last, although its number lies among theirs. If the new control took
    // number 3, an earlier 2 would stay 2 and an earlier 3 would become 4.
    for (qsizetype i = 0; i < antes.size(); ++i)
        EXPECT_EQ(despues[i].IDSECCION, antes[i].IDSECCION + (antes[i].IDSECCION >= nuevo ? 1 : 0))
            << antes[i].USE.clip().toStdString();
    EXPECT_EQ(fila(a, "CLI:LOCALIDAD")->X, 150);
    EXPECT_EQ(de(r, "LClientes").nuevos, 1);
    // A shifted number is no change in the summary, nor is the user's move of CLI:LOCALIDAD.
    EXPECT_EQ(de(r, "LClientes").sinCambios, 25);
}

// With another use name nothing ties the declaration to its earlier row. The orphan keeps the
// user's X of 40, and the new row starts at the declared 86.
TEST_F(Evolucion, ARenamedControlIsAnOrphanAndANewControl)
{
    muevo("?STRING15", 40, 9);
    const auto r = importo(cambio(v1, "USE(?STRING15)", "USE(?TITULO)"));
    EXPECT_EQ(fila(a, "?STRING15")->IDSECCION, -1);
    EXPECT_EQ(fila(a, "?STRING15")->X, 40);
    EXPECT_EQ(fila(a, "?TITULO")->X, 86);
    EXPECT_EQ(de(r, "LClientes").nuevos, 1);
    EXPECT_EQ(de(r, "LClientes").huerfanos, 1);
}

TEST_F(Evolucion, ADuplicatedUseNameInABandIsNotMatchedByName)
{
    // Two declarations of the band now carry ?STRING15: neither can be told to be the
    // control the earlier row stands for.
    muevo("?STRING15", 40, 9);
    const auto r = importo(cambio(v1, "STRING('TITULO'),AT(86,4,61,5),USE(?STRING15)",
                                  "STRING('UNO'),AT(86,4,61,5),USE(?STRING15)\n"
                                  "          STRING('DOS'),AT(86,9,61,5),USE(?STRING15)"));
    // fila() would give only the first row of that name, so all three are counted here: the
    // earlier one at -1 and the two declared now.
    int huerfanas = 0, nuevas = 0;
    for (const auto &f : a.controls("LClientes"))
        if (f.USE == "?STRING15")
            (f.IDSECCION < 0 ? huerfanas : nuevas) += 1;
    EXPECT_EQ(huerfanas, 1);
    EXPECT_EQ(nuevas, 2);
    EXPECT_EQ(de(r, "LClientes").nuevos, 2);
}

TEST_F(Evolucion, TwoReportsWithTheSameUseNamesEachKeepTheirOwn)
{
    // Both sample reports call their header rule ?LINE1; the change of one leaves the other.
    muevo("?LINE1", 7, 25);
    auto otro = fila(a, "?LINE1", "LClientesMM");
    ASSERT_TRUE(otro);
    otro->X = 77;
    a.rewrite(*otro);
    // Only the width changes, 195 to 190, and only in "LClientes". Its row takes 190 beside the
    // user's X of 7, while the row of the same name in the other report keeps the 77 set above.
    importo(cambio(v1, "LINE,AT(5,26,195,0),USE(?LINE1)", "LINE,AT(5,26,190,0),USE(?LINE1)"));
    EXPECT_EQ(fila(a, "?LINE1")->X, 7);
    EXPECT_EQ(fila(a, "?LINE1")->LARGO, 190);
    EXPECT_EQ(fila(a, "?LINE1", "LClientesMM")->X, 77);
    EXPECT_EQ(fila(a, "?LINE1", "LClientesMM")->LARGO, otro->LARGO);
    EXPECT_EQ(textoDe(a.controls("LClientesMM")).size(), mm.size());
}

TEST_F(Evolucion, ADeclarationThatGoesAndComesBackTakesItsNumberAndLayoutBack)
{
    muevo("?LINE1", 7, 25);
    // Taken after the move, so the comparison at the end covers the user's 7,25 as well as the
    // numbers.
    const auto antes = a.controls("LClientes");
    importo(quito(v1, "LINE,AT(5,26,195,0),USE(?LINE1)"));
    // Makes sure the row really was an orphan in between; otherwise the equality below would prove
    // nothing about recovery.
    ASSERT_EQ(fila(a, "?LINE1")->IDSECCION, -1);
    const auto r = importo(v1, "v3.txa");
    EXPECT_EQ(textoDe(a.controls("LClientes")), textoDe(antes));
    EXPECT_EQ(de(r, "LClientes").recuperados, 1);
    ASSERT_EQ(de(r, "LClientes").listaRecuperados.size(), 1);
    EXPECT_EQ(de(r, "LClientes").listaRecuperados[0].control, "?LINE1");
    EXPECT_TRUE(r.lineas().contains("  Recuperado: ?LINE1 (HEADER)"));
}

TEST_F(Evolucion, AComingBackDeclarationWithAnotherTextIsFoundByName)
{
    muevo("?LINE1", 7, 25);
    importo(quito(v1, "LINE,AT(5,26,195,0),USE(?LINE1)"));
    // The width is 190 now, so the text differs from the one the orphan was stored with, and only
    // the use name can join them. The row prints again with the user's X of 7 and the
    // application's width.
    importo(cambio(v1, "LINE,AT(5,26,195,0),USE(?LINE1)", "LINE,AT(5,26,190,0),USE(?LINE1)"), "v3.txa");
    const auto f = fila(a, "?LINE1");
    EXPECT_GE(f->IDSECCION, 0);
    EXPECT_EQ(f->X, 7);
    EXPECT_EQ(f->LARGO, 190);
}

TEST_F(Evolucion, AControlMovedToAnotherBandTakesThatBand)
{
    muevo("?STRING15", 40, 9);
    // Takes the declaration out of the header and puts the same text behind a control of the
    // detail band, so the band is the only thing the application changed.
    QString v2 = quito(v1, "USE(?STRING15)");
    v2 = agregoTras(v2, "USE(?LINE1:2)", "STRING('TITULO'),AT(86,4,61,5),USE(?STRING15)");
    const auto r = importo(v2);
    const auto f = fila(a, "?STRING15");
    EXPECT_EQ(f->NOMBRESECCION.clip().toStdString(), "Detail1");
    EXPECT_EQ(f->TIPOSECCION.clip().toStdString(), "D");
    EXPECT_EQ(f->X, 40);
    EXPECT_EQ(de(r, "LClientes").conservados, 1);
}

TEST_F(Evolucion, AnUnchangedExportChangesNoRowAndSaysSo)
{
    muevo("?STRING15", 40, 9);
    // Taken after the user's move: importing the same text must not write the declared position
    // back. The moved row still counts among the 25 without changes, and texto() leaves out the
    // other counts that are zero.
    const QStringList antes = a.dump();
    const auto r = importo(v1, "v1b.txa");
    EXPECT_EQ(a.dump(), antes);
    EXPECT_EQ(r.rechazados, 0);
    EXPECT_EQ(r.huerfanos(), 0);
    EXPECT_EQ(r.conflictos(), 0);
    EXPECT_EQ(de(r, "LClientes").sinCambios, 25);
    EXPECT_EQ(de(r, "LClientes").texto(), "LClientes: 0 nuevos, 25 sin cambios");
}

} // namespace

namespace {

TEST_F(Evolucion, TheCommandPrintsEachReportAndTheJsonSummary)
{
    muevo("?HEADERTITLE:3", 110, 21);
    // The new export changes X to 100 but leaves Y at 20. The user changed both, so X alone is a
    // conflict. The removal of ?LINE1 adds one orphan.
    const QString v2 =
        quito(cambio(v1, "AT(102,20,30,4),USE(?HEADERTITLE:3)", "AT(100,20,30,4),USE(?HEADERTITLE:3)"),
              "USE(?LINE1)");
    // The command works on the default data folder, a setting of the whole process, so the earlier
    // folder is kept and put back after the run.
    const QString anterior = platform::dataFolder();
    a.useAsDefault();
    QString out, err;
    QTextStream o(&out), e(&err);
    ASSERT_EQ(import::runImportCommand(escribo(a, v2, "v2.txa"), o, e, true), 0) << err.toStdString();
    platform::setDataFolder(anterior);

    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    EXPECT_EQ(doc.value("fin").toString(), "leido");
    const QJsonObject l = doc.value("detalle").toArray().at(0).toObject();
    EXPECT_EQ(l.value("nombre").toString(), "LClientes");
    EXPECT_EQ(l.value("huerfanos").toInt(), 1);
    EXPECT_EQ(l.value("conservados").toInt(), 1);
    const QJsonObject c = l.value("conflictos").toArray().at(0).toObject();
    EXPECT_EQ(c.value("control").toString(), "?HEADERTITLE:3");
    EXPECT_EQ(c.value("campo").toString(), "X");
    EXPECT_EQ(c.value("usuario").toString(), "110");
    EXPECT_EQ(c.value("aplicacion").toString(), "100");
    EXPECT_EQ(l.value("listaHuerfanos").toArray().at(0).toObject().value("control").toString(), "?LINE1");

    // Without --json: each report, its conflicts and orphans, and the run last.
    const auto r = a.importTxa(escribo(a, v1, "v3.txa"));
    const QStringList lineas = r.lineas();
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_EQ(lineas[0].toStdString(), "LClientes: 0 nuevos, 23 sin cambios, 1 cambiado por la aplicación "
                                       "conservando el diseño del usuario, 1 conflicto, 1 recuperado");
    EXPECT_TRUE(lineas.contains("  Recuperado: ?LINE1 (HEADER)"));
}

} // namespace
