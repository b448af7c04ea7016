#include "import/llevodiseno.h"

#include "import/datos_p.h"
#include "import/declaracion.h"
#include "platform/errors.h"
#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "platform/storelocation.h"
#include "store/dictionary.h"
#include "store/guardia.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace dorvel::import {

namespace files = platform::files;

namespace {

QString usoDeclarado(const store::DvlicoRecord &fila)
{
    return DATO(fila.LINE.clip(), u"USE").clip().toCaseFolded();
}

QString claveUso(const store::DvlicoRecord &fila, const QString &uso)
{
    return fila.NOMBRESECCION.clip().toCaseFolded() + QChar(0x1F) + uso;
}

bool mismoNombre(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The layout fields of a band row that a file carries, of two rows together.
template <class A, class B, class F> void camposDeBanda(A &a, B &b, F &&f)
{
    f(a.X, b.X);
    f(a.Y, b.Y);
    f(a.ALTO, b.ALTO);
    f(a.LARGO, b.LARGO);
    f(a.CUERPO, b.CUERPO);
    f(a.COLOR, b.COLOR);
    f(a.ESTILO, b.ESTILO);
    f(a.LETRA, b.LETRA);
}

// A control row carries a band row's fields and those of its own kind.
template <class A, class B, class F> void camposDeControl(A &a, B &b, F &&f)
{
    camposDeBanda(a, b, f);
    f(a.PICTURE, b.PICTURE);
    f(a.USE, b.USE);
    f(a.IMAGEN, b.IMAGEN);
    f(a.OCULTA, b.OCULTA);
    f(a.ALINEADO, b.ALINEADO);
    f(a.OFFSET, b.OFFSET);
}

template <class A, class B, class F> void camposDePagina(A &a, B &b, F &&f)
{
    camposDeBanda(a, b, f);
    f(a.PAPEL, b.PAPEL);
    f(a.APAIZADO, b.APAIZADO);
}

// Copies what `campos` names from `de` onto `a`; true when something changed.
template <class R, class Campos> bool llevo(const R &de, R &a, Campos campos)
{
    bool cambio = false;
    campos(a, de, [&](auto &mio, const auto &suyo) {
        if (!(mio == suyo)) {
            mio = suyo;
            cambio = true;
        }
    });
    return cambio;
}

// Carries onto `a` the control fields in which `de` differs from `base`; true when
// something changed.
bool llevoLoCambiado(const store::DvlicoRecord &base, const store::DvlicoRecord &de, store::DvlicoRecord &a)
{
    QList<bool> llevar;
    camposDeControl(base, de, [&](const auto &b, const auto &x) { llevar.append(!(b == x)); });
    qsizetype n = 0;
    bool cambio = false;
    camposDeControl(a, de, [&](auto &m, const auto &x) {
        if (llevar[n++] && !(m == x)) {
            m = x;
            cambio = true;
        }
    });
    return cambio;
}

QString medida(const Text<20> &m)
{
    return m.clip().trimmed().isEmpty() ? QStringLiteral("(ninguna)") : m.clip().trimmed();
}

CONTROLRESUMEN nombreDe(const store::DvlicoRecord &fila)
{
    QString control = fila.USE.clip();
    if (control.isEmpty())
        control = fila.LINE.clip().left(60);
    return CONTROLRESUMEN{fila.NOMBRESECCION.clip(), control};
}

QJsonArray comoJson(const QList<CONTROLRESUMEN> &lista)
{
    QJsonArray a;
    for (const CONTROLRESUMEN &c : lista)
        a.append(QJsonObject{{QStringLiteral("seccion"), c.seccion}, {QStringLiteral("control"), c.control}});
    return a;
}

QString contados(int n, const char *uno, const char *varios)
{
    return n == 1 ? QStringLiteral("1 %1").arg(QString::fromUtf8(uno))
                  : QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(varios));
}

QString sinNombre(const QString &nombre)
{
    return nombre.isEmpty() ? QStringLiteral("(sin nombre)") : nombre;
}

} // namespace

