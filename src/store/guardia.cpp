/*
 * Keeps two kinds of row: claims telling who has a report open, and a write counter per report.
 * tomo() inserts a claim and starts a timer whose lato() renews the heartbeat until suelto()
 * deletes the row; otros() reads the claims, removes expired ones and returns those of others.
 * They share the one record buffer of m_abiertos, so each lookup clears and refills it first.
 * Claims read inside a batch are reused from m_reclamos until m_leidosEn is set to 0. leoVersion()
 * and marcoVersion() keep no state and use the caller's file.
 */
#include "store/guardia.h"

#include "platform/files/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

namespace dorvel::store {

namespace files = platform::files;

namespace {

constexpr int vencimientoPorOmision = 45000; // well within a minute
// With the default expiry a beat comes every 45000 / 3 = 15000 ms, so one missed beat does not
// expire the claim.
constexpr int latidosPorVencimiento = 3;
const QString formatoHora = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

files::KeyDef clave(const char *label, const char *description, QStringList fields, bool unique, bool primary)
{
    files::KeyDef k;
    k.label = QString::fromLatin1(label);
    k.description = QString::fromLatin1(description);
    k.fields = std::move(fields);
    k.unique = unique;
    k.primary = primary;
    return k;
}

// The text carries no zone mark, so leoHora() has to put UTC back. The format gives 23 characters,
// the width of the Text<23> fields.
QString horaDeAlmacen(const QDateTime &t)
{
    return t.toUTC().toString(formatoHora);
}

QDateTime leoHora(const QString &texto)
{
    QDateTime t = QDateTime::fromString(texto, formatoHora);
    // fromString() takes a text without a zone as local time. This relabels it without shifting
    // the clock: a stored 13:42 becomes 13:42 UTC. Unreadable text stays an invalid time, which
    // callers test for.
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

files::FileDef DvliabRecord::definition()
{
    files::FileDef d;
    d.table = QStringLiteral("DVLISTABIERTOS");
    d.baseName = QStringLiteral("DVListAbiertos");
    d.messageName = QStringLiteral("DVListAbiertos");
    d.createWhenMissing = true;
    // The order here must match the constants KEY01 = 0 and PORLISTADO = 1. PORLISTADO is not
    // unique because several windows may claim one report; having the name first keeps a report's
    // claims together for leoReclamos().
    d.keys = {clave("KEY01", "DVLIAB:Key01", {QStringLiteral("TOKEN")}, true, true),
              clave("PORLISTADO", "DVLIAB:PorListado",
                    {QStringLiteral("NOMBRELISTADO"), QStringLiteral("TOKEN")}, false, false)};
    return d;
}

files::FileDef DvliveRecord::definition()
{
    files::FileDef d;
    d.table = QStringLiteral("DVLISTVERSIONES");
    d.baseName = QStringLiteral("DVListVersiones");
    d.messageName = QStringLiteral("DVListVersiones");
    d.createWhenMissing = true;
    d.keys = {clave("KEY01", "DVLIVE:Key01", {QStringLiteral("NOMBRELISTADO")}, true, true)};
    return d;
}

// Unknown parts are left out: a blank machine or an invalid time adds nothing, and a blank user
// reads as "otro usuario".
QString Ocupante::texto(bool desde) const
{
    QString out = usuario.isEmpty() ? QStringLiteral("otro usuario") : usuario;
    if (!maquina.isEmpty())
        out += QStringLiteral(" en ") + maquina;
    if (cuando.isValid()) {
        const QDateTime local = cuando.toLocalTime();
        out +=
            QStringLiteral("%1 el %2 a las %3")
                .arg(desde ? QStringLiteral(", desde") : QString(),
                     local.toString(QStringLiteral("dd/MM/yyyy")), local.toString(QStringLiteral("HH:mm")));
    }
    return out;
}

Ocupante esteEscritorio()
{
    Ocupante o;
    // The first variable that is not blank after trimming wins.
    for (const char *variable : {"USER", "LOGNAME", "USERNAME"}) {
        o.usuario = qEnvironmentVariable(variable).trimmed();
        if (!o.usuario.isEmpty())
            break;
    }
    // Started without a login's environment (a service, a container): the home folder's name.
    if (o.usuario.isEmpty())
        o.usuario = QDir::home().dirName();
    o.maquina = QSysInfo::machineHostName();
    return o;
}

// Zero, a negative number or text that is no number falls back to 45000. Each process judges
// claims by its own value: one set to 10000 would expire claims that another renews every 15000
// ms.
int vencimientoGuardia()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("DORVEL_GUARDIA_MS", &ok);
    return ok && ms > 0 ? ms : vencimientoPorOmision;
}

Guardia::Guardia(files::Context &ctx) : m_abiertos(ctx)
{
    // A claim is a help, not a write of the user's: its failures are not shown.
    m_abiertos.core().setQuiet(true);
}

// Letting go deletes the row through the context, so the context must outlive this object.
Guardia::~Guardia()
{
    suelto();
}

// An empty list means nobody else only when rc is 0; a failed read also returns an empty list.
QList<Ocupante> Guardia::otros(const QString &nombre, int *rc)
{
    QList<Ocupante> out;
    auto fin = [&](int code) {
        if (rc)
            *rc = code;
        m_error = code ? m_abiertos.errorText() : QString();
        return out;
    };
    const QDateTime ahora = m_abiertos.core().context().now();
    // Without the store's time no claim's age can be judged, so nothing is removed.
    if (!ahora.isValid()) {
        if (rc)
            *rc = files::FileSystemError;
        m_error = m_abiertos.core().context().lastError();
        return out;
    }
    const qint64 vence = vencimientoGuardia();
    QStringList vencidos;
    QList<DvliabRecord> reclamos;
    if (const int r = leoReclamos(nombre, reclamos))
        return fin(r);
    for (const DvliabRecord &a : std::as_const(reclamos)) {
        // Inside a batch the list holds the claims of every report, so the name is checked here
        // too.
        if (a.NOMBRELISTADO.clip().compare(nombre.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        if (a.TOKEN.clip() == m_token)
            continue;
        const QDateTime latido = leoHora(a.LATIDO.clip());
        // With an expiry of 45000 and a last beat at 10:00:00.000, the claim is live at
        // 10:00:45.000 and expired at 10:00:45.001. An unreadable heartbeat counts as expired; one
        // ahead of the store's clock counts as live.
        if (!latido.isValid() || latido.msecsTo(ahora) > vence) {
            vencidos << a.TOKEN.clip();
            continue;
        }
        out.append(Ocupante{a.USUARIO.clip(), a.MAQUINA.clip(), leoHora(a.DESDE.clip())});
    }
    // Whoever finds a claim expired removes it; another finder may have been first.
    if (!vencidos.isEmpty())
        m_leidosEn = 0;
    for (const QString &token : std::as_const(vencidos)) {
        // Each expired row is looked up again by its token, as the buffer no longer holds it.
        m_abiertos.clear();
        m_abiertos.rec.TOKEN = token;
        if (m_abiertos.fetch(DvliabRecord::KEY01) == files::NoError)
            (void)m_abiertos.core().remove(false); // left for the next finder when it fails
    }
    std::sort(out.begin(), out.end(),
              [](const Ocupante &a, const Ocupante &b) { return a.cuando < b.cuando; });
    return fin(files::NoError);
}

// Outside a batch this walks just the rows of one name; inside one it reads all claims once and
// answers later calls from m_reclamos.
int Guardia::leoReclamos(const QString &nombre, QList<DvliabRecord> &out)
{
    files::Context &ctx = m_abiertos.core().context();
    const bool todos = ctx.inBatch();
    if (todos && m_leidosEn == ctx.batchNumber()) {
        out = m_reclamos;
        return files::NoError;
    }
    m_abiertos.clear();
    if (todos)
        (void)m_abiertos.setAll(DvliabRecord::PORLISTADO); // a failure shows in next()
    else {
        m_abiertos.rec.NOMBRELISTADO = nombre;
        (void)m_abiertos.set(DvliabRecord::PORLISTADO);
    }
    for (;;) {
        const int r = m_abiertos.next();
        if (r == files::RecordNotAvailable || r == files::RecordNotFound)
            break;
        if (r != files::NoError)
            return r;
        // The key sorts by name, so the first row of another report ends the walk.
        if (!todos && m_abiertos.rec.NOMBRELISTADO.clip().compare(nombre.trimmed(), Qt::CaseInsensitive) != 0)
            break;
        out.append(m_abiertos.rec);
    }
    if (todos) {
        m_reclamos = out;
        // Set only after a complete read, so a list cut short by an error is never reused.
        m_leidosEn = ctx.batchNumber();
    }
    return files::NoError;
}

// Any earlier claim goes first, so a failure here leaves this object with no claim and no timer.
// It does not look at the claims of others: that is for the caller to ask with otros().
int Guardia::tomo(const QString &nombre)
{
    suelto();
    m_leidosEn = 0;
    const QDateTime ahora = m_abiertos.core().context().now();
    if (!ahora.isValid()) {
        m_error = m_abiertos.core().context().lastError();
        return files::FileSystemError;
    }
    // With braces the text has 38 characters, the width of TOKEN.
    const QString token = QUuid::createUuid().toString(QUuid::WithBraces);
    llenoReclamo(token, nombre, ahora);
    if (const int rc = m_abiertos.tryInsert()) {
        m_error = m_abiertos.errorText();
        return rc;
    }
    // Set only once the row is stored, so tiene() stays false after a failed insert.
    m_token = token;
    m_nombre = nombre;
    m_latido = std::make_unique<QTimer>();
    // A tiny expiry such as 2 would give 2 / 3 = 0, and a zero interval fires on every pass of the
    // event loop; 1 ms is the floor.
    m_latido->setInterval(std::max(1, vencimientoGuardia() / latidosPorVencimiento));
    QObject::connect(m_latido.get(), &QTimer::timeout, [this] { lato(); });
    m_latido->start();
    return files::NoError;
}

// This desktop's claim on a report, from now on, in the buffer.
void Guardia::llenoReclamo(const QString &token, const QString &nombre, const QDateTime &ahora)
{
    const Ocupante yo = esteEscritorio();
    m_abiertos.clear();
    m_abiertos.rec.TOKEN = token;
    m_abiertos.rec.NOMBRELISTADO = nombre;
    m_abiertos.rec.USUARIO = yo.usuario;
    m_abiertos.rec.MAQUINA = yo.maquina;
    m_abiertos.rec.PROCESO = int32_t(QCoreApplication::applicationPid());
    m_abiertos.rec.DESDE = horaDeAlmacen(ahora);
    // The start counts as the first heartbeat, so a new claim has the whole expiry ahead of it.
    m_abiertos.rec.LATIDO = m_abiertos.rec.DESDE;
}

void Guardia::lato()
{
    // Not inside someone else's write: the beat waits for the next tick.
    if (m_abiertos.core().context().inBatch())
        return;
    const QDateTime ahora = m_abiertos.core().context().now();
    if (!ahora.isValid())
        return; // the next beat tries again
    // The row is read back before the update, so the beat changes LATIDO and leaves the other
    // fields as stored.
    m_abiertos.clear();
    m_abiertos.rec.TOKEN = m_token;
    const int rc = m_abiertos.fetch(DvliabRecord::KEY01);
    if (rc == files::NoError) {
        m_abiertos.rec.LATIDO = horaDeAlmacen(ahora);
        (void)m_abiertos.tryUpdate(); // the next beat tries again
        return;
    }
    // Only a missing row means the claim was removed. After another error it may still be there,
    // so nothing is inserted.
    if (rc != files::RecordNotFound)
        return;
    // Taken for expired while this process could not beat (a machine asleep): the
    // claim is made again, keeping its start.
    const QString nombre = m_nombre, token = m_token;
    // The token stays the same, so otros() still leaves this claim out and suelto() can find it.
    llenoReclamo(token, nombre, ahora);
    (void)m_abiertos.tryInsert();
}

void Guardia::suelto()
{
    // The timer stops before the token is cleared; a later beat would look up a blank token and
    // insert a claim under it.
    m_latido.reset();
    m_leidosEn = 0;
    // Nothing is held, so calling this again, or from the destructor after an explicit call, does
    // nothing more.
    if (m_token.isEmpty())
        return;
    m_abiertos.clear();
    m_abiertos.rec.TOKEN = m_token;
    if (m_abiertos.fetch(DvliabRecord::KEY01) == files::NoError)
        (void)m_abiertos.core().remove(false); // a claim left behind expires
    m_token.clear();
    m_nombre.clear();
}

// A report without a row is no error: rc is 0 and numero 0. A failed read also gives numero 0, so
// rc, which must not be null, has to be checked first.
Version leoVersion(files::File<DvliveRecord> &f, const QString &nombre, int *rc)
{
    Version v;
    f.clear();
    f.rec.NOMBRELISTADO = nombre;
    const int r = f.fetch(DvliveRecord::KEY01);
    *rc = r == files::RecordNotFound ? int(files::NoError) : r;
    if (r != files::NoError)
        return v;
    v.numero = f.rec.VERSION;
    v.autor = Ocupante{f.rec.USUARIO.clip(), f.rec.MAQUINA.clip(), leoHora(f.rec.CUANDO.clip())};
    return v;
}

int marcoVersion(files::File<DvliveRecord> &f, const QString &nombre)
{
    // The time only labels the write, so without the store's clock this desktop's own is used and
    // the version still goes up.
    const QDateTime ahora = f.core().context().now();
    const Ocupante yo = esteEscritorio();
    f.clear();
    f.rec.NOMBRELISTADO = nombre;
    // This 1 is both the value of a new row and the amount added to a stored one: no row gives 1,
    // a stored 4 becomes 5.
    f.rec.VERSION = 1;
    f.rec.USUARIO = yo.usuario;
    f.rec.MAQUINA = yo.maquina;
    f.rec.CUANDO = horaDeAlmacen(ahora.isValid() ? ahora : QDateTime::currentDateTimeUtc());
    // Version 1 for a report never written, else one more, the stored name as it is
    // (on a server, inside a batch, written with the batch: no read, no round trip).
    return f.tryPut({QStringLiteral("NOMBRELISTADO")}, {QStringLiteral("VERSION")});
}

} // namespace dorvel::store
