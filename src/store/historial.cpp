#include "store/historial.h"

#include "platform/datafolder.h"
#include "platform/errors.h"
#include "platform/files/errors.h"
#include "platform/settings.h"
#include "store/dictionary.h"
#include "store/guardia.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QMutex>
#include <QSet>
#include <QStringEncoder>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <zlib.h>

namespace dorvel::store {

namespace files = platform::files;
using files::NoError;

namespace {

constexpr int versionesPorOmision = 50;
// Fast rather than small: a layout's rows repeat themselves, so the fastest level
// still keeps them to a fraction, and the import records a version of every report.
constexpr int nivelDeCompresion = 1;
constexpr int32_t ultimaPosible = std::numeric_limits<int32_t>::max();

const QString queAnterior = QStringLiteral("Diseño anterior al historial");

platform::files::KeyDef claveVersion(const char *descripcion)
{
    platform::files::KeyDef k;
    k.label = QStringLiteral("KEY01");
    k.description = QString::fromLatin1(descripcion);
    k.fields = {QStringLiteral("NOMBRELISTADO"), QStringLiteral("VERSION")};
    k.unique = true;
    k.primary = true;
    return k;
}

bool mismoNombre(const Text<50> &a, const QString &b)
{
    return a.clip().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString ahora()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

// --- rows as text ---------------------------------------------------------------

// The text of a version is made as UTF-8 bytes straight away: it is compressed as
// such, and made for every version an import records.

// Appends s as UTF-8 with backslash, tab and line ends escaped (what escaping the
// text and then encoding it gives: the escaped characters are ASCII).
void agregoEscapado(QByteArray &out, QStringView s)
{
    // Written in place: at most 3 bytes for each UTF-16 unit (2 for an escaped
    // character, 3 for a character of the BMP, 4 for a surrogate pair).
    const qsizetype desde = out.size();
    out.resize(desde + s.size() * 3);
    char *d = out.data() + desde;
    const char16_t *p = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = p[i];
        if (c >= 0x80) {
            // A run of other characters, encoded as the text's encoder does it (a
            // surrogate pair is never cut: both its halves are in the run).
            qsizetype j = i + 1;
            while (j < n && p[j] >= 0x80)
                ++j;
            QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
            d = utf8.appendToBuffer(d, QStringView(p + i, j - i));
            i = j;
            continue;
        }
        if (c == u'\\' || c == u'\t' || c == u'\n' || c == u'\r') {
            *d++ = '\\';
            *d++ = c == u'\t' ? 't' : c == u'\n' ? 'n' : c == u'\r' ? 'r' : '\\';
        } else {
            *d++ = char(c);
        }
        ++i;
    }
    out.resize(d - out.constData());
}

void agregoNumero(QByteArray &out, qlonglong n)
{
    char cifras[24];
    int i = 24;
    const bool negativo = n < 0;
    unsigned long long u =
        negativo ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    do {
        cifras[--i] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negativo)
        cifras[--i] = '-';
    out.append(cifras + i, 24 - i);
}

// One row as a line of the text, each field as the file layer's value of it reads as
// text, straight into the output.
struct EscritorDeFila {
    QByteArray *out;
    bool primero = true;
    void separo()
    {
        if (!primero)
            *out += '\t';
        primero = false;
    }
    template <int N> void operator()(const char *, Text<N> &v)
    {
        separo();
        agregoEscapado(*out, v.clip());
    }
    void operator()(const char *, int32_t &v)
    {
        separo();
        agregoNumero(*out, v);
    }
    void operator()(const char *, int16_t &v)
    {
        separo();
        agregoNumero(*out, v);
    }
    void operator()(const char *, uint8_t &v)
    {
        separo();
        agregoNumero(*out, v);
    }
    template <int D, int P> void operator()(const char *, Decimal<D, P> &v)
    {
        separo();
        agregoEscapado(*out, v.toString());
    }
    void operator()(const char *, QDate &v)
    {
        separo();
        if (v.isValid())
            *out += v.toString(Qt::ISODate).toLatin1();
    }
    void operator()(const char *, QString &v)
    {
        separo();
        agregoEscapado(*out, v);
    }
};

QString desescapo(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != u'\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar n = s[++i];
        out += n == u't' ? QChar(u'\t') : n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
    }
    return out;
}

// The header line of a table, made once per table.
template <class R> const QByteArray &cabeceraDe(const char *tabla)
{
    static const QByteArray cabecera = [tabla] {
        const files::FileDef def = files::describe<R>();
        QByteArray c(tabla);
        for (const files::FieldDef &f : def.fields)
            c += '\t' + f.name.toUtf8();
        return c + '\n';
    }();
    return cabecera;
}

template <class R> void escriboTabla(QByteArray &out, const char *tabla, const std::vector<R> &filas)
{
    out += cabeceraDe<R>(tabla);
    for (const R &f : filas) {
        EscritorDeFila w{&out};
        const_cast<R &>(f).visit(w); // visit() takes its fields by reference; the writer only reads
        out += '\n';
    }
    out += '\n';
}

// Reads the table that starts at line `i` (its header) into filas; columns are
// taken by name, so a field added later reads as blank.
template <class R> bool leoTabla(const QList<QStringView> &lineas, qsizetype &i, std::vector<R> &filas)
{
    static const files::FileDef def = files::describe<R>();
    if (i >= lineas.size())
        return false;
    const QList<QStringView> cabecera = lineas[i++].split(u'\t');
    if (cabecera.isEmpty() || cabecera[0] != def.table)
        return false;
    QList<int> destino;
    for (qsizetype c = 1; c < cabecera.size(); ++c)
        destino << def.fieldIndex(cabecera[c].toString());
    R vacia;
    files::RecordClearer limpia;
    vacia.visit(limpia);
    files::Values base;
    files::ValueWriter w{&base};
    vacia.visit(w);
    for (; i < lineas.size() && !lineas[i].isEmpty(); ++i) {
        files::Values v = base;
        const QList<QStringView> campos = lineas[i].split(u'\t');
        for (qsizetype c = 0; c < campos.size() && c < destino.size(); ++c)
            if (destino[c] >= 0)
                v[destino[c]] = desescapo(campos[c]);
        R fila;
        files::ValueReader r{&v};
        fila.visit(r);
        filas.push_back(std::move(fila));
    }
    if (i < lineas.size())
        ++i; // the blank line that ends the table
    return true;
}

QByteArray textoDeFilas(const FilasDeListado &f)
{
    QByteArray out;
    out.reserve(qsizetype(256) * qsizetype(f.controles.size() + f.bandas.size() + 1));
    std::vector<DvlinoRecord> paginas;
    if (f.pagina)
        paginas.push_back(*f.pagina);
    escriboTabla(out, "DVLISTNOMBRES", paginas);
    escriboTabla(out, "DVLISTSECTORES", f.bandas);
    escriboTabla(out, "DVLISTCOMPONENTES", f.controles);
    return out;
}

QByteArray textoDeFuente(const FilasDeListado &f)
{
    if (!f.fuente)
        return QByteArray();
    QByteArray out;
    escriboTabla(out, "DVLISTFUENTES", std::vector<DvlifuRecord>{*f.fuente});
    return out;
}

// --- packed rows ------------------------------------------------------------------

// A row's fields into a packed buffer, in the order the record visits them: a text as
// its length (two units) and its UTF-16 units, every number (an integer field, a
// decimal's scaled value, a date's day number) as four units.
struct EmpacadorDeFila {
    char16_t *d; // where the next field goes
    static constexpr int64_t sinFecha = std::numeric_limits<int64_t>::min();
    void numero(int64_t n)
    {
        std::memcpy(d, &n, sizeof n);
        d += 4;
    }
    void texto(const QString &s)
    {
        const auto n = uint32_t(s.size());
        std::memcpy(d, &n, sizeof n);
        // constData(), not utf16(): that one makes a buffer for a null text.
        if (n)
            std::memcpy(d + 2, s.constData(), n * sizeof(char16_t));
        d += 2 + n;
    }
    template <int N> void operator()(const char *, const Text<N> &v) { texto(v.clip()); }
    void operator()(const char *, const int32_t &v) { numero(v); }
    void operator()(const char *, const int16_t &v) { numero(v); }
    void operator()(const char *, const uint8_t &v) { numero(v); }
    template <int D, int P> void operator()(const char *, const Decimal<D, P> &v) { numero(v.scaled()); }
    void operator()(const char *, const QDate &v) { numero(v.isValid() ? v.toJulianDay() : sinFecha); }
    void operator()(const char *, const QString &v) { texto(v); }
};

// The units a row takes packed.
struct MedidorDeFila {
    size_t n = 0;
    template <int N> void operator()(const char *, const Text<N> &v) { n += 2 + size_t(v.clip().size()); }
    void operator()(const char *, const QString &v) { n += 2 + size_t(v.size()); }
    template <class T> void operator()(const char *, const T &) { n += 4; }
};

template <class R> void empaco(std::u16string &out, const R &fila)
{
    R &campos = const_cast<R &>(fila); // visit() takes its fields by reference; these only read
    MedidorDeFila m;
    campos.visit(m);
    const size_t desde = out.size();
    if (out.capacity() < desde + m.n)
        out.reserve(std::max(2 * out.capacity(), desde + m.n));
    out.resize(desde + m.n);
    EmpacadorDeFila w{out.data() + desde};
    campos.visit(w);
}

// One packed row back as a line of the text: each field written as EscritorDeFila
// writes the record's.  It walks a record of the table only for the kinds of its fields.
struct LectorDeFila {
    QByteArray *out;
    const char16_t *p;
    bool primero = true;
    void separo()
    {
        if (!primero)
            *out += '\t';
        primero = false;
    }
    int64_t numero()
    {
        int64_t n;
        std::memcpy(&n, p, sizeof n);
        p += 4;
        return n;
    }
    QStringView texto()
    {
        uint32_t n;
        std::memcpy(&n, p, sizeof n);
        p += 2;
        const QStringView s(p, qsizetype(n));
        p += n;
        return s;
    }
    template <int N> void operator()(const char *, Text<N> &)
    {
        separo();
        agregoEscapado(*out, texto());
    }
    void operator()(const char *, int32_t &)
    {
        separo();
        agregoNumero(*out, numero());
    }
    void operator()(const char *, int16_t &)
    {
        separo();
        agregoNumero(*out, numero());
    }
    void operator()(const char *, uint8_t &)
    {
        separo();
        agregoNumero(*out, numero());
    }
    template <int D, int P> void operator()(const char *, Decimal<D, P> &)
    {
        separo();
        agregoEscapado(*out, Decimal<D, P>::fromScaled(numero()).toString());
    }
    void operator()(const char *, QDate &)
    {
        separo();
        const int64_t dia = numero();
        const QDate v = dia == EmpacadorDeFila::sinFecha ? QDate() : QDate::fromJulianDay(dia);
        if (v.isValid())
            *out += v.toString(Qt::ISODate).toLatin1();
    }
    void operator()(const char *, QString &)
    {
        separo();
        agregoEscapado(*out, texto());
    }
};

template <class R> void escriboTablaEmpacada(QByteArray &out, const char *tabla, const std::u16string &datos)
{
    out += cabeceraDe<R>(tabla);
    R modelo;
    const char16_t *p = datos.data();
    const char16_t *const fin = p + datos.size();
    while (p < fin) {
        LectorDeFila r{&out, p};
        modelo.visit(r);
        p = r.p;
        out += '\n';
    }
    out += '\n';
}

// The compressor of the thread, kept between versions: setting up a zlib stream
// costs more than compressing a small report.
class Compresor {
  public:
    Compresor() { m_listo = deflateInit(&m_z, nivelDeCompresion) == Z_OK; }
    ~Compresor()
    {
        if (m_listo)
            deflateEnd(&m_z);
    }
    Compresor(const Compresor &) = delete;
    Compresor &operator=(const Compresor &) = delete;

