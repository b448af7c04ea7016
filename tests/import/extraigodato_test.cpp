/*
 * Checks two ways of reading a declaration line against written answers and against each other:
 * EXTRAIGODATO(), which gives one datum by name as text, and leoDatos(), which gives them all in
 * one pass. The table cases state the text expected from the first and compare the second through
 * datoDe(). The last test has no written answers: it takes EXTRAIGODATO() as the reference over
 * real lines, their cuts and random mutations. Numbers pass through LEONUMERO() before they are
 * compared, so an absent one, empty as text, equals 0. A new datum joins that comparison only when
 * datoDe() and NOMBRES know it, and esNumero() too if it is a number.
 */
#include "import/extraigodato.h"
#include "import/lectortxa.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

using dorvel::import::DatosLinea;
using dorvel::import::EXTRAIGODATO;
using dorvel::import::leoDatos;
using dorvel::import::LEONUMERO;

namespace {

// `esperado` is the text EXTRAIGODATO() gives, so an absent number is written "" here, although
// leoDatos() holds 0 for it.
struct Caso {
    const char *linea;
    const char *dato;
    const char *esperado; // without trailing blanks
};

// GoogleTest finds this by the namespace of Caso, so it has to stay beside the type. A failing
// case then shows its datum and line instead of raw bytes.
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.dato << " of «" << c.linea << "»";
}

// Keeps no state; each case is one line and one datum. Among the odd ones, the quoted DATOS
// contains the letters AT, so the real AT(10,20,30,40) behind it is not reached and its four
// numbers are 0.
class ExtraigoDato : public ::testing::TestWithParam<Caso> {};

// A datum of leoDatos() by its name, as text (the numbers as decimal text); empty
// for a name it does not give.
QString datoDe(const DatosLinea &d, const QString &nombre)
{
    // Every number is widened to int64_t so that one table serves all six. esNumero() has to list
    // the same names.
    const std::pair<const char *, int64_t> numeros[] = {{"X", d.X},           {"Y", d.Y},
                                                        {"LARGO", d.LARGO},   {"ALTO", d.ALTO},
                                                        {"CUERPO", d.CUERPO}, {"OFFSET", d.OFFSET}};
    for (const auto &[n, v] : numeros)
        if (nombre == QLatin1String(n))
            return QString::number(v);
    // NOMBRELISTADO and NOMBRESECCION read the same member: both are the first word of the line,
    // "Report" in one declaration and "Detail" in another.
    const std::pair<const char *, const dorvel::Text<100> *> textos[] = {{"LETRA", &d.LETRA},
                                                                         {"COLOR", &d.COLOR},
                                                                         {"ESTILO", &d.ESTILO},
                                                                         {"USE", &d.USE},
                                                                         {"PICTURE", &d.PICTURE},
                                                                         {"ALINEADO", &d.ALINEADO},
                                                                         {"IMAGEN", &d.IMAGEN},
                                                                         {"PAPEL", &d.PAPEL},
                                                                         {"NOMBRELISTADO", &d.NOMBRELISTADO},
                                                                         {"NOMBRESECCION", &d.NOMBRELISTADO}};
    for (const auto &[n, v] : textos)
        if (nombre == QLatin1String(n))
            return v->clip();
    // An unknown name gives no failure, only an empty text, which is why GivesTheDatum asks
    // NOMBRES before it calls this.
    return QString();
}

// The names that both readers answer. One left out here is compared neither by GivesTheDatum nor
// by diferencias().
const char *const NOMBRES[] = {
    "X",   "Y",       "LARGO",    "ALTO",   "LETRA",  "CUERPO",        "COLOR",         "ESTILO",
    "USE", "PICTURE", "ALINEADO", "OFFSET", "IMAGEN", "NOMBRELISTADO", "NOMBRESECCION", "PAPEL"};

