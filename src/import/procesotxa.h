#pragma once
// PROCESOTXA: reads a TXA export and stores the page, band and control rows of every
// report it declares, merging with the rows of earlier imports.
//
// The object runs on the thread that calls EJECUTO() and works through the
// dictionary it is given, which must belong to that thread.  Its routines are the
// steps of the import and share the LOC state of one run.
#include "import/adelanto.h"
#include "import/guardofuente.h"
#include "import/lectortxa.h"
#include "import/observador.h"
#include "import/resumen.h"
#include "platform/text.h"
#include "store/historial.h"
#include "store/records.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dorvel::store {
class Dictionary;
class Guardia;
} // namespace dorvel::store

namespace dorvel::import {

class PROCESOTXA {
  public:
    PROCESOTXA(store::Dictionary &dic, OBSERVADOR &observador);
    ~PROCESOTXA();

    // Imports the file at P_ARCHIVO; returns at the end of the file (or when the file
    // or the store fails).
    RESUMEN EJECUTO(const QString &P_ARCHIVO);

    // How long a batch holds the store: it closes at the first section boundary after
    // `duracion` milliseconds or once `filas` rows were added in it, and after `turno`
    // milliseconds when another writer waits for the store.  The time decides; the
    // row count bounds a batch only on a machine that stores them much faster.
    struct MedidaLote {
        qint64 duracion = 1000;
        qint64 filas = 100000;
        qint64 turno = 150;
    };
    void fijoLote(const MedidaLote &medida) { m_medidaLote = medida; }

  private:
    // An earlier row of the report being matched, as the store holds it when the
    // report's section ends (LEOPREVIAS): found again by its report name and line, or
    // by its band and use name.
    struct QDVLO {
        int32_t IDLISTADOFINAL = 0;
        int16_t IDSECCION = 0;      // as stored now; -1 for an orphan
        bool HUERFANO = false;      // an orphan when the run began
        bool HUERFANOAHORA = false; // made an orphan by this run
        bool TOMADO = false;        // a declaration of this run stands for it
        bool USOLEIDO = false;
        QString NOMBRE;      // the report name as stored
        QString SECCION;     // band name, case folded
        QString LINE;        // the stored line
        QString USO;         // the use name its line declares, case folded (see USODE)
        qsizetype FILA = -1; // its row in m_leidas.filas, when they are kept
    };
    // What this run did to an earlier row, for the later sections of the same report.
    struct MARCA {
        enum : uint8_t { TOMADO = 1, HUERFANOAHORA = 2 };
        int32_t IDLISTADOFINAL = 0;
        uint8_t ESTADO = 0;
    };
    // A declaration of the section being read, kept until the section ends: a control
    // is matched with its earlier row only once the whole section is known.
    struct PENDIENTE {
        enum MODO { NUEVO, PORTEXTO, PORUSO };
        store::DvlicoRecord FILA;
        QString LISTADO; // report name, case folded
        QString SECCION; // band name, case folded
        QString USO;     // use name, case folded; read only for a report with earlier rows
        MODO COMO = NUEVO;
        qsizetype ANTERIOR = -1;
    };

    void BLANQUEOVARIABLES();
    bool OPENFILES(const QString &P_ARCHIVO);
    void CLOSEFILES();
    void CARGOCOLACOMPONENTESANTERIORES();
    void AGREGOREPORTE();
    void AGREGOHEADER();
    void AGREGODETALLE();
    void AGREGOFOOTER();
    void AGREGOLINEA();
    void AGREGOFORM();

    void TOMODECLARACION();
    void AGREGOSECCION(const QString &tipo, const QString &nombre);
    void AGREGOBANDAFIJA(const QString &palabra, const QString &tipo);
    bool AGREGOCOMPONENTE(); // whether the row was stored
    // Merging a section's controls with the earlier rows of its report (cierroseccion.cpp).
    void CIERROSECCION();
    // sinPrevias: the store is known to hold no row of the report yet.
    void EMPAREJOLISTADO(const QString &nombre, QList<PENDIENTE> &pendientes, bool sinPrevias);
    void GUARDOPENDIENTE(PENDIENTE &p, RESUMENLISTADO &res);
    bool LEOANTERIOR(const QDVLO &anterior);
    // Reads into LOC.PREVIAS the rows of the report that this run did not store, with
    // what the run did to them in its earlier sections (with the history on, every row
    // of the report whole into m_leidas as well); false when the store fails.
    bool LEOPREVIAS(const QString &nombre);
    void MARCOPREVIAS(const QString &nombre);
    // Whether this run stored the row numbered id.
    bool ESPROPIA(int32_t id) const;
    void FUSIONOCOMPONENTE(PENDIENTE &p, QDVLO &anterior, RESUMENLISTADO &res);
    void HUERFANOS(RESUMENLISTADO &res);
    // Counts a matched control: 0 unchanged, 1 changed by the application, 2 the user's layout kept.
    void CUENTO(QDVLO &anterior, const PENDIENTE &p, int resultado, RESUMENLISTADO &res);
    const QString &USODE(QDVLO &anterior);
    RESUMENLISTADO &RESUMENDE(const QString &nombre);
    int INSERTOCOMPONENTE();
    // The highest control number among the stored rows of the buffer's report (0 when none).
    int leoUltimoControl(int32_t &ultimo);
    // Classifies an insert that failed: a refused row (a unique key) or a store that
    // cannot be written, which ends the run.
    bool RECHAZADO(int codigo, const QString &texto);
    // Whether a unique key of the buffer's row is taken already (then the row counts as
    // refused); reads through a copy so the buffer stays as filled.
    template <class F> bool YAESTA(F &archivo, int clave);