    // As qCompress() gives it (the length, big-endian, then the zlib stream), so that
    // qUncompress() reads it, in a buffer of its own kept for the next; false when zlib fails.
    bool comprimo(const QByteArray &datos)
    {
        if (!m_listo || deflateReset(&m_z) != Z_OK)
            return false;
        const auto largo = uLong(datos.size());
        const qsizetype cabe = qsizetype(4 + deflateBound(&m_z, largo));
        if (m_hecho.size() < cabe)
            m_hecho.resize(cabe);
        auto *p = reinterpret_cast<uchar *>(m_hecho.data());
        qToBigEndian(quint32(largo), p);
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(datos.constData()));
        m_z.avail_in = uInt(largo);
        m_z.next_out = p + 4;
        m_z.avail_out = uInt(m_hecho.size() - 4);
        if (deflate(&m_z, Z_FINISH) != Z_STREAM_END)
            return false;
        m_largo = qsizetype(4 + m_z.total_out);
        return true;
    }
    QByteArrayView hecho() const { return QByteArrayView(m_hecho.constData(), m_largo); }

  private:
    z_stream m_z{};
    bool m_listo = false;
    QByteArray m_hecho;
    qsizetype m_largo = 0;
};

// Base64 as QByteArray::toBase64() writes it (the standard alphabet, padded), straight
// into the text that is stored.
QString enBase64(QByteArrayView datos)
{
    static constexpr char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto *p = reinterpret_cast<const uchar *>(datos.data());
    const qsizetype n = datos.size();
    QString out(((n + 2) / 3) * 4, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint v = uint(p[i]) << 16 | uint(p[i + 1]) << 8 | uint(p[i + 2]);
        *d++ = char16_t(alfabeto[v >> 18]);
        *d++ = char16_t(alfabeto[(v >> 12) & 63]);
        *d++ = char16_t(alfabeto[(v >> 6) & 63]);
        *d++ = char16_t(alfabeto[v & 63]);
    }
    if (i < n) {
        const uint v = uint(p[i]) << 16 | (i + 1 < n ? uint(p[i + 1]) << 8 : 0u);
        *d++ = char16_t(alfabeto[v >> 18]);
        *d++ = char16_t(alfabeto[(v >> 12) & 63]);
        *d++ = i + 1 < n ? char16_t(alfabeto[(v >> 6) & 63]) : u'=';
        *d++ = u'=';
    }
    return out;
}

QString comprimo(const QByteArray &texto)
{
    thread_local Compresor compresor;
    if (compresor.comprimo(texto))
        return enBase64(compresor.hecho());
    return QString::fromLatin1(qCompress(texto, nivelDeCompresion).toBase64());
}