// Tells which data need LEONUMERO() before a comparison. If one of the numbers were missing here,
// a line without it would set "" against "0" and fail.
bool esNumero(const QString &nombre)
{
    for (const char *n : {"X", "Y", "LARGO", "ALTO", "CUERPO", "OFFSET"})
        if (nombre == QLatin1String(n))
            return true;
    return false;
}

// What leoDatos() gives for one name, against EXTRAIGODATO's answer (a number as
// LEONUMERO reads that answer back).
QString esperadoDe(const QString &linea, const QString &nombre)
{
    // For "STRING(@s20),USE(?A)" and X the text is empty, LEONUMERO() makes it 0, and "0" is what
    // datoDe() gives for the member.
    const QString texto = EXTRAIGODATO(linea, nombre).clip();
    return esNumero(nombre) ? QString::number(LEONUMERO(texto)) : texto;
}

TEST_P(ExtraigoDato, GivesTheDatum)
{
    const Caso &c = GetParam();
    const QString linea = QString::fromUtf8(c.linea), dato = QString::fromUtf8(c.dato);
    EXPECT_EQ(EXTRAIGODATO(linea, dato).clip(), QString::fromUtf8(c.esperado));
    // The one-pass reader gives the same.
    const QString esperado = QString::fromUtf8(c.esperado);
    // Names such as "NOMBRE" or "x" end here: datoDe() would answer them with an empty text
    // whatever the line held, so the comparison would prove nothing.
    if (!std::any_of(std::begin(NOMBRES), std::end(NOMBRES),
                     [&](const char *n) { return dato == QLatin1String(n); }))
        return; // a name leoDatos() does not give
    // The number is read back from the expected text, so "" is compared as "0" and a clamped
    // "32767" stays as it is.
    EXPECT_EQ(datoDe(leoDatos(linea), dato),
              esNumero(dato) ? QString::number(LEONUMERO(esperado)) : esperado);
}

// The third place of FONT is empty, so COLOR is empty while ESTILO still comes from the fourth:
// the commas give the place, not the values present.
const char *const SALDO =
    "STRING(@n-10.2),AT(1500,200,1000,167),USE(CLI:SALDO),RIGHT(50),FONT('Arial',8,,FONT:bold)";
// AT is there but its first two places are empty, so X and Y give "0". Without any AT they would
// give an empty text.
const char *const DETALLE = "Detail DETAIL,AT(,,7500,250),USE(?Detail)";
// The quoted text has blanks and no label stands before STRING, so the first word of the line,
// "STRING('Listado", is what NOMBRESECCION gives. CENTER has no parentheses, hence no OFFSET.
const char *const TITULO = "STRING('Listado de Clientes'),AT(2000,100,3000,250),USE(?String1),CENTER";
// The quoted name of an IMAGE is given as IMAGEN only; PICTURE stays empty for this line.
const char *const IMAGEN = "IMAGE('logo.bmp'),AT(100,100,1500,800),USE(?Image1)";
const char *const REPORTE =
    "Report REPORT,AT(1000,1500,6000,9000),PRE(RPT),PAPER(PAPER:A4),FONT('Arial',10,,),THOUS";

