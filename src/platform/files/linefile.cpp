#include "platform/files/linefile.h"

#include "platform/files/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace dorvel::platform::files {

LineFile::LineFile(QString messageName) : m_messageName(std::move(messageName)) {}
LineFile::~LineFile() = default;

int LineFile::open(const QString &path)
{
    close();
    m_path = path;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        m_errorCode = FileNotFound;
        m_errorText = QStringLiteral("El archivo %1 (%2) no existe").arg(m_messageName, path);
        return m_errorCode;
    }
    if (info.isDir()) {
        m_errorCode = AccessDenied;
        m_errorText = QStringLiteral("%1: %2 es una carpeta, no un archivo").arg(m_messageName, path);
        return m_errorCode;
    }
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadOnly)) {
        m_errorCode = AccessDenied;
        m_errorText = QStringLiteral("No se puede leer el archivo %1 (%2): %3")
                          .arg(m_messageName, path, m_file->errorString());
        m_file.reset();
        return m_errorCode;
    }
    m_errorCode = NoError;
    m_errorText.clear();
    return NoError;
}

int LineFile::next(QString &line)
{
    if (!m_file) {
        m_errorCode = RecordNotAvailable;
        return m_errorCode;
    }
    if (m_file->atEnd()) {
        m_errorCode = RecordNotAvailable;
        m_errorText.clear();
        return m_errorCode;
    }
    QByteArray bytes = m_file->readLine();
    if (bytes.isEmpty() && m_file->error() != QFile::NoError) {
        m_errorCode = FileSystemError;
        m_errorText =
            QStringLiteral("Error al leer %1 (%2): %3").arg(m_messageName, m_path, m_file->errorString());
        return m_errorCode;
    }
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    line = text;
    m_errorCode = NoError;
    return NoError;
}

void LineFile::close()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

bool LineFile::isOpen() const
{
    return m_file != nullptr;
}

} // namespace dorvel::platform::files