bool descomprimo(const QString &guardado, QByteArray &texto)
{
    if (guardado.isEmpty()) {
        texto.clear();
        return true;
    }
    texto = qUncompress(QByteArray::fromBase64(guardado.toLatin1()));
    return !texto.isEmpty();
}

// Whether `guardado` (as comprimo() gives it) holds `texto`, given `comprimido`, the text
// compressed here.  The same text compressed here gives the same bytes, so bytes that
// differ from a text also compressed here (the same zlib header: the same level) mean
// another text without opening either; only a text compressed otherwise (an earlier
// level) is opened to compare.
bool guardaTexto(const QString &guardado, const QString &comprimido, const QByteArray &texto)
{
    if (guardado == comprimido)
        return true;
    constexpr qsizetype cabecera = 8; // base64 of the length and the zlib header
    if (guardado.size() > cabecera && comprimido.size() > cabecera &&
        QStringView(guardado).left(cabecera) != QStringView(comprimido).left(cabecera)) {
        // The length (first four bytes) or the header (the next two) differ.
        const QByteArray a = QByteArray::fromBase64(guardado.left(cabecera).toLatin1());
        const QByteArray b = QByteArray::fromBase64(comprimido.left(cabecera).toLatin1());
        if (a.size() == 6 && b.size() == 6 && (a.left(4) != b.left(4) || a.mid(4) == b.mid(4)))
            return false; // texts of other lengths, or compressed alike and not the same bytes
    } else if (guardado.size() > cabecera && comprimido.size() > cabecera) {
        return false; // the same length and header, other bytes
    }
    QByteArray abierto;
    return descomprimo(guardado, abierto) && abierto == texto;
}

bool leoTextoDeFilas(const QString &texto, FilasDeListado &f)
{
    const QList<QStringView> lineas = QStringView(texto).split(u'\n');
    qsizetype i = 0;
    std::vector<DvlinoRecord> paginas;
    if (!leoTabla(lineas, i, paginas) || !leoTabla(lineas, i, f.bandas) || !leoTabla(lineas, i, f.controles))
        return false;
    f.pagina.reset();
    if (!paginas.empty())
        f.pagina = paginas.front();
    return true;
}

bool leoTextoDeFuente(const QString &texto, FilasDeListado &f)
{
    f.fuente.reset();
    if (texto.isEmpty())
        return true;
    const QList<QStringView> lineas = QStringView(texto).split(u'\n');
    qsizetype i = 0;
    std::vector<DvlifuRecord> fuentes;
    if (!leoTabla(lineas, i, fuentes))
        return false;
    if (!fuentes.empty())
        f.fuente = fuentes.front();
    return true;
}

// --- telling once -------------------------------------------------------------

QMutex &avisosMutex()
{
    static QMutex m;
    return m;
}
QSet<QString> &avisados()
{
    static QSet<QString> s;
    return s;
}

} // namespace

platform::files::FileDef DvlihiRecord::definition()
{
    platform::files::FileDef d;
    d.table = QStringLiteral("DVLISTHISTORIA");
    d.baseName = QStringLiteral("DVListHistoria");
    d.messageName = QStringLiteral("DVListHistoria");
    d.createWhenMissing = true;
    d.optional = true;
    d.keys = {claveVersion("DVLIHI:Key01")};
    return d;
}

platform::files::FileDef DvlihfRecord::definition()
{
    platform::files::FileDef d;
    d.table = QStringLiteral("DVLISTHISTFILAS");
    d.baseName = QStringLiteral("DVListHistoria");
    d.messageName = QStringLiteral("DVListHistoria");
    d.createWhenMissing = true;
    d.optional = true;
    d.keys = {claveVersion("DVLIHF:Key01")};
    return d;
}

namespace {
// The room of packed rows let go, for the next report's rows (of this thread: an import
// packs the rows of one report after another, and each buffer would grow again).
constexpr size_t salaMinima = 1024;   // units; smaller ones are not worth keeping
constexpr size_t salasGuardadas = 64; // about the versions an import has waiting

std::vector<std::u16string> &salasLibres()
{
    thread_local std::vector<std::u16string> libres;
    return libres;
}

void tomoSala(std::u16string &b)
{
    std::vector<std::u16string> &libres = salasLibres();
    if (!b.empty() || b.capacity() >= salaMinima || libres.empty())
        return;
    b.swap(libres.back());
    libres.pop_back();
    b.clear();
}

void devuelvoSala(std::u16string &b)
{
    std::vector<std::u16string> &libres = salasLibres();
    if (b.capacity() >= salaMinima && libres.size() < salasGuardadas)
        libres.push_back(std::move(b));
}
} // namespace

FilasEmpacadas::~FilasEmpacadas()
{
    devuelvoSala(m_bandasDatos);
    devuelvoSala(m_controlesDatos);
}

void FilasEmpacadas::agregoPagina(const DvlinoRecord &r)
{
    m_pagina.clear();
    empaco(m_pagina, r);
    m_hayPagina = true;
}

void FilasEmpacadas::agregoBanda(const DvliseRecord &r)
{
    tomoSala(m_bandasDatos);
    empaco(m_bandasDatos, r);
    ++m_bandas;
}

void FilasEmpacadas::agregoControl(const DvlicoRecord &r)
{
    tomoSala(m_controlesDatos);
    empaco(m_controlesDatos, r);
    ++m_controles;
}

QByteArray FilasEmpacadas::texto() const
{
    QByteArray out;
    out.reserve(qsizetype(256) * qsizetype(m_controles + m_bandas + 1));
    escriboTablaEmpacada<DvlinoRecord>(out, "DVLISTNOMBRES", m_pagina);
    escriboTablaEmpacada<DvliseRecord>(out, "DVLISTSECTORES", m_bandasDatos);
    escriboTablaEmpacada<DvlicoRecord>(out, "DVLISTCOMPONENTES", m_controlesDatos);
    return out;
}

bool FilasDeListado::operator==(const FilasDeListado &o) const
{
    return textoDeFilas(*this) == textoDeFilas(o) && textoDeFuente(*this) == textoDeFuente(o);
}

QString usuarioActual()
{
    return esteEscritorio().usuario;
}

QString equipoActual()
{
    return esteEscritorio().maquina;
}

int limiteDeVersiones(const QString &carpeta)
{
    bool ok = false;
    const int n = platform::Settings::instance()
                      .valueIn(carpeta.isEmpty() ? platform::dataFolder() : carpeta,
                               QStringLiteral("Historial"), QStringLiteral("Versiones"), versionesPorOmision)
                      .toInt(&ok);
    return ok && n >= 0 ? n : versionesPorOmision;
}

// --- comparing ------------------------------------------------------------------

namespace {

template <class R> QStringList camposDe(R fila)
{
    files::Values v;
    files::ValueWriter w{&v};
    fila.visit(w);
    QStringList out;
    for (const QVariant &x : v)
        out << x.toString();
    return out;
}

template <class R>
void comparoFila(QList<Cambio> &out, const QString &uso, const QString &banda, const R *a, const R *b,
                 const QStringList &saltear, const QString &cual)
{
    static const files::FileDef def = files::describe<R>();
    if (!a || !b) {
        out.append({uso, banda, cual, a ? QStringLiteral("existe") : QString(),
                    b ? QStringLiteral("existe") : QString()});
        return;
    }
    const QStringList va = camposDe(*a), vb = camposDe(*b);
    for (qsizetype i = 0; i < def.fields.size(); ++i)
        if (va[i] != vb[i] && !saltear.contains(def.fields[i].name))
            out.append({uso, banda, def.fields[i].name, va[i], vb[i]});
}

} // namespace

