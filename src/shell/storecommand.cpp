#include "shell/storecommand.h"

#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "platform/files/storecopy.h"
#include "store/records.h"

#include <QTextStream>

namespace dorvel::shell {

namespace files = platform::files;

namespace {

int usageError(QTextStream &err, const QString &text)
{
    err << "dorvel: " << text << "\n"
        << "Uso: dorvel store create LUGAR\n"
           "     dorvel store copy --from LUGAR --to LUGAR [--replace]\n"
           "LUGAR es una carpeta de datos o un servidor (postgresql://USUARIO@SERVIDOR/BASE)\n";
    return 2;
}

int create(const QString &where, QTextStream &out, QTextStream &err)
{
    files::Context ctx(where);
    QList<files::FileDef> layout = store::storeFiles();
    layout.removeIf([](const files::FileDef &d) { return !d.createWhenMissing; });
    QString error;
    if (files::createStore(ctx, layout, &error) != files::NoError) {
        err << "dorvel: no se pudo crear el almacén (" << ctx.describe() << "): " << error << "\n";
        return 1;
    }
    out << "Almacén listo: " << ctx.describe() << "\n";
    return 0;
}

int copy(const QString &fromWhere, const QString &toWhere, bool replace, QTextStream &out, QTextStream &err)
{
    files::Context from(fromWhere);
    files::Context to(toWhere);
    // Who has a report open is no part of a store's contents.
    QList<files::FileDef> contents = store::storeFiles();
    contents.removeIf([](const files::FileDef &d) { return d.table == QLatin1String("DVLISTABIERTOS"); });
    const files::CopyResult r = files::copyStore(from, to, contents, replace);
    if (!r.ok) {
        err << "dorvel: no se copió nada: " << r.error << "\n";
        return 1;
    }
    out << "Copiado, desde " << from.describe() << "\n       hacia " << to.describe() << ":\n";
    for (const auto &[name, n] : r.rows)
        out << QStringLiteral("  %1 %2 %3\n").arg(name, -20).arg(n).arg(n == 1 ? "fila" : "filas");
    return 0;
}

} // namespace

int runStoreCommand(const QStringList &command, const QString &from, const QString &to, bool replace,
                    QTextStream &out, QTextStream &err)
{
    const QString sub = command.value(1);
    if (sub == QLatin1String("create")) {
        if (command.size() != 3)
            return usageError(err, QStringLiteral("store create necesita un único LUGAR"));
        return create(command[2], out, err);
    }
    if (sub == QLatin1String("copy")) {
        if (command.size() > 2)
            return usageError(err,
                              QStringLiteral("argumento inesperado para store copy: %1").arg(command[2]));
        if (from.isEmpty() || to.isEmpty())
            return usageError(err, QStringLiteral("store copy necesita --from LUGAR y --to LUGAR"));
        return copy(from, to, replace, out, err);
    }
    return usageError(err, sub.isEmpty() ? QStringLiteral("falta la orden de store (create o copy)")
                                         : QStringLiteral("orden de store desconocida: %1").arg(sub));
}

} // namespace dorvel::shell
