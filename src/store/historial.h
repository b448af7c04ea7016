#pragma once
// The layout history: every write that changes a report's layout (the designer's
// "Aceptar", an import that changed the report's rows, "Borrar", a restore, a layout
// carried in from another store) leaves the report's rows as that write leaves them
// as one more version, numbered from 1 per report, with when, who and what wrote it.
// The newest version is the layout now; the one before it what the last write
// replaced.
//
// Design.  DVLISTHISTORIA lives in DVListHistoria.sqlite beside the five files of the
// store, attached to the same connection, so that a version is written in the very
// transaction of the change it records (the store keeps the rollback journal, which
// makes a commit across attached files atomic): it exists exactly when its change
// does.  The file is optional to the file layer: missing it is created, and when it
// cannot be opened or written the change goes on without history and the user is
// told so once (per data folder and run of the program).
//
// Two tables in that file: DVLISTHISTORIA, one small row per version (what the lists
// show), and DVLISTHISTFILAS, the version's rows.  Its FILAS holds the page, band and
// control rows of the report, FUENTE its declaration text (DVLISTFUENTES), each as
// text (one table after the other: a line naming the table and its columns, then one
// line per row, fields separated by tabs, backslash, tab and line ends escaped),
// compressed (zlib) and kept as base64.  A declaration text equal to the newest
// version's is not kept again: FUENTEEN names the version that holds it (pruning
// that version moves the text to the oldest one kept that needs it).
// Versions beyond the limit per report ([Historial] Versiones in Dorvel.INI, default
// 50; 0 turns history off) are pruned oldest first, in the same transaction; the
// numbers go on from the highest ever given.
//
// Use, inside the write's own batch:
//     store::Historial historial(dic);
//     files::Batch lote(dic.context());
//     historial.antes(nombre);              // before the rows change
//     ... the write ...
//     historial.anoto(nombre, QStringLiteral("Aceptar"));
//     if (lote.commit())
//         historial.avisoPendiente();       // history failed: told once, the store let go
// An import records a version of nearly every report it reads: it uses anotoLuego(),
// which takes the rows at once and leaves their text and its compression to a thread
// of the history's own while the import reads the next reports; the versions are
// written (compared with the newest, inserted, pruned) by terminoPendientes(), in the
// order they were taken, as their texts are ready and all of them before the batch
// commits, so each still goes in the transaction of its change.
// A write that fails tells its own failure and nothing about history.
// antes() keeps, for a report stored before history existed, its rows as they stand,
// to be recorded first as version 1 when anoto() records a change.  anoto() records
// nothing when the rows are as the newest version holds them.
#include "platform/files/file.h"
#include "platform/text.h"
#include "store/fuentes.h"
#include "store/records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dorvel::store {

class Dictionary;

// DVLISTHISTORIA: one row per version of a report's layout, what the lists show.
struct DvlihiRecord {
    Text<50> NOMBRELISTADO;
    int32_t VERSION = 0;
    Text<20> CUANDO;       // UTC, "yyyy-MM-ddTHH:mm:ssZ"
    Text<100> USUARIO;     // the login name of the user
    Text<100> EQUIPO;      // the machine's host name
    Text<255> QUE;         // "Aceptar", "Importar archivo.txa", "Borrar", "Restaurar versión 12"
    int32_t CONTROLES = 0; // control rows of the version (0 after "Borrar")
    uint8_t BORRADO = 0;   // 1 when the version holds no report (after "Borrar")
    int32_t FUENTEEN = 0;  // the version whose DVLISTHISTFILAS row holds its declaration text

    static constexpr int KEY01 = 0; // NOMBRELISTADO, VERSION

    template <class V> void visit(V &&v)
    {
        v("NOMBRELISTADO", NOMBRELISTADO);
        v("VERSION", VERSION);
        v("CUANDO", CUANDO);
        v("USUARIO", USUARIO);
        v("EQUIPO", EQUIPO);
        v("QUE", QUE);
        v("CONTROLES", CONTROLES);
        v("BORRADO", BORRADO);
        v("FUENTEEN", FUENTEEN);
    }
    static platform::files::FileDef definition();
};

