#include "shell/clientescsv.h"

#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "platform/files/file.h"
#include "store/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace dorvel::shell {

namespace files = platform::files;

bool splitCsvLine(const QString &line, QStringList &fields)
{
    fields.clear();
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cur += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    fields << cur;
    return !quoted;
}

namespace {
// Moves the named CSV columns into the record's fields, noting the first bad value.
struct Filler {
    const QStringList &header;
    const QStringList &values;
    QString err;

    QString get(const char *name) const
    {
        const qsizetype i = header.indexOf(QString::fromLatin1(name));
        return i >= 0 ? values.value(i).trimmed() : QString();
    }
    template <int N> void operator()(const char *name, Text<N> &v) { v = get(name); }
    template <class T>
    requires std::is_integral_v<T>
    void operator()(const char *name, T &v)
    {
        const QString s = get(name);
        bool ok = s.isEmpty();
        const qlonglong n = s.isEmpty() ? 0 : s.toLongLong(&ok);
        if (!ok && err.isEmpty())
            err = QStringLiteral("%1 no es un número: «%2»").arg(QString::fromLatin1(name), s);
        if constexpr (std::is_same_v<T, int16_t>)
            v = toShort(n);
        else if constexpr (std::is_same_v<T, uint8_t>)
            v = toByte(n);
        else
            v = toLong(n);
    }
    template <int D, int P> void operator()(const char *name, Decimal<D, P> &v)
    {
        const QString s = get(name);
        if (!Decimal<D, P>::parse(s, v) && err.isEmpty())
            err = QStringLiteral("%1 no es un importe: «%2»").arg(QString::fromLatin1(name), s);
    }
    void operator()(const char *name, QDate &v)
    {
        const QString s = get(name);
        v = s.isEmpty() ? QDate() : QDate::fromString(s, Qt::ISODate);
        if (!s.isEmpty() && !v.isValid() && err.isEmpty())
            err = QStringLiteral("%1 no es una fecha AAAA-MM-DD: «%2»").arg(QString::fromLatin1(name), s);
    }
    void operator()(const char *name, QString &v) { v = get(name).left(store::CliRecord::MemoWidth); }
};

// Fills one record from the named columns; returns an error text or empty.
QString fill(store::CliRecord &cli, const QStringList &header, const QStringList &values)
{
    Filler filler{header, values, {}};
    cli.visit(filler);
    if (filler.err.isEmpty() && cli.INTERNO <= 0)
        filler.err = QStringLiteral("INTERNO debe ser un número mayor que 0");
    return filler.err;
}
} // namespace

CsvResult createClientes(const QString &csvPath, const QString &dataDir)
{
    CsvResult result;
    QFile in(csvPath);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result.error = QStringLiteral("No se puede leer %1: %2").arg(csvPath, in.errorString());
        return result;
    }
    if (!QFileInfo(dataDir).isDir()) {
        result.error = QStringLiteral("La carpeta de datos %1 no existe").arg(dataDir);
        return result;
    }
    QTemporaryDir work(QDir(dataDir).filePath(QStringLiteral(".clientes-XXXXXX")));
    if (!work.isValid()) {
        result.error = QStringLiteral("No se puede escribir en la carpeta de datos %1").arg(dataDir);
        return result;
    }
    {
        files::Context ctx(work.path());
        files::FileDef def = files::describe<store::CliRecord>();
        def.createWhenMissing = true;
        files::FileCore table(ctx, def);
        if (table.open() != files::NoError) {
            result.error = table.errorText();
            return result;
        }
        files::Batch batch(ctx);
        QTextStream text(&in);
        text.setEncoding(QStringConverter::Utf8);
        QStringList header;
        int lineNo = 0;
        QString pending;
        int startLine = 0;
        while (!text.atEnd()) {
            const QString line = text.readLine();
            ++lineNo;
            if (pending.isEmpty()) {
                startLine = lineNo;
                if (line.trimmed().isEmpty())
                    continue;
            }
            pending = pending.isEmpty() ? line : pending + QLatin1Char('\n') + line;
            QStringList fields;
            if (!splitCsvLine(pending, fields))
                continue; // a quoted field goes on on the next line
            pending.clear();
            if (header.isEmpty()) {
                for (const QString &f : fields)
                    header << f.trimmed().toUpper();
                if (!header.contains(QStringLiteral("INTERNO"))) {
                    result.error = QStringLiteral("%1:%2: falta la columna INTERNO en la cabecera")
                                       .arg(csvPath)
                                       .arg(startLine);
                    return result;
                }
                continue;
            }
            if (fields.size() != header.size()) {
                result.error = QStringLiteral("%1:%2: la línea tiene %3 columnas y la cabecera %4")
                                   .arg(csvPath)
                                   .arg(startLine)
                                   .arg(fields.size())
                                   .arg(header.size());
                return result;
            }
            store::CliRecord cli;
            if (const QString err = fill(cli, header, fields); !err.isEmpty()) {
                result.error = QStringLiteral("%1:%2: %3").arg(csvPath).arg(startLine).arg(err);
                return result;
            }
            files::Values values;
            files::ValueWriter w{&values};
            cli.visit(w);
            if (table.insert(values, false) != files::NoError) {
                result.error = QStringLiteral("%1:%2: %3").arg(csvPath).arg(startLine).arg(table.errorText());
                return result;
            }
            ++result.rows;
        }
        if (!pending.isEmpty()) {
            result.error = QStringLiteral("%1:%2: comillas sin cerrar").arg(csvPath).arg(startLine);
            return result;
        }
        if (header.isEmpty()) {
            result.error = QStringLiteral("%1: el archivo está vacío").arg(csvPath);
            return result;
        }
        if (!batch.commit()) {
            result.error = QStringLiteral("No se pudo grabar la tabla de clientes: %1").arg(ctx.lastError());
            return result;
        }
    }
    const QString target = QDir(dataDir).filePath(QStringLiteral("clientes.sqlite"));
    const QString built = QDir(work.path()).filePath(QStringLiteral("clientes.sqlite"));
    if (QFile::exists(target) && !QFile::remove(target)) {
        result.error = QStringLiteral("No se puede reemplazar %1").arg(target);
        return result;
    }
    if (!QFile::rename(built, target)) {
        result.error = QStringLiteral("No se puede crear %1").arg(target);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace dorvel::shell
