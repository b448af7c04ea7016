/*
 * Turns a CSV customer list into a fresh clientes.sqlite. createClientes() drives it: readAll()
 * brings in the bytes, splitCsv() cuts the decoded text into records, the first record gives the
 * column names, and fill() loads each further one into a store::CliRecord by column name. The rows
 * go into a table in a locked work folder inside the data folder, and the rename over the target
 * comes last, so an early return leaves the target as it was. The first error stops the run; rows
 * counts for something only when ok is true.
 */
#include "shell/clientescsv.h"

#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "platform/files/file.h"
#include "platform/files/peek.h"
#include "platform/textcodec.h"
#include "store/records.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <limits>

namespace dorvel::shell {

namespace files = platform::files;

// Walks the text once, with quoted telling whether commas and line ends are data. A quote opens
// quoting anywhere in a field, not just at its start: a"b,c"d gives the one field ab,cd. On
// failure records keeps what was complete before the open quote.
bool splitCsv(const QString &text, QList<CsvRecord> &records, int &unclosedLine)
{
    records.clear();
    unclosedLine = 0;
    int line = 1;
    CsvRecord rec{1, {}};
    QString cur;
    bool quoted = false;
    bool blank = true; // nothing but blanks since the record began
    // blank tells an empty line from a record of empty fields: a line of spaces is dropped, while
    // a lone comma gives two empty fields. The record starts anew in both cases, so that its line
    // number moves past the lines dropped.
    const auto endRecord = [&] {
        if (!blank) {
            rec.fields << cur;
            records << rec;
        }
        rec = CsvRecord{line, {}};
        cur.clear();
        blank = true;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++line;
            if (quoted)
                cur += QLatin1Char('\n');
            else
                endRecord();
            continue;
        }
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            blank = false;
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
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
            rec.fields << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (quoted) {
        unclosedLine = rec.line;
        return false;
    }
    // Takes in a last record with no line end after it. When the text does end in one, blank is
    // still true here and nothing is added.
    endRecord();
    return true;
}

namespace {

// The CSV file is read whole: a customer list is small, but nothing stops a user
// from naming a device that never ends.
constexpr qint64 MaxCsvBytes = qint64(512) * 1024 * 1024;

// Reads the whole file (or standard input for "-"), pipes and devices to their end.
bool readAll(const QString &path, QByteArray &bytes, QString &error)
{
    QFile in;
    bool opened = false;
    if (path == QLatin1String("-")) {
        opened = in.open(stdin, QIODevice::ReadOnly);
    } else {
        in.setFileName(path);
        if (QFileInfo(path).isDir()) {
            error = QStringLiteral("No se puede leer %1: es una carpeta").arg(path);
            return false;
        }
        opened = in.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        error = QStringLiteral("No se puede leer %1: %2").arg(path, in.errorString());
        return false;
    }
    bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0) {
            error = QStringLiteral("Error al leer %1: %2").arg(path, in.errorString());
            return false;
        }
        if (got == 0)
            break;
        // Tested before the block is added, so bytes never grows past the limit; a file of exactly
        // 512 MB still passes. The shift by 20 turns the limit into the 512 of the message.
        if (bytes.size() + got > MaxCsvBytes) {
            error = QStringLiteral("%1: el archivo pasa de %2 MB").arg(path).arg(MaxCsvBytes >> 20);
            return false;
        }
        bytes.append(buffer, got);
    }
    return true;
}

template <class T> QString rangeText()
{
    return QStringLiteral("de %1 a %2")
        .arg(qlonglong(std::numeric_limits<T>::min()))
        .arg(qlonglong(std::numeric_limits<T>::max()));
}

// Moves the named CSV columns into the record's fields, noting the first bad value.
struct Filler {
    // Both lists are held by reference and have to outlive the Filler; fill() makes one per record
    // and drops it on return.
    const QStringList &header;
    const QStringList &values;
    QString err;