PAREJAS emparejoControles(const QList<store::DvlicoRecord> &delArchivo,
                          const QList<store::DvlicoRecord> &delAlmacen)
{
    PAREJAS p;
    p.almacen.fill(-1, delArchivo.size());
    p.como.fill(PAREJAS::NINGUNO, delArchivo.size());
    QList<bool> tomado(delAlmacen.size(), false);

    // 1. By text: equal declarations take the store's rows in primary key order.
    QHash<QString, QList<qsizetype>> porLinea;
    for (qsizetype i = 0; i < delAlmacen.size(); ++i)
        porLinea[delAlmacen[i].LINE.clip()].append(i);
    for (qsizetype j = 0; j < delArchivo.size(); ++j) {
        auto it = porLinea.find(delArchivo[j].LINE.clip());
        if (it == porLinea.end() || it->isEmpty())
            continue;
        const qsizetype i = it->takeFirst();
        tomado[i] = true;
        p.almacen[j] = i;
        p.como[j] = PAREJAS::PORTEXTO;
    }

    // 2. By use name, once in its band among the file's rows and once among the store's.
    QList<QString> usos(delArchivo.size());
    QHash<QString, int> enArchivo;
    for (qsizetype j = 0; j < delArchivo.size(); ++j) {
        usos[j] = usoDeclarado(delArchivo[j]);
        if (!usos[j].isEmpty())
            ++enArchivo[claveUso(delArchivo[j], usos[j])];
    }
    QHash<QString, qsizetype> enAlmacen; // -1 when the band holds the name twice
    for (qsizetype i = 0; i < delAlmacen.size(); ++i) {
        const QString uso = usoDeclarado(delAlmacen[i]);
        if (uso.isEmpty())
            continue;
        const QString k = claveUso(delAlmacen[i], uso);
        if (enArchivo.value(k) != 1)
            continue;
        auto it = enAlmacen.find(k);
        if (it == enAlmacen.end())
            enAlmacen.insert(k, i);
        else
            *it = -1;
    }
    for (qsizetype j = 0; j < delArchivo.size(); ++j) {
        if (p.como[j] != PAREJAS::NINGUNO || usos[j].isEmpty())
            continue;
        const qsizetype i = enAlmacen.value(claveUso(delArchivo[j], usos[j]), -1);
        if (i < 0 || tomado[i])
            continue;
        tomado[i] = true;
        p.almacen[j] = i;
        p.como[j] = PAREJAS::PORUSO;
    }
    return p;
}

QString RESUMENDISENO::texto() const
{
    QStringList partes;
    partes << contados(porTexto + porUso, "control con el diseño del archivo",
                       "controles con el diseño del archivo") +
                  (porUso ? QStringLiteral(" (%1 por su nombre)").arg(porUso) : QString()) +
                  QStringLiteral(", %1").arg(contados(cambiados, "cambiado", "cambiados"));
    if (!sinControl.isEmpty())
        partes << contados(int(sinControl.size()), "del archivo sin control en el almacén",
                           "del archivo sin control en el almacén");
    if (!sinDiseno.isEmpty())
        partes << contados(int(sinDiseno.size()), "del almacén sin diseño en el archivo, como estaba",
                           "del almacén sin diseño en el archivo, como estaban");
    partes << (paginaCambiada ? QStringLiteral("página cambiada") : QStringLiteral("página igual"));
    QString secciones = QStringLiteral("secciones: %1, %2")
                            .arg(contados(seccionesCambiadas, "cambiada", "cambiadas"),
                                 contados(seccionesIguales, "igual", "iguales"));
    if (!seccionesSinBanda.isEmpty())
        secciones += QStringLiteral(", %1 sin sección en el almacén").arg(seccionesSinBanda.size());
    partes << secciones;
    return sinNombre(listado) + QStringLiteral(": ") + partes.join(QStringLiteral("; "));
}

