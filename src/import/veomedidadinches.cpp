/*
 * Looks a paper up by name and copies its width and height, without conversion, only when it is
 * found.
 */
#include "import/veomedidadinches.h"

#include "platform/report/units.h"

namespace dorvel::import {

bool VEOMEDIDADINCHES(const QString &P_PAPEL, MEDIDAPAPEL &medida)
{
    const platform::report::Paper *p = platform::report::paperNamed(P_PAPEL);
    if (!p)
        return false;
    medida.LARGO = p->widthThous;
    medida.ALTO = p->heightThous;
    return true;
}

} // namespace dorvel::import
