// No silent overwrite: a report open in a designer is known to other processes, a
// save writes only over the rows its designer loaded, an import leaves an open report
// for later, and a desktop that dies leaves its report free again.  The other desktop
// is a process of its own (designer_guardia_child) on the same store.
#include "designer/listadosabm.h"
#include "designer/listadosupd.h"
#include "import/llevodiseno.h"
#include "modal.h"
#include "platform/errors.h"
#include "store.h"
#include "store/guardia.h"
#include "testsupport.h"

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::designer;
using dorvel::test::Store;

using Guardia = dorvel::test::StoreTest;

namespace {

const QString lclientes = QStringLiteral("LClientes");

// The other desktop: a designer open on `listado` in a process of its own.
class OtroEscritorio {
  public:
    OtroEscritorio(const Store &s, const QString &listado)
    {
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start(QStringLiteral(DORVEL_GUARDIA_CHILD), {s.location(), listado});
        EXPECT_TRUE(m_p.waitForStarted());
        abierto = linea() == QLatin1String("abierto");
    }
    ~OtroEscritorio()
    {
        if (m_p.state() != QProcess::NotRunning) {
            orden("fin");
            if (!m_p.waitForFinished(10000))
                m_p.kill();
            m_p.waitForFinished();
        }
    }
    QString orden(const char *texto)
    {
        m_p.write(QByteArray(texto) + '\n');
        m_p.waitForBytesWritten();
        return QByteArray(texto) == "fin" ? QString() : linea();
    }
    void mato()
    {
        m_p.kill();
        m_p.waitForFinished();
    }
    bool abierto = false;

  private:
    QString linea()
    {
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(60000))
                return {};
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }
    QProcess m_p;
};

void importoMuestra(Store &s)
{
    const import::RESUMEN r = s.importTxa(test::samplePath(QStringLiteral("clientes.txa")));
    ASSERT_TRUE(r.exito()) << r.motivo.toStdString();
}

// Opens `listado` through the list; `respuesta` answers the message that says it is
// open elsewhere (its text goes to *dicho), when one comes.
void abro(LISTADOSABM &abm, const QString &listado, const QString &respuesta, QString *dicho)
{
    const qsizetype fila = abm.names().indexOf(listado);
    ASSERT_GE(fila, 0);
    abm.window().setListSelection(listados::LIST, int(fila) + 1);
    if (!respuesta.isEmpty())
        test::whenModal([&](QWidget *m) {
            auto *box = qobject_cast<QMessageBox *>(m);
            ASSERT_NE(box, nullptr);
            *dicho = box->text();
            test::shot(*box, QStringLiteral("guardia_abierto"));
            test::pulso(box, respuesta);
        });
    abm.cambiar();
}

QByteArray leo(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// What the rows of a report hold, one text per row.
QStringList filas(const QList<store::DvlicoRecord> &rows)
{
    QStringList out;
    for (const store::DvlicoRecord &r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(r.IDLISTADOFINAL)
                   .arg(r.IDSECCION)
                   .arg(r.X)
                   .arg(r.Y)
                   .arg(r.LARGO)
                   .arg(r.ALTO)
                   .arg(r.LINE.clip());
    return out;
}

// The claim row of the first holder of `listado`: since when, and its last heartbeat.
std::pair<QDateTime, QDateTime> reclamo(platform::files::Context &ctx, const QString &listado)
{
    platform::files::File<store::DvliabRecord> abiertos(ctx);
    abiertos.rec.NOMBRELISTADO = listado;
    (void)abiertos.set(store::DvliabRecord::PORLISTADO); // a failure shows in next()
    if (abiertos.next() != 0)
        return {};
    return {QDateTime::fromString(abiertos.rec.DESDE.clip(), Qt::ISODateWithMs),
            QDateTime::fromString(abiertos.rec.LATIDO.clip(), Qt::ISODateWithMs)};
}

void muevoTodo(Store &s, int dx)
{
    auto &q = s.ws.QCONTROLES;
    for (int i = 1; i <= q.records(); ++i) {
        q.get(i);
        s.ws.QCONT.POSICIONX += dx;
        q.put();
    }
}

} // namespace

TEST_F(Guardia, ASecondDesignerIsToldAndItsSaveAfterTheFirstsWritesNothing)
{
    importoMuestra(s);
    OtroEscritorio otro(s, lclientes);
    ASSERT_TRUE(otro.abierto);
    const store::Ocupante yo = store::esteEscritorio();

    LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    QString dicho;
    abro(abm, lclientes, QStringLiteral("Abrir para &cambiar"), &dicho);
    EXPECT_TRUE(dicho.contains(QStringLiteral("abierto en el diseñador"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(yo.usuario)) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(yo.maquina)) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("desde"))) << dicho.toStdString();
    ASSERT_NE(abm.designer(), nullptr);
    EXPECT_TRUE(abm.designer()->window().enabled(reporte::OKBUTTON));
    muevoTodo(s, 90);

    // The other desktop saves first; this one's "Aceptar" then writes nothing.
    ASSERT_EQ(otro.orden("grabo"), QStringLiteral("grabado"));
    const QStringList antes = s.dump();
    QString rechazo;
    test::whenModal([&](QWidget *m) {
        auto *box = qobject_cast<QMessageBox *>(m);
        ASSERT_NE(box, nullptr);
        rechazo = box->text();
        test::shot(*box, QStringLiteral("guardia_rechazo"));
        test::pulso(box, QStringLiteral("Seguir &editando"));
    });
    QTest::mouseClick(abm.designer()->window().widget(reporte::OKBUTTON), Qt::LeftButton);
    EXPECT_TRUE(rechazo.contains(QStringLiteral("No se grabó nada"))) << rechazo.toStdString();
    EXPECT_TRUE(rechazo.contains(yo.usuario)) << rechazo.toStdString();
    EXPECT_EQ(Store::changed(antes, s.dump()), QStringList());
    ASSERT_NE(abm.designer(), nullptr) << "the window stays open with its work";
    EXPECT_FALSE(abm.designer()->saved());
    s.ws.QCONTROLES.get(1);
    const int32_t movido = s.ws.QCONT.POSICIONX;

    // "Volver a cargar": the report again as stored (the other desktop has closed it).
    test::whenModal([&](QWidget *m) { test::pulso(m, QStringLiteral("&Volver a cargar")); });
    QTest::mouseClick(abm.designer()->window().widget(reporte::OKBUTTON), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return abm.designer() && abm.designer()->window().isOpen(); }, 10000));
    EXPECT_TRUE(abm.designer()->window().enabled(reporte::OKBUTTON));
    s.ws.QCONTROLES.get(1);
    EXPECT_NE(s.ws.QCONT.POSICIONX, movido) << "this window's edits dropped, the stored rows loaded";
    EXPECT_EQ(Store::changed(antes, s.dump()), QStringList());
}