QStringList RESUMENDISENO::lineas() const
{
    QStringList l;
    for (const CONTROLRESUMEN &c : listaPorUso)
        l << QStringLiteral("  por su nombre: %1 %2").arg(c.seccion, c.control);
    for (const CONTROLRESUMEN &c : sinControl)
        l << QStringLiteral("  sin control en el almacén: %1 %2").arg(c.seccion, c.control);
    for (const CONTROLRESUMEN &c : sinDiseno)
        l << QStringLiteral("  sin diseño en el archivo: %1 %2").arg(c.seccion, c.control);
    for (const QString &s : seccionesSinBanda)
        l << QStringLiteral("  sección sin banda en el almacén: %1").arg(s);
    return l;
}

QByteArray RESUMENDISENO::json() const
{
    const QJsonObject o{
        {QStringLiteral("listado"), listado},
        {QStringLiteral("archivo"), archivo},
        {QStringLiteral("escrito"), escribio()},
        {QStringLiteral("paginaCambiada"), paginaCambiada},
        {QStringLiteral("seccionesCambiadas"), seccionesCambiadas},
        {QStringLiteral("seccionesIguales"), seccionesIguales},
        {QStringLiteral("seccionesSinBanda"), QJsonArray::fromStringList(seccionesSinBanda)},
        {QStringLiteral("porTexto"), porTexto},
        {QStringLiteral("porUso"), porUso},
        {QStringLiteral("cambiados"), cambiados},
        {QStringLiteral("listaPorUso"), comoJson(listaPorUso)},
        {QStringLiteral("sinControl"), comoJson(sinControl)},
        {QStringLiteral("sinDiseno"), comoJson(sinDiseno)},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

namespace {

// A failure of the store on the way: its code and the file layer's words (which
// name the file).  Code 0 with a text is a refusal of our own (no such report).
struct Falla {
    int codigo = 0;
    QString causa;
    template <class F> bool de(F &archivo)
    {
        codigo = archivo.errorCode();
        causa = archivo.errorText();
        return false;
    }
    bool delContexto(files::Context &ctx, int rc = 0)
    {
        codigo = ctx.lastErrorCode() ? ctx.lastErrorCode() : rc;
        causa = ctx.lastError();
        return false;
    }
    // The one message for the user: a store failure as the house tells it.
    QString mensaje(const QString &que, const QString &quedo) const
    {
        return codigo ? files::storeFailureMessage(que, quedo, codigo, causa) : causa;
    }
};

// The report's rows, read inside the caller's transaction.  The page row is left in
// the page buffer.
bool leoFilas(store::Dictionary &dic, const QString &nombre, ArchivoDiseno &d, Falla &falla)
{
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = nombre;
    const int rc = dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01);
    if (rc == files::RecordNotFound) {
        falla.causa = QStringLiteral("El almacén de listados (%1) no tiene el listado %2")
                          .arg(dic.context().describe(), nombre);
        return false;
    }
    if (rc != files::NoError) {
        return falla.de(dic.DVLISTNOMBRES);
    }
    d.pagina = dic.DVLINO;
    const QString suyo = dic.DVLINO.NOMBRELISTADO.clip();

    d.secciones.clear();
    dic.DVLISTSECTORES.clear();
    dic.DVLISE.NOMBRELISTADO = suyo;
    dic.DVLISTSECTORES.set(dic.DVLISE.PORIDSECCION);
    int paso;
    while ((paso = dic.DVLISTSECTORES.next()) == files::NoError &&
           mismoNombre(dic.DVLISE.NOMBRELISTADO.clip(), suyo))
        d.secciones.append(dic.DVLISE);
    if (paso != files::NoError && paso != files::RecordNotAvailable) {
        return falla.de(dic.DVLISTSECTORES);
    }

    d.controles.clear();
    dic.DVLISTCOMPONENTES.clear();
    dic.DVLICO.NOMBRELISTADO = suyo;
    dic.DVLISTCOMPONENTES.set(dic.DVLICO.KEY03);
    while ((paso = dic.DVLISTCOMPONENTES.next()) == files::NoError &&
           mismoNombre(dic.DVLICO.NOMBRELISTADO.clip(), suyo))
        d.controles.append(dic.DVLICO);
    if (paso != files::NoError && paso != files::RecordNotAvailable) {
        return falla.de(dic.DVLISTCOMPONENTES);
    }
    return true;
}

} // namespace

bool leoDisenoGuardado(store::Dictionary &dic, const QString &nombre, ArchivoDiseno &diseno, QString &motivo)
{
    // A fault is told once, by the caller, in motivo; what the file layer tells of
    // it on the way is held.
    platform::HeldMessages retenidos;
    Falla falla;
    bool bien = false;
    if (const int rc = dic.openLayout(); rc != files::NoError) {
        falla.delContexto(dic.context(), rc);
    } else {
        // One transaction, so the rows are of one moment even while a designer saves.
        files::Batch lote(dic.context());
        if (!lote.isOpen())
            falla.delContexto(dic.context(), files::AccessDenied);
        else
            bien = leoFilas(dic, nombre, diseno, falla);
        lote.rollback();
    }
    if (!bien) {
        retenidos.told();
        motivo = falla.mensaje(QStringLiteral("No se leyó el diseño del listado %1").arg(nombre), QString());
    }
    return bien;
}

bool exportoDiseno(store::Dictionary &dic, const QString &nombre, const QString &archivo, QString &motivo)
{
    ArchivoDiseno diseno;
    if (!leoDisenoGuardado(dic, nombre, diseno, motivo))
        return false;
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) {
        motivo = QStringLiteral("No se puede escribir %1: %2").arg(archivo, f.errorString());
        return false;
    }
    f.write(escriboDiseno(diseno));
    if (!f.commit()) {
        motivo = QStringLiteral("No se puede escribir %1: %2").arg(archivo, f.errorString());
        return false;
    }
    return true;
}