    // Transactions: whole report sections, a fraction of a second each.
    void VEOPREVIO();
    // Asks ahead the reads a report new to the store comes to, with those of the next
    // reports of the export, where the store answers them ahead; false when the store failed.
    bool PREGUNTOANTES();
    // Notes the reads of report `nombre` for FileCore::sendAsked().
    void preguntoPor(const QString &nombre);
    // The reports whose reads the open batch asked ahead and has not come to yet.
    QSet<QString> m_preguntados;
    bool m_preguntoAntes = false; // the store answers reads asked ahead
    bool ABROLOTE();
    bool CIERROLOTE();
    void CIERROLOTESIVENCIO();

    store::Dictionary &m_dic;
    OBSERVADOR &m_observador;
    LECTORTXA LECTOR;
    Adelanto m_lineas;          // the export's lines, from DVLISTADO
    GUARDOFUENTE FUENTE{m_dic}; // the declaration text of every section read

    struct Loc {
        Text<100> PROGRESION;
        int32_t CONTADOR = 0;
        int32_t IDSECCION = 0;
        Text<1> SECTOR;
        Text<50> NOMBRESECCION;
        bool AGREGO = false;
        bool ARCHIVOSABIERTOS = false;
        QSet<QString> CONPREVIAS; // reports (case folded) with control rows when the run began
        QList<QDVLO> PREVIAS;     // the earlier rows of the report being matched
        QHash<QString, std::vector<MARCA>> MARCAS;        // by report name as the store's keys compare it
        QHash<int32_t, QString> USOSFUSIONADOS;           // by row number: the use name a merge gave (folded)
        std::vector<std::pair<int32_t, int32_t>> PROPIAS; // ranges of the row numbers this run stored
        QList<PENDIENTE> PENDIENTES;                      // the section's controls, in order
        QStringList LISTADOSSECCION;                      // report names the section read
        QHash<QString, qsizetype> RESUMENES;              // index in m_resumen.detalle, by folded name
        bool PREVIO = false;   // the current section's report has rows from before this run
        bool DEJADO = false;   // the current section's report is open in a designer: left alone
        int32_t ULTIMOID = -1; // highest DVLICO.IDLISTADOFINAL while a batch holds the store, -1 unknown
    } LOC;

    // The case-folded form of the last name asked for: the declarations of a band all
    // carry the same report and band names.
    struct Plegado {
        QString nombre, plegado;
        const QString &de(const QString &n)
        {
            if (n != nombre || plegado.isNull()) {
                nombre = n;
                plegado = n.toCaseFolded();
            }
            return plegado;
        }
    };
    Plegado m_listadoPlegado, m_seccionPlegada;
    // The layout history: a version per report the run changed, written in the
    // transaction that completes the report's rows.  A report that a later
    // transaction of the run changes again has that same version rewritten, so a run
    // leaves one version per report and every version holds committed rows.
    void ANOTOVERSION(const QString &nombre);
    // Writes the versions ANOTOVERSION() left waiting: all of them with `todas`, else
    // those whose texts are ready; false when the store failed.
    bool TERMINOVERSION(bool todas = true);
    // Only a report whose rows the run wrote (inserted, updated, orphaned) gets a
    // version; one new to the store gets it from the rows the run wrote, kept as they
    // went in, rather than read back.
    // The key of a report in these, folded once for the rows of one report that come in a row.
    QString claveListado(const QString &nombre) { return m_claveListado.de(nombre.trimmed()); }
    Plegado m_claveListado;
    void marcoCambio(const QString &nombre);
    store::FilasEmpacadas *filasNuevas(const QString &nombre);
    // The same where the rows are kept for a version (null with the history off).
    store::FilasEmpacadas *filasParaVersion(const QString &nombre);
    QSet<QString> m_cambiados;             // since their version was last recorded
    std::optional<QString> m_ultimoCambio; // the name marcoCambio() marked last, in m_cambiados
    bool m_guardoFilas = false;            // the history keeps versions: rows go to m_filasNuevas
    QHash<QString, store::FilasEmpacadas> m_filasNuevas; // of reports new to the store
    // With the history on, LEOPREVIAS() reads the earlier rows of the report whole, the
    // run's own among them, and the run's writes to the report's control rows go to them
    // too: its version takes them as the report's control rows rather than reading
    // them back.  Any write that might leave them unlike the stored rows lets them go.
    struct Leidas {
        QString nombre; // the report, as EMPAREJOLISTADO() was given it
        bool valen = false;
        std::vector<store::DvlicoRecord> filas; // in the order of DVLICO.KEY03
    };
    Leidas m_leidas;
    void sueltoLeidas()
    {
        m_leidas.valen = false;
        m_leidas.filas.clear();
    }
    // The buffer as the row just inserted or rewritten (at `fila` of m_leidas.filas, -1 for a new one).
    void anotoEnLeidas(qsizetype fila);
    // OCUPADA() of the buffer's control number (KEY05), answered from m_leidas where
    // they hold the rows of the buffer's report.
    int controlOcupado();

    RESUMEN m_resumen;
    bool m_almacenRoto = false;
    // Whether a designer has the report open (anywhere); if so it goes in the summary.
    bool DEJOSIABIERTO(const QString &nombre);
    std::unique_ptr<store::Guardia> m_guardia;
    QElapsedTimer m_lote;
    MedidaLote m_medidaLote;
    qint64 m_filasAlAbrir = 0;  // rows added before the open batch
    qint64 m_consultaTurno = 0; // when the open batch last asked whether a writer waits
    store::Historial m_historial;
    QString m_que;                          // "Importar archivo.txa"
    QHash<QString, int> m_versionDeCorrida; // by case-folded report name
};

} // namespace dorvel::import
