// The layout history through the real store: a version per write that changes a
// report's rows, in the write's own transaction; restoring, comparing, pruning; and a
// history file that cannot be used never stopping a write.
#include "import/procesotxa.h"
#include "platform/errors.h"
#include "platform/files/errors.h"
#include "platform/settings.h"
#include "store.h"
#include "store/guardia.h"
#include "store/historial.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace dorvel::test {
namespace {

namespace files = platform::files;
using store::FilasDeListado;
using store::Historial;

// Messages told to the user while the object lives.
struct Avisos {
    // Kept in the order they were told, so a failed check can print them and a test can count
    // them.
    QStringList textos;
    Avisos()
    {
        // The sink holds a pointer to this object, so the object must stay where it is while it
        // listens.
        platform::ErrorManager::instance().setSink(
            [this](const QString &, const QString &t) { textos << t; });
    }
    // Takes the sink away before the list it writes to is gone; a message told later would
    // otherwise reach a dead object.
    ~Avisos() { platform::ErrorManager::instance().useStandardError(); }
    // Counts messages about the history, one per text however often the phrase stands in it.
    // Compared with the size of the list, it tells whether other messages came too.
    int deHistorial() const
    {
        int n = 0;
        for (const QString &t : textos)
            n += t.contains(QStringLiteral("historial de los diseños")) ? 1 : 0;
        return n;
    }
};

// The versions' "what", newest first.
QStringList ques(Store &s, const QString &nombre)
{
    // Reads through a context and a dictionary of its own, so the record buffers of s.dic stay as
    // the test left them.
    files::Context ctx(s.folder());
    store::Dictionary dic(ctx);
    Historial h(dic);
    QStringList out;
    // Version 2 made by "Aceptar" comes out as "2 Aceptar". The order is the one versiones gives;
    // nothing is sorted here, so a test's expected list checks the order as well.
    for (const store::VersionListado &v : h.versiones(nombre))
        out << QStringLiteral("%1 %2").arg(v.version).arg(v.que);
    return out;
}

// Reads version n of a report back as rows. A failed read marks the test as failed with the
// history's own error but does not stop it, so the caller still gets an object to compare.
FilasDeListado version(Store &s, const QString &nombre, int n)
{
    files::Context ctx(s.folder());
    store::Dictionary dic(ctx);
    Historial h(dic);
    FilasDeListado f;
    EXPECT_TRUE(h.leo(nombre, n, f)) << h.error().toStdString();
    return f;
}

// The rows of one report in the store, as the dump shows them.
QStringList filasDe(Store &s, const QString &nombre)
{
    // The name is looked for between two bars, as a whole field: "|LClientes|" does not match a
    // row of LClientesMM, though one name begins with the other.
    QStringList out;
    for (const QString &r : s.dump())
        if (r.contains(u'|' + nombre + u'|'))
            out << r;
    return out;
}

// Deletes a report as the store does it: the record is fetched by name first, because deleteReport
// takes no name. Gives back its result, files::NoError when the report was deleted. A failed fetch
// is reported but does not keep the deletion from being tried.
int borro(Store &s, const QString &nombre)
{
    s.dic.DVLISTNOMBRES.clear();
    s.dic.DVLINO.NOMBRELISTADO = nombre;
    EXPECT_EQ(s.dic.DVLISTNOMBRES.fetch(s.dic.DVLINO.KEY01), files::NoError);
    return s.dic.deleteReport(false);
}

using Historia = StoreTest;

// Imports the same export twice. The first run must give the report version 1, with who made it,
// where, and its number of controls; the second finds the same rows and must add nothing.
TEST_F(Historia, AnImportMakesOneVersionPerReportAndNoneWhenItChangesNothing)
{
    // The version's text carries the name of the imported file without its folder, although the
    // import is given a full path.
    ASSERT_TRUE(s.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
    EXPECT_EQ(ques(s, QStringLiteral("LClientes")), QStringList{QStringLiteral("1 Importar clientes.txa")});
    files::Context ctx(s.folder());
    store::Dictionary dic(ctx);
    Historial h(dic);
    const auto vs = h.versiones(QStringLiteral("LClientes"));
    ASSERT_EQ(vs.size(), 1);
    EXPECT_EQ(vs[0].usuario, store::usuarioActual());
    EXPECT_EQ(vs[0].equipo, store::equipoActual());
    EXPECT_GT(vs[0].controles, 0);
    // The version holds the rows as the import left them.
    FilasDeListado v1 = version(s, QStringLiteral("LClientes"), 1);
    // Compares the stored version with the rows read now, before the second import has a chance to
    // touch them.
    EXPECT_TRUE(v1 == h.actuales(QStringLiteral("LClientes")));
    ASSERT_TRUE(s.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
    EXPECT_EQ(ques(s, QStringLiteral("LClientes")).size(), 1);
}

// The versions of every report with history, as "name:count".
QStringList cuentas(Store &s)
{
    // Asks the history for its own list of reports, so a report without versions does not show up
    // with a zero: it is missing from the result.
    files::Context ctx(s.folder());
    store::Dictionary dic(ctx);
    Historial h(dic);
    QStringList out;
    for (const store::ListadoConHistoria &l : h.listados())
        out << QStringLiteral("%1:%2").arg(l.nombre).arg(l.versiones);
    // Sorted so that the expected lists do not rest on the order in which listados gives the
    // reports.
    out.sort();
    return out;
}

// Follows the number of versions per report through five writes: an import, the same import again,
// a user's move, the import once more, and an export with one changed line. A count may go up only
// for the report whose rows changed.
TEST_F(Historia, ARunRecordsAVersionOnlyForTheReportsItChanged)
{
    const QString txa = samplePath(QStringLiteral("clientes.txa"));
    ASSERT_TRUE(s.importTxa(txa).exito());
    // The sample declares two reports, so its first import leaves two histories of one version
    // each.
    const QStringList primera{QStringLiteral("LClientes:1"), QStringLiteral("LClientesMM:1")};
    ASSERT_EQ(cuentas(s), primera);
    // The first version of a report new to the store holds exactly its stored rows.
    for (const QString &nombre : {QStringLiteral("LClientes"), QStringLiteral("LClientesMM")})
        EXPECT_TRUE(version(s, nombre, 1) == Historial(s.dic).actuales(nombre)) << nombre.toStdString();

    // The same export again, and again after a user's change: nothing new.
    ASSERT_TRUE(s.importTxa(txa).exito());
    EXPECT_EQ(cuentas(s), primera);
    // saveMoved gives back the number of the version it made: 2, after the import's 1.
    ASSERT_EQ(s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), 77), 2);
    ASSERT_TRUE(s.importTxa(txa).exito());
    // LClientes stays at 2, so the import left the user's 77 in place. Putting the export's own X
    // back would have changed a row and made a third version.
    EXPECT_EQ(cuentas(s), (QStringList{QStringLiteral("LClientes:2"), QStringLiteral("LClientesMM:1")}));

    // An export that changes one declaration of the second report: a version for it alone,
    // holding its rows as the run left them.
    QFile fuente(txa);
    ASSERT_TRUE(fuente.open(QIODevice::ReadOnly));
    QByteArray texto = fuente.readAll();
    const QByteArray linea = "STRING(@n_5),AT(1,1,14,4),USE(CLI:INTERNO),RIGHT";
    // The same declaration stands in both reports, so the search starts again one past the first
    // match to reach the second report's. If the line were not there at all, the first search
    // gives -1, the second starts at 0 and gives -1 too, and the check below stops the test.
    const qsizetype segunda = texto.indexOf(linea, texto.indexOf(linea) + 1);
    ASSERT_GT(segunda, 0);
    // Only the X of the control changes, from 1 to 3; the rest of the line stays as it was.
    texto.replace(segunda, linea.size(), "STRING(@n_5),AT(3,1,14,4),USE(CLI:INTERNO),RIGHT");
    ASSERT_TRUE(s.importTxa(s.file(QStringLiteral("cambiado.txa"), texto)).exito());
    EXPECT_EQ(cuentas(s), (QStringList{QStringLiteral("LClientes:2"), QStringLiteral("LClientesMM:2")}));
    EXPECT_EQ(ques(s, QStringLiteral("LClientesMM")).first(), QStringLiteral("2 Importar cambiado.txa"));
    EXPECT_TRUE(version(s, QStringLiteral("LClientesMM"), 2) ==
                Historial(s.dic).actuales(QStringLiteral("LClientesMM")));
    // Each difference becomes use, field, before and after joined by bars, which a failure can
    // print as it is.
    QStringList vistos;
    for (const store::Cambio &c : store::comparo(version(s, QStringLiteral("LClientesMM"), 1),
                                                 version(s, QStringLiteral("LClientesMM"), 2)))
        vistos << QStringList{c.uso, c.campo, c.antes, c.despues}.join(u'|');
    // The X going from 1 to 3 gives "CLI:INTERNO|X|1|3". The check asks that it be among the
    // differences, not that it be the only one.
    EXPECT_TRUE(vistos.contains(QStringLiteral("CLI:INTERNO|X|1|3"))) << vistos.join(u'\n').toStdString();
}

// A report declared in two sections of one run, one or many other reports between
// them (its first version still waiting to be written, or written already), in one
// batch or in a batch per section: the run leaves one version of each report it
// changed, holding its rows as the run left them.
TEST(HistoriaDeUnaCorrida, AReportInTwoSectionsGetsOneVersionOfItsRowsAsTheRunLeftThem)
{
    // Gives the lines of one export section: a procedure of that name with a report of a single
    // Detail band holding the given controls. Calling it twice with the same name declares the
    // report in two sections.
    auto seccion = [](const char *nombre, const QStringList &controles) {
        return QStringList{"[PROCEDURE]", QStringLiteral("NAME %1").arg(QLatin1String(nombre)), "[REPORT]",
                           QStringLiteral("Report REPORT,AT(1000,1000,6000,9000),THOUS"),
                           "Detail DETAIL,AT(,,6000,300)"} +
               controles + QStringList{"END", "[END]"};
    };
    // A's two sections declare different controls, CLI:NOMBRE in one and CLI:NUMERO in the other,
    // so rows lost between the sections show up as a missing control. The moved form differs from
    // a2 in X alone, 1200 for 1000.
    const QStringList a1{"STRING(@s20),AT(10,10,900,200),USE(CLI:NOMBRE)"};
    const QStringList a2{"STRING(@n5),AT(1000,10,500,200),USE(CLI:NUMERO)"};
    const QStringList a2Movido{"STRING(@n5),AT(1200,10,500,200),USE(CLI:NUMERO)"};
    const QStringList b{"STRING(@s10),AT(10,10,700,200),USE(CLI:CIUDAD)"};
    struct Caso {
        int otros;
        bool unLotePorSeccion;
    };
    for (const Caso &caso : {Caso{1, false}, Caso{1, true}, Caso{20, false}, Caso{20, true}}) {
        const bool unLotePorSeccion = caso.unLotePorSeccion;
        SCOPED_TRACE(unLotePorSeccion ? "a batch per section" : "one batch");
        SCOPED_TRACE(caso.otros);
        dorvel::test::Store t;
        // Each run gets its own context, dictionary and import object, so one run can know of an
        // earlier one only through what the store holds.
        auto importo = [&](const QStringList &lineas, const char *archivo) {
            files::Context ctx(t.folder());
            store::Dictionary dic(ctx);
            // Takes the observer's methods as they come, since these tests look at the store and
            // not at the progress told.
            struct Nulo : import::OBSERVADOR {
            } nulo;
            import::PROCESOTXA proceso(dic, nulo);
            if (unLotePorSeccion)
                proceso.fijoLote({0, 1, 0});
            return proceso.EJECUTO(t.txa(lineas, QString::fromLatin1(archivo))).exito();
        };
        // Filled together by the loop below: the report names, the sections that go between A's
        // two, and the counts expected after the first run. With one other report they end as A
        // and B0, the section of B0, and "A:1", "B0:1".
        QStringList nombres{QStringLiteral("A")}, entre, unaVersion{QStringLiteral("A:1")};
        for (int i = 0; i < caso.otros; ++i) {
            nombres << QStringLiteral("B%1").arg(i);
            // The pointer from qPrintable lives until this statement ends, which is enough because
            // seccion copies the name into its lines.
            entre += seccion(qPrintable(nombres.last()), b);
            unaVersion << nombres.last() + QStringLiteral(":1");
        }
        // cuentas sorts as text, so the expected list must too: with twenty others "B10:1" comes
        // before "B1:1", since a digit sorts before the colon.
        unaVersion.sort();
        QStringList dosDeA = unaVersion;
        // "A:1" sorts before every B, so A is at index 0, and raising it to 2 keeps the list in
        // order.
        dosDeA[0] = QStringLiteral("A:2");
        // Checks, for each report of the run, that its newest version matches the rows the store
        // gives now. A failed ASSERT leaves only this lambda, skipping the names that follow, and
        // the test goes on after the call.
        auto comoQuedaron = [&] {
            for (const QString &n : nombres) {
                const QList<store::VersionListado> vs = Historial(t.dic).versiones(n);
                ASSERT_FALSE(vs.isEmpty()) << n.toStdString();
                // The rows; the declaration text of a report the run did not change moves on alone.
                QStringList difs;
                // Collects the differences instead of asking for equality, so that a failure says
                // which control and field went wrong.
                for (const store::Cambio &c :
                     store::comparo(version(t, n, vs.first().version), Historial(t.dic).actuales(n)))
                    difs << QStringList{c.uso, c.campo, c.antes, c.despues}.join(u'|');
                EXPECT_TRUE(difs.isEmpty()) << n.toStdString() << ": " << difs.join(u'\n').toStdString();
            }
        };
        // New to the store: the second section of A finds the rows of the first.
        ASSERT_TRUE(importo(seccion("A", a1) + entre + seccion("A", a2), "uno.txa"));
        // Two sections of A in one run still count as one version, whether they fell in one batch
        // or in two.
        EXPECT_EQ(cuentas(t), unaVersion);
        // CLI:NOMBRE comes from the first section and CLI:NUMERO from the second. Two rows mean
        // that the second section added to the first one's rows and did not replace them.
        EXPECT_EQ(t.controls(QStringLiteral("A")).size(), 2);
        comoQuedaron();
        // Stored before the run, changed in its second section.
        ASSERT_TRUE(importo(seccion("A", a1) + entre + seccion("A", a2Movido), "dos.txa"));
        // The only change is the X of CLI:NUMERO, 1000 to 1200, in A's second section. A goes to 2
        // and the reports between stay at 1.
        EXPECT_EQ(cuentas(t), dosDeA);
        comoQuedaron();
    }
}

// Re-imports that take, move, merge, orphan, bring back and add rows of a report the
// store holds, in one section or two, in one batch or a batch per section, with a
// user's change in between: the newest version of the report holds exactly the rows
// a read of the store gives after each run.
TEST(HistoriaDeUnaCorrida, AReimportsVersionHoldsTheReportsRowsAsTheStoreReadsThem)
{
    // The header and the detail are kept apart so that a case can put them in one section or in
    // two. The use names tie a control of one export to its row from an earlier one.
    const QStringList cabecera{"  HEADER,AT(1000,500,6000,1000),USE(?Header)",
                               "    STRING('Listado'),AT(2000,100,3000,250),USE(?Titulo),CENTER",
                               "    STRING(@s40),AT(100,300,3000,200),USE(CLI:RAZON)", "  END"};
    const QStringList detalle{"Detail DETAIL,AT(,,6000,300),USE(?Detail)",
                              "    STRING(@n5),AT(10,10,500,200),USE(CLI:NUMERO)",
                              "    STRING(@s20),AT(600,10,900,200),USE(CLI:NOMBRE)", "  END"};
    // Moved to the header by text, merged by use name, ?Titulo left out, ?Caja added.
    const QStringList cabeceraCambiada{"  HEADER,AT(1000,500,6000,1000),USE(?Header)",
                                       "    STRING(@s40),AT(100,300,3000,200),USE(CLI:RAZON)",
                                       "    STRING(@s20),AT(600,10,900,200),USE(CLI:NOMBRE)", "  END"};
    // CLI:NUMERO goes from X 10 to 40. CLI:NOMBRE is no longer declared here but in the changed
    // header, at the same place and size, so what changes for it is its band.
    const QStringList detalleCambiado{"Detail DETAIL,AT(,,6000,300),USE(?Detail)",
                                      "    STRING(@n5),AT(40,10,500,200),USE(CLI:NUMERO)",
                                      "    BOX,AT(5,5,50,50),USE(?Caja)", "  END"};
    // Unlike the helper of the test above, this one takes whole bands with their own END, so the
    // END added here closes the report.
    auto seccion = [](const QString &nombre, const QStringList &bandas) {
        return QStringList{"[PROCEDURE]", "NAME " + nombre, "[REPORT]",
                           "Report REPORT,AT(1000,1500,6000,9000),THOUS"} +
               bandas + QStringList{"END", "[END]"};
    };
    // One way of running the three imports: how the report is split into sections, where the
    // batches end, whether the user steps in, and how the second export spells the name.
    struct Caso {
        const char *que;
        bool dosSecciones; // the header in a section of its own, another report between
        bool unLotePorSeccion;
        bool usuario;           // the user moves CLI:NUMERO after the first import
        const char *otroNombre; // the name the changed export gives the report ("" the same)
    };
    // "REP" differs from "Rep" in its letters' case alone. The checks go on asking for "Rep", so
    // both spellings must lead to the same report and the same history.
    const Caso casos[] = {
        {"one section", false, false, false, ""},
        {"one section, the user's change", false, false, true, ""},
        {"two sections, one batch", true, false, true, ""},
        {"two sections, a batch per section", true, true, false, ""},
        {"the name in other letters", false, false, true, "REP"},
        {"two sections, the second in other letters", true, true, true, "REP"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.que);
        dorvel::test::Store t;
        // Numbers the runs so that each imports a file with a name of its own, which then shows
        // which run made a version.
        int corrida = 0;
        auto importo = [&](const QString &nombre, const QStringList &cab, const QStringList &det) {
            // In two sections the header stands under "Rep" and only the detail under the given
            // name, so with "REP" a single run meets both spellings of one report.
            const QStringList lineas =
                caso.dosSecciones
                    ? seccion(QStringLiteral("Rep"), cab) +
                          seccion(QStringLiteral("Otro"), {"Detail DETAIL,AT(,,6000,300)",
                                                           "    BOX,AT(1,1,1,1),USE(?Otra)", "  END"}) +
                          seccion(nombre, det)
                    : seccion(nombre, cab + det);
            files::Context ctx(t.folder());
            store::Dictionary dic(ctx);
            struct Nulo : import::OBSERVADOR {
            } nulo;
            import::PROCESOTXA proceso(dic, nulo);
            // Without this call the import keeps the batch limits it starts with.
            if (caso.unLotePorSeccion)
                proceso.fijoLote({0, 1, 0});
            const QString archivo = QStringLiteral("corrida%1.txa").arg(++corrida);
            ASSERT_TRUE(proceso.EJECUTO(t.txa(lineas, archivo)).exito());
            const QList<store::VersionListado> vs = Historial(t.dic).versiones(QStringLiteral("Rep"));
            ASSERT_FALSE(vs.isEmpty());
            // Each run changes rows, so the newest version must name this run's file. If the run
            // had recorded nothing, the version on top would still carry an earlier name.
            EXPECT_EQ(vs.first().que, QStringLiteral("Importar ") + archivo);
            // Built first to name the fields that differ; the comparison after it takes both sets
            // of rows whole and can only say yes or no.
            QStringList difs;
            for (const store::Cambio &c :
                 store::comparo(version(t, QStringLiteral("Rep"), vs.first().version),
                                Historial(t.dic).actuales(QStringLiteral("Rep"))))
                difs << QStringList{c.uso, c.campo, c.antes, c.despues}.join(u'|');
            EXPECT_TRUE(difs.isEmpty()) << "run " << corrida << ": " << difs.join(u'\n').toStdString();
            EXPECT_TRUE(version(t, QStringLiteral("Rep"), vs.first().version) ==
                        Historial(t.dic).actuales(QStringLiteral("Rep")))
                << "run " << corrida;
        };
        // An empty name has its closing zero as first character, so the test is false and the
        // report keeps its name.
        const QString otro = *caso.otroNombre ? QString::fromLatin1(caso.otroNombre) : QStringLiteral("Rep");
        importo(QStringLiteral("Rep"), cabecera, detalle);
        // The move makes a version between the two imports, so the next one meets a position that
        // the first export did not write.
        if (caso.usuario)
            ASSERT_GT(t.saveMoved(QStringLiteral("Rep"), QStringLiteral("CLI:NUMERO"), 77), 0);
        // The changed export takes a control away, moves one between bands and adds another, all
        // in a single run.
        importo(otro, cabeceraCambiada, detalleCambiado);
        // The first export again: ?Titulo back, CLI:NOMBRE back in the detail, ?Caja an orphan.
        importo(QStringLiteral("Rep"), cabecera, detalle);
    }
}

// The stored rows of one version, compressed, as DVLISTHISTFILAS holds them.
QString filasGuardadas(Store &s, const QString &nombre, int n)
{
    // Each read opens a context of its own, as version() does, but stops before the rows are
    // unpacked.
    files::Context ctx(s.location());
    store::Dictionary dic(ctx);
    // The row is found by report name and version number together, so both are set on a cleared
    // record before the fetch.
    dic.DVLISTHISTFILAS.clear();
    dic.DVLISTHISTFILAS.rec.NOMBRELISTADO = nombre;
    dic.DVLISTHISTFILAS.rec.VERSION = n;
    EXPECT_EQ(dic.DVLISTHISTFILAS.fetch(store::DvlihfRecord::KEY01), files::NoError);
    // Given back as it is stored, base64 text of the compressed rows, so two versions can be
    // compared byte for byte.
    return dic.DVLISTHISTFILAS.rec.FILAS;
}

// An import keeps the rows of a report new to the store packed as they go in; the
// version made from them is the one its records give, byte for byte, whatever the texts
// hold (escaped characters, letters beyond ASCII, a pair of surrogates, blanks) and
// whatever the numbers (negative, the widest).
TEST_F(Historia, RowsKeptPackedMakeTheVersionTheirRecordsMake)
{
    // The texts go from a null string to one of 1000 characters, 999 times x and a last letter
    // beyond ASCII. 0xD83D and 0xDE00 together are one character in two UTF-16 units, which
    // packing must not take apart.
    const QStringList casos{QString(),
                            QStringLiteral("CLI:NOMBRE"),
                            QStringLiteral("tab\tbarra\\fin\nretorno\r."),
                            QStringLiteral("Año — ñandú ✓"),
                            QStringLiteral("par ") + QChar(char16_t(0xD83D)) + QChar(char16_t(0xDE00)) +
                                QStringLiteral(" fin"),
                            QString(999, QLatin1Char('x')) + QStringLiteral("é")};
    for (qsizetype i = 0; i < casos.size(); ++i) {
        const QString &t = casos[i];
        SCOPED_TRACE(t.toStdString());
        // The same rows go into f as records and into e packed one by one, in the same order; the
        // order matters, as the two results are compared byte for byte.
        FilasDeListado f;
        store::FilasEmpacadas e;
        store::DvlinoRecord pagina;
        pagina.NOMBRELISTADO = QStringLiteral("R");
        pagina.LINE = t;
        // -32768 is the lowest 16-bit value, and the two that follow are the highest of 32 bits
        // signed and 8 bits unsigned, so a number cut short or read with the wrong sign would come
        // back different.
        pagina.X = -32768;
        pagina.ALTO = 2147483647;
        pagina.APAIZADO = 255;
        pagina.MEDIDA = t;
        f.pagina = pagina;
        e.agregoPagina(store::DvlinoRecord()); // replaced by the next
        e.agregoPagina(pagina);
        // Two bands, with LARGO 0 and -1 and the case's text ending in 0 or 1, so that the bands
        // differ from each other even when the text is empty.
        for (int b = 0; b < 2; ++b) {
            store::DvliseRecord banda;
            banda.IDSECCION = b + 1;
            banda.NOMBRESECCION = t + QString::number(b);
            banda.NOMBRELISTADO = QStringLiteral("R");
            banda.LARGO = -b;
            f.bandas.push_back(banda);
            e.agregoBanda(banda);
        }
        // Three controls with ids 100 to 102 and X 0, -1 and -2. The middle one has no use name,
        // which puts an empty field between filled ones.
        for (int c = 0; c < 3; ++c) {
            store::DvlicoRecord control;
            control.IDLISTADOFINAL = 100 + c;
            control.NOMBRELISTADO = QStringLiteral("R");
            control.LINE = t;
            control.USE = c == 1 ? QString() : t;
            control.X = int16_t(-c);
            // The lowest 32-bit value, written as a subtraction because 2147483648 does not fit an
            // int.
            control.CONTROL = -2147483647 - 1;
            control.OCULTA = uint8_t(c);
            f.controles.push_back(control);
            e.agregoControl(control);
        }
        // The declaration text is not packed with the rest: e never receives it, and both calls
        // below take it as an argument of its own.
        store::DvlifuRecord fuente;
        fuente.NOMBRELISTADO = QStringLiteral("R");
        f.fuente = fuente;
        // The case's index makes both names new to the store, so each history starts at version 1.
        const QString deRegistros = QStringLiteral("Registros%1").arg(i);
        const QString empacadas = QStringLiteral("Empacadas%1").arg(i);
        {
            Historial h(s.dic);
            // Both versions are written inside this one batch, and the waiting one has to be
            // finished before the commit.
            files::Batch lote(s.ctx);
            // anoto is given the address of a copy, so f stays as it was for the comparison at the
            // end.
            FilasDeListado copia = f;
            // Written at once, so the call already gives the version's number.
            ASSERT_EQ(h.anoto(deRegistros, QStringLiteral("Aceptar"), 0, &copia, &fuente), 1)
                << h.error().toStdString();
            // Only leaves the version waiting, so there is no number to give yet and the result is
            // 0.
            ASSERT_EQ(h.anotoLuego(empacadas, QStringLiteral("Aceptar"), 0, &e, &fuente), 0);
            QStringList escritas;
            // Writes what anotoLuego left waiting and tells the name and number of each version
            // through the callback. For the first case that is "Empacadas0" and 1, joined as
            // "Empacadas01".
            ASSERT_EQ(h.terminoPendientes(
                          true, [&](const QString &n, int v) { escritas << n + QString::number(v); }),
                      0);
            EXPECT_EQ(escritas, QStringList{empacadas + QStringLiteral("1")});
            ASSERT_TRUE(lote.commit());
        }
        // Equal stored text shows that both ways pack alike; the next check shows that the text
        // also unpacks to the rows it came from. Two equal but wrong results would pass the first
        // and fail the second.
        EXPECT_EQ(filasGuardadas(s, empacadas, 1), filasGuardadas(s, deRegistros, 1));
        EXPECT_TRUE(version(s, empacadas, 1) == f);
        // The number of controls must come from the packed rows, as no records were given.
        // value(0) yields an empty version, not a crash, if the list has none.
        EXPECT_EQ(Historial(s.dic).versiones(empacadas).value(0).controles, 3);
    }
}

// Takes the history away from a store that already holds reports, then imports an export that
// changes one of them. That report must get its old rows as version 1 and the import's as 2; the
// other must get nothing.
TEST_F(Historia, AnImportThatChangesAReportStoredBeforeHistoryRecordsItsEarlierRowsFirst)
{
    if (Store::onServer())
        GTEST_SKIP() << "the history table of a server store is not a file to take away";
    const QString txa = samplePath(QStringLiteral("clientes.txa"));
    ASSERT_TRUE(s.importTxa(txa).exito());
    // Read before the history and the rows change; this is what version 1 must hold in the end.
    const FilasDeListado antes = Historial(s.dic).actuales(QStringLiteral("LClientesMM"));
    // With its file gone the store knows of no version, as if the reports had been stored before
    // there was a history.
    ASSERT_TRUE(QFile::remove(QDir(s.folder()).filePath(QStringLiteral("DVListHistoria.sqlite"))));
    QFile fuente(txa);
    ASSERT_TRUE(fuente.open(QIODevice::ReadOnly));
    QByteArray texto = fuente.readAll();
    const QByteArray linea = "STRING(@n_5),AT(1,1,14,4),USE(CLI:INTERNO),RIGHT";
    // Finds the second report's copy of a line that both reports have; the first one's stays as it
    // is.
    const qsizetype segunda = texto.indexOf(linea, texto.indexOf(linea) + 1);
    ASSERT_GT(segunda, 0);
    texto.replace(segunda, linea.size(), "STRING(@n_5),AT(3,1,14,4),USE(CLI:INTERNO),RIGHT");
    ASSERT_TRUE(s.importTxa(s.file(QStringLiteral("cambiado.txa"), texto)).exito());
    EXPECT_EQ(ques(s, QStringLiteral("LClientesMM")),
              (QStringList{QStringLiteral("2 Importar cambiado.txa"),
                           QStringLiteral("1 Diseño anterior al historial")}));
    // The same run read LClientes without changing it, so its earlier rows were not recorded
    // either: a first version is made only along with a change.
    EXPECT_EQ(ques(s, QStringLiteral("LClientes")), QStringList());
    FilasDeListado v1 = version(s, QStringLiteral("LClientesMM"), 1);
    EXPECT_TRUE(v1 == antes);
}

// With the number of versions at 0, an import and a save must do their work and leave no history
// at all.
TEST_F(Historia, VersionesZeroInTheStoresOwnFolderTurnsRecordingOff)
{
    if (Store::onServer())
        GTEST_SKIP() << "a server store takes its settings from the data folder";
    // The process's settings are another folder's; the store's folder says no history.
    s.file(QStringLiteral("Dorvel.INI"), "[Historial]\nVersiones=0\n");
    ASSERT_TRUE(s.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
    // The result is 0 because no version was made, not because the save failed; the X checked at
    // the end shows it was stored.
    ASSERT_EQ(s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), 77), 0);
    EXPECT_EQ(cuentas(s), QStringList());
    EXPECT_EQ(s.controls(QStringLiteral("LClientes"))[11].X, 77);
}