// The worked examples.
INSTANTIATE_TEST_SUITE_P(
    Ejemplos, ExtraigoDato,
    ::testing::Values(
        Caso{SALDO, "X", "1500"}, Caso{SALDO, "Y", "200"}, Caso{SALDO, "LARGO", "1000"},
        Caso{SALDO, "ALTO", "167"}, Caso{SALDO, "PICTURE", "@n-10.2"}, Caso{SALDO, "USE", "CLI:SALDO"},
        Caso{SALDO, "ALINEADO", "RIGHT"}, Caso{SALDO, "OFFSET", "50"}, Caso{SALDO, "LETRA", "Arial"},
        Caso{SALDO, "CUERPO", "8"}, Caso{SALDO, "COLOR", ""}, Caso{SALDO, "ESTILO", "FONT:bold"},
        Caso{DETALLE, "NOMBRESECCION", "Detail"}, Caso{DETALLE, "X", "0"}, Caso{DETALLE, "Y", "0"},
        Caso{DETALLE, "LARGO", "7500"}, Caso{DETALLE, "ALTO", "250"}, Caso{DETALLE, "USE", "?Detail"},
        Caso{TITULO, "PICTURE", "Listado de Clientes"}, Caso{TITULO, "ALINEADO", "CENTER"},
        Caso{TITULO, "OFFSET", ""}, Caso{TITULO, "NOMBRESECCION", "STRING('Listado"},
        Caso{IMAGEN, "IMAGEN", "logo.bmp"}, Caso{IMAGEN, "USE", "?Image1"}, Caso{IMAGEN, "PICTURE", ""},
        Caso{REPORTE, "PAPEL", "PAPER:A4"}, Caso{REPORTE, "LETRA", "Arial"}, Caso{REPORTE, "CUERPO", "10"},
        Caso{REPORTE, "ESTILO", ""}, Caso{REPORTE, "NOMBRELISTADO", "Report"},
        Caso{"LINE,AT(0,50,7500,0),USE(?Line1)", "LARGO", "7500"},
        Caso{"LINE,AT(0,50,7500,0),USE(?Line1)", "ALTO", "0"}));

// Missing keywords, empty lines and unknown data.
INSTANTIATE_TEST_SUITE_P(
    Ausentes, ExtraigoDato,
    ::testing::Values(
        Caso{"", "X", ""}, Caso{"      ", "CUERPO", ""}, Caso{"", "USE", ""}, Caso{"   ", "ALTO", ""},
        Caso{SALDO, "NOMBRE", ""}, Caso{SALDO, "x", ""}, Caso{SALDO, "IMAGEN", ""}, Caso{SALDO, "PAPEL", ""},
        Caso{"STRING(@s20),USE(?A)", "X", ""}, Caso{"STRING(@s20),USE(?A)", "LARGO", ""},
        Caso{"STRING(@s20),AT(1,2,3,4)", "LETRA", ""}, Caso{"STRING(@s20),AT(1,2,3,4)", "CUERPO", ""},
        Caso{"STRING(@s20),AT(1,2,3,4)", "COLOR", ""}, Caso{"STRING(@s20),AT(1,2,3,4)", "ESTILO", ""},
        Caso{"STRING(@s20),AT(1,2,3,4)", "USE", ""}, Caso{"STRING(@s20),AT(1,2,3,4)", "ALINEADO", ""},
        Caso{"NOBLANKHERE", "NOMBRESECCION", ""},
        Caso{"   Detail   DETAIL,AT(,,1,2)   ", "NOMBRESECCION", "Detail"}));