bool leoArchivoDiseno(const QString &archivo, ArchivoDiseno &diseno, QString &motivo)
{
    QFile f;
    const bool entrada = archivo == QLatin1String("-");
    const QString nombre = entrada ? QStringLiteral("la entrada estándar") : archivo;
    if (entrada) {
        if (!f.open(stdin, QIODevice::ReadOnly)) {
            motivo = QStringLiteral("No se puede leer la entrada estándar: %1").arg(f.errorString());
            return false;
        }
    } else {
        const QFileInfo info(archivo);
        if (!info.exists()) {
            motivo = QStringLiteral("El archivo %1 no existe").arg(archivo);
            return false;
        }
        if (info.isDir()) {
            motivo = QStringLiteral("No se puede leer %1: es una carpeta").arg(archivo);
            return false;
        }
        f.setFileName(archivo);
        if (!f.open(QIODevice::ReadOnly)) {
            motivo = QStringLiteral("No se puede leer %1: %2").arg(archivo, f.errorString());
            return false;
        }
    }
    const QByteArray texto = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        motivo = QStringLiteral("No se puede leer %1: %2").arg(nombre, f.errorString());
        return false;
    }
    QString porque;
    if (!leoDiseno(texto, diseno, porque)) {
        motivo = QStringLiteral("%1 no es un diseño que se pueda importar: %2").arg(nombre, porque);
        return false;
    }
    return true;
}

