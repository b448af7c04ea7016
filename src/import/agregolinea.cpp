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

namespace dorvel::import {

namespace files = platform::files;

QString PROCESOTXA::CLAVE(const QString &nombre, const QString &linea)
{
    QString clave;
    clave.reserve(nombre.size() + 1 + linea.size());
    clave += nombre;
    clave += QChar(0x1F); // never part of a name
    clave += linea;
    return clave;
}

void PROCESOTXA::CARGOCOLACOMPONENTESANTERIORES()
{
    // The rows numbered above LOC.VISTO: every earlier row when the run begins, and
    // at the start of each batch, under the write lock, the rows that other runs
    // stored since (they are numbered above every row there was).
    if (LOC.VISTO == std::numeric_limits<int32_t>::max())
        return;
    auto &archivo = m_dic.DVLISTCOMPONENTES;
    auto &DVLICO = m_dic.DVLICO;
    archivo.clear();
    DVLICO.IDLISTADOFINAL = LOC.VISTO + 1;
    if (archivo.set(DVLICO.KEY01) != files::NoError) {
        RECHAZADO(archivo.errorCode(), archivo.errorText());
        return;
    }
    for (;;) {
        const int rc = archivo.next();
        if (rc == files::RecordNotAvailable)
            break;
        if (rc != files::NoError) {
            RECHAZADO(rc, archivo.errorText());
            return;
        }
        const qsizetype i = LOC.QDVLISTCOMPONENTES.size();
        LOC.VISTO = std::max(LOC.VISTO, DVLICO.IDLISTADOFINAL);
        QDVLO anterior;
        anterior.IDLISTADOFINAL = DVLICO.IDLISTADOFINAL;
        anterior.IDSECCION = DVLICO.IDSECCION;
        anterior.HUERFANO = DVLICO.IDSECCION < 0;
        anterior.SECCION = DVLICO.NOMBRESECCION.clip().toCaseFolded();
        anterior.LINE = DVLICO.LINE.clip();
        LOC.QDVLISTCOMPONENTES.append(anterior);
        CADENA &cadena = LOC.PORLINEA[CLAVE(DVLICO.NOMBRELISTADO.clip(), anterior.LINE)];
        if (cadena.ULTIMO >= 0)
            LOC.QDVLISTCOMPONENTES[cadena.ULTIMO].SIGUIENTE = i;
        if (cadena.PRIMERO < 0) // every row before it was taken already
            cadena.PRIMERO = i;
        cadena.ULTIMO = i;
        LOC.PORLISTADO[DVLICO.NOMBRELISTADO.clip().toCaseFolded()].append(i);
    }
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
    platform::trace(DVLICO.USE.clip() + QStringLiteral("  -  ") + QString::number(LOC.IDSECCION));
    DVLICO.IDSECCION = toShort(LOC.IDSECCION);

    PENDIENTE p;
    p.FILA = DVLICO;
    p.LISTADO = m_listadoPlegado.de(DVLICO.NOMBRELISTADO.clip());
    p.SECCION = m_seccionPlegada.de(DVLICO.NOMBRESECCION.clip());
    LOC.PENDIENTES.append(std::move(p));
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
        int rc = LOC.PREVIO || intento > 0 ? OCUPADA(archivo, DVLICO.KEY05) : int(files::RecordNotFound);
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
    if (rc == files::NoError)
        LOC.ULTIMOID = DVLICO.IDLISTADOFINAL;
    return rc;
}

} // namespace dorvel::import