// DVLISTHISTFILAS: the rows of each version, in the same file.
struct DvlihfRecord {
    Text<50> NOMBRELISTADO;
    int32_t VERSION = 0;
    QString FILAS;  // page, band and control rows: compressed, base64
    QString FUENTE; // declaration text, compressed, base64; blank where FUENTEEN names another version

    static constexpr int KEY01 = 0; // NOMBRELISTADO, VERSION

    template <class V> void visit(V &&v)
    {
        v("NOMBRELISTADO", NOMBRELISTADO);
        v("VERSION", VERSION);
        v("FILAS", FILAS);
        v("FUENTE", FUENTE);
    }
    static platform::files::FileDef definition();
};

// The rows of one report as a version holds them.
struct FilasDeListado {
    std::optional<DvlinoRecord> pagina;  // none: the report did not exist (deleted)
    std::vector<DvliseRecord> bandas;    // by IDSECCION
    std::vector<DvlicoRecord> controles; // by IDLISTADOFINAL
    std::optional<DvlifuRecord> fuente;
    bool operator==(const FilasDeListado &o) const;
};

// The page, band and control rows of one report kept for its version as they go to
// the store, packed: each row's fields one after the other in one buffer per table
// (texts as their UTF-16 units), so that keeping a row costs one copy of its bytes
// rather than a copy of the record and, later, the freeing of each of its texts.  The
// version's text made from them is the one its records would give.
class FilasEmpacadas {
  public:
    FilasEmpacadas() = default;
    FilasEmpacadas(const FilasEmpacadas &) = default;
    FilasEmpacadas(FilasEmpacadas &&) noexcept = default;
    FilasEmpacadas &operator=(const FilasEmpacadas &) = default;
    FilasEmpacadas &operator=(FilasEmpacadas &&) noexcept = default;
    // Its buffers' room is kept for the rows of the next reports packed on this thread.
    ~FilasEmpacadas();

    // The page row (a later one replaces it), a band row, a control row.
    void agregoPagina(const DvlinoRecord &r);
    void agregoBanda(const DvliseRecord &r);
    void agregoControl(const DvlicoRecord &r);

    bool tienePagina() const { return m_hayPagina; }
    int32_t controles() const { return m_controles; }
    bool vacia() const { return !m_hayPagina && m_controles == 0 && m_bandas == 0; }
    // The rows as text, as a version's FILAS holds it before compression.
    QByteArray texto() const;

  private:
    std::u16string m_pagina, m_bandasDatos, m_controlesDatos;
    bool m_hayPagina = false;
    int32_t m_bandas = 0, m_controles = 0;
};

// One version as listed.
struct VersionListado {
    int version = 0;
    QString cuando; // UTC, ISO 8601
    QString usuario, equipo, que;
    int controles = 0;
    bool borrado = false;
};

// A report that has history.
struct ListadoConHistoria {
    QString nombre;
    bool borrado = false; // no page row now
    int versiones = 0;
};

// One field that differs between two versions.
struct Cambio {
    QString uso;   // the control's use name ("" for the page, the band's name for a band)
    QString banda; // the band the control belongs to
    QString campo; // the field ("X", "PICTURE", ...; "(control)" when only one side has it)
    QString antes, despues;
};

// What two versions differ in, control by control: the page row, then the bands by
// name, then the controls by row number, each field that differs.
QList<Cambio> comparo(const FilasDeListado &antes, const FilasDeListado &despues);

// Who writes: the user's login name and the machine's host name, as a designer's
// claim names them (esteEscritorio()).
QString usuarioActual();
QString equipoActual();

// The versions kept per report by the settings (0: history is off): [Historial]
// Versiones of the Dorvel.INI in `carpeta` (blank: the data folder).
int limiteDeVersiones(const QString &carpeta = QString());

class Historial {
  public:
    explicit Historial(Dictionary &dic);
    ~Historial();
    Historial(const Historial &) = delete;
    Historial &operator=(const Historial &) = delete;