QList<Cambio> comparo(const FilasDeListado &antes, const FilasDeListado &despues)
{
    QList<Cambio> out;
    const QStringList sinNombre{QStringLiteral("NOMBRELISTADO")};
    if (antes.pagina || despues.pagina) {
        const DvlinoRecord *a = antes.pagina ? &*antes.pagina : nullptr;
        const DvlinoRecord *b = despues.pagina ? &*despues.pagina : nullptr;
        if (!a || !b)
            out.append({QString(), QString(), QStringLiteral("(listado)"),
                        a ? QStringLiteral("existe") : QString(), b ? QStringLiteral("existe") : QString()});
        else
            comparoFila(out, QString(), QString(), a, b, sinNombre, QString());
    }
    // Bands by name.
    QMap<QString, std::pair<const DvliseRecord *, const DvliseRecord *>> bandas;
    for (const DvliseRecord &r : antes.bandas)
        bandas[r.NOMBRESECCION.clip().toCaseFolded()].first = &r;
    for (const DvliseRecord &r : despues.bandas)
        bandas[r.NOMBRESECCION.clip().toCaseFolded()].second = &r;
    for (const auto &[a, b] : std::as_const(bandas)) {
        const DvliseRecord *r = a ? a : b;
        comparoFila(out, r->NOMBRESECCION.clip(), r->NOMBRESECCION.clip(), a, b, sinNombre,
                    QStringLiteral("(banda)"));
    }
    // Controls by row number, in that order.
    QMap<int32_t, std::pair<const DvlicoRecord *, const DvlicoRecord *>> controles;
    for (const DvlicoRecord &r : antes.controles)
        controles[r.IDLISTADOFINAL].first = &r;
    for (const DvlicoRecord &r : despues.controles)
        controles[r.IDLISTADOFINAL].second = &r;
    const QStringList saltear{QStringLiteral("NOMBRELISTADO"), QStringLiteral("IDLISTADOFINAL")};
    for (const auto &[a, b] : std::as_const(controles)) {
        const DvlicoRecord *r = b ? b : a;
        comparoFila(out, r->USE.clip(), r->NOMBRESECCION.clip(), a, b, saltear, QStringLiteral("(control)"));
    }
    return out;
}

// --- the history ----------------------------------------------------------------

Historial::Historial(Dictionary &dic)
    : m_dic(dic), m_versiones(dic.DVLISTHISTORIA), m_filas(dic.DVLISTHISTFILAS), m_nombres(dic.context()),
      m_sectores(dic.context()), m_componentes(dic.context()), m_fuentes(dic.context())
{
}

Historial::~Historial()
{
    olvidoPendiente();
}

bool Historial::abro()
{
    if (m_versiones.open() != NoError) {
        fallo(m_versiones.errorText(), m_versiones.errorCode());
        return false;
    }
    if (m_filas.open() != NoError) {
        fallo(m_filas.errorText(), m_filas.errorCode());
        return false;
    }
    return true;
}

int Historial::limite() const
{
    if (m_limite < 0)
        m_limite = limiteDeVersiones(m_dic.context().dataDir());
    return m_limite;
}

bool Historial::guardando()
{
    return limite() > 0 && abro();
}

void Historial::fallo(const QString &texto, int codigo)
{
    m_error = texto;
    if (!m_aviso.isEmpty())
        return;
    const QString archivo =
        QDir::toNativeSeparators(m_dic.context().pathOf(QStringLiteral("DVListHistoria")));
    QString porque;
    switch (codigo) {
    case files::InvalidFile:
    case files::DuplicateKey:
        porque = QStringLiteral("está dañado o no es un archivo de historial");
        break;
    case files::AccessDenied:
        porque = QStringLiteral("no se puede escribir en él");
        break;
    case files::FileIsLocked:
        porque = QStringLiteral("otro programa lo tiene tomado");
        break;
    default:
        porque = QStringLiteral("el disco falló al abrirlo");
        break;
    }
    m_aviso =
        QStringLiteral("No se está guardando el historial de los diseños: el archivo %1 %2. Los cambios "
                       "se graban igual, pero sin versiones anteriores a las que volver. Revise ese "
                       "archivo, o muévalo a otra carpeta para empezar un historial nuevo.")
            .arg(archivo, porque);
}

template <class R> int Historial::fallaDentro(platform::files::File<R> &archivo)
{
    // A damaged file is history not kept; any other failure (the disk, the lock) may
    // have ended the transaction itself, so the write fails as with its own rows.
    if (archivo.errorCode() == files::InvalidFile || archivo.errorCode() == files::DuplicateKey) {
        fallo(archivo.errorText(), archivo.errorCode());
        return 0;
    }
    m_error = archivo.errorText();
    m_codigo = archivo.errorCode() ? archivo.errorCode() : int(files::FileSystemError);
    return -1;
}

void Historial::avisoPendiente()
{
    if (m_aviso.isEmpty())
        return;
    const QString aviso = std::exchange(m_aviso, QString());
    {
        QMutexLocker lock(&avisosMutex());
        const QString carpeta = m_dic.context().dataDir();
        if (avisados().contains(carpeta))
            return;
        avisados().insert(carpeta);
    }
    platform::ErrorManager::instance().message(aviso);
}

FilasDeListado Historial::actuales(const QString &P_NOMBRE)
{
    FilasDeListado f;
    (void)leoActuales(P_NOMBRE, f); // a read that fails leaves what was read
    return f;
}

template <class R> bool Historial::leida(platform::files::File<R> &archivo, int rc)
{
    if (rc == NoError || rc == files::RecordNotFound || rc == files::RecordNotAvailable)
        return true;
    m_leida = &archivo.core();
    return false;
}

bool Historial::leoActuales(const QString &P_NOMBRE, FilasDeListado &f, bool conFuente, bool conControles)
{
    f = FilasDeListado();
    m_leida = nullptr;
    const QString nombre = P_NOMBRE.trimmed();
    m_nombres.clear();
    m_nombres.rec.NOMBRELISTADO = nombre;
    int rc = m_nombres.fetch(DvlinoRecord::KEY01);
    if (rc == NoError)
        f.pagina = m_nombres.rec;
    if (!leida(m_nombres, rc))
        return false;
    // The report's rows alone, in one read each, by the keys that number them.
    m_sectores.clear();
    m_sectores.rec.NOMBRELISTADO = nombre;
    rc = m_sectores.fetchGroup(DvliseRecord::PORIDSECCION, 1, [&] { f.bandas.push_back(m_sectores.rec); });
    if (!leida(m_sectores, rc))
        return false;
    if (conControles) {
        m_componentes.clear();
        m_componentes.rec.NOMBRELISTADO = nombre;
        rc = m_componentes.fetchGroup(DvlicoRecord::KEY03, 1,
                                      [&] { f.controles.push_back(m_componentes.rec); });
        if (!leida(m_componentes, rc))
            return false;
    }
    if (!conFuente)
        return true;
    m_fuentes.clear();
    m_fuentes.rec.NOMBRELISTADO = nombre;
    rc = m_fuentes.fetch(DvlifuRecord::KEY01);
    if (rc == NoError)
        f.fuente = m_fuentes.rec;
    return leida(m_fuentes, rc);
}

