// The same export imported into a folder and into a server store gives the same
// rows, and the keys read them back in the same order.
#include "import/procesotxa.h"
#include "store.h"
#include "store/dictionary.h"
#include "store/historial.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::test;

namespace {

// Every key of every layout file, read front to back and back to front: the row
// numbers in the order each key gives them.
QStringList ordenes(const QString &ubicacion)
{
    platform::files::Context ctx(ubicacion);
    store::Dictionary dic(ctx);
    QStringList out;
    auto recorro = [&out](auto &archivo, auto numero) {
        const int claves = int(archivo.core().definition().keys.size());
        for (int k = 0; k < claves; ++k) {
            for (bool adelante : {true, false}) {
                QStringList numeros;
                archivo.setAll(k);
                while ((adelante ? archivo.next() : archivo.previous()) == platform::files::NoError)
                    numeros << numero(archivo.rec);
                out << archivo.core().definition().keys[k].label + (adelante ? u'>' : u'<') + u':' +
                           numeros.join(u',');
            }
        }
    };
    recorro(dic.DVLISTNOMBRES, [](const store::DvlinoRecord &r) { return r.NOMBRELISTADO.clip(); });
    recorro(dic.DVLISTSECTORES, [](const store::DvliseRecord &r) {
        return r.NOMBRELISTADO.clip() + u'/' + QString::number(r.IDSECCION);
    });
    recorro(dic.DVLISTCOMPONENTES,
            [](const store::DvlicoRecord &r) { return QString::number(r.IDLISTADOFINAL); });
    return out;
}

TEST(DosAlmacenes, TheSampleGivesTheSameRowsInAFolderAndOnAServer)
{
    DORVEL_NECESITO_TIENDA(Tienda::Servidor);
    Store carpeta(Tienda::Carpeta), servidor(Tienda::Servidor);
    const QString muestra = samplePath(QStringLiteral("clientes.txa"));
    for (int vuelta = 0; vuelta < 2; ++vuelta) { // the second import merges with the first
        ASSERT_TRUE(carpeta.importTxa(muestra).exito());
        ASSERT_TRUE(servidor.importTxa(muestra).exito());
        const QStringList enCarpeta = carpeta.dump();
        ASSERT_EQ(enCarpeta.size(), 2 + 12 + 48);
        EXPECT_EQ(servidor.dump(), enCarpeta) << "vuelta " << vuelta;
        EXPECT_EQ(ordenes(servidor.location()), ordenes(carpeta.location())) << "vuelta " << vuelta;
    }
}

// An export's section of one report: its page, a detail band and the controls given.
QStringList seccion(const QString &nombre, const QStringList &controles, const char *cierre = "[END]")
{
    return QStringList{"[PROCEDURE]", "NAME " + nombre, "[REPORT]",
                       "Report REPORT,AT(1000,1000,6000,9000),THOUS", "Detail DETAIL,AT(,,6000,300)"} +
           controles + QStringList{"END", QString::fromLatin1(cierre)};
}

QString control(int x, const char *uso)
{
    return QStringLiteral("  STRING(@s20),AT(%1,10,900,200),USE(%2)").arg(x).arg(QLatin1String(uso));
}

// The versions of each report: "name number what" and the rows each one keeps.
std::vector<std::pair<QString, store::FilasDeListado>> versiones(const Store &s, const QStringList &nombres)
{
    std::vector<std::pair<QString, store::FilasDeListado>> out;
    platform::files::Context ctx(s.location());
    store::Dictionary dic(ctx);
    store::Historial h(dic);
    for (const QString &n : nombres)
        for (const store::VersionListado &v : h.versiones(n)) {
            store::FilasDeListado filas;
            EXPECT_TRUE(h.leo(n, v.version, filas)) << h.error().toStdString();
            out.emplace_back(QStringLiteral("%1 %2 %3").arg(n).arg(v.version).arg(v.que), std::move(filas));
        }
    return out;
}

// Reports new to a server store have their reads asked many at a time, ahead of
// their sections: an export that names a report twice (the second section finds
// the first one's rows), reports stored before among new ones, more reports than one
// round trip asks for, a batch per section (what one batch asked says nothing in
// the next), sections closed by another section's header: each stores on the server
// what it stores in a folder, with the same summary and the same versions.
TEST(DosAlmacenes, ReportsAskedAheadStoreWhatAFolderStores)
{
    DORVEL_NECESITO_TIENDA(Tienda::Servidor);
    QStringList muchos, nombresMuchos;
    for (int i = 0; i < 140; ++i) {
        nombresMuchos << QStringLiteral("M%1").arg(i);
        muchos += seccion(nombresMuchos.last(), {control(10 + i, "CLI:NOMBRE")});
    }
    const QStringList dosVeces =
        seccion("A", {control(10, "CLI:NOMBRE")}) + seccion("B", {control(20, "CLI:NOMBRE")}, "[WINDOW]") +
        seccion("a", {control(30, "CLI:NUMERO"), control(10, "CLI:NOMBRE")}) +
        seccion("C", {control(40, "CLI:NOMBRE")}) + seccion("D", {control(40, "CLI:NOMBRE")}) +
        seccion("C", {control(60, "CLI:NUMERO")}) + seccion("A", {control(50, "CLI:CIUDAD")}, "[PROCEDURE]");
    struct Caso {
        const char *que;
        QStringList antes;  // imported first, in a run of its own
        QStringList lineas; // then this
        QStringList nombres;
        bool unLotePorSeccion;
    };
    const Caso casos[] = {
        {"a report twice", {}, dosVeces, {"A", "B", "C", "D"}, false},
        {"a report twice, a batch per section", {}, dosVeces, {"A", "B", "C", "D"}, true},
        {"stored ones among new ones",
         seccion("B", {control(20, "CLI:NOMBRE")}) + seccion("D", {control(20, "CLI:NOMBRE")}),
         seccion("A", {control(10, "CLI:NOMBRE")}) + seccion("B", {control(25, "CLI:NOMBRE")}) +
             seccion("C", {control(10, "CLI:NOMBRE")}) + seccion("D", {control(20, "CLI:NOMBRE")}) +
             seccion("E", {control(10, "CLI:NOMBRE")}),
         {"A", "B", "C", "D", "E"},
         false},
        {"more than one round trip asks for", {}, muchos, nombresMuchos, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.que);
        Store carpeta(Tienda::Carpeta), servidor(Tienda::Servidor);
        QStringList resumenes[2];
        int cual = 0;
        for (Store *s : {&carpeta, &servidor}) {
            for (const QStringList &lineas : {caso.antes, caso.lineas}) {
                if (lineas.isEmpty())
                    continue;
                platform::files::Context ctx(s->location());
                store::Dictionary dic(ctx);
                Recorder nulo;
                import::PROCESOTXA proceso(dic, nulo);
                if (caso.unLotePorSeccion)
                    proceso.fijoLote({0, 1, 0});
                const import::RESUMEN r = proceso.EJECUTO(s->txa(lineas));
                ASSERT_TRUE(r.exito()) << r.motivo.toStdString();
                resumenes[cual] << QString::fromUtf8(r.json());
            }
            ++cual;
        }
        EXPECT_EQ(resumenes[1], resumenes[0]);
        const QStringList enCarpeta = carpeta.dump();
        EXPECT_EQ(servidor.dump(), enCarpeta)
            << Store::changed(enCarpeta, servidor.dump()).join(u'\n').toStdString();
        const auto vCarpeta = versiones(carpeta, caso.nombres), vServidor = versiones(servidor, caso.nombres);
        ASSERT_EQ(vServidor.size(), vCarpeta.size());
        ASSERT_GE(vCarpeta.size(), size_t(caso.nombres.size()));
        for (size_t i = 0; i < vCarpeta.size(); ++i) {
            EXPECT_EQ(vServidor[i].first, vCarpeta[i].first);
            // The rows field for field, and the declaration text (not when and from where it was read).
            QStringList difs;
            for (const store::Cambio &c : store::comparo(vCarpeta[i].second, vServidor[i].second))
                difs << QStringList{c.uso, c.campo, c.antes, c.despues}.join(u'|');
            EXPECT_TRUE(difs.isEmpty())
                << vCarpeta[i].first.toStdString() << ": " << difs.join(u'\n').toStdString();
            const auto &fc = vCarpeta[i].second.fuente, &fs = vServidor[i].second.fuente;
            ASSERT_EQ(fs.has_value(), fc.has_value());
            if (fc) {
                EXPECT_EQ(fs->SECCION, fc->SECCION);
                EXPECT_EQ(fs->LINEAS, fc->LINEAS);
            }
        }
    }
}

} // namespace
