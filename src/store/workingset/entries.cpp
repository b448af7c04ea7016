#include "entries.h"

namespace dorvel::store {

bool QSeccionesEntry::sameField(int f, const QSeccionesEntry &a, const QSeccionesEntry &b)
{
    switch (f) {
    case qsec::NOMBRE:
        return a.NOMBRE == b.NOMBRE;
    case qsec::TIPOSECCION:
        return a.TIPOSECCION == b.TIPOSECCION;
    default:
        return false;
    }
}

bool QControlesEntry::sameField(int f, const QControlesEntry &a, const QControlesEntry &b)
{
    switch (f) {
    case qcont::IDLISTADOFINAL:
        return a.IDLISTADOFINAL == b.IDLISTADOFINAL;
    case qcont::CONTROL:
        return a.CONTROL == b.CONTROL;
    case qcont::REGION:
        return a.REGION == b.REGION;
    case qcont::TIPO:
        return a.TIPO == b.TIPO;
    case qcont::TIPOSECCION:
        return a.TIPOSECCION == b.TIPOSECCION;
    case qcont::NOMBRESECCION:
        return a.NOMBRESECCION == b.NOMBRESECCION;
    case qcont::POSICIONX:
        return a.POSICIONX == b.POSICIONX;
    case qcont::POSICIONY:
        return a.POSICIONY == b.POSICIONY;
    case qcont::ALTO:
        return a.ALTO == b.ALTO;
    case qcont::LARGO:
        return a.LARGO == b.LARGO;
    case qcont::NOMBRE:
        return a.NOMBRE == b.NOMBRE;
    case qcont::TIPOCONTROL:
        return a.TIPOCONTROL == b.TIPOCONTROL;
    case qcont::VARIABLE:
        return a.VARIABLE == b.VARIABLE;
    case qcont::CUERPO:
        return a.CUERPO == b.CUERPO;
    case qcont::COLOR:
        return a.COLOR == b.COLOR;
    case qcont::ESTILO:
        return a.ESTILO == b.ESTILO;
    case qcont::LETRA:
        return a.LETRA == b.LETRA;
    case qcont::TEXTO:
        return a.TEXTO == b.TEXTO;
    case qcont::IMAGEN:
        return a.IMAGEN == b.IMAGEN;
    case qcont::OCULTA:
        return a.OCULTA == b.OCULTA;
    case qcont::ALINEADO:
        return a.ALINEADO == b.ALINEADO;
    case qcont::OFFSET:
        return a.OFFSET == b.OFFSET;
    case qcont::TAB:
        return a.TAB == b.TAB;
    case qcont::BOX:
        return a.BOX == b.BOX;
    case qcont::DIVISOR:
        return a.DIVISOR == b.DIVISOR;
    default:
        return false;
    }
}

bool QControlesMarcadosEntry::sameField(int f, const QControlesMarcadosEntry &a,
                                        const QControlesMarcadosEntry &b)
{
    switch (f) {
    case qconm::CODIGO:
        return a.CODIGO == b.CODIGO;
    case qconm::NUMERO:
        return a.NUMERO == b.NUMERO;
    default:
        return false;
    }
}

bool QControlitosEntry::sameField(int f, const QControlitosEntry &a, const QControlitosEntry &b)
{
    switch (f) {
    case qlito::REGION:
        return a.REGION == b.REGION;
    case qlito::CONTROLITO:
        return a.CONTROLITO == b.CONTROLITO;
    default:
        return false;
    }
}

} // namespace dorvel::store
