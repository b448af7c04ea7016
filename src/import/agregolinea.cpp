// Control rows: every declaration with a use attribute becomes a row of
// DVLISTCOMPONENTES, numbered in declaration order.  The declarations of a section
// are kept until it ends and then matched with the earlier rows of their report
// (cierroseccion.cpp); this file reads them and stores the rows.
#include "import/declaracion.h"
#include "import/ocupada_p.h"
#include "import/procesotxa.h"
#include "platform/debugout.h"
#include "platform/files/errors.h"
#include "store/dictionary.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace dorvel::import {

namespace files = platform::files;

void PROCESOTXA::CARGOCOLACOMPONENTESANTERIORES()
{
    // Only the names of the reports that have control rows when the run begins (for
    // VEOPREVIO), in one grouped count: the rows themselves are read report by report
    // as their sections end (LEOPREVIAS), so the run holds no more than one report's.
    QList<QPair<files::Values, qint64>> grupos;
    auto &archivo = m_dic.DVLISTCOMPONENTES;
    if (const int rc = archivo.countGroups(m_dic.DVLICO.KEY03, 1, grupos); rc != files::NoError) {
        RECHAZADO(rc, archivo.errorText());
        return;
    }
    LOC.CONPREVIAS.reserve(grupos.size());
    for (const auto &g : grupos)
        LOC.CONPREVIAS.insert(g.first.value(0).toString().toCaseFolded());
}

void PROCESOTXA::AGREGOLINEA()
{
    if (m_almacenRoto)
        return;
    const QString &linea = LECTOR.LINEA;
    auto &DVLICO = m_dic.DVLICO;

    ++LOC.CONTADOR;
    m_dic.DVLISTCOMPONENTES.clear();
    LOC.AGREGO = LEODECLARACION(linea, DVLICO);

    DVLICO.TIPOSECCION = LOC.SECTOR;
    DVLICO.NOMBRELISTADO = LECTOR.NOMBRELISTADO;
    DVLICO.NOMBRESECCION = LOC.NOMBRESECCION;
    DVLICO.SECTOR = LOC.SECTOR;

    DVLICO.CONTROL = LOC.CONTADOR;
    ++LOC.CONTADOR;
    DVLICO.REGION = LOC.CONTADOR;

    if (!linea.contains(QLatin1String("USE(")) && !linea.contains(QLatin1String("REPORT(")))
        return;
    if (!LOC.AGREGO) {
        ++LOC.IDSECCION;
        return;
    }
    if (platform::tracing())
        platform::trace(DVLICO.USE.clip() + QStringLiteral("  -  ") + QString::number(LOC.IDSECCION));
    DVLICO.IDSECCION = toShort(LOC.IDSECCION);

    PENDIENTE &p = LOC.PENDIENTES.emplace_back();
    p.FILA = std::move(DVLICO); // the buffer is filled afresh for the next declaration
    p.LISTADO = m_listadoPlegado.de(p.FILA.NOMBRELISTADO.clip());
    p.SECCION = m_seccionPlegada.de(p.FILA.NOMBRESECCION.clip());
    ++LOC.IDSECCION;
}

bool PROCESOTXA::AGREGOCOMPONENTE()
{
    auto &archivo = m_dic.DVLISTCOMPONENTES;
    auto &DVLICO = m_dic.DVLICO;
    // A control number held by a row of an earlier run is replaced by one clear of this
    // run's (the region number plus 1000).  That one is held as well when an earlier
    // re-import gave it to a control new then at the same place, so the third number
    // is one above the report's highest, which no row holds.  The row is refused only
    // when that cannot be had.  The numbers are looked up first: an insert refused by
    // the unique key on report name and control number is the same answer at a far
    // higher price.
    for (int intento = 0; intento < 3; ++intento) {
        if (intento == 1)
            DVLICO.CONTROL = toLong(int64_t(DVLICO.REGION) + 1000);
        if (intento == 2) {
            int32_t ultimo = 0;
            const int rc = leoUltimoControl(ultimo);
            if (rc != files::NoError && !RECHAZADO(rc, archivo.errorText()))
                return false;
            if (rc != files::NoError || ultimo == std::numeric_limits<int32_t>::max())
                break;
            DVLICO.CONTROL = ultimo + 1;
        }
        int rc = LOC.PREVIO || intento > 0 ? controlOcupado() : int(files::RecordNotFound);
        if (rc == files::NoError)
            continue;
        if (rc == files::RecordNotFound)
            rc = INSERTOCOMPONENTE();
        if (rc == files::NoError) {
            ++m_resumen.agregados;
            return true;
        }
        if (!RECHAZADO(rc, archivo.errorText()))
            return false;
    }
    ++m_resumen.rechazados;
    m_observador.AVISO(QStringLiteral("Agregando componentes ") + QString::number(DVLICO.IDSECCION));
    return false;
}