int Historial::ultimaVersion(const QString &nombre)
{
    m_versiones.clear();
    m_versiones.rec.NOMBRELISTADO = nombre;
    const int rc = m_versiones.fetchLast(DvlihiRecord::KEY01, 1);
    if (rc == files::RecordNotFound)
        return 0;
    if (rc != NoError)
        return -1;
    return m_versiones.rec.VERSION;
}

void Historial::preguntoAntes(const QString &P_NOMBRE)
{
    if (limite() <= 0 || !m_versiones.core().isOpen())
        return;
    // As ultimaVersion() reads it; the buffer stays as it was.
    const DvlihiRecord buffer = m_versiones.rec;
    m_versiones.clear();
    m_versiones.rec.NOMBRELISTADO = P_NOMBRE.trimmed();
    m_versiones.askLast(DvlihiRecord::KEY01, 1);
    m_versiones.rec = buffer;
}

bool Historial::leoDatos(const QString &nombre, int version, DvlihfRecord &datos)
{
    m_filas.clear();
    m_filas.rec.NOMBRELISTADO = nombre;
    m_filas.rec.VERSION = version;
    if (m_filas.fetch(DvlihfRecord::KEY01) != NoError)
        return false;
    datos = m_filas.rec;
    return true;
}

void Historial::antes(const QString &P_NOMBRE)
{
    const QString nombre = P_NOMBRE.trimmed();
    const QString clave = nombre.toCaseFolded();
    if (m_antes.contains(clave) || !guardando())
        return;
    const int ultima = ultimaVersion(nombre);
    if (ultima < 0 && m_versiones.errorCode() != files::InvalidFile) {
        m_fallaAntes = m_versiones.errorCode();
        m_errorAntes = m_versiones.errorText();
        return;
    }
    if (ultima != 0)
        return; // it has history (or its file is damaged: anoto() tells)
    FilasDeListado f;
    if (!leoActuales(nombre, f)) {
        m_fallaAntes = m_leida->errorCode();
        m_errorAntes = m_leida->errorText();
        return;
    }
    if (!f.pagina && f.controles.empty() && f.bandas.empty())
        return; // nothing stored yet: the write makes the first version
    m_antes.insert(clave, std::move(f));
}

int Historial::sinCambios(const QString &P_NOMBRE)
{
    m_antes.remove(P_NOMBRE.trimmed().toCaseFolded());
    if (!m_fallaAntes)
        return 0;
    m_codigo = std::exchange(m_fallaAntes, 0);
    m_error = std::exchange(m_errorAntes, QString());
    return -1;
}

// The texts of a version: its rows and declaration text as text and compressed.
struct Historial::Textos {
    QByteArray filas, fuente;
    QString filasComprimidas, fuenteComprimida; // the latter only where asked for
    // What the version's row in DVLISTHISTORIA says of the rows.
    int32_t controles = 0;
    bool pagina = false, vacia = true;
};

// A version anotoLuego() took the rows of, its texts made on the history's thread.
struct Historial::Pendiente {
    QString nombre, clave, que;
    int reemplazo = 0;
    // Only read there, and let go here, where they were made: freeing them on the other
    // thread makes the two threads contend for the allocator's lock of this one.
    std::unique_ptr<FilasDeListado> filas = std::make_unique<FilasDeListado>();
    std::optional<FilasEmpacadas> empacadas; // the caller's rows, in place of filas' own
    std::optional<FilasDeListado> anterior;
    Textos textos; // written there before `hecho`, read here after it
    std::atomic<bool> hecho{false};
};

// The history's thread.  It is handed versions a few at a time and makes their texts
// in the order given; the import waits for it only where a version must be written.
class Historial::Obrero {
  public:
    Obrero() : m_hilo([this] { trabajo(); }) {}
    ~Obrero()
    {
        {
            const std::lock_guard<std::mutex> l(m_mutex);
            m_fin = true;
        }
        m_hay.notify_one();
        m_hilo.join();
    }
    Obrero(const Obrero &) = delete;
    Obrero &operator=(const Obrero &) = delete;

