#pragma once
// Who has a report open in a designer, and how many times each report's rows were
// written: two files of our own beside the five (whose schema never changes), so
// that no save silently puts back what another desktop wrote.
//
// DVLISTABIERTOS (file DVListAbiertos): one row per designer window open on a
// report, in any process of any desktop: a claim, naming the user and the machine
// and since when.  The claim's holder rewrites its heartbeat (LATIDO) every third of
// the expiry; a claim whose heartbeat is older than the expiry (a desktop that died,
// a process killed) counts as gone, and whoever finds it removes it.  Times are the
// store's clock (Context::now(): the server's on a server), so desktops whose clocks
// differ agree.  A claim only tells: whoever opens a report claimed elsewhere is told
// who has it, and may open it read-only or anyway; an import leaves it for later.
//
// DVLISTVERSIONES (file DVListVersiones): one row per report, with its version (the
// number of writes of its rows so far) and who made the last one, and when.  Every
// write of a report's rows (the designer's "Aceptar", an import of the report, its
// deletion) raises the version inside the write's own transaction (marcoVersion).  A
// designer keeps the version it loaded and writes only while the stored one is still
// that, checked inside the save's transaction, which holds the store's write lock, so
// no write can come between the check and the save.  A report never written has
// version 0 and no row; rows are never removed, so that a designer still open on a
// deleted report cannot save over its re-import.
#include "platform/files/context.h"
#include "platform/files/file.h"
#include "platform/text.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

class QTimer;

namespace dorvel::store {

struct DvliabRecord {
    Text<38> TOKEN; // the claim's own number
    Text<50> NOMBRELISTADO;
    Text<60> USUARIO;
    Text<60> MAQUINA;
    int32_t PROCESO = 0; // the holder's process number on its machine
    Text<23> DESDE;      // store time (UTC), "yyyy-MM-ddTHH:mm:ss.zzz"
    Text<23> LATIDO;     // the last heartbeat, store time (UTC)

    static constexpr int KEY01 = 0;      // TOKEN
    static constexpr int PORLISTADO = 1; // NOMBRELISTADO, TOKEN

    template <class V> void visit(V &&v)
    {
        v("TOKEN", TOKEN);
        v("NOMBRELISTADO", NOMBRELISTADO);
        v("USUARIO", USUARIO);
        v("MAQUINA", MAQUINA);
        v("PROCESO", PROCESO);
        v("DESDE", DESDE);
        v("LATIDO", LATIDO);
    }
    static platform::files::FileDef definition();
};

struct DvliveRecord {
    Text<50> NOMBRELISTADO;
    int32_t VERSION = 0;
    Text<60> USUARIO; // who made the last write
    Text<60> MAQUINA;
    Text<23> CUANDO; // store time (UTC) of the last write

    static constexpr int KEY01 = 0;

    template <class V> void visit(V &&v)
    {
        v("NOMBRELISTADO", NOMBRELISTADO);
        v("VERSION", VERSION);
        v("USUARIO", USUARIO);
        v("MAQUINA", MAQUINA);
        v("CUANDO", CUANDO);
    }
    static platform::files::FileDef definition();
};

// A user at a machine, and since when (a claim) or when (a write).
struct Ocupante {
    QString usuario;
    QString maquina;
    QDateTime cuando; // UTC; invalid when not known
    // "juan en PC-3, desde el 21/12/2026 a las 10:42" (desde) or "... el 21/12/2026 a las
    // 10:42" (a write), in local time.
    QString texto(bool desde) const;
};
// This process's user and machine.
Ocupante esteEscritorio();

// How long a claim lives without a heartbeat, in milliseconds: DORVEL_GUARDIA_MS
// from the environment when set (tests), else 45 seconds.
int vencimientoGuardia();

// One claim on one report, held while the object lives (or until suelto()).  Works
// through the context it is given, on that context's thread; its heartbeat is a
// timer of that thread's event loop.
class Guardia {
  public:
    explicit Guardia(platform::files::Context &ctx);
    ~Guardia();
    Guardia(const Guardia &) = delete;
    Guardia &operator=(const Guardia &) = delete;

    // The live claims of others on nombre (this object's own left out), oldest first;
    // expired claims are removed on the way.  rc: 0 or the store's error (error()).
    QList<Ocupante> otros(const QString &nombre, int *rc = nullptr);
    // Claims nombre for this object (letting go of an earlier claim) and starts the
    // heartbeat; 0 or an error code (error()).
    int tomo(const QString &nombre);
    void suelto();
    bool tiene() const { return !m_token.isEmpty(); }
    QString error() const { return m_error; }

  private:
    void lato();
    void llenoReclamo(const QString &token, const QString &nombre, const QDateTime &ahora);
    // The claims on nombre, into `out`, or on every report inside a batch: one read
    // per batch, since no one else can claim while the batch holds the store.
    int leoReclamos(const QString &nombre, QList<DvliabRecord> &out);
    platform::files::File<DvliabRecord> m_abiertos;
    QList<DvliabRecord> m_reclamos; // every claim, as read in batch number m_leidosEn
    quint64 m_leidosEn = 0;         // 0: none read
    QString m_token;
    QString m_nombre;
    std::unique_ptr<QTimer> m_latido;
    QString m_error;
};

// The stored version of nombre and who wrote it last (numero 0 when never written).
struct Version {
    int32_t numero = 0;
    Ocupante autor;
};
// rc: 0 or the store's error (f.errorText()).
Version leoVersion(platform::files::File<DvliveRecord> &f, const QString &nombre, int *rc);
// Raises nombre's version, stamped with this user and machine at the store's time;
// inside the caller's batch when one is open.  0 or an error code (f.errorText()).
int marcoVersion(platform::files::File<DvliveRecord> &f, const QString &nombre);

} // namespace dorvel::store