// Puts the newest version's rows in other bytes with the same content, then saves unchanged and
// changed rows in turn. What counts must be the content of the newest version, not the bytes it is
// stored in.
TEST_F(Historia, RowsAsTheNewestVersionHoldsThemMakeNoVersionHoweverItWasCompressed)
{
    ASSERT_TRUE(s.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
    // The position the import gave the control. Saving it again is the write that changes nothing.
    int16_t x = 0;
    for (const store::DvlicoRecord &r : s.controls(QStringLiteral("LClientes")))
        if (r.USE.clip() == QLatin1String("CLI:INTERNO"))
            x = r.X;
    // The newest version's rows as another level of compression left them (an earlier
    // program's): the same text in other bytes.
    auto &hf = s.dic.DVLISTHISTFILAS;
    hf.clear();
    hf.rec.NOMBRELISTADO = QStringLiteral("LClientes");
    hf.rec.VERSION = 1;
    ASSERT_EQ(hf.fetch(store::DvlihfRecord::KEY01), files::NoError);
    // Undoes the two layers of the stored form, base64 outside and zlib compression inside. An
    // empty result would mean that the rows are not stored that way, so the test stops there.
    const QByteArray texto = qUncompress(QByteArray::fromBase64(hf.rec.FILAS.toLatin1()));
    ASSERT_FALSE(texto.isEmpty());
    const QString otraForma = QString::fromLatin1(qCompress(texto, 9).toBase64());
    // If both forms were the same bytes, the checks below would pass without proving anything.
    ASSERT_NE(otraForma, hf.rec.FILAS);
    hf.rec.FILAS = otraForma;
    ASSERT_EQ(hf.tryUpdate(), files::NoError);

    // The stored bytes now differ from what the save would write for these rows, so a comparison
    // of the compressed text would make a version here. The result must be 0.
    EXPECT_EQ(s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), x), 0);
    // One unit to the right is a real change and gives version 2.
    EXPECT_EQ(s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), int16_t(x + 1)), 2);
    // And against a version compressed here: the same rows again, then others.
    EXPECT_EQ(s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), int16_t(x + 1)), 0);
    // These are the rows of version 1 again, but the newest is 2, with x + 1. Only the newest is
    // compared, so this makes version 3.
    EXPECT_EQ(s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), x), 3);
    EXPECT_TRUE(version(s, QStringLiteral("LClientes"), 3) == version(s, QStringLiteral("LClientes"), 1));
}