// The odd rules: keywords found inside other words, commas counted blindly.
INSTANTIATE_TEST_SUITE_P(
    Rarezas, ExtraigoDato,
    ::testing::Values(
        Caso{"STRING('DATOS'),AT(10,20,30,40)", "X", "0"}, Caso{"STRING('DATOS'),AT(10,20,30,40)", "Y", "0"},
        Caso{"STRING('DATOS'),AT(10,20,30,40)", "LARGO", "0"},
        Caso{"STRING('DATOS'),AT(10,20,30,40)", "ALTO", "0"}, Caso{"BOX,AT(1000,2000),USE(?B)", "X", "1000"},
        Caso{"BOX,AT(1000,2000),USE(?B)", "Y", "2000"}, Caso{"BOX,AT(1000,2000),USE(?B)", "LARGO", "0"},
        Caso{"BOX,AT(1000,2000),USE(?B)", "ALTO", "0"}, Caso{"BOX,AT(,,500,300)", "X", "0"},
        Caso{"BOX,AT(,,500,300)", "Y", "0"}, Caso{"BOX,AT(,,500,300)", "LARGO", "500"},
        Caso{"BOX,AT(,,500,300)", "ALTO", "300"}, Caso{"BOX,AT( 10, 20, 30, 40)", "X", "10"},
        Caso{"BOX,AT( 10, 20, 30, 40)", "ALTO", "40"}, Caso{"BOX,AT(-25,-7,10.9,-3.5)", "X", "-25"},
        Caso{"BOX,AT(-25,-7,10.9,-3.5)", "Y", "-7"}, Caso{"BOX,AT(-25,-7,10.9,-3.5)", "LARGO", "10"},
        Caso{"BOX,AT(-25,-7,10.9,-3.5)", "ALTO", "-3"}, Caso{"BOX,AT(- 5,+5,x1,AT(1)", "X", "0"},
        Caso{"BOX,AT(- 5,+5,x1,AT(1)", "Y", "0"}, Caso{"BOX,AT(1,2,3,4,5,6)", "ALTO", "4"},
        Caso{"STRING(@s1),AT(1,2,3,4                                                                         "
             "                             )",
             "X", "0"},
        Caso{"STRING(@s1),AT(1,2,3,4                                                                         "
             "                             )",
             "ALTO", "0"},
        Caso{"BOX,AT(1,2,3,4", "X", "0"}, Caso{"STRING('x'),FONT('Arial',8,COLOR:Red)", "COLOR", ""},
        Caso{"STRING('x'),FONT('Arial',8,COLOR:Red)", "ESTILO", ""},
        Caso{"STRING('x'),FONT('Arial',8,COLOR:Red)", "CUERPO", "8"},
        Caso{"STRING('x'),FONT('Arial',8,COLOR:Red,FONT:italic)", "COLOR", "COLOR:Red"},
        Caso{"STRING('x'),FONT('Arial',8,COLOR:Red,FONT:italic)", "ESTILO", "FONT:italic"},
        Caso{"STRING('x'),FONT('Arial',8,COLOR:Red,FONT:italic,CHARSET:ANSI)", "ESTILO", "FONT:italic"},
        Caso{"STRING('x'),FONT(,10)", "LETRA", ""}, Caso{"STRING('x'),FONT(,10)", "CUERPO", "10"},
        Caso{"STRING('x'),FONT('',9)", "LETRA", ""}, Caso{"STRING('x'),FONT('A',9)", "LETRA", "A"},
        Caso{"STRING('x'),FONT('Ab',9)", "LETRA", "Ab"}, Caso{"STRING('x'),FONT('Arial')", "CUERPO", "0"},
        Caso{"STRING('x'),FONT('Arial'", "CUERPO", "0"},
        Caso{"STRING(@s10),AT(1,1,1,1),USE(?Total)", "USE", "?Total"},
        Caso{"STRING(@s10),USE(?Total)   ", "USE", "?Total"},
        Caso{"STRING(@s10),USE(?Total", "USE", "?Total"},
        Caso{"Report REPORT,AT(0,0,1,1),PAPER(PAPER:LETTER)", "PAPEL", "PAPER:LETTER"},
        Caso{"STRING(@n9.2),AT(1,1,1,1),DECIMAL(12)", "OFFSET", "12"},
        Caso{"STRING(@n9.2),AT(1,1,1,1),DECIMAL(12)", "ALINEADO", "DECIMAL"},
        Caso{"STRING(@n9.2),AT(1,1,1,1),LEFT(3),RIGHT(7),USE(?A)", "OFFSET", "7"},
        Caso{"STRING(@s9),AT(1,1,1,1),LEFT,RIGHT", "ALINEADO", "RIGHT"},
        Caso{"STRING(@s9),AT(1,1,1,1),DECIMAL,CENTER,RIGHT,LEFT", "ALINEADO", "DECIMAL"},
        Caso{"STRING(@s9),AT(1,1,1,1),RIGHT", "OFFSET", ""},
        Caso{"STRING('Total (pesos)'),AT(1,1,1,1)", "PICTURE", "Total (pesos"},
        Caso{"STRING(@N(10.2)),AT(1,1,1,1)", "PICTURE", "@N(10.2)"},
        Caso{"Total STRING(@N10.2),AT(1,1,1,1),USE(?Tot)", "PICTURE", "@N10.2"},
        Caso{"STRING('Fin'", "PICTURE", "Fin"}, Caso{"STRING(')", "PICTURE", ""},
        Caso{"IMAGE('c:\\img\\logo.wmf')", "IMAGEN", "c:\\img\\logo.wmf"},
        Caso{"IMAGE(''),AT(0,0,10,10),USE(?IMAGE2)", "IMAGEN", ""}));