int PROCESOTXA::controlOcupado()
{
    const auto &DVLICO = m_dic.DVLICO;
    // The key compares names without regard to ASCII case: the rows read are the
    // report's group of the very name, all of them.
    if (!m_leidas.valen || DVLICO.NOMBRELISTADO.clip() != m_leidas.nombre)
        return OCUPADA(m_dic.DVLISTCOMPONENTES, DVLICO.KEY05);
    const bool hay = std::any_of(m_leidas.filas.cbegin(), m_leidas.filas.cend(),
                                 [&](const store::DvlicoRecord &r) { return r.CONTROL == DVLICO.CONTROL; });
    return hay ? files::NoError : files::RecordNotFound;
}

int PROCESOTXA::leoUltimoControl(int32_t &ultimo)
{
    // Backwards along the key on report name and control number, from the top of the
    // report's range; the buffer stays as filled.
    auto &archivo = m_dic.DVLISTCOMPONENTES;
    auto &DVLICO = m_dic.DVLICO;
    const auto copia = DVLICO;
    DVLICO.CONTROL = std::numeric_limits<int32_t>::max();
    int rc = archivo.set(DVLICO.KEY05);
    if (rc == files::NoError)
        rc = archivo.previous();
    if (rc == files::NoError &&
        DVLICO.NOMBRELISTADO.clip().compare(copia.NOMBRELISTADO.clip(), Qt::CaseInsensitive) == 0)
        ultimo = DVLICO.CONTROL;
    else if (rc == files::RecordNotAvailable || rc == files::NoError)
        rc = files::NoError; // no row of the report: any number is free
    DVLICO = copia;
    return rc;
}

int PROCESOTXA::INSERTOCOMPONENTE()
{
    // The row number is one more than the highest in the table.  While a batch holds
    // the store no other writer can take one, so the highest is read once per batch
    // and counted on here instead of being looked up for every row.
    auto &archivo = m_dic.DVLISTCOMPONENTES;
    auto &DVLICO = m_dic.DVLICO;
    if (LOC.ULTIMOID < 0) {
        const auto copia = DVLICO;
        int rc = archivo.setAll(DVLICO.KEY01);
        if (rc == files::NoError)
            rc = archivo.previous();
        const int32_t ultimo = DVLICO.IDLISTADOFINAL;
        DVLICO = copia;
        if (rc == files::NoError)
            LOC.ULTIMOID = ultimo;
        else if (rc == files::RecordNotAvailable)
            LOC.ULTIMOID = 0;
        else
            return rc;
    }
    DVLICO.IDLISTADOFINAL = LOC.ULTIMOID + 1;
    const int rc = archivo.tryInsert();
    if (rc == files::NoError) {
        LOC.ULTIMOID = DVLICO.IDLISTADOFINAL;
        // The run's own rows are never taken for earlier ones: their numbers are kept
        // as ranges, one per batch (no other writer numbers a row while it holds the store).
        auto &propias = LOC.PROPIAS;
        if (!propias.empty() && propias.back().second == LOC.ULTIMOID - 1)
            propias.back().second = LOC.ULTIMOID;
        else
            propias.emplace_back(LOC.ULTIMOID, LOC.ULTIMOID);
    }
    return rc;
}

} // namespace dorvel::import