// Goes through four stages of one report, import, move, deletion and restoring, and then restores
// once more. Each must add exactly one version, and a restore must bring back the very rows the
// dump showed.
TEST_F(Historia, BorrarMakesOneVersionAndRestoringBringsTheReportBackRowForRow)
{
    ASSERT_TRUE(s.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
    ASSERT_EQ(s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), 77), 2);
    // The rows of version 2 as the dump shows them, kept to compare with the restored report.
    const QStringList comoEn2 = filasDe(s, QStringLiteral("LClientes"));
    ASSERT_EQ(borro(s, QStringLiteral("LClientes")), files::NoError);
    EXPECT_TRUE(filasDe(s, QStringLiteral("LClientes")).isEmpty());
    EXPECT_EQ(ques(s, QStringLiteral("LClientes")),
              (QStringList{QStringLiteral("3 Borrar"), QStringLiteral("2 Aceptar"),
                           QStringLiteral("1 Importar clientes.txa")}));
    // A deletion's version is told by its missing page row, since nothing was left to record.
    EXPECT_FALSE(version(s, QStringLiteral("LClientes"), 3).pagina.has_value());

    Historial h(s.dic);
    QString error;
    // restauro gives the number of the new version it adds. The import, the move and the deletion
    // took 1 to 3, so this is 4; version 2 itself stays where it is.
    EXPECT_EQ(h.restauro(QStringLiteral("LClientes"), 2, &error), 4) << error.toStdString();
    EXPECT_EQ(filasDe(s, QStringLiteral("LClientes")), comoEn2);
    EXPECT_EQ(ques(s, QStringLiteral("LClientes")).first(), QStringLiteral("4 Restaurar versión 2"));
    // And back to the import's layout: one more version again.
    EXPECT_EQ(h.restauro(QStringLiteral("LClientes"), 1, &error), 5) << error.toStdString();
    // Restoring version 1 over a report that exists replaces its rows, so the user's 77 must be
    // gone.
    EXPECT_TRUE(h.actuales(QStringLiteral("LClientes")) == version(s, QStringLiteral("LClientes"), 1));
}