// Numbers beyond the field widths are clamped; longer values are cut.
INSTANTIATE_TEST_SUITE_P(
    Limites, ExtraigoDato,
    ::testing::Values(Caso{"BOX,AT(40000,-40000,3000000000,-3000000000)", "X", "32767"},
                      Caso{"BOX,AT(40000,-40000,3000000000,-3000000000)", "Y", "-32768"},
                      Caso{"BOX,AT(40000,-40000,3000000000,-3000000000)", "LARGO", "2147483647"},
                      Caso{"BOX,AT(40000,-40000,3000000000,-3000000000)", "ALTO", "-2147483648"},
                      Caso{"BOX,AT(99999999999999999999999999999,0,0,0)", "X", "32767"},
                      Caso{"STRING('x'),FONT('Arial',99999999999)", "CUERPO", "2147483647"}));

// The value has 150 characters and the first 100 remain. The second check looks at str(), the text
// before clip(), which must be 100 long too.
TEST(ExtraigoDatoLargo, ValueIsCutToHundredCharacters)
{
    const QString use = QString(150, QLatin1Char('u'));
    const QString linea = QStringLiteral("STRING(@s1),USE(") + use + QStringLiteral("),AT(1,1,1,1)");
    EXPECT_EQ(EXTRAIGODATO(linea, QStringLiteral("USE")).clip(), use.left(100));
    EXPECT_EQ(EXTRAIGODATO(linea, QStringLiteral("USE")).str().size(), 100);
}

// The rules the cases fix: leading blanks are skipped, a minus counts only right before a digit, a
// plus is not accepted, and reading ends at the first character that is not a digit. So "12.75"
// gives 12, "  -40x" gives -40, and "- 3" and "+5" give 0.
TEST(LeoNumero, ReadsTheLeadingNumber)
{
    const struct {
        const char *texto;
        int64_t valor;
    } casos[] = {{"10,", 10}, {" 250)", 250}, {"AT(1", 0},   {"", 0},         {"-", 0},
                 {"- 3", 0},  {"-0.9", 0},    {"12.75", 12}, {"  -40x", -40}, {"+5", 0}};
    for (const auto &c : casos)
        EXPECT_EQ(LEONUMERO(QString::fromUtf8(c.texto)), c.valor) << c.texto;
}

