// The import's attribute reader: every datum of one declaration line, and the number
// reader that reads them back.  Invariants: no crash, every answer fits its field,
// and the one-pass reader of a whole line (leoDatos) gives for every datum what
// EXTRAIGODATO gives for it alone.
#include "import/extraigodato.h"

#include <cstdlib>

namespace {

using namespace dorvel::import;

struct Numero {
    const char16_t *nombre;
    int64_t DatosLinea::*campo;
};
struct Texto {
    const char16_t *nombre;
    dorvel::Text<100> DatosLinea::*campo;
};

const Numero numeros[] = {{u"X", &DatosLinea::X},           {u"Y", &DatosLinea::Y},
                          {u"LARGO", &DatosLinea::LARGO},   {u"ALTO", &DatosLinea::ALTO},
                          {u"CUERPO", &DatosLinea::CUERPO}, {u"OFFSET", &DatosLinea::OFFSET}};
const Texto textos[] = {{u"LETRA", &DatosLinea::LETRA},
                        {u"COLOR", &DatosLinea::COLOR},
                        {u"ESTILO", &DatosLinea::ESTILO},
                        {u"USE", &DatosLinea::USE},
                        {u"PICTURE", &DatosLinea::PICTURE},
                        {u"ALINEADO", &DatosLinea::ALINEADO},
                        {u"NOMBRELISTADO", &DatosLinea::NOMBRELISTADO},
                        {u"NOMBRESECCION", &DatosLinea::NOMBRELISTADO},
                        {u"IMAGEN", &DatosLinea::IMAGEN},
                        {u"PAPEL", &DatosLinea::PAPEL}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString linea = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const DatosLinea todos = leoDatos(linea);
    for (const Numero &n : numeros) {
        const dorvel::Text<100> valor = EXTRAIGODATO(linea, QStringView(n.nombre));
        if (valor.clip().size() > 100 || LEONUMERO(valor.clip()) != todos.*n.campo)
            std::abort();
    }
    for (const Texto &t : textos) {
        const dorvel::Text<100> valor = EXTRAIGODATO(linea, QStringView(t.nombre));
        if (valor.clip().size() > 100 || !(valor == todos.*t.campo))
            std::abort();
        LEONUMERO(valor.clip());
    }
    if (!EXTRAIGODATO(linea, u"OTRO").isBlank())
        std::abort();
    LEONUMERO(linea);
    return 0;
}