// Checks what a restore does to the report's own version number, raised by one, and then three
// restores that must be refused with a reason and leave no trace.
TEST_F(Historia, RestoringRaisesTheReportsVersionAndRefusesTheDeletionsVersionAndTheLayoutItHas)
{
    ASSERT_TRUE(s.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
    ASSERT_EQ(s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), 77), 2);
    ASSERT_EQ(borro(s, QStringLiteral("LClientes")), files::NoError);
    // Within this test the name hides the version() helper: this is the number the store keeps in
    // DVLISTVERSIONES, not a version of the history.
    const auto version = [&] {
        int rc = 0;
        return store::leoVersion(s.dic.DVLISTVERSIONES, QStringLiteral("LClientes"), &rc).numero;
    };
    // Read after the deletion, so the one step expected later belongs to the restore alone.
    const int antes = version();
    Historial h(s.dic);
    QString error;
    // A designer still open on the report (loaded before) refuses to save over the restored rows.
    ASSERT_EQ(h.restauro(QStringLiteral("LClientes"), 2, &error), 4) << error.toStdString();
    EXPECT_EQ(version(), antes + 1);
    const QStringList filas = filasDe(s, QStringLiteral("LClientes"));
    struct Caso {
        int version;
        const char *dice;
    };
    // Version 3 is the deletion and has no rows to bring back. Version 4 is the restored layout,
    // and version 2 holds the same rows as 4, so restoring either would change nothing.
    for (const Caso &c : {Caso{3, "es la de su borrado"}, Caso{4, "es el diseño que ya tiene"},
                          Caso{2, "es el diseño que ya tiene"}}) {
        EXPECT_EQ(h.restauro(QStringLiteral("LClientes"), c.version, &error), 0) << c.version;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.dice))) << error.toStdString();
    }
    // After the three refusals the rows, the four history versions and the report's number must be
    // as the one good restore left them.
    EXPECT_EQ(filasDe(s, QStringLiteral("LClientes")), filas);
    EXPECT_EQ(ques(s, QStringLiteral("LClientes")).size(), 4);
    EXPECT_EQ(version(), antes + 1);
}

