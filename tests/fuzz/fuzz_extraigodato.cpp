// The import's attribute reader: every datum of one declaration line, and the number
// reader that reads them back.  Invariants: no crash, every answer fits its field.
#include "import/extraigodato.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace dorvel::import;
    static const QString datos[] = {
        QStringLiteral("X"),
        QStringLiteral("Y"),
        QStringLiteral("LARGO"),
        QStringLiteral("ALTO"),
        QStringLiteral("LETRA"),
        QStringLiteral("CUERPO"),
        QStringLiteral("COLOR"),
        QStringLiteral("ESTILO"),
        QStringLiteral("USE"),
        QStringLiteral("PICTURE"),
        QStringLiteral("ALINEADO"),
        QStringLiteral("OFFSET"),
        QStringLiteral("NOMBRELISTADO"),
        QStringLiteral("NOMBRESECCION"),
        QStringLiteral("IMAGEN"),
        QStringLiteral("PAPEL"),
        QStringLiteral("OTRO"),
    };
    const QString linea = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &dato : datos) {
        const dorvel::Text<100> valor = EXTRAIGODATO(linea, dato);
        if (valor.clip().size() > 100)
            std::abort();
        LEONUMERO(valor.clip());
    }
    LEONUMERO(linea);
    return 0;
}