bool importoDiseno(store::Dictionary &dic, const ArchivoDiseno &diseno, const QString &que,
                   RESUMENDISENO &resumen, QString &motivo)
{
    resumen = RESUMENDISENO{};
    const QString nombre = diseno.pagina.NOMBRELISTADO.clip();
    resumen.listado = nombre;
    // A fault is told once, by the caller, in motivo; what the file layer tells of it
    // on the way is held.
    platform::HeldMessages retenidos;
    Falla fallo;
    store::Historial historial(dic);
    std::optional<files::Batch> lote;
    const auto falla = [&]() {
        if (lote)
            lote->rollback();
        retenidos.told();
        motivo = fallo.mensaje(QStringLiteral("No se importó el diseño del listado %1").arg(nombre),
                               QStringLiteral("El listado quedó en el almacén como estaba"));
        resumen = RESUMENDISENO{};
        resumen.listado = nombre;
        return false;
    };
    if (const int rc = dic.openLayout(); rc != files::NoError) {
        fallo.delContexto(dic.context(), rc);
        return falla();
    }
    lote.emplace(dic.context());
    if (!lote->isOpen()) {
        fallo.delContexto(dic.context(), files::AccessDenied);
        return falla();
    }
    historial.antes(nombre);

    ArchivoDiseno actual;
    if (!leoFilas(dic, nombre, actual, fallo))
        return falla();
    resumen.listado = actual.pagina.NOMBRELISTADO.clip();
    if (!mismoNombre(actual.pagina.MEDIDA.clip().trimmed(), diseno.pagina.MEDIDA.clip().trimmed())) {
        fallo.causa =
            QStringLiteral("El diseño de %1 está en la medida %2 y el listado del almacén en %3: sus "
                           "posiciones no se pueden llevar")
                .arg(nombre, medida(diseno.pagina.MEDIDA), medida(actual.pagina.MEDIDA));
        return falla();
    }

    // The page row (still in the buffer from leoFilas).
    if (llevo(diseno.pagina, dic.DVLINO, [](auto &a, auto &b, auto &&f) { camposDePagina(a, b, f); })) {
        if (dic.DVLISTNOMBRES.tryUpdate() != files::NoError) {
            fallo.de(dic.DVLISTNOMBRES);
            return falla();
        }
        resumen.paginaCambiada = true;
    }

    // The band rows, by name.
    for (const store::DvliseRecord &s : diseno.secciones) {
        dic.DVLISTSECTORES.clear();
        dic.DVLISE.NOMBRELISTADO = actual.pagina.NOMBRELISTADO;
        dic.DVLISE.NOMBRESECCION = s.NOMBRESECCION;
        const int rc = dic.DVLISTSECTORES.fetch(dic.DVLISE.KEY01);
        if (rc == files::RecordNotFound) {
            resumen.seccionesSinBanda << s.NOMBRESECCION.clip();
            continue;
        }
        if (rc != files::NoError) {
            fallo.de(dic.DVLISTSECTORES);
            return falla();
        }
        if (!llevo(s, dic.DVLISE, [](auto &a, auto &b, auto &&f) { camposDeBanda(a, b, f); })) {
            ++resumen.seccionesIguales;
            continue;
        }
        if (dic.DVLISTSECTORES.tryUpdate() != files::NoError) {
            fallo.de(dic.DVLISTSECTORES);
            return falla();
        }
        ++resumen.seccionesCambiadas;
    }

    // The control rows, matched, orphans left out.
    const auto vivos = [](const QList<store::DvlicoRecord> &filas) {
        QList<store::DvlicoRecord> v;
        for (const store::DvlicoRecord &f : filas)
            if (f.IDSECCION >= 0)
                v.append(f);
        return v;
    };
    const QList<store::DvlicoRecord> delArchivo = vivos(diseno.controles),
                                     delAlmacen = vivos(actual.controles);
    const PAREJAS p = emparejoControles(delArchivo, delAlmacen);
    QList<bool> tomado(delAlmacen.size(), false);
    for (qsizetype j = 0; j < delArchivo.size(); ++j) {
        const store::DvlicoRecord &suyo = delArchivo[j];
        if (p.como[j] == PAREJAS::NINGUNO) {
            resumen.sinControl << nombreDe(suyo);
            continue;
        }
        const qsizetype i = p.almacen[j];
        tomado[i] = true;
        store::DvlicoRecord fila = delAlmacen[i];
        bool cambio;
        if (p.como[j] == PAREJAS::PORTEXTO) {
            ++resumen.porTexto;
            cambio = llevo(suyo, fila, [](auto &a, auto &b, auto &&f) { camposDeControl(a, b, f); });
        } else {
            ++resumen.porUso;
            resumen.listaPorUso << nombreDe(fila);
            // Only what the designer changed in the file's row: the rest is what its
            // own declaration said, and the store's declaration has the last word.
            store::DvlicoRecord declarado;
            LEODECLARACION(suyo.LINE.clip(), declarado);
            cambio = llevoLoCambiado(declarado, suyo, fila);
        }
        if (!cambio)
            continue;
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.IDLISTADOFINAL = fila.IDLISTADOFINAL;
        if (dic.DVLISTCOMPONENTES.fetch(dic.DVLICO.KEY01) != files::NoError) {
            fallo.de(dic.DVLISTCOMPONENTES);
            return falla();
        }
        dic.DVLICO = fila;
        if (dic.DVLISTCOMPONENTES.tryUpdate() != files::NoError) {
            fallo.de(dic.DVLISTCOMPONENTES);
            return falla();
        }
        ++resumen.cambiados;
    }
    for (qsizetype i = 0; i < delAlmacen.size(); ++i)
        if (!tomado[i])
            resumen.sinDiseno << nombreDe(delAlmacen[i]);
    // A designer that loaded the report before this write will not save over it
    // (store/guardia.h); an import that writes nothing leaves it be.
    if (resumen.escribio() && store::marcoVersion(dic.DVLISTVERSIONES, nombre) != files::NoError) {
        fallo.de(dic.DVLISTVERSIONES);
        return falla();
    }

    // The carried rows are one more version of the report.
    if (historial.anoto(nombre, que) < 0) {
        fallo.codigo = historial.codigo();
        fallo.causa = historial.error();
        return falla();
    }
    if (!lote->commit()) {
        fallo.delContexto(dic.context(), files::FileSystemError);
        return falla();
    }
    historial.avisoPendiente();
    return true;
}