// Who wrote a version is named as a designer's claim names who has a report open:
// the login's user, else (started without a login's environment) the home folder's name.
TEST_F(Historia, WhoIsTheUserAndTheMachineAsADesignersClaimNamesThem)
{
    ASSERT_TRUE(s.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
    const QList<QByteArray> variables = {"USER", "LOGNAME", "USERNAME"};
    // An optional keeps a variable that was not set apart from one set to nothing, so that each
    // can be put back as it was.
    QList<std::optional<QByteArray>> antes;
    for (const QByteArray &v : variables)
        antes << (qEnvironmentVariableIsSet(v.constData()) ? std::optional(qgetenv(v.constData()))
                                                           : std::nullopt);
    struct Caso {
        const char *user, *logname;
        QString quien;
    };
    // With both set, USER wins over LOGNAME; with LOGNAME alone, that one counts; with neither,
    // the name of the home folder does.
    const Caso casos[] = {{"ana", "otro", QStringLiteral("ana")},
                          {nullptr, "luis", QStringLiteral("luis")},
                          {nullptr, nullptr, QDir::home().dirName()}};
    // Raised at each save so that the rows differ every time. A save of the same position would
    // make no version, and the newest would still name the earlier user.
    int16_t x = 50;
    for (const Caso &c : casos) {
        for (const QByteArray &v : variables)
            qunsetenv(v.constData());
        if (c.user)
            qputenv("USER", c.user);
        if (c.logname)
            qputenv("LOGNAME", c.logname);
        ASSERT_GT(s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), x++), 0);
        // Opened after the save, to read who was stored with the version.
        files::Context ctx(s.folder());
        store::Dictionary dic(ctx);
        Historial h(dic);
        // The newest version is the one just made under this case's environment.
        const store::VersionListado v = h.versiones(QStringLiteral("LClientes")).front();
        EXPECT_EQ(v.usuario, c.quien);
        EXPECT_EQ(v.usuario, store::esteEscritorio().usuario);
        EXPECT_EQ(v.equipo, store::esteEscritorio().maquina);
        EXPECT_FALSE(v.equipo.isEmpty());
    }
    // The environment belongs to the whole process, so the three variables are set back, or unset,
    // for the tests that run afterwards.
    for (qsizetype i = 0; i < variables.size(); ++i)
        if (antes[i])
            qputenv(variables[i].constData(), *antes[i]);
        else
            qunsetenv(variables[i].constData());
}