TEST_F(Guardia, ADesktopKilledWithTheReportOpenLeavesItFree)
{
    importoMuestra(s);
    // A short expiry, so that the test needs not wait the real one out.
    qputenv("DORVEL_GUARDIA_MS", "1500");
    store::Guardia mia(s.ctx);
    {
        OtroEscritorio otro(s, lclientes);
        ASSERT_TRUE(otro.abierto);
        ASSERT_EQ(mia.otros(lclientes).size(), 1);
        // The holder's heartbeat keeps its claim alive past the expiry.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto [desde, latido] = reclamo(s.ctx, lclientes);
                return desde.isValid() && latido.isValid() && desde.msecsTo(latido) > 1500;
            },
            20000));
        EXPECT_EQ(mia.otros(lclientes).size(), 1) << "alive past the expiry through its heartbeat";
        otro.mato();
        EXPECT_TRUE(QTest::qWaitFor([&] { return mia.otros(lclientes).isEmpty(); }, 20000));
    }
    // And a designer opens it without a word.
    LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    abro(abm, lclientes, QString(), nullptr);
    EXPECT_NE(abm.designer(), nullptr);
    qunsetenv("DORVEL_GUARDIA_MS");
}

TEST_F(Guardia, AnImportLeavesAReportOpenInADesignerForLaterAndSaysSo)
{
    importoMuestra(s);
    QByteArray txa = leo(test::samplePath(QStringLiteral("clientes.txa")));
    // The application moved the title of LClientes.
    const QByteArray titulo = "STRING('TITULO'),AT(86,4,61,5)";
    ASSERT_TRUE(txa.contains(titulo));
    txa.replace(txa.indexOf(titulo), titulo.size(), "STRING('TITULO'),AT(86,4,70,5)");
    const QString nuevo = s.file(QStringLiteral("nuevo.txa"), txa);

    const QStringList antes = filas(s.controls(lclientes));
    store::Guardia otro(s.ctx);
    ASSERT_EQ(otro.tomo(lclientes), 0) << otro.error().toStdString();
    const import::RESUMEN r = s.importTxa(nuevo);
    ASSERT_TRUE(r.exito()) << r.motivo.toStdString();
    ASSERT_EQ(r.dejados.size(), 1);
    EXPECT_EQ(r.dejados[0].nombre, lclientes);
    EXPECT_TRUE(r.dejados[0].quien.contains(store::esteEscritorio().usuario));
    EXPECT_TRUE(r.texto().contains(QStringLiteral("dejado para después"))) << r.texto().toStdString();
    EXPECT_TRUE(r.lineas().join('\n').contains(QStringLiteral("LClientes: dejado para después")));
    EXPECT_TRUE(r.json().contains("\"dejados\""));
    EXPECT_EQ(filas(s.controls(lclientes)), antes) << "the open report is as it was";
    for (const import::RESUMENLISTADO &l : r.detalle)
        EXPECT_NE(l.nombre, lclientes);

    // Closed, the next import takes it.
    otro.suelto();
    const import::RESUMEN despues = s.importTxa(nuevo);
    EXPECT_TRUE(despues.dejados.isEmpty());
    EXPECT_NE(filas(s.controls(lclientes)), antes);
}

