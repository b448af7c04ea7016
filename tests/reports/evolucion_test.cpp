// A layout stored by an import over an earlier import of an older export applies to
// the report built from the new export exactly as a fresh import of it would, except
// where the user changed a control that is still there.
#include "import/iniciotxa.h"
#include "platform/datafolder.h"
#include "platform/report/report.h"
#include "reports/disenoguardado.h"
#include "store.h"
#include "testsupport.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace dorvel;
using platform::report::Report;

namespace {

// Line ends become plain "\n" because the fragments that the tests look for and replace contain
// them.
QString muestra()
{
    QFile f(test::samplePath(QStringLiteral("clientes.txa")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The search starts at the name of the LClientes report, so an equal fragment earlier in the
// export is left alone, and only the first match is replaced. The text is passed by value, so the
// caller keeps the unchanged export for comparison.
QString cambio(QString txa, const QString &de, const QString &a)
{
    const qsizetype i = txa.indexOf(de, txa.indexOf(QStringLiteral("NAME LClientes\n")));
    EXPECT_GE(i, 0) << de.toStdString();
    return txa.replace(i, de.size(), a);
}

void importo(const test::Store &s, const QString &texto, const QString &nombre)
{
    // The import writes to the data folder, which is one setting for the whole process. It is
    // pointed at the test's store and put back afterwards. The check in between is an EXPECT so
    // that a failed import still reaches the line that restores it.
    const QString anterior = platform::dataFolder();
    platform::setDataFolder(s.folder());
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(import::runImportCommand(s.file(nombre, texto.toUtf8()), o, e), 0) << err.toStdString();
    platform::setDataFolder(anterior);
}

// The report built from `txa` with the layout of `s` applied, as it prints: one text
// per item with what the page takes from it.
QStringList aplicado(const test::Store &s, const QString &txa)
{
    QString error;
    Report rep = Report::fromTxa(txa, QStringLiteral("LClientes"), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    platform::files::Context ctx(s.folder());
    store::Dictionary dic(ctx);
    // The stored layout is applied to the report in place, so the items listed below already carry
    // it.
    reports::APLICODISENO(dic, QStringLiteral("LClientes"), rep);
    QStringList out;
    for (int n = 0; n < rep.count(); ++n) {
        // Numbers without an item are skipped. The number itself goes into the text, so an item
        // that ends up under another number counts as a difference.
        const auto *it = rep.item(n);
        if (!it)
            continue;
        out << QStringLiteral("%1 %2 x=%3 y=%4 w=%5 h=%6 %7 %8 %9")
                   .arg(n)
                   .arg(it->use)
                   .arg(it->x)
                   .arg(it->y)
                   .arg(it->width)
                   .arg(it->height)
                   .arg(it->text)
                   .arg(it->font.typeface)
                   .arg(it->hidden);
    }
    return out;
}

int numeroDe(const test::Store &s, const QString &use)
{
    for (const auto &f : s.controls(QStringLiteral("LClientes")))
        if (f.USE.clip() == use)
            return f.IDSECCION;
    // A use that has no row gives -99, which keeps it apart from a row whose stored number is -1.
    return -99;
}

// One change to the export: the fragment to find, what replaces it, and a name for the test made
// of letters only, as the test framework requires of such names.
struct Caso {
    const char *nombre, *de, *a;
};

class Evolucion : public ::testing::TestWithParam<Caso> {};

TEST_P(Evolucion, AReImportPrintsAsAFreshImportOfTheNewExport)
{
    const QString v1 = muestra();
    const QString v2 = cambio(v1, QString::fromUtf8(GetParam().de), QString::fromUtf8(GetParam().a));
    // One store goes through both exports and the other sees only the new one. Both layouts are
    // then applied to the report of the new export, so any difference comes from what the first
    // import left behind.
    test::Store reimportado, nuevo;
    importo(reimportado, v1, "v1.txa");
    importo(reimportado, v2, "v2.txa");
    importo(nuevo, v2, "v2.txa");
    EXPECT_EQ(test::Store::changed(aplicado(nuevo, v2), aplicado(reimportado, v2)), QStringList());
}

// An empty replacement removes the control. The inserted string comes before other controls and so
// shifts the ones that follow, and the last case changes only the name by which a control is
// known.
INSTANTIATE_TEST_SUITE_P(
    Casos, Evolucion,
    ::testing::Values(Caso{"quitoRaya", "         LINE,AT(5,26,195,0),USE(?LINE1)\n", ""},
                      Caso{"insertoAntes", "         IMAGE(''),AT(4,2,21,17),USE(?IMAGE2)\n",
                           "         IMAGE(''),AT(4,2,21,17),USE(?IMAGE2)\n"
                           "          STRING('NUEVO'),AT(30,2,20,4),USE(?NUEVO)\n"},
                      Caso{"cambioTexto", "STRING('TITULO')", "STRING('LISTADO DE CLIENTES')"},
                      Caso{"cambioAt", "AT(102,20,30,4)", "AT(100,18,32,4)"},
                      Caso{"renombro", "USE(?STRING15)", "USE(?TITULO)"}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST(EvolucionImpresa, TheUsersMoveOfAChangedTitlePrintsAndTheDetailKeepsItsPlace)
{
    const QString v1 = muestra();
    QString v2 = cambio(v1, "         LINE,AT(5,26,195,0),USE(?LINE1)\n", "");
    v2 = cambio(v2, "STRING('TITULO')", "STRING('LISTADO DE CLIENTES')");
    test::Store s;
    importo(s, v1, "v1.txa");
    auto filas = s.controls(QStringLiteral("LClientes"));
    // This plays the part of the user: the title is moved to 40 in the stored rows between the two
    // imports. Done before the first import or after the second, it would not test whether the
    // move survives.
    for (auto &f : filas)
        if (f.USE.clip() == QLatin1String("?STRING15")) {
            f.X = 40;
            s.rewrite(f);
        }
    importo(s, v2, "v2.txa");

    QString error;
    Report rep = Report::fromTxa(v2, QStringLiteral("LClientes"), &error);
    platform::files::Context ctx(s.folder());
    store::Dictionary dic(ctx);
    reports::APLICODISENO(dic, QStringLiteral("LClientes"), rep);
    const int titulo = numeroDe(s, "?STRING15"), detalle = numeroDe(s, "?DETAIL");
    // Without a row for the title the number would be -99, and the lines below would use an item
    // that does not exist.
    ASSERT_GE(titulo, 0);
    EXPECT_EQ(rep.item(titulo)->x, 40);
    EXPECT_EQ(rep.item(titulo)->text, "LISTADO DE CLIENTES");
    EXPECT_EQ(rep.item(detalle)->use, "?DETAIL");
    EXPECT_EQ(rep.item(detalle)->x, 0); // not the 5 of the line that is gone
    // The row of the removed line is still stored, marked with -1; had it been deleted, the result
    // would be -99.
    EXPECT_EQ(numeroDe(s, "?LINE1"), -1);
}

} // namespace