// The rows are put in directly, with no import or save, so the report has no history when the user
// first writes it.
TEST_F(Historia, AReportStoredBeforeHistoryGetsItsRowsAsVersionOneAtItsFirstWrite)
{
    s.report(QStringLiteral("LViejo"));
    s.band(QStringLiteral("LViejo"), QStringLiteral("HEADER"), QStringLiteral("H"), 1000);
    s.control(QStringLiteral("LViejo"), QStringLiteral("HEADER"), QStringLiteral("T"), 10, 20, 300, 100,
              QStringLiteral("?Titulo"), QStringLiteral("Título"));
    const QStringList antes = filasDe(s, QStringLiteral("LViejo"));
    // A single save makes two versions, the earlier rows as 1 and the saved ones as 2, and gives
    // the second number.
    ASSERT_EQ(s.saveMoved(QStringLiteral("LViejo"), QStringLiteral("?Titulo"), 500), 2);
    EXPECT_EQ(ques(s, QStringLiteral("LViejo")),
              (QStringList{QStringLiteral("2 Aceptar"), QStringLiteral("1 Diseño anterior al historial")}));
    Historial h(s.dic);
    QString error;
    // The version made from the old rows can be restored like any other. It becomes version 3, and
    // the rows must match those read before the first save.
    ASSERT_EQ(h.restauro(QStringLiteral("LViejo"), 1, &error), 3) << error.toStdString();
    EXPECT_EQ(filasDe(s, QStringLiteral("LViejo")), antes);
}

