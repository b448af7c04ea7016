// The import's line scanner: an export read line by line as the line file reads it
// (line ends cut, UTF-8 else Latin-1, a byte-order mark dropped), each line cleaned
// and taken by LECTORTXA, every complete declaration read as the import reads it.
// Invariants: no crash, a joined declaration never passes its width, a complete
// declaration never continues, the scanner is in a section exactly between its
// start and its end.
#include "import/extraigodato.h"
#include "import/lectortxa.h"
#include "import/lineatxa.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <cstdlib>

namespace {

QString decode(QByteArrayView bytes)
{
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace dorvel::import;
    const QByteArrayView all(reinterpret_cast<const char *>(data), qsizetype(size));
    LECTORTXA lector;
    lector.BLANQUEOVARIABLES();
    qsizetype from = 0;
    while (from < all.size()) {
        qsizetype end = all.indexOf('\n', from);
        end = end < 0 ? all.size() : end + 1;
        const QString linea = LIMPIOLINEA(decode(all.sliced(from, end - from)));
        from = end;
        const bool antes = lector.ENDECLARACION;
        switch (lector.TOMOLINEA(linea)) {
        case LECTORTXA::INICIO:
            check(lector.ENDECLARACION);
            break;
        case LECTORTXA::FIN:
            check(antes && !lector.ENDECLARACION);
            break;
        case LECTORTXA::DECLARACION:
            check(lector.ENDECLARACION && !lector.PEGAR);
            check(lector.LINEA.size() <= LECTORTXA::ANCHOLINEA);
            EXTRAIGODATO(lector.LINEA, u"USE");
            EXTRAIGODATO(lector.LINEA, u"X");
            lector.TERMINODECLARACION();
            break;
        default:
            check(lector.LINEA.size() <= LECTORTXA::ANCHOLINEA);
            break;
        }
        check(lector.NOMBRELISTADO.clip().size() <= 50);
    }
    return 0;
}