    // A column the header lacks gives an empty string, the same as an empty cell, so columns other
    // than INTERNO may be left out. With a name repeated in the header, the first column counts.
    QString get(const char *name) const
    {
        const qsizetype i = header.indexOf(QString::fromLatin1(name));
        return i >= 0 ? values.value(i).trimmed() : QString();
    }
    void outOfRange(const char *name, const QString &s, const QString &range)
    {
        if (err.isEmpty())
            err = QStringLiteral("columna %1: «%2» está fuera de rango (%3)")
                      .arg(QString::fromLatin1(name), s, range);
    }
    template <int N> void operator()(const char *name, Text<N> &v) { v = get(name); }
    template <class T>
    requires std::is_integral_v<T>
    void operator()(const char *name, T &v)
    {
        const QString s = get(name);
        v = 0;
        if (s.isEmpty())
            return;
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        if (!ok) {
            // Digits that do not fit even 64 bits are a number out of range too.
            static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
            if (digits.match(s).hasMatch())
                outOfRange(name, s, rangeText<T>());
            else if (err.isEmpty())
                err = QStringLiteral("columna %1: «%2» no es un número").arg(QString::fromLatin1(name), s);
            return;
        }
        // The number is read as 64 bits and then held against the field's own type, since the cast
        // below would cut it silently: 70000 would become 4464 in an unsigned 16-bit field.
        if (n < qlonglong(std::numeric_limits<T>::min()) || n > qlonglong(std::numeric_limits<T>::max())) {
            outOfRange(name, s, rangeText<T>());
            return;
        }
        v = static_cast<T>(n);
    }
    template <int D, int P> void operator()(const char *name, Decimal<D, P> &v)
    {
        const QString s = get(name);
        // D digits in all, P of them after the point.
        int64_t limit = 1;
        // limit becomes 10 to the power D and is compared with the value without its point. With D
        // 7 and P 2 it is 10000000, so the largest value is 9999999 scaled, that is 99999.99. It
        // fits int64_t up to D 18.
        for (int i = 0; i < D; ++i)
            limit *= 10;
        const Decimal<D, P> top = Decimal<D, P>::fromScaled(limit - 1);
        const QString range = QStringLiteral("de -%1 a %1").arg(top.toString());
        static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
        // The pattern decides which message a bad value gets. A well-formed number that parse()
        // refuses or that has too many digits is out of range; other text, an empty cell included,
        // is left to parse() alone.
        if (!s.isEmpty() && number.match(s).hasMatch()) {
            if (!Decimal<D, P>::parse(s, v) || v.scaled() >= limit || v.scaled() <= -limit) {
                v = Decimal<D, P>();
                outOfRange(name, s, range);
            }
            return;
        }
        if (!Decimal<D, P>::parse(s, v) && err.isEmpty())
            err = QStringLiteral("columna %1: «%2» no es un importe").arg(QString::fromLatin1(name), s);
    }
    void operator()(const char *name, QDate &v)
    {
        const QString s = get(name);
        // An empty cell is a null date and no error; a day that does not exist, such as
        // 2023-02-30, comes back invalid and is reported.
        v = s.isEmpty() ? QDate() : QDate::fromString(s, Qt::ISODate);
        if (!s.isEmpty() && !v.isValid() && err.isEmpty())
            err = QStringLiteral("columna %1: «%2» no es una fecha AAAA-MM-DD")
                      .arg(QString::fromLatin1(name), s);
    }
    // Longer text is cut to MemoWidth characters without an error.
    void operator()(const char *name, QString &v) { v = get(name).left(store::CliRecord::MemoWidth); }
};

// Fills one record from the named columns; returns an error text or empty.
QString fill(store::CliRecord &cli, const QStringList &header, const QStringList &values)
{
    Filler filler{header, values, {}};
    cli.visit(filler);
    // Looked at only when no cell gave an error, so the first message stands. An empty INTERNO
    // cell arrives as 0 and is refused here.
    if (filler.err.isEmpty() && cli.INTERNO <= 0)
        filler.err = QStringLiteral("INTERNO debe ser un número mayor que 0");
    return filler.err;
}

// Has to match the template given to QTemporaryDir in createClientes(), or dead folders would not
// be found again.
const QString WorkPattern = QStringLiteral(".clientes-*");
const QString WorkLock = QStringLiteral("en-uso.lock");

// Work folders of runs that died (killed, or the machine went down) are removed.
// A folder in use holds its lock; one without a lock is left alone for a minute,
// the moment between its making and its lock.
void clearStaleWorkFolders(const QString &dataDir)
{
    const QFileInfoList found =
        QDir(dataDir).entryInfoList({WorkPattern}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &dir : found) {
        const QString lockPath = QDir(dir.filePath()).filePath(WorkLock);
        bool stale = false;
        if (QFileInfo::exists(lockPath)) {
            QLockFile lock(lockPath);
            lock.setStaleLockTime(0); // in use as long as its process lives, however long
            // Getting the lock without waiting means that its holder is gone. It is released at
            // once, which removes the lock file before the folder is deleted.
            stale = lock.tryLock(0);
            if (stale)
                lock.unlock();
        } else {
            stale = dir.lastModified().secsTo(QDateTime::currentDateTime()) > 60;
        }
        if (stale)
            QDir(dir.filePath()).removeRecursively();
    }
}

} // namespace