// Compares versions that differ in two known fields, then a report with its deletion, then a
// version with itself.
TEST_F(Historia, TheDiffOfTwoVersionsListsExactlyTheFieldsThatDiffer)
{
    ASSERT_TRUE(s.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
    // The last argument changes the control's picture in the same save as its position, so one
    // version carries two differences.
    ASSERT_EQ(
        s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), 77, QStringLiteral("@n_9")),
        2);
    const QList<store::Cambio> cambios = store::comparo(version(s, QStringLiteral("LClientes"), 1),
                                                        version(s, QStringLiteral("LClientes"), 2));
    QStringList vistos;
    for (const store::Cambio &c : cambios)
        vistos << QStringList{c.uso, c.banda, c.campo, c.antes, c.despues}.join(u'|');
    // Two lines for one control, X from 1 to 77 and the picture from @n_5 to @n_9, in this order,
    // and nothing for the other controls.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("CLI:INTERNO|Detail|X|1|77"),
                                   QStringLiteral("CLI:INTERNO|Detail|PICTURE|@n_5|@n_9")}));
    // A deleted report differs in its page row alone being gone, and every control.
    ASSERT_EQ(borro(s, QStringLiteral("LClientes")), files::NoError);
    const auto borrado = store::comparo(version(s, QStringLiteral("LClientes"), 2),
                                        version(s, QStringLiteral("LClientes"), 3));
    ASSERT_FALSE(borrado.isEmpty());
    // The missing page row comes first, under a name that is not a field's, ahead of the controls
    // that went with it.
    EXPECT_EQ(borrado.first().campo, QStringLiteral("(listado)"));
    EXPECT_TRUE(
        store::comparo(version(s, QStringLiteral("LClientes"), 2), version(s, QStringLiteral("LClientes"), 2))
            .isEmpty());
}