    // Whether versions are being recorded (history on and its file usable).
    bool guardando();
    // A write begins (an import run): the limit of versions is read from the settings
    // again.  It is read once and kept, so a Historial that lives across writes calls it.
    void empiezo()
    {
        m_limite = -1;
        m_quienFijo = false;
    }

    // Inside the write's batch, before it changes the report's rows.
    void antes(const QString &P_NOMBRE);
    // Inside a batch: the newest version of a report that anoto() or anotoLuego() will
    // read there is asked for ahead, to go with the caller's own reads asked ahead
    // (FileCore::sendAsked()); nothing where versions are not recorded or their file is
    // not open yet.
    void preguntoAntes(const QString &P_NOMBRE);
    // Inside the same batch, after the write: the rows as they now stand become
    // the newest version, written by P_QUE.  With P_REEMPLAZO (a version this same
    // run recorded), that version is rewritten instead.  Returns the version's
    // number, 0 when nothing was recorded (no change, history off or its file
    // unusable: told by avisoPendiente()), -1 when the store failed under it (the
    // disk, the lock: the transaction may be gone, so the write must fail and roll
    // back; error() and codigo() say why).
    // With P_FILAS, the caller's rows of the page, bands and controls as the write left
    // them (taken from it) stand for the ones stored, which are then not read back; with
    // P_FUENTE, the declaration text row as the write left it, likewise.
    [[nodiscard]] int anoto(const QString &P_NOMBRE, const QString &P_QUE, int P_REEMPLAZO = 0,
                            FilasDeListado *P_FILAS = nullptr, const DvlifuRecord *P_FUENTE = nullptr);
    // anoto() for a write that records the versions of many reports in a row (an
    // import): the rows are taken as anoto() takes them, and the version's texts are
    // made and compressed on a thread of the history's own while the caller goes on.
    // The versions wait to be written by terminoPendientes(), which the caller calls
    // with P_TODAS before its batch commits and before antes() or anotoLuego() of a
    // report whose version waits (pendiente()), and may call without it at any time.
    // Returns -1 when the store failed under it (as anoto()), else 0.  With P_FILAS, the
    // rows the write left, packed (taken from it), stand for the stored ones.  With
    // P_CONTROLES (and no P_FILAS), the caller's control rows of the report as the write
    // left them, in the order of DVLICO.KEY03, stand for the stored ones (taken from it);
    // the page and band rows are read.
    [[nodiscard]] int anotoLuego(const QString &P_NOMBRE, const QString &P_QUE, int P_REEMPLAZO = 0,
                                 FilasEmpacadas *P_FILAS = nullptr, const DvlifuRecord *P_FUENTE = nullptr,
                                 std::vector<DvlicoRecord> *P_CONTROLES = nullptr);
    // For a write of many versions (an import): from juntoVersiones(true) on, the rows
    // of the versions written inside a batch may go to the store with the batch, where
    // the store sends rows together (see FileCore::deferInserts(); a version's number
    // is the newest + 1, read under the batch, so no stored row holds it).
    void juntoVersiones(bool on);
    // Whether a version of P_NOMBRE waits to be written.
    bool pendiente(const QString &P_NOMBRE) const;
    // Writes the versions anotoLuego() left waiting, in the order it took them: all of
    // them with P_TODAS, else those whose texts are made already, up to the first that
    // is not (it never waits then).  P_ESCRITA is told the report and number of each
    // version recorded.  Returns -1 when the store failed under one (as anoto()), which
    // is then the last written, else 0.
    [[nodiscard]] int terminoPendientes(bool P_TODAS,
                                        const std::function<void(const QString &, int)> &P_ESCRITA = {});
    // Forgets the versions waiting (the batch was rolled back).
    void olvidoPendiente();
    // Inside the batch, instead of anoto(), when the write changed none of the report's
    // rows: forgets what antes() kept.  Returns -1 when antes() could not read the rows
    // because the store failed under it (as anoto() would), else 0.
    [[nodiscard]] int sinCambios(const QString &P_NOMBRE);
    // After the write's batch committed: tells the user, if history failed in it, that
    // history is not being kept (once per data folder and run of the program).
    void avisoPendiente();

