/*
 * Reads a text stream line by line through a block buffer of its own. open() settles the source
 * and turns a failure into a code and a message; next() then takes lines from m_buffer, refills it
 * from the QFile when no line end is left in it, and passes the bytes through decoded(). m_pos and
 * m_end carry the reading position from call to call, so close(), which open() runs first, resets
 * them with the buffer.
 */
#include "platform/files/linefile.h"

#include "platform/files/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace dorvel::platform::files {

LineFile::LineFile(QString messageName) : m_messageName(std::move(messageName)) {}
// Defaulted here because the header only declares QFile, and unique_ptr needs the complete type to
// delete it.
LineFile::~LineFile() = default;

int LineFile::open(const QString &path)
{
    close();
    m_path = path;
    m_file = std::make_unique<QFile>();
    bool opened = false;
    if (path == QLatin1String("-")) {
        opened = m_file->open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
    } else {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.exists()) {
            m_file.reset();
            m_errorCode = FileNotFound;
            m_errorText = QStringLiteral("El archivo %1 (%2) no existe").arg(m_messageName, path);
            return m_errorCode;
        }
        if (info.isDir()) {
            m_file.reset();
            m_errorCode = AccessDenied;
            m_errorText = QStringLiteral("%1: %2 es una carpeta, no un archivo").arg(m_messageName, path);
            return m_errorCode;
        }
        m_file->setFileName(path);
        opened = m_file->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    if (!opened) {
        m_errorCode = AccessDenied;
        // The reason comes from the QFile itself, so the text is built before the object is
        // dropped.
        m_errorText = QStringLiteral("No se puede leer el archivo %1 (%2): %3")
                          .arg(m_messageName, path, m_file->errorString());
        m_file.reset();
        return m_errorCode;
    }
    m_errorCode = NoError;
    m_errorText.clear();
    return NoError;
}

int LineFile::readFailed()
{
    m_errorCode = FileSystemError;
    m_errorText =
        QStringLiteral("Error al leer %1 (%2): %3").arg(m_messageName, m_path, m_file->errorString());
    // With the end marked and the buffer emptied, a further next() answers RecordNotAvailable
    // without reading again.
    m_end = true;
    m_buffer.clear();
    m_pos = 0;
    return m_errorCode;
}

int LineFile::next(QString &line)
{
    if (!m_file) {
        m_errorCode = RecordNotAvailable;
        return m_errorCode;
    }
    constexpr qint64 Block = 64 * 1024;
    // A line whole in what is read already is decoded where it lies.
    if (const qsizetype lf = m_buffer.indexOf('\n', m_pos); lf >= 0) {
        const QByteArrayView whole = QByteArrayView(m_buffer).sliced(m_pos, lf - m_pos);
        m_pos = lf + 1;
        line = decoded(whole);
        m_errorCode = NoError;
        return NoError;
    }
    QByteArray bytes;
    bool skipping = false; // past MaxLineBytes of this line
    for (;;) {
        const qsizetype lf = m_buffer.indexOf('\n', m_pos);
        // Without an LF a line stops only once the file has ended: "a\nb" gives "a", then "b",
        // then RecordNotAvailable.
        const qsizetype stop = lf >= 0 ? lf : (m_end ? m_buffer.size() : -1);
        if (stop >= 0) {
            if (!skipping)
                bytes.append(QByteArrayView(m_buffer).sliced(m_pos, stop - m_pos));
            m_pos = lf >= 0 ? lf + 1 : stop;
            // An empty line still has its LF, so no LF and nothing gathered means the end, not an
            // empty record.
            if (lf < 0 && bytes.isEmpty() && !skipping) {
                m_errorCode = RecordNotAvailable;
                m_errorText.clear();
                return m_errorCode;
            }
            break;
        }
        // No line end in what is read: keep the line so far, read on.
        if (!skipping)
            bytes.append(QByteArrayView(m_buffer).sliced(m_pos));
        m_buffer.resize(Block);
        m_pos = 0;
        const qint64 got = m_file->read(m_buffer.data(), Block);
        if (got < 0)
            return readFailed();
        m_buffer.resize(got);
        m_end = got == 0;
        // The line so far can pass the limit by part of a block before it is cut here; from then
        // on its bytes are read and dropped up to the next LF.
        if (bytes.size() > MaxLineBytes) {
            bytes.truncate(MaxLineBytes);
            skipping = true;
        }
    }
    line = decoded(bytes);
    m_errorCode = NoError;
    return NoError;
}

QString LineFile::decoded(QByteArrayView bytes)
{
    if (bytes.size() > MaxLineBytes)
        bytes.truncate(MaxLineBytes);
    while (bytes.endsWith('\r'))
        bytes.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Decided for the line as a whole: one invalid sequence and all its bytes are read again as
    // Latin-1, which has a character for every byte.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void LineFile::close()
{
    if (m_file)
        m_file->close();
    m_file.reset();
    m_buffer.clear();
    m_pos = 0;
    m_end = false;
}

bool LineFile::isOpen() const
{
    return m_file != nullptr;
}

} // namespace dorvel::platform::files