// Makes six versions with room for three, then checks that the oldest one left can still be read
// and restored whole, though the versions before it are gone.
TEST_F(Historia, PruningKeepsTheNewestVersionsWhole)
{
    // The limit is read from the settings, so the process's settings are opened on the store's own
    // folder first.
    platform::Settings::instance().open(QDir(s.folder()).filePath(QStringLiteral("Dorvel.INI")));
    platform::Settings::instance().setValue(QStringLiteral("Historial"), QStringLiteral("Versiones"), 3);
    ASSERT_TRUE(s.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
    // X goes 10, 20, 30, 40, 50, so each save changes a row. The import made version 1, so the
    // saves give 2 to 6.
    for (int x = 1; x <= 5; ++x)
        ASSERT_EQ(s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), int16_t(10 * x)),
                  x + 1);
    EXPECT_EQ(
        ques(s, QStringLiteral("LClientes")),
        (QStringList{QStringLiteral("6 Aceptar"), QStringLiteral("5 Aceptar"), QStringLiteral("4 Aceptar")}));
    // The oldest kept still has its declaration text (it was kept with version 1).
    const FilasDeListado v4 = version(s, QStringLiteral("LClientes"), 4);
    ASSERT_TRUE(v4.fuente.has_value());
    EXPECT_FALSE(v4.fuente->SECCION.isEmpty());
    Historial h(s.dic);
    QString error;
    // Version 4 holds X 30 and the report now has 50, so the restore has something to change.
    ASSERT_GT(h.restauro(QStringLiteral("LClientes"), 4, &error), 0) << error.toStdString();
    EXPECT_TRUE(h.actuales(QStringLiteral("LClientes")) == v4);
    // The settings are one object for the whole process; a limit of 3 should not stay in it.
    platform::Settings::instance().setValue(QStringLiteral("Historial"), QStringLiteral("Versiones"), 50);
    platform::Settings::instance().close();
}

// What stands where the history file should be.
enum class Estorbo { Basura, Carpeta, SoloLectura };

// Each kind of obstacle gets a store of its own, still without a history file, so that the test
// can put something in its place before the first write.
class HistoriaInutil : public ::testing::TestWithParam<Estorbo> {
  protected:
    Store s;
};

TEST_P(HistoriaInutil, NeverStopsAWriteAndTheUserIsToldOnce)
{
    const QString ruta = QDir(s.folder()).filePath(QStringLiteral("DVListHistoria.sqlite"));
    switch (GetParam()) {
    case Estorbo::Basura:
        // 4096 bytes of x lack the header an SQLite file begins with, so the file is there but
        // cannot be opened as a database.
        s.file(QStringLiteral("DVListHistoria.sqlite"), QByteArray(4096, 'x'));
        break;
    case Estorbo::Carpeta:
        // A folder of that name can be neither opened nor created as a file.
        ASSERT_TRUE(QDir(s.folder()).mkdir(QStringLiteral("DVListHistoria.sqlite")));
        break;
    case Estorbo::SoloLectura: {
        if (geteuid() == 0)
            GTEST_SKIP() << "root writes read-only files";
        // A second store makes the file; an empty one would not do, as the point is a good history
        // that cannot be written.
        Store otra; // a real history file, made read-only
        ASSERT_TRUE(otra.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
        // QFile::copy does not overwrite, so this also asks that the store under test has no
        // history file yet.
        ASSERT_TRUE(QFile::copy(QDir(otra.folder()).filePath(QStringLiteral("DVListHistoria.sqlite")), ruta));
        ASSERT_TRUE(QFile::setPermissions(ruta, QFile::ReadOwner));
        break;
    }
    }
    // Starts listening once the obstacle is in place, so nothing told while preparing the case is
    // counted.
    Avisos avisos;
    ASSERT_TRUE(s.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
    // The save goes through, as the next check shows, but it has no version number to give, hence
    // 0.
    ASSERT_EQ(s.saveMoved(QStringLiteral("LClientes"), QStringLiteral("CLI:INTERNO"), 77), 0);
    EXPECT_EQ(s.controls(QStringLiteral("LClientes"))[11].X, 77);
    ASSERT_EQ(borro(s, QStringLiteral("LClientesMM")), files::NoError);
    EXPECT_FALSE(s.page(QStringLiteral("LClientesMM")).has_value());
    // An import, a save and a deletion all met the unusable file, yet there is one message. The
    // next check makes sure that it is also the only one of any kind.
    EXPECT_EQ(avisos.deHistorial(), 1) << avisos.textos.join(u'\n').toStdString();
    EXPECT_EQ(avisos.textos.size(), 1) << avisos.textos.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Estorbos, HistoriaInutil,
                         ::testing::Values(Estorbo::Basura, Estorbo::Carpeta, Estorbo::SoloLectura),
                         [](const ::testing::TestParamInfo<Estorbo> &i) {
                             // The obstacle's name ends the test's name, so a failure reads
                             // ".../SoloLectura" and not a bare index.
                             switch (i.param) {
                             case Estorbo::Basura:
                                 return "Basura";
                             case Estorbo::Carpeta:
                                 return "Carpeta";
                             default:
                                 return "SoloLectura";
                             }
                         });

// Unlike a file that cannot be used, a missing one is no trouble for the user: it is made anew
// without a message, and the report's history begins again at its next real change.
TEST_F(Historia, AMissingHistoryFileIsMadeAgainAndTheReportStartsOverFromItsRows)
{
    ASSERT_TRUE(s.importTxa(samplePath(QStringLiteral("clientes.txa"))).exito());
    ASSERT_TRUE(QFile::remove(QDir(s.folder()).filePath(QStringLiteral("DVListHistoria.sqlite"))));
    Avisos avisos;
    files::Context ctx(s.folder());
    store::Dictionary dic(ctx);
    {
        // The history is used directly here, in the order a write uses it: antes first, to know
        // the rows before the change, then anoto inside the same batch, to compare and record.
        store::Historial h(dic);
        files::Batch lote(ctx);
        ASSERT_TRUE(lote.isOpen());
        h.antes(QStringLiteral("LClientes"));
        EXPECT_EQ(h.anoto(QStringLiteral("LClientes"), QStringLiteral("Aceptar")), 0); // nothing changed
        ASSERT_TRUE(lote.commit());
    }
    // The old rows are not recorded by looking alone: with nothing changed, the report still has
    // no version.
    EXPECT_EQ(ques(s, QStringLiteral("LClientes")), QStringList());
    // The deletion is the first real change since the file went, so it leaves two versions, the
    // rows before it as 1 and itself as 2.
    ASSERT_EQ(borro(s, QStringLiteral("LClientes")), files::NoError);
    EXPECT_EQ(ques(s, QStringLiteral("LClientes")),
              (QStringList{QStringLiteral("2 Borrar"), QStringLiteral("1 Diseño anterior al historial")}));
    EXPECT_EQ(avisos.textos, QStringList());
}

} // namespace
} // namespace dorvel::test