    void doy(Pendiente *const *p, size_t n)
    {
        bool duerme = false;
        {
            const std::lock_guard<std::mutex> l(m_mutex);
            m_cola.insert(m_cola.end(), p, p + n);
            duerme = m_duerme;
        }
        if (duerme)
            m_hay.notify_one();
    }
    // Until the texts of p (handed over) are made.
    void espero(const Pendiente &p)
    {
        if (p.hecho.load(std::memory_order_acquire))
            return;
        std::unique_lock<std::mutex> l(m_mutex);
        ++m_esperan;
        m_listo.wait(l, [&p] { return p.hecho.load(std::memory_order_acquire); });
        --m_esperan;
    }
    // Drops what it was handed and has not begun, and waits for what it has.
    void suelto()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        m_cola.clear();
        ++m_esperan;
        m_listo.wait(l, [this] { return m_enCurso == 0; });
        --m_esperan;
    }

  private:
    void trabajo()
    {
        std::vector<Pendiente *> tomados;
        std::unique_lock<std::mutex> l(m_mutex);
        for (;;) {
            while (m_cola.empty() && !m_fin) {
                m_duerme = true;
                m_hay.wait(l);
                m_duerme = false;
            }
            if (m_cola.empty())
                return;
            tomados.assign(m_cola.begin(), m_cola.end());
            m_cola.clear();
            m_enCurso = tomados.size();
            l.unlock();
            for (Pendiente *p : tomados) {
                p->textos = hagoTextos(*p->filas, true, p->empacadas ? &*p->empacadas : nullptr);
                p->hecho.store(true, std::memory_order_release);
                l.lock();
                --m_enCurso;
                const bool avisar = m_esperan > 0;
                l.unlock();
                if (avisar)
                    m_listo.notify_all();
            }
            l.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_hay, m_listo;
    std::vector<Pendiente *> m_cola; // handed over, not begun
    size_t m_enCurso = 0;            // taken from m_cola, not all made yet
    int m_esperan = 0;               // the import waiting in espero() or suelto()
    bool m_duerme = false, m_fin = false;
    std::thread m_hilo; // last: it starts on the members above
};

Historial::Textos Historial::hagoTextos(const FilasDeListado &f, bool conFuente,
                                        const FilasEmpacadas *empacadas)
{
    Historial::Textos t;
    t.filas = empacadas ? empacadas->texto() : textoDeFilas(f);
    t.fuente = textoDeFuente(f);
    t.filasComprimidas = comprimo(t.filas);
    if (conFuente)
        t.fuenteComprimida = comprimo(t.fuente);
    if (empacadas) {
        t.controles = empacadas->controles();
        t.pagina = empacadas->tienePagina();
        t.vacia = empacadas->vacia();
    } else {
        t.controles = int32_t(f.controles.size());
        t.pagina = f.pagina.has_value();
        t.vacia = !f.pagina && f.controles.empty() && f.bandas.empty();
    }
    return t;
}

int Historial::tomoFilas(const QString &nombre, FilasDeListado *P_FILAS, const DvlifuRecord *P_FUENTE,
                         std::vector<DvlicoRecord> *P_CONTROLES, FilasDeListado &ahoraFilas,
                         std::optional<FilasDeListado> &anterior)
{
    const QString clave = nombre.toCaseFolded();
    anterior = m_antes.contains(clave) ? std::optional<FilasDeListado>(m_antes.take(clave)) : std::nullopt;
    m_error.clear();
    m_codigo = 0;
    if (m_fallaAntes) {
        // The rows could not be read before the write: the store failed under it.
        m_codigo = std::exchange(m_fallaAntes, 0);
        m_error = std::exchange(m_errorAntes, QString());
        return -1;
    }
    if (limite() <= 0 || !abro())
        return 0;
    if (P_FILAS) {
        ahoraFilas = std::move(*P_FILAS);
        ahoraFilas.fuente.reset();
    } else if (!leoActuales(nombre, ahoraFilas, false, !P_CONTROLES)) {
        m_error = m_leida->errorText();
        m_codigo = m_leida->errorCode();
        return -1;
    } else if (P_CONTROLES) {
        ahoraFilas.controles = std::move(*P_CONTROLES);
    }
    if (P_FUENTE) {
        ahoraFilas.fuente = *P_FUENTE;
    } else {
        m_fuentes.clear();
        m_fuentes.rec.NOMBRELISTADO = nombre;
        const int rc = m_fuentes.fetch(DvlifuRecord::KEY01);
        if (rc == NoError)
            ahoraFilas.fuente = m_fuentes.rec;
        if (!leida(m_fuentes, rc)) {
            m_error = m_fuentes.errorText();
            m_codigo = m_fuentes.errorCode();
            return -1;
        }
    }
    return 1;
}

int Historial::anoto(const QString &P_NOMBRE, const QString &P_QUE, int P_REEMPLAZO, FilasDeListado *P_FILAS,
                     const DvlifuRecord *P_FUENTE)
{
    const QString nombre = P_NOMBRE.trimmed();
    FilasDeListado ahoraFilas;
    std::optional<FilasDeListado> anterior;
    if (const int rc = tomoFilas(nombre, P_FILAS, P_FUENTE, nullptr, ahoraFilas, anterior); rc <= 0)
        return rc;
    Textos textos = hagoTextos(ahoraFilas, false);
    m_quienFijo = false;
    return escribo(nombre, P_QUE, P_REEMPLAZO, anterior, textos);
}

namespace {
// Versions handed to the history's thread together: one wake-up for several reports.
constexpr size_t versionesPorEntrega = 8;
} // namespace

int Historial::anotoLuego(const QString &P_NOMBRE, const QString &P_QUE, int P_REEMPLAZO,
                          FilasEmpacadas *P_FILAS, const DvlifuRecord *P_FUENTE,
                          std::vector<DvlicoRecord> *P_CONTROLES)
{
    const QString nombre = P_NOMBRE.trimmed();
    auto p = std::make_unique<Pendiente>();
    // Given rows are not read back: tomoFilas() takes none of its own then.
    FilasDeListado ninguna;
    if (const int rc =
            tomoFilas(nombre, P_FILAS ? &ninguna : nullptr, P_FUENTE, P_CONTROLES, *p->filas, p->anterior);
        rc <= 0)
        return rc;
    if (P_FILAS)
        p->empacadas = std::move(*P_FILAS);
    p->nombre = nombre;
    p->clave = nombre.toCaseFolded();
    p->que = P_QUE;
    p->reemplazo = P_REEMPLAZO;
    ++m_esperan[p->clave];
    m_pendientes.push_back(std::move(p));
    if (m_pendientes.size() - m_dados >= versionesPorEntrega)
        entrego();
    return 0;
}

void Historial::entrego()
{
    if (m_dados == m_pendientes.size())
        return;
    if (!m_obrero)
        m_obrero = std::make_unique<Obrero>();
    std::vector<Pendiente *> van;
    van.reserve(m_pendientes.size() - m_dados);
    for (size_t i = m_dados; i < m_pendientes.size(); ++i)
        van.push_back(m_pendientes[i].get());
    m_obrero->doy(van.data(), van.size());
    m_dados = m_pendientes.size();
}

void Historial::juntoVersiones(bool on)
{
    m_versiones.core().deferInserts(on);
    m_filas.core().deferInserts(on);
}

bool Historial::pendiente(const QString &P_NOMBRE) const
{
    return !m_esperan.isEmpty() && m_esperan.contains(P_NOMBRE.trimmed().toCaseFolded());
}

int Historial::terminoPendientes(bool P_TODAS, const std::function<void(const QString &, int)> &P_ESCRITA)
{
    if (P_TODAS) {
        entrego();
        m_quienFijo = false; // who writes is looked up once for the versions of a batch
    }
    while (m_dados > 0) {
        Pendiente &p = *m_pendientes.front();
        if (P_TODAS)
            m_obrero->espero(p);
        else if (!p.hecho.load(std::memory_order_acquire))
            break;
        // Out of the list before it is written: a failure leaves the ones after it waiting.
        const std::unique_ptr<Pendiente> escrita = std::move(m_pendientes.front());
        m_pendientes.pop_front();
        --m_dados;
        if (const auto it = m_esperan.find(escrita->clave); it != m_esperan.end() && --*it <= 0)
            m_esperan.erase(it);
        m_error.clear();
        m_codigo = 0;
        const int version =
            escribo(escrita->nombre, escrita->que, escrita->reemplazo, escrita->anterior, escrita->textos);
        if (version < 0)
            return -1;
        if (version > 0 && P_ESCRITA)
            P_ESCRITA(escrita->nombre, version);
    }
    return 0;
}

void Historial::olvidoPendiente()
{
    if (m_pendientes.empty())
        return;
    if (m_obrero)
        m_obrero->suelto();
    m_pendientes.clear();
    m_dados = 0;
    m_esperan.clear();
}

int Historial::escribo(const QString &nombre, const QString &P_QUE, int P_REEMPLAZO,
                       const std::optional<FilasDeListado> &anterior, Textos &textos)
{
    const QByteArray &filas = textos.filas;
    const QByteArray &fuente = textos.fuente;
    const QString &filasComprimidas = textos.filasComprimidas;
    // The declaration text compressed, where it is stored.
    auto fuenteComprimida = [&textos](const QByteArray &texto) {
        if (&texto == &textos.fuente && !textos.fuenteComprimida.isNull())
            return textos.fuenteComprimida;
        return comprimo(texto);
    };

    int ultima = ultimaVersion(nombre);
    if (ultima < 0) {
        return fallaDentro(m_versiones);
    }
    const DvlihiRecord newest = m_versiones.rec;
    QByteArray fuenteUltima;
    bool fuenteIgual = false; // the declaration text is the newest version's
    if (ultima > 0) {
        DvlihfRecord datos;
        if (!leoDatos(nombre, ultima, datos)) {
            return fallaDentro(m_filas);
        }
        if (P_REEMPLAZO != ultima && guardaTexto(datos.FILAS, filasComprimidas, filas))
            return 0; // as the newest version holds them
        DvlihfRecord conFuente;
        if (newest.FUENTEEN == ultima)
            conFuente = datos;
        else if (!leoDatos(nombre, newest.FUENTEEN, conFuente))
            conFuente = DvlihfRecord();
        // Compared compressed where the text was compressed here too (as the rows are).
        if (!textos.fuenteComprimida.isNull())
            fuenteIgual = conFuente.FUENTE.isEmpty()
                              ? fuente.isEmpty()
                              : guardaTexto(conFuente.FUENTE, textos.fuenteComprimida, fuente);
        else if (descomprimo(conFuente.FUENTE, fuenteUltima))
            fuenteIgual = fuenteUltima == fuente;
        else
            fuenteIgual = fuente.isEmpty();
    } else if (anterior) {
        if (textoDeFilas(*anterior) == filas)
            return 0;
    } else if (textos.vacia) {
        return 0; // never stored, nothing stored now
    }

    // A version of this run rewritten: the rows as they now stand, under its number.
    if (P_REEMPLAZO > 0 && P_REEMPLAZO == ultima) {
        const bool fuenteNueva = newest.FUENTEEN == ultima || !fuenteIgual;
        m_versiones.clear();
        m_versiones.rec.NOMBRELISTADO = nombre;
        m_versiones.rec.VERSION = ultima;
        DvlihfRecord datos;
        if (m_versiones.fetch(DvlihiRecord::KEY01) != NoError || !leoDatos(nombre, ultima, datos)) {
            return fallaDentro(m_versiones);
        }
        auto &V = m_versiones.rec;
        V.CUANDO = ahora();
        V.CONTROLES = textos.controles;
        V.BORRADO = textos.pagina ? 0 : 1;
        if (fuenteNueva)
            V.FUENTEEN = ultima;
        if (m_versiones.tryUpdate() != NoError) {
            return fallaDentro(m_versiones);
        }
        m_filas.rec.FILAS = filasComprimidas;
        if (fuenteNueva)
            m_filas.rec.FUENTE = fuenteComprimida(fuente);
        if (m_filas.tryUpdate() != NoError) {
            return fallaDentro(m_filas);
        }
        return ultima;
    }

    int resultado = 0;
    auto inserto = [&](int version, int32_t controles, bool pagina, const QString &filasGuardadas,
                       const QByteArray &textoFuente, const QString &que, bool quien, int fuenteEn) {
        m_versiones.clear();
        auto &V = m_versiones.rec;
        V.NOMBRELISTADO = nombre;
        V.VERSION = version;
        V.CUANDO = ahora();
        if (quien) {
            if (!m_quienFijo) {
                const Ocupante yo = esteEscritorio();
                m_usuario = yo.usuario;
                m_equipo = yo.maquina;
                m_quienFijo = true;
            }
            V.USUARIO = m_usuario;
            V.EQUIPO = m_equipo;
        }
        V.QUE = que;
        V.CONTROLES = controles;
        V.BORRADO = pagina ? 0 : 1;
        V.FUENTEEN = fuenteEn;
        if (m_versiones.tryInsert() != NoError) {
            resultado = fallaDentro(m_versiones);
            return false;
        }
        m_filas.clear();
        m_filas.rec.NOMBRELISTADO = nombre;
        m_filas.rec.VERSION = version;
        m_filas.rec.FILAS = filasGuardadas;
        m_filas.rec.FUENTE = fuenteEn == version ? fuenteComprimida(textoFuente) : QString();
        if (m_filas.tryInsert() != NoError) {
            resultado = fallaDentro(m_filas);
            return false;
        }
        return true;
    };

    int fuenteEn = ultima > 0 ? newest.FUENTEEN : 0;
    if (ultima == 0 && anterior) {
        const QByteArray fuenteAnterior = textoDeFuente(*anterior);
        if (!inserto(1, int32_t(anterior->controles.size()), anterior->pagina.has_value(),
                     comprimo(textoDeFilas(*anterior)), fuenteAnterior, queAnterior, false, 1))
            return resultado;
        ultima = 1;
        fuenteEn = 1;
        fuenteIgual = fuenteAnterior == fuente;
    }
    const int nueva = ultima + 1;
    if (ultima == 0 || !fuenteIgual)
        fuenteEn = nueva;
    if (!inserto(nueva, textos.controles, textos.pagina, filasComprimidas, fuente, P_QUE, true, fuenteEn))
        return resultado;
    // A pruning that fails keeps versions too many; the next write prunes again.
    (void)podo(nombre, nueva);
    return nueva;
}

bool Historial::podo(const QString &nombre, int ultima)
{
    const int maximo = limite();
    if (maximo <= 0 || ultima <= maximo)
        return true;
    const int corte = ultima - maximo; // versions <= corte go
    // The versions kept that read their declaration text from one that goes.
    QList<DvlihiRecord> quedan, van;
    m_versiones.clear();
    m_versiones.rec.NOMBRELISTADO = nombre;
    if (m_versiones.set(DvlihiRecord::KEY01) != NoError)
        return false;
    while (m_versiones.next() == NoError && mismoNombre(m_versiones.rec.NOMBRELISTADO, nombre))
        (m_versiones.rec.VERSION <= corte ? van : quedan).append(m_versiones.rec);
    if (van.isEmpty())
        return true;
    for (DvlihiRecord &q : quedan) {
        if (q.FUENTEEN > corte)
            continue;
        // The oldest kept version that needs the text takes it; the others follow it.
        const int de = q.FUENTEEN;
        DvlihfRecord datos;
        if (!leoDatos(nombre, de, datos))
            return false;
        const QString texto = datos.FUENTE;
        if (!leoDatos(nombre, q.VERSION, datos))
            return false;
        m_filas.rec.FUENTE = texto;
        if (m_filas.tryUpdate() != NoError)
            return false;
        for (DvlihiRecord &otra : quedan) {
            if (otra.FUENTEEN != de)
                continue;
            otra.FUENTEEN = q.VERSION;
            m_versiones.clear();
            m_versiones.rec.NOMBRELISTADO = nombre;
            m_versiones.rec.VERSION = otra.VERSION;
            if (m_versiones.fetch(DvlihiRecord::KEY01) != NoError)
                return false;
            m_versiones.rec.FUENTEEN = q.VERSION;
            if (m_versiones.tryUpdate() != NoError)
                return false;
        }
    }
    for (const DvlihiRecord &v : van) {
        m_versiones.clear();
        m_versiones.rec.NOMBRELISTADO = nombre;
        m_versiones.rec.VERSION = v.VERSION;
        if (m_versiones.fetch(DvlihiRecord::KEY01) != NoError || m_versiones.core().remove(false) != NoError)
            return false;
        m_filas.clear();
        m_filas.rec.NOMBRELISTADO = nombre;
        m_filas.rec.VERSION = v.VERSION;
        if (m_filas.fetch(DvlihfRecord::KEY01) == NoError && m_filas.core().remove(false) != NoError)
            return false;
    }
    return true;
}

QList<VersionListado> Historial::versiones(const QString &P_NOMBRE)
{
    QList<VersionListado> out;
    const QString nombre = P_NOMBRE.trimmed();
    if (!abro())
        return out;
    m_versiones.clear();
    m_versiones.rec.NOMBRELISTADO = nombre;
    m_versiones.rec.VERSION = ultimaPosible;
    if (m_versiones.set(DvlihiRecord::KEY01) != NoError)
        return out;
    while (m_versiones.previous() == NoError && mismoNombre(m_versiones.rec.NOMBRELISTADO, nombre)) {
        const DvlihiRecord &r = m_versiones.rec;
        out.append({r.VERSION, r.CUANDO.clip(), r.USUARIO.clip(), r.EQUIPO.clip(), r.QUE.clip(), r.CONTROLES,
                    r.BORRADO != 0});
    }
    return out;
}

bool Historial::leo(const QString &P_NOMBRE, int P_VERSION, FilasDeListado &P_FILAS)
{
    const QString nombre = P_NOMBRE.trimmed();
    P_FILAS = FilasDeListado();
    if (!abro())
        return false;
    m_versiones.clear();
    m_versiones.rec.NOMBRELISTADO = nombre;
    m_versiones.rec.VERSION = P_VERSION;
    if (m_versiones.fetch(DvlihiRecord::KEY01) != NoError) {
        m_error = QStringLiteral("El listado %1 no tiene versión %2").arg(nombre).arg(P_VERSION);
        return false;
    }
    const int fuenteEn = m_versiones.rec.FUENTEEN;
    DvlihfRecord datos;
    QByteArray texto;
    if (!leoDatos(nombre, P_VERSION, datos) || !descomprimo(datos.FILAS, texto) ||
        !leoTextoDeFilas(QString::fromUtf8(texto), P_FILAS)) {
        m_error =
            QStringLiteral("La versión %1 de %2 está dañada en el historial").arg(P_VERSION).arg(nombre);
        return false;
    }
    if (fuenteEn != P_VERSION && !leoDatos(nombre, fuenteEn, datos))
        datos = DvlihfRecord();
    if (!descomprimo(datos.FUENTE, texto) || !leoTextoDeFuente(QString::fromUtf8(texto), P_FILAS))
        P_FILAS.fuente.reset();
    return true;
}

QList<ListadoConHistoria> Historial::listados()
{
    QList<ListadoConHistoria> out;
    if (!abro())
        return out;
    QHash<QString, qsizetype> lugar;
    m_versiones.setAll(DvlihiRecord::KEY01);
    while (m_versiones.next() == NoError) {
        const QString nombre = m_versiones.rec.NOMBRELISTADO.clip();
        const QString clave = nombre.toCaseFolded();
        auto it = lugar.find(clave);
        if (it == lugar.end()) {
            it = lugar.insert(clave, out.size());
            out.append({nombre, false, 0});
        }
        ++out[*it].versiones;
    }
    for (ListadoConHistoria &l : out) {
        m_nombres.clear();
        m_nombres.rec.NOMBRELISTADO = l.nombre;
        l.borrado = m_nombres.fetch(DvlinoRecord::KEY01) != NoError;
    }
    return out;
}

int Historial::escriboFilas(const QString &P_NOMBRE, const FilasDeListado &P_FILAS, QString *P_ERROR)
{
    const QString nombre = P_NOMBRE.trimmed();
    auto falla = [&](const QString &t, int rc) {
        if (P_ERROR)
            *P_ERROR = t;
        return rc ? rc : int(files::FileSystemError);
    };
    // What the report has now goes first.
    m_nombres.clear();
    m_nombres.rec.NOMBRELISTADO = nombre;
    int rc = m_nombres.fetch(DvlinoRecord::KEY01);
    if (rc == NoError)
        rc = m_nombres.core().remove(false);
    if (rc != NoError && rc != files::RecordNotFound)
        return falla(m_nombres.errorText(), rc);
    if (const int r = m_sectores.core().removeWhere(QStringLiteral("NOMBRELISTADO"), nombre))
        return falla(m_sectores.errorText(), r);
    if (const int r = m_componentes.core().removeWhere(QStringLiteral("NOMBRELISTADO"), nombre))
        return falla(m_componentes.errorText(), r);
    if (const int r = m_fuentes.core().removeWhere(QStringLiteral("NOMBRELISTADO"), nombre))
        return falla(m_fuentes.errorText(), r);
    if (P_FILAS.pagina) {
        m_nombres.rec = *P_FILAS.pagina;
        if (const int r = m_nombres.tryInsert())
            return falla(m_nombres.errorText(), r);
    }
    for (const DvliseRecord &b : P_FILAS.bandas) {
        m_sectores.rec = b;
        if (const int r = m_sectores.tryInsert())
            return falla(m_sectores.errorText(), r);
    }
    for (const DvlicoRecord &c : P_FILAS.controles) {
        m_componentes.rec = c;
        int r = m_componentes.tryInsert();
        if (r == files::DuplicateKey) {
            // Its row number went to another report meanwhile: it takes a new one.
            m_componentes.rec = c;
            m_componentes.rec.IDLISTADOFINAL = 0;
            r = m_componentes.tryInsert();
        }
        if (r)
            return falla(m_componentes.errorText(), r);
    }
    if (P_FILAS.fuente) {
        m_fuentes.rec = *P_FILAS.fuente;
        if (const int r = m_fuentes.tryInsert())
            return falla(m_fuentes.errorText(), r);
    }
    return NoError;
}

int Historial::restauro(const QString &P_NOMBRE, int P_VERSION, QString *P_ERROR)
{
    const QString nombre = P_NOMBRE.trimmed();
    auto falla = [&](const QString &t) {
        if (P_ERROR)
            *P_ERROR = t;
        return 0;
    };
    if (limite() <= 0)
        return falla(QStringLiteral("El historial de los diseños está apagado ([Historial] Versiones=0 en "
                                    "Dorvel.INI)"));
    if (!abro())
        return falla(QStringLiteral("No se puede leer el historial de los diseños: %1").arg(m_error));
    FilasDeListado filas;
    if (!leo(nombre, P_VERSION, filas))
        return falla(m_error);
    if (!filas.pagina)
        return falla(QStringLiteral("La versión %1 de %2 es la de su borrado: no tiene diseño que restaurar")
                         .arg(P_VERSION)
                         .arg(nombre));
    if (textoDeFilas(actuales(nombre)) == textoDeFilas(filas))
        return falla(
            QStringLiteral("La versión %1 de %2 es el diseño que ya tiene").arg(P_VERSION).arg(nombre));
    files::Batch lote(m_dic.context());
    if (!lote.isOpen())
        return falla(m_dic.context().lastError());
    antes(nombre);
    QString error;
    if (escriboFilas(nombre, filas, &error) != NoError) {
        lote.rollback();
        return falla(error);
    }
    // A designer open on the report elsewhere then refuses to save over the restored rows.
    if (marcoVersion(m_dic.DVLISTVERSIONES, nombre) != NoError) {
        lote.rollback();
        return falla(m_dic.DVLISTVERSIONES.errorText());
    }
    const int nueva = anoto(nombre, QStringLiteral("Restaurar versión %1").arg(P_VERSION));
    if (nueva < 0 || (nueva == 0 && !m_error.isEmpty())) {
        lote.rollback();
        return falla(QStringLiteral("No se pudo anotar la versión en el historial: %1").arg(m_error));
    }
    if (!lote.commit())
        return falla(m_dic.context().lastError());
    avisoPendiente();
    if (nueva == 0)
        return falla(
            QStringLiteral("La versión %1 de %2 es el diseño que ya tiene").arg(P_VERSION).arg(nombre));
    return nueva;
}

} // namespace dorvel::store
