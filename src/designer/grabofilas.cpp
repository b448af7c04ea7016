// The rows "Aceptar" writes: every control the designer holds and the band row of
// each band marker, rewritten inside the save's batch.
//
// The report's stored rows are read once, in key order, rather than fetched one by
// one; each is changed as the designer holds it, and the rows that differ from what
// is stored go back together (one statement per several hundred rows on a server,
// where every round trip counts; one per row in a folder).  A row that is not
// stored any more fails the save, as its fetch did.  The rows as the save leaves them
// go on to the layout history, which then need not read them back.
#include "designer/listadosupd.h"
#include "designer/vistaprevia.h"
#include "platform/files/errors.h"
#include "platform/files/filedef.h"
#include "store/dictionary.h"
#include "store/historial.h"
#include "store/tipodato.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace dorvel::designer {

namespace files = platform::files;
namespace tipodato = store::tipodato;

namespace {

// A name as the keys compare it: ASCII letters without regard to case.
QString comoClave(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

template <class R> files::Values valores(R fila)
{
    files::Values v;
    files::ValueWriter w{&v};
    fila.visit(w);
    return v;
}

// Whether a read ended at the end of the rows rather than on a failure.
bool fin(int rc)
{
    return rc == files::RecordNotAvailable || rc == files::RecordNotFound;
}

} // namespace

QString LISTADOSUPD::reescriboFilas(int &codigo, store::FilasDeListado *despues)
{
    auto &QCONT = ws.QCONT;
    auto &componentes = dic.DVLISTCOMPONENTES;
    auto &sectores = dic.DVLISTSECTORES;
    const QString nombre = comoClave(m_nombre.clip());

    // The report's control rows as stored, by row number.
    QHash<int32_t, store::DvlicoRecord> guardados;
    std::vector<int32_t> porClave; // their row numbers in key order
    componentes.clear();
    dic.DVLICO.NOMBRELISTADO = m_nombre;
    int rc = componentes.set(dic.DVLICO.KEY03);
    while (rc == files::NoError && (rc = componentes.next()) == files::NoError &&
           comoClave(dic.DVLICO.NOMBRELISTADO.clip()) == nombre) {
        guardados.insert(dic.DVLICO.IDLISTADOFINAL, dic.DVLICO);
        porClave.push_back(dic.DVLICO.IDLISTADOFINAL);
    }
    if (rc != files::NoError && !fin(rc)) {
        codigo = rc;
        return componentes.errorText();
    }
    // Its band rows, by name.
    QHash<QString, store::DvliseRecord> bandas;
    QStringList bandasPorClave; // their names in key order
    sectores.clear();
    dic.DVLISE.NOMBRELISTADO = m_nombre;
    rc = sectores.set(dic.DVLISE.PORIDSECCION);
    while (rc == files::NoError && (rc = sectores.next()) == files::NoError &&
           comoClave(dic.DVLISE.NOMBRELISTADO.clip()) == nombre) {
        bandas.insert(comoClave(dic.DVLISE.NOMBRESECCION.clip()), dic.DVLISE);
        bandasPorClave.append(comoClave(dic.DVLISE.NOMBRESECCION.clip()));
    }
    if (rc != files::NoError && !fin(rc)) {
        codigo = rc;
        return sectores.errorText();
    }

    QList<store::DvlicoRecord> controles;
    QList<QString> cambiadas; // bands whose row changes, in the order they are met
    const QHash<QString, store::DvliseRecord> comoEstaban = bandas;
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        ws.QCONTROLES.get(i);
        const auto g = guardados.find(QCONT.IDLISTADOFINAL);
        if (g == guardados.end()) {
            codigo = files::RecordNotFound;
            return QStringLiteral("Un control del listado %1 ya no está en el almacén (fila %2)")
                .arg(m_nombre.clip())
                .arg(QCONT.IDLISTADOFINAL);
        }
        store::DvlicoRecord fila = *g;
        copioEntrada(fila, QCONT, m_largoCargado);
        if (valores(fila) != valores(*g)) {
            controles.append(fila);
            *g = fila; // as it is written
        }
        const Text<1> &k = fila.TIPODATO;
        // A band marker has its band row to follow it; the report row is not rewritten.
        if (!tipodato::esMarcaDeBanda(k) || k == tipodato::report)
            continue;
        const QString banda = comoClave(k == tipodato::header   ? QStringLiteral("HEADER")
                                        : k == tipodato::footer ? QStringLiteral("FOOTER")
                                        : k == tipodato::form   ? QStringLiteral("FORM")
                                                                : fila.NOMBRESECCION.clip());
        const auto b = bandas.find(banda);
        if (b == bandas.end()) {
            codigo = files::RecordNotFound;
            return QStringLiteral("La banda %1 del listado %2 ya no está en el almacén")
                .arg(fila.NOMBRESECCION.clip(), m_nombre.clip());
        }
        b->ALTO = fila.ALTO;
        b->LARGO = fila.LARGO;
        b->X = fila.X;
        b->Y = fila.Y;
        if (!cambiadas.contains(banda))
            cambiadas.append(banda);
    }
    QList<store::DvliseRecord> filasDeBanda;
    for (const QString &banda : std::as_const(cambiadas))
        if (valores(bandas[banda]) != valores(comoEstaban[banda]))
            filasDeBanda.append(bandas[banda]);
    if ((rc = componentes.tryUpdateRows(controles)) != files::NoError) {
        codigo = rc;
        return componentes.errorText();
    }
    if ((rc = sectores.tryUpdateRows(filasDeBanda)) != files::NoError) {
        codigo = rc;
        return sectores.errorText();
    }
    if (despues) {
        despues->bandas.clear();
        despues->controles.clear();
        despues->controles.reserve(porClave.size());
        for (const QString &banda : std::as_const(bandasPorClave))
            despues->bandas.push_back(bandas[banda]);
        for (int32_t id : porClave)
            despues->controles.push_back(guardados[id]);
    }
    return {};
}

} // namespace dorvel::designer