CsvResult createClientes(const QString &csvPath, const QString &dataDir)
{
    CsvResult result;
    if (!QFileInfo(dataDir).isDir()) {
        result.error = QStringLiteral("La carpeta de datos %1 no existe").arg(dataDir);
        return result;
    }
    QByteArray bytes;
    if (!readAll(csvPath, bytes, result.error))
        return result;
    QList<CsvRecord> records;
    int unclosed = 0;
    if (!splitCsv(platform::decodeText(bytes), records, unclosed)) {
        result.error = QStringLiteral("%1:%2: comillas sin cerrar").arg(csvPath).arg(unclosed);
        return result;
    }
    if (records.isEmpty()) {
        result.error = QStringLiteral("%1: el archivo está vacío").arg(csvPath);
        return result;
    }
    QStringList header;
    for (const QString &f : records.first().fields)
        header << f.trimmed().toUpper();
    if (!header.contains(QStringLiteral("INTERNO"))) {
        result.error = QStringLiteral("%1:%2: falta la columna INTERNO en la cabecera")
                           .arg(csvPath)
                           .arg(records[0].line);
        return result;
    }
    const QString target = QDir(dataDir).filePath(QStringLiteral("clientes.sqlite"));
    // One record is the header alone. Where the existing table has no customers, the run goes on
    // and builds an empty one.
    if (records.size() == 1) {
        // A file that gives no customer is most likely the wrong file: it does not
        // wipe a table that has some.
        const qint64 existing = files::recordsInFile(target, files::describe<store::CliRecord>());
        if (existing > 0) {
            result.error = QStringLiteral("%1: el archivo no tiene ningún cliente; la tabla de clientes "
                                          "existente (%2 clientes) queda como estaba")
                               .arg(csvPath)
                               .arg(existing);
            return result;
        }
    }

    clearStaleWorkFolders(dataDir);
    // Made inside the data folder so that the final rename stays on one file system, which it
    // needs. QTemporaryDir deletes the folder when the function returns, on the error paths as
    // well.
    QTemporaryDir work(QDir(dataDir).filePath(QStringLiteral(".clientes-XXXXXX")));
    if (!work.isValid()) {
        result.error = QStringLiteral("No se puede escribir en la carpeta de datos %1").arg(dataDir);
        return result;
    }
    // Declared after work and so destroyed before it: the lock is released first, then the folder
    // is deleted.
    QLockFile inUse(QDir(work.path()).filePath(WorkLock));
    inUse.setStaleLockTime(0);
    inUse.tryLock(0);
    {
        // The end of this block destroys the batch, the table and the context, in that order,
        // before the built file is moved.
        files::Context ctx(work.path());
        files::FileDef def = files::describe<store::CliRecord>();
        def.createWhenMissing = true;
        files::FileCore table(ctx, def);
        if (table.open() != files::NoError) {
            result.error = table.errorText();
            return result;
        }
        files::Batch batch(ctx);
        for (qsizetype r = 1; r < records.size(); ++r) {
            const CsvRecord &rec = records[r];
            // Makes sure that every header position exists in the record. Empty fields count:
            // under a header of three columns, 1,ABC, passes with an empty third one and 1,ABC is
            // refused.
            if (rec.fields.size() != header.size()) {
                result.error = QStringLiteral("%1:%2: la línea tiene %3 columnas y la cabecera %4")
                                   .arg(csvPath)
                                   .arg(rec.line)
                                   .arg(rec.fields.size())
                                   .arg(header.size());
                return result;
            }
            store::CliRecord cli;
            if (const QString err = fill(cli, header, rec.fields); !err.isEmpty()) {
                result.error = QStringLiteral("%1:%2: %3").arg(csvPath).arg(rec.line).arg(err);
                return result;
            }
            files::Values values;
            files::ValueWriter w{&values};
            cli.visit(w);
            if (table.insert(values, false) != files::NoError) {
                result.error = QStringLiteral("%1:%2: %3").arg(csvPath).arg(rec.line).arg(table.errorText());
                return result;
            }
            ++result.rows;
        }
        if (!batch.commit()) {
            result.error = QStringLiteral("No se pudo grabar la tabla de clientes: %1").arg(ctx.lastError());
            return result;
        }
    }
    // The new table takes the old one's place in one step: there is never a moment
    // without a table, whatever stops the program.
    const QString built = QDir(work.path()).filePath(QStringLiteral("clientes.sqlite"));
    std::error_code ec;
    // This overload reports a failure through ec instead of throwing, so it reaches the caller as
    // an error text like the others.
    std::filesystem::rename(QFile::encodeName(built).toStdString(), QFile::encodeName(target).toStdString(),
                            ec);
    if (ec) {
        result.error =
            QStringLiteral("No se puede crear %1: %2").arg(target, QString::fromStdString(ec.message()));
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace dorvel::shell
