// The run of one import.
//
// Lines come from the line file one at a time; LECTORTXA says what each one is and
// the storing routines turn every complete declaration into rows.  Writes go into
// transactions (batches of the context) that open at a "[REPORT]" line and close only
// between report sections, at the first boundary after about a second or a few
// thousand rows (MedidaLote), or sooner when another writer waits for the store: a
// crash or a kill leaves whole sections, other windows never wait long for the store,
// and the import pays a disk sync only every second or so.  Two things end a run
// early: a line that cannot be read (the section it cut is rolled back) and a store
// that refuses a write for any reason but a unique key (the open batch is rolled
// back).  Rows refused by a unique key are the normal answer for rows kept from an
// earlier import and do not stop anything.
#include "import/procesotxa.h"

#include "import/ocupada_p.h"
#include "platform/errors.h"
#include "platform/files/errors.h"
#include "store/dictionary.h"
#include "store/guardia.h"

#include <QFileInfo>
#include <algorithm>

namespace dorvel::import {

namespace files = platform::files;

namespace {
// While a writer waits, the open batch asks again at most this often (milliseconds):
// the question costs two system calls, and boundaries come every few lines.
constexpr qint64 intervaloTurno = 10;
// Reports whose reads one round trip asks ahead at most, besides the one that asks,
// and the lines read ahead at most to find them.  The server's time for the
// statement grows faster than its reads (with 128 reports it takes half again as
// long as the same reads asked a report at a time): some tens a round trip cost it
// least.
constexpr int reportesAdelante = 32;
constexpr qsizetype lineasAdelante = 16384;
} // namespace

PROCESOTXA::PROCESOTXA(store::Dictionary &dic, OBSERVADOR &observador)
    : m_dic(dic), m_observador(observador), m_lineas(dic.DVLISTADO),
      m_guardia(std::make_unique<store::Guardia>(dic.context())), m_historial(dic)
{
}

PROCESOTXA::~PROCESOTXA() = default;

bool PROCESOTXA::DEJOSIABIERTO(const QString &nombre)
{
    if (m_almacenRoto)
        return false;
    // A claim that cannot be read leaves the designer's save to refuse what it must.
    const QList<store::Ocupante> otros = m_guardia->otros(nombre);
    if (otros.isEmpty())
        return false;
    const bool yaDicho =
        std::any_of(m_resumen.dejados.cbegin(), m_resumen.dejados.cend(),
                    [&](const DEJADO &d) { return d.nombre.compare(nombre, Qt::CaseInsensitive) == 0; });
    if (!yaDicho)
        m_resumen.dejados.append(DEJADO{nombre, otros.constFirst().texto(true)});
    return true;
}

void PROCESOTXA::marcoCambio(const QString &nombre)
{
    // The rows of a section mostly name one report: it is marked once.
    if (m_ultimoCambio.has_value() && *m_ultimoCambio == nombre)
        return;
    m_cambiados.insert(claveListado(nombre));
    m_ultimoCambio = nombre;
}

store::FilasEmpacadas *PROCESOTXA::filasNuevas(const QString &nombre)
{
    const auto it = m_filasNuevas.find(claveListado(nombre));
    return it == m_filasNuevas.end() ? nullptr : &*it;
}

store::FilasEmpacadas *PROCESOTXA::filasParaVersion(const QString &nombre)
{
    return m_guardoFilas ? filasNuevas(nombre) : nullptr;
}

void PROCESOTXA::ANOTOVERSION(const QString &nombre)
{
    // A version of the same report waiting is written first: this one may rewrite it.
    if (m_almacenRoto || !TERMINOVERSION(m_historial.pendiente(nombre)))
        return;
    const QString clave = claveListado(nombre);
    // The rows kept are the report's whole only while no other run stored some of it
    // (EMPAREJOLISTADO lets them go when it finds such rows).
    store::FilasEmpacadas *filas = filasParaVersion(nombre);
    // Else the control rows as matching the section left them, where they were kept.
    std::vector<store::DvlicoRecord> *controles =
        !filas && m_leidas.valen && m_leidas.nombre == nombre ? &m_leidas.filas : nullptr;
    m_ultimoCambio.reset();
    // The version is written while the next reports are read (TERMINOVERSION()).
    const int rc = m_cambiados.remove(clave)
                       ? m_historial.anotoLuego(nombre, m_que, m_versionDeCorrida.value(clave), filas,
                                                FUENTE.GUARDADA(nombre), controles)
                       : m_historial.sinCambios(nombre);
    m_filasNuevas.remove(clave);
    sueltoLeidas();
    if (rc < 0)
        RECHAZADO(m_historial.codigo(), m_historial.error());
}

bool PROCESOTXA::TERMINOVERSION(bool todas)
{
    const int rc = m_historial.terminoPendientes(todas, [this](const QString &nombre, int version) {
        m_versionDeCorrida.insert(claveListado(nombre), version);
    });
    if (rc < 0)
        return RECHAZADO(m_historial.codigo(), m_historial.error());
    return true;
}

void PROCESOTXA::BLANQUEOVARIABLES()
{
    LECTOR.BLANQUEOVARIABLES();
}

bool PROCESOTXA::OPENFILES(const QString &P_ARCHIVO)
{
    if (m_dic.DVLISTADO.open(P_ARCHIVO) != files::NoError) {
        m_resumen.fin = RESUMEN::ARCHIVOILEGIBLE;
        m_resumen.motivo = m_dic.DVLISTADO.errorText();
        return false;
    }
    if (m_dic.openLayout() != files::NoError) {
        m_resumen.fin = RESUMEN::ALMACENINUTIL;
        const int codigo = m_dic.context().lastErrorCode();
        m_resumen.motivo = files::storeFailureMessage(
            QStringLiteral("No se pudo abrir el almacén de listados (%1)").arg(m_dic.context().describe()),
            QStringLiteral("No se grabó nada"),
            codigo != files::NoError ? codigo : int(files::FileSystemError), m_dic.context().lastError());
        return false;
    }
    LOC.ARCHIVOSABIERTOS = true;
    return true;
}

void PROCESOTXA::CLOSEFILES()
{
    m_dic.DVLISTADO.close();
    if (!LOC.ARCHIVOSABIERTOS)
        return;
    m_dic.DVLISTCOMPONENTES.close();
    m_dic.DVLISTSECTORES.close();
    m_dic.DVLISTNOMBRES.close();
    m_dic.DVLISTFUENTES.close();
    LOC.ARCHIVOSABIERTOS = false;
}

RESUMEN PROCESOTXA::EJECUTO(const QString &P_ARCHIVO)
{
    // A store that fails is told once, in the run's end message (motivo); the file
    // layer's own reports of the same fault are held meanwhile.
    platform::HeldMessages retenidos;
    m_resumen = RESUMEN();
    m_almacenRoto = false;
    LOC = Loc();
    LOC.CONTADOR = 100;
    LOC.IDSECCION = 0;
    BLANQUEOVARIABLES();
    if (!OPENFILES(P_ARCHIVO)) {
        CLOSEFILES();
        if (m_resumen.fin == RESUMEN::ALMACENINUTIL)
            retenidos.told();
        return m_resumen;
    }
    CARGOCOLACOMPONENTESANTERIORES();
    FUENTE.EMPIEZO(P_ARCHIVO);
    m_que = QStringLiteral("Importar %1").arg(QFileInfo(P_ARCHIVO).fileName());
    m_versionDeCorrida.clear();
    m_historial.empiezo();
    m_historial.juntoVersiones(true); // a version's rows go to the store with its batch
    m_cambiados.clear();
    m_ultimoCambio.reset();
    // With the history off no version is written: the rows are not kept for one.
    m_guardoFilas = store::limiteDeVersiones(m_dic.context().dataDir()) > 0;
    m_filasNuevas.clear();

    // On a server the reads of reports new to the store are asked many at a time.
    m_preguntoAntes = m_dic.DVLISTNOMBRES.core().asksAhead();
    m_preguntados.clear();
    m_lineas.empiezo();
    QString limpia;
    while (!m_almacenRoto) {
        const int rc = m_lineas.leo(limpia);
        if (rc == files::RecordNotAvailable)
            break;
        if (rc != files::NoError) {
            m_resumen.fin = RESUMEN::ARCHIVOILEGIBLE;
            m_resumen.motivo = m_dic.DVLISTADO.errorText();
            break;
        }
        const LECTORTXA::PASO paso = LECTOR.TOMOLINEA(limpia);
        // A report open in a designer is left as it is, its whole section unread.
        if (paso == LECTORTXA::INICIO)
            LOC.DEJADO = DEJOSIABIERTO(LECTOR.NOMBRELISTADO.clip());
        if (LOC.DEJADO) {
            if (paso == LECTORTXA::INICIO) {
                CIERROSECCION(); // the section before it ends here
                LOC.IDSECCION = 0;
            } else if (paso == LECTORTXA::DECLARACION) {
                LECTOR.TERMINODECLARACION();
            }
            if (paso == LECTORTXA::FIN || !LECTOR.ENDECLARACION) {
                LOC.DEJADO = false;
                CIERROLOTESIVENCIO();
            }
            continue;
        }
        if (const int fallo = FUENTE.TOMO(limpia, paso, LECTOR))
            RECHAZADO(fallo, FUENTE.ERROR());
        switch (paso) {
        case LECTORTXA::INICIO:
            CIERROSECCION(); // a section left without "[END]"
            LOC.IDSECCION = 0;
            LOC.LISTADOSSECCION.append(LECTOR.NOMBRELISTADO.clip());
            if (!m_dic.context().inBatch())
                ABROLOTE();
            VEOPREVIO();
            // A version of the same report waiting is written before its rows are looked at again.
            if (!m_almacenRoto && m_historial.pendiente(LECTOR.NOMBRELISTADO.clip()))
                TERMINOVERSION();
            if (LOC.PREVIO && !m_almacenRoto)
                m_historial.antes(LECTOR.NOMBRELISTADO.clip());
            else if (!LOC.PREVIO && !m_versionDeCorrida.contains(claveListado(LECTOR.NOMBRELISTADO.clip())))
                m_filasNuevas.insert(claveListado(LECTOR.NOMBRELISTADO.clip()), {});
            break;
        case LECTORTXA::DECLARACION:
            TOMODECLARACION();
            LECTOR.TERMINODECLARACION();
            break;
        case LECTORTXA::FIN:
            CIERROSECCION();
            CIERROLOTESIVENCIO();
            break;
        default:
            if (!LECTOR.ENDECLARACION)
                CIERROLOTESIVENCIO();
            break;
        }
    }

    // A section cut short by a read error is not kept half; the end of the file
    // closes a section that has no "[END]".
    const bool seccionCortada = m_resumen.fin == RESUMEN::ARCHIVOILEGIBLE && LECTOR.ENDECLARACION;
    if (!m_almacenRoto && !seccionCortada)
        if (const int fallo = FUENTE.TERMINO())
            RECHAZADO(fallo, FUENTE.ERROR());
    if (m_almacenRoto || seccionCortada) {
        m_historial.olvidoPendiente();
        if (m_dic.context().inBatch())
            m_dic.context().rollbackBatch();
        LOC.ULTIMOID = -1;
    } else {
        CIERROSECCION();
        CIERROLOTE();
    }
    m_historial.olvidoPendiente(); // none but when the run ended in a failure
    m_historial.juntoVersiones(false);
    CLOSEFILES();
    LOC = Loc();
    m_filasNuevas.clear();
    if (m_resumen.fin == RESUMEN::ALMACENINUTIL)
        retenidos.told();
    if (m_resumen.exito())
        m_historial.avisoPendiente();
    return m_resumen;
}

void PROCESOTXA::TOMODECLARACION()
{
    LOC.PROGRESION = clipped(LECTOR.LINEA);
    m_observador.PROGRESO(LOC.PROGRESION.clip());
    AGREGOREPORTE();
    AGREGOHEADER();
    AGREGODETALLE();
    AGREGOFOOTER();
    AGREGOLINEA();
    AGREGOFORM();
}

bool PROCESOTXA::RECHAZADO(int codigo, const QString &texto)
{
    if (codigo == files::DuplicateKey)
        return true;
    if (!m_almacenRoto) {
        m_almacenRoto = true;
        m_resumen.fin = RESUMEN::ALMACENINUTIL;
        // The file layer's text names the file and says what failed; where the run
        // stopped and what became of the store are the import's.
        const QString listado = LECTOR.NOMBRELISTADO.clip();
        m_resumen.motivo = files::storeFailureMessage(
            listado.isEmpty() ? QStringLiteral("La importación se detuvo")
                              : QStringLiteral("La importación se detuvo en el listado %1").arg(listado),
            QStringLiteral("Lo que ya estaba grabado quedó entero y ningún listado quedó a medias"), codigo,
            texto);
    }
    return false;
}

void PROCESOTXA::VEOPREVIO()
{
    // Rows of earlier runs are the only ones a new row can collide with, but for the
    // numbers a long run raises by 1000; those collisions are still caught by the
    // unique keys themselves, only more slowly.
    LOC.PREVIO = LOC.CONPREVIAS.contains(LECTOR.NOMBRELISTADO.clip().toCaseFolded());
    if (LOC.PREVIO || m_almacenRoto)
        return;
    m_dic.DVLISTNOMBRES.clear();
    m_dic.DVLINO.NOMBRELISTADO = LECTOR.NOMBRELISTADO;
    if (!PREGUNTOANTES()) {
        LOC.PREVIO = true; // as after a read that failed
        return;
    }
    const int rc = OCUPADA(m_dic.DVLISTNOMBRES, m_dic.DVLINO.KEY01);
    LOC.PREVIO = rc != files::RecordNotFound;
}

bool PROCESOTXA::PREGUNTOANTES()
{
    // A report new to the store is looked up here, then its bands are numbered and
    // its newest version is read: on a server the three reads go in one statement,
    // with the same reads of the next reports of the export that the open batch has
    // not asked yet and that were not in the store when the run began (nothing is
    // asked ahead in a folder, nor outside a batch).  What was asked of a report
    // holds until the batch ends or a row of the report is written (the file layer
    // keeps that rule); a report asked already is not asked again in the batch.
    if (!m_preguntoAntes)
        return true;
    const QString nombre = LECTOR.NOMBRELISTADO.clip();
    if (m_preguntados.remove(nombre))
        return true;
    const auto pagina = m_dic.DVLINO;
    preguntoPor(nombre);
    for (const QString &siguiente : m_lineas.proximos(LECTOR, reportesAdelante, lineasAdelante)) {
        if (siguiente == nombre || m_preguntados.contains(siguiente) ||
            LOC.CONPREVIAS.contains(siguiente.toCaseFolded()))
            continue;
        preguntoPor(siguiente);
        m_preguntados.insert(siguiente);
    }
    m_dic.DVLINO = pagina;
    if (const int rc = files::FileCore::sendAsked(m_dic.context()))
        return RECHAZADO(rc, m_dic.context().lastError());
    return true;
}

void PROCESOTXA::preguntoPor(const QString &nombre)
{
    // The buffers as the reads will fill them; the band buffer stays as it was.
    m_dic.DVLISTNOMBRES.clear();
    m_dic.DVLINO.NOMBRELISTADO = nombre;
    m_dic.DVLISTNOMBRES.askFetch(m_dic.DVLINO.KEY01);
    auto &DVLISE = m_dic.DVLISE;
    const auto banda = DVLISE;
    m_dic.DVLISTSECTORES.clear();
    DVLISE.NOMBRELISTADO = nombre;
    m_dic.DVLISTSECTORES.askNumber(DVLISE.PORIDSECCION);
    DVLISE = banda;
    m_historial.preguntoAntes(nombre);
}

bool PROCESOTXA::ABROLOTE()
{
    if (!m_dic.context().beginBatch()) {
        const int codigo = m_dic.context().lastErrorCode();
        RECHAZADO(codigo ? codigo : int(files::AccessDenied), m_dic.context().lastError());
        return false;
    }
    m_lote.start();
    m_preguntados.clear(); // what an earlier batch asked says nothing in this one
    m_filasAlAbrir = m_resumen.agregados + m_resumen.secciones;
    m_consultaTurno = 0;
    LOC.ULTIMOID = -1;
    return true;
}

bool PROCESOTXA::CIERROLOTE()
{
    if (!m_dic.context().inBatch())
        return true;
    LOC.ULTIMOID = -1;
    // The version waiting goes in the batch; a batch the store failed in is rolled back
    // at the end of the run, not committed.
    if (!TERMINOVERSION() || m_almacenRoto)
        return false;
    if (!m_dic.context().commitBatch()) {
        const int codigo = m_dic.context().lastErrorCode();
        RECHAZADO(codigo != files::NoError ? codigo : int(files::FileSystemError),
                  m_dic.context().lastError());
        return false;
    }
    return true;
}

void PROCESOTXA::CIERROLOTESIVENCIO()
{
    if (!m_dic.context().inBatch())
        return;
    const qint64 ms = m_lote.elapsed();
    bool cierro = ms >= m_medidaLote.duracion ||
                  m_resumen.agregados + m_resumen.secciones - m_filasAlAbrir >= m_medidaLote.filas;
    if (!cierro && ms >= m_medidaLote.turno && ms - m_consultaTurno >= intervaloTurno) {
        m_consultaTurno = ms;
        cierro = m_dic.context().othersWaiting();
    }
    if (cierro)
        CIERROLOTE();
}

} // namespace dorvel::import
