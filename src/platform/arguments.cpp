#include "platform/arguments.h"

#include "platform/textcodec.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <cstring>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace dorvel::platform {

QString argumentText(const char *arg)
{
    const QByteArrayView bytes(arg, qsizetype(std::strlen(arg)));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
#if defined(Q_OS_LINUX)
    // Non-blocking, so that a FIFO does not wait here for its writer; the descriptor
    // lives as long as the process, which is what keeps the name valid.
    const int fd = ::open(arg, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        return QStringLiteral("/dev/fd/%1").arg(fd);
#endif
    return fromWindows1252(bytes);
}

} // namespace dorvel::platform