int runExportCommand(const QString &nombre, const QString &archivo, QTextStream &out, QTextStream &err)
{
    files::Context ctx(platform::storeLocation());
    store::Dictionary dic(ctx);
    QString motivo;
    if (archivo == QLatin1String("-")) {
        ArchivoDiseno diseno;
        if (!leoDisenoGuardado(dic, nombre, diseno, motivo)) {
            err << "dorvel: " << motivo << Qt::endl;
            return 1;
        }
        out << QString::fromUtf8(escriboDiseno(diseno)) << Qt::flush;
        return 0;
    }
    if (!exportoDiseno(dic, nombre, archivo, motivo)) {
        err << "dorvel: " << motivo << Qt::endl;
        return 1;
    }
    out << QStringLiteral("Diseño de %1 escrito en %2").arg(nombre, archivo) << Qt::endl;
    return 0;
}

int runImportLayoutCommand(const QString &archivo, QTextStream &out, QTextStream &err, bool json)
{
    ArchivoDiseno diseno;
    QString motivo;
    if (!leoArchivoDiseno(archivo, diseno, motivo)) {
        err << "dorvel: " << motivo << Qt::endl;
        return 1;
    }
    files::Context ctx(platform::storeLocation());
    store::Dictionary dic(ctx);
    RESUMENDISENO resumen;
    const QString nombre =
        archivo == QLatin1String("-") ? QStringLiteral("-") : QFileInfo(archivo).fileName();
    if (!importoDiseno(dic, diseno, QStringLiteral("Importar diseño %1").arg(nombre), resumen, motivo)) {
        err << "dorvel: " << motivo << Qt::endl;
        return 1;
    }
    resumen.archivo = archivo;
    if (json) {
        out << QString::fromUtf8(resumen.json()) << Qt::flush;
        return 0;
    }
    for (const QString &l : resumen.lineas())
        out << l << Qt::endl;
    out << resumen.texto() << Qt::endl;
    return 0;
}

} // namespace dorvel::import