    // Reading (any time).
    QList<VersionListado> versiones(const QString &P_NOMBRE);
    [[nodiscard]] bool leo(const QString &P_NOMBRE, int P_VERSION, FilasDeListado &P_FILAS);
    QList<ListadoConHistoria> listados();
    // The rows of the report as they stand in the store.
    FilasDeListado actuales(const QString &P_NOMBRE);

    // Puts version P_VERSION back as the report's layout, in a batch of its own,
    // itself one more version ("Restaurar versión N").  Returns the new version's
    // number, 0 with P_ERROR set.
    int restauro(const QString &P_NOMBRE, int P_VERSION, QString *P_ERROR);
    // Writes P_FILAS as the report's rows, replacing the ones it has (inside a batch).
    [[nodiscard]] int escriboFilas(const QString &P_NOMBRE, const FilasDeListado &P_FILAS, QString *P_ERROR);

    QString error() const { return m_error; }
    int codigo() const { return m_codigo; }

    struct Textos; // a version's texts, made by hagoTextos()

  private:
    struct Pendiente;
    class Obrero;   // the thread that makes the texts of the versions waiting
    void entrego(); // hands the thread the versions not handed yet
    // anoto() in its halves: the rows taken (1, or what anoto() returns), their texts, the version written.
    int tomoFilas(const QString &nombre, FilasDeListado *P_FILAS, const DvlifuRecord *P_FUENTE,
                  std::vector<DvlicoRecord> *P_CONTROLES, FilasDeListado &ahoraFilas,
                  std::optional<FilasDeListado> &anterior);
    // From the packed rows where given (the declaration text is f's in any case).
    static Textos hagoTextos(const FilasDeListado &f, bool conFuente,
                             const FilasEmpacadas *empacadas = nullptr);
    int escribo(const QString &nombre, const QString &P_QUE, int P_REEMPLAZO,
                const std::optional<FilasDeListado> &anterior, Textos &textos);
    bool abro();
    int limite() const; // the limit of the store's own data folder
    void fallo(const QString &texto, int codigo);
    template <class R> int fallaDentro(platform::files::File<R> &archivo);
    // The report's rows as they stand; false when a read failed (m_leida says which).
    // Without conControles the control rows are not read (filas has none).
    bool leoActuales(const QString &nombre, FilasDeListado &filas, bool conFuente = true,
                     bool conControles = true);
    template <class R> bool leida(platform::files::File<R> &archivo, int rc);
    // The newest version of a report into m_versiones.rec; 0 when none (or -1 on error).
    int ultimaVersion(const QString &nombre);
    bool leoDatos(const QString &nombre, int version, DvlihfRecord &datos);
    bool podo(const QString &nombre, int ultima);

    Dictionary &m_dic;
    platform::files::File<DvlihiRecord> &m_versiones;
    platform::files::File<DvlihfRecord> &m_filas;
    // Buffers of its own for the report's rows, so that the caller's stay as they are.
    platform::files::File<DvlinoRecord> m_nombres;
    platform::files::File<DvliseRecord> m_sectores;
    platform::files::File<DvlicoRecord> m_componentes;
    platform::files::File<DvlifuRecord> m_fuentes;
    QHash<QString, FilasDeListado> m_antes; // by case-folded name
    QString m_error;
    QString m_aviso; // what to tell, once, after the batch
    int m_codigo = 0;
    mutable int m_limite = -1; // -1: not read yet
    int m_fallaAntes = 0;      // a read of antes() that failed, for anoto() to fail with
    QString m_errorAntes;
    platform::files::FileCore *m_leida = nullptr;
    // Who writes the versions (esteEscritorio()), while m_quienFijo.
    QString m_usuario, m_equipo;
    bool m_quienFijo = false;
    // The versions waiting, oldest first; the first m_dados of them are handed to the
    // thread, the rest wait for a few more to go with them.
    std::deque<std::unique_ptr<Pendiente>> m_pendientes;
    size_t m_dados = 0;
    QHash<QString, int> m_esperan;    // versions waiting by case-folded name
    std::unique_ptr<Obrero> m_obrero; // made at the first anotoLuego()
};

} // namespace dorvel::store