// Every line of the project's exports, sample and generated (the fuzz seeds), each
// declaration as the scanner joins it, every cut of those at either end and seeded
// mutations: leoDatos() gives for every name what EXTRAIGODATO gives.
QStringList lineasDeMuestra()
{
    QStringList archivos{dorvel::test::samplePath(QStringLiteral("clientes.txa"))};
    QDirIterator it(dorvel::test::sourceDir() + QStringLiteral("/tests/fuzz/corpus"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        archivos << it.next();
    QStringList lineas;
    for (const QString &a : archivos) {
        QFile f(a);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // A new reader for each file, so a declaration left unfinished at the end of one cannot
        // run into the next.
        dorvel::import::LECTORTXA lector;
        lector.BLANQUEOVARIABLES();
        // Set after BLANQUEOVARIABLES(), so that the blanking cannot undo it.
        lector.ENDECLARACION = true; // a bare declaration is read as one inside a section
        const QString texto = QString::fromUtf8(f.readAll());
        for (QString l : texto.split(u'\n')) {
            if (l.endsWith(u'\r'))
                l.chop(1);
            // The line as it stands in the file is kept as well as the joined declaration below,
            // so pieces of a declaration spread over several lines are compared too.
            lineas << l;
            if (lector.TOMOLINEA(l) == dorvel::import::LECTORTXA::DECLARACION) {
                // LINEA holds the joined text once TOMOLINEA() answers DECLARACION. It is copied
                // before TERMINODECLARACION() ends that declaration and lets the reader go on.
                lineas << lector.LINEA;
                lector.TERMINODECLARACION();
            }
        }
    }
    return lineas;
}

// Reads the line once with leoDatos() and once per name with EXTRAIGODATO(). Empty means both
// agree; otherwise every differing name is listed, so one failure shows them all.
std::string diferencias(const QString &linea)
{
    const DatosLinea d = leoDatos(linea);
    std::string out;
    for (const char *n : NOMBRES) {
        const QString nombre = QLatin1String(n);
        const QString hay = datoDe(d, nombre), esperado = esperadoDe(linea, nombre);
        if (hay != esperado)
            out +=
                std::string(n) + ": «" + hay.toStdString() + "» instead of «" + esperado.toStdString() + "» ";
    }
    return out;
}

TEST(LeoDatos, GivesWhatEachDatumGivesOverTheProjectsExports)
{
    const QStringList lineas = lineasDeMuestra();
    // Files that cannot be opened are skipped without a word, so this keeps the test from passing
    // on a nearly empty list.
    ASSERT_GT(lineas.size(), 200);
    int vistas = 0;
    for (const QString &l : lineas) {
        // n runs from 0 to the full length, so the empty text and the whole line are among the
        // cuts. A line of 5 characters gives 6 positions and 12 texts, with keywords and
        // parentheses broken at each place.
        for (qsizetype n = 0; n <= l.size(); ++n) {
            for (const QString &corte : {l.left(n), l.mid(n)}) {
                ++vistas;
                const std::string d = diferencias(corte);
                // Fatal, so the run stops at the first text that differs instead of repeating one
                // cause over thousands of cuts.
                ASSERT_TRUE(d.empty()) << "«" << corte.toStdString() << "»: " << d;
            }
        }
    }
    // Mutations: keyword pieces, blanks and cuts put anywhere.
    const QStringList trozos = {"AT(",     "FONT(",   "USE(",      "STRING(", "IMAGE(", "PAPER(", ",LEFT",
                                ",RIGHT(", ",CENTER", ",DECIMAL(", ")",       "),",     ",",      " ",
                                "'",       "@",       "(",         "-",       "9"};
    // The seed is fixed: as long as the list of lines is the same, every run makes the same
    // mutations and a failure can be repeated.
    QRandomGenerator azar(11);
    for (int i = 0; i < 20000; ++i) {
        QString l = lineas.at(azar.bounded(int(lineas.size())));
        // bounded(4) gives 0 to 3, so each line takes from one to four changes, each made on the
        // result of the one before.
        for (int cambio = 1 + azar.bounded(4); cambio > 0; --cambio) {
            // The added 1 lets a piece go behind the last character, and keeps the bound above
            // zero when the line is empty.
            const int pos = azar.bounded(int(l.size()) + 1);
            switch (azar.bounded(3)) {
            case 0:
                l.insert(pos, trozos.at(azar.bounded(int(trozos.size()))));
                break;
            case 1:
                // Takes out 1 to 6 characters. QString::remove() stops at the end of the text, and
                // at the very end it removes nothing.
                l.remove(pos, 1 + azar.bounded(6));
                break;
            default:
                // One to three blanks, which may fall inside a keyword, a number or a quoted text.
                l.insert(pos, QString(1 + azar.bounded(3), QLatin1Char(' ')));
                break;
            }
        }
        ++vistas;
        const std::string d = diferencias(l);
        ASSERT_TRUE(d.empty()) << "«" << l.toStdString() << "»: " << d;
    }
    // The mutations alone make exactly 20000, so this passes only if the loop over the cuts ran as
    // well.
    EXPECT_GT(vistas, 20000);
}

} // namespace