// Inside a batch (an import's), which holds the store, the claims are read once and
// every report is still told apart, letter case aside; outside one, read each time.
TEST_F(Guardia, InsideABatchEveryClaimIsToldAsOutside)
{
    store::Guardia uno(s.ctx), dos(s.ctx), yo(s.ctx);
    ASSERT_EQ(uno.tomo(QStringLiteral("Uno")), 0) << uno.error().toStdString();
    ASSERT_EQ(yo.tomo(QStringLiteral("Dos")), 0) << yo.error().toStdString();
    for (const bool enLote : {false, true}) {
        platform::files::Batch lote(s.ctx);
        if (!enLote)
            lote.rollback();
        EXPECT_EQ(yo.otros(QStringLiteral("Tres")).size(), 0);
        EXPECT_EQ(yo.otros(QStringLiteral("UNO")).size(), 1);
        EXPECT_EQ(yo.otros(QStringLiteral("Dos")).size(), 0) << "its own claim left out";
        EXPECT_EQ(dos.otros(QStringLiteral("dos")).size(), 1);
    }
}

TEST_F(Guardia, EveryWriteOfAReportRaisesItsVersion)
{
    int rc = 0;
    EXPECT_EQ(store::leoVersion(s.dic.DVLISTVERSIONES, lclientes, &rc).numero, 0);
    importoMuestra(s);
    const store::Version importada = store::leoVersion(s.dic.DVLISTVERSIONES, lclientes, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_GT(importada.numero, 0);
    EXPECT_EQ(importada.autor.usuario, store::esteEscritorio().usuario);
    EXPECT_TRUE(importada.autor.cuando.isValid());

    // The designer's save.
    s.choose(lclientes);
    {
        LISTADOSUPD d(s.dic, s.ws);
        d.open();
        QTest::mouseClick(d.window().widget(reporte::OKBUTTON), Qt::LeftButton);
        EXPECT_TRUE(d.saved());
    }
    const int32_t guardada = store::leoVersion(s.dic.DVLISTVERSIONES, lclientes, &rc).numero;
    EXPECT_EQ(guardada, importada.numero + 1);

    // A layout carried in from a file.
    {
        import::ArchivoDiseno diseno;
        QString motivo;
        ASSERT_TRUE(import::leoDisenoGuardado(s.dic, lclientes, diseno, motivo)) << motivo.toStdString();
        ++diseno.controles[0].X; // a layout that changes something: one that changes nothing writes nothing
        import::RESUMENDISENO resumen;
        ASSERT_TRUE(import::importoDiseno(s.dic, diseno, QStringLiteral("prueba"), resumen, motivo))
            << motivo.toStdString();
    }
    EXPECT_EQ(store::leoVersion(s.dic.DVLISTVERSIONES, lclientes, &rc).numero, guardada + 1);

    // The delete, and the version stays for a designer still open on it.
    s.choose(lclientes);
    ASSERT_EQ(s.dic.deleteReport(false), 0);
    EXPECT_EQ(store::leoVersion(s.dic.DVLISTVERSIONES, lclientes, &rc).numero, guardada + 2);
}

TEST_F(Guardia, AReportOpenElsewhereIsNotDeletedAndOpensReadOnly)
{
    importoMuestra(s);
    store::Guardia otro(s.ctx);
    ASSERT_EQ(otro.tomo(lclientes), 0);
    LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    abm.window().setListSelection(listados::LIST, int(abm.names().indexOf(lclientes)) + 1);
    QString dicho;
    test::whenModal([&](QWidget *m) {
        dicho = qobject_cast<QMessageBox *>(m)->text();
        qobject_cast<QMessageBox *>(m)->accept();
    });
    abm.borrar();
    EXPECT_TRUE(dicho.contains(QStringLiteral("no se borra"))) << dicho.toStdString();
    EXPECT_TRUE(s.page(lclientes).has_value());

    // Opened read-only, it cannot be saved.
    abro(abm, lclientes, QStringLiteral("Abrir solo &lectura"), &dicho);
    ASSERT_NE(abm.designer(), nullptr);
    EXPECT_TRUE(abm.designer()->esSoloLectura());
    EXPECT_FALSE(abm.designer()->window().enabled(reporte::OKBUTTON));
    const QStringList antes = s.dump();
    muevoTodo(s, 90);
    EXPECT_FALSE(abm.designer()->aceptar());
    EXPECT_EQ(Store::changed(antes, s.dump()), QStringList());
}
