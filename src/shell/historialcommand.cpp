#include "shell/historialcommand.h"

#include "platform/files/context.h"
#include "platform/storelocation.h"
#include "store/dictionary.h"
#include "store/guardia.h"
#include "store/historial.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace dorvel::shell {

namespace {

// A version's moment in local time, as people read it.
QString local(const QString &utc)
{
    const QDateTime t = QDateTime::fromString(utc, Qt::ISODate);
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : utc;
}

QString quien(const store::VersionListado &v)
{
    if (v.usuario.isEmpty() && v.equipo.isEmpty())
        return QStringLiteral("-");
    return v.usuario + u'@' + v.equipo;
}

bool numero(const QString &texto, int &n)
{
    bool ok = false;
    n = texto.toInt(&ok);
    return ok && n > 0;
}

int usoMal(QTextStream &err, const QString &texto)
{
    err << "dorvel: " << texto << "\n";
    return 2;
}

} // namespace

int runHistoryCommand(const QString &nombre, QTextStream &out, QTextStream &err, bool json)
{
    platform::files::Context ctx(platform::storeLocation());
    store::Dictionary dic(ctx);
    store::Historial h(dic);
    if (!h.guardando() && store::limiteDeVersiones() > 0) {
        err << "dorvel: no se puede leer el historial de los diseños: " << h.error() << "\n";
        return 1;
    }
    const QList<store::VersionListado> vs = h.versiones(nombre);
    if (vs.isEmpty()) {
        err << "dorvel: el listado " << nombre << " no tiene historial\n";
        return 1;
    }
    if (json) {
        QJsonArray lista;
        for (const store::VersionListado &v : vs)
            lista.append(QJsonObject{{QStringLiteral("version"), v.version},
                                     {QStringLiteral("cuando"), v.cuando},
                                     {QStringLiteral("usuario"), v.usuario},
                                     {QStringLiteral("equipo"), v.equipo},
                                     {QStringLiteral("que"), v.que},
                                     {QStringLiteral("controles"), v.controles},
                                     {QStringLiteral("borrado"), v.borrado}});
        out << QJsonDocument(QJsonObject{{QStringLiteral("listado"), nombre.trimmed()},
                                         {QStringLiteral("versiones"), lista}})
                   .toJson(QJsonDocument::Indented);
        return 0;
    }
    out << QStringLiteral("Historial de %1: %2 %3, la más nueva primero\n")
               .arg(nombre.trimmed())
               .arg(vs.size())
               .arg(vs.size() == 1 ? QStringLiteral("versión") : QStringLiteral("versiones"));
    out << QStringLiteral("%1  %2  %3  %4  %5\n")
               .arg(QStringLiteral("Versión"), 7)
               .arg(QStringLiteral("Fecha y hora"), -19)
               .arg(QStringLiteral("Usuario@equipo"), -24)
               .arg(QStringLiteral("Controles"), 9)
               .arg(QStringLiteral("Qué"));
    for (const store::VersionListado &v : vs)
        out << QStringLiteral("%1  %2  %3  %4  %5\n")
                   .arg(v.version, 7)
                   .arg(local(v.cuando), -19)
                   .arg(quien(v), -24)
                   .arg(v.borrado ? QStringLiteral("-") : QString::number(v.controles), 9)
                   .arg(v.que);
    return 0;
}

int runHistoryDiffCommand(const QString &nombre, const QString &a, const QString &b, QTextStream &out,
                          QTextStream &err, bool json)
{
    int va = 0, vb = 0;
    if (!numero(a, va) || !numero(b, vb))
        return usoMal(err,
                      QStringLiteral("history --diff necesita dos números de versión, no %1 y %2").arg(a, b));
    platform::files::Context ctx(platform::storeLocation());
    store::Dictionary dic(ctx);
    store::Historial h(dic);
    store::FilasDeListado fa, fb;
    if (!h.leo(nombre, va, fa) || !h.leo(nombre, vb, fb)) {
        err << "dorvel: " << h.error() << "\n";
        return 1;
    }
    const QList<store::Cambio> cambios = store::comparo(fa, fb);
    if (json) {
        QJsonArray lista;
        for (const store::Cambio &c : cambios)
            lista.append(QJsonObject{{QStringLiteral("control"), c.uso},
                                     {QStringLiteral("banda"), c.banda},
                                     {QStringLiteral("campo"), c.campo},
                                     {QStringLiteral("antes"), c.antes},
                                     {QStringLiteral("despues"), c.despues}});
        out << QJsonDocument(QJsonObject{{QStringLiteral("listado"), nombre.trimmed()},
                                         {QStringLiteral("desde"), va},
                                         {QStringLiteral("hasta"), vb},
                                         {QStringLiteral("cambios"), lista}})
                   .toJson(QJsonDocument::Indented);
        return 0;
    }
    if (cambios.isEmpty()) {
        out << QStringLiteral("Las versiones %1 y %2 de %3 son iguales\n")
                   .arg(va)
                   .arg(vb)
                   .arg(nombre.trimmed());
        return 0;
    }
    out << QStringLiteral("De la versión %1 a la %2 de %3: %4 %5\n")
               .arg(va)
               .arg(vb)
               .arg(nombre.trimmed())
               .arg(cambios.size())
               .arg(cambios.size() == 1 ? QStringLiteral("cambio") : QStringLiteral("cambios"));
    for (const store::Cambio &c : cambios)
        out << QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                   .arg(c.uso.isEmpty() ? QStringLiteral("(página)") : c.uso, c.banda, c.campo, c.antes,
                        c.despues);
    return 0;
}

int runRestoreCommand(const QString &nombre, const QString &version, QTextStream &out, QTextStream &err)
{
    int v = 0;
    if (!numero(version, v))
        return usoMal(err, QStringLiteral("restore necesita un número de versión, no %1").arg(version));
    platform::files::Context ctx(platform::storeLocation());
    store::Dictionary dic(ctx);
    // The rule of "Restaurar" in the history window: not while a designer has the report open.
    store::Guardia guardia(ctx);
    int rc = 0;
    const QList<store::Ocupante> otros = guardia.otros(nombre, &rc);
    if (rc != 0) {
        err << "dorvel: no se restauró nada: " << guardia.error() << "\n";
        return 1;
    }
    if (!otros.isEmpty()) {
        QStringList quienes;
        for (const store::Ocupante &o : otros)
            quienes << o.texto(true);
        err << "dorvel: no se restauró nada: el listado " << nombre.trimmed()
            << " está abierto en el diseñador de " << quienes.join(QStringLiteral("; "))
            << "; ciérrelo y vuelva a intentarlo\n";
        return 1;
    }
    store::Historial h(dic);
    QString error;
    const int nueva = h.restauro(nombre, v, &error);
    if (nueva <= 0) {
        err << "dorvel: no se restauró nada: " << error << "\n";
        return 1;
    }
    out << QStringLiteral("%1: restaurada la versión %2, que es ahora la versión %3\n")
               .arg(nombre.trimmed())
               .arg(v)
               .arg(nueva);
    return 0;
}

} // namespace dorvel::shell
