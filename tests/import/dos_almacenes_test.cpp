// The same export imported into a folder and into a server store gives the same
// rows, and the keys read them back in the same order.
#include "store.h"
#include "store/dictionary.h"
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

} // namespace
