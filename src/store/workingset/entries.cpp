#include "entries.h"

namespace dorvel::store {

bool QSeccionesEntry::sameField(int f, const QSeccionesEntry &a, const QSeccionesEntry &b)
{
    switch (f) {
    case 1:
        return a.NOMBRE == b.NOMBRE;
    case 2:
        return a.TIPOSECCION == b.TIPOSECCION;
    default:
        return false;
    }
}

bool QControlesEntry::sameField(int f, const QControlesEntry &a, const QControlesEntry &b)
{
    switch (f) {
    case 1:
        return a.IDLISTADOFINAL == b.IDLISTADOFINAL;
    case 2:
        return a.CONTROL == b.CONTROL;
    case 3:
        return a.REGION == b.REGION;
    case 4:
        return a.TIPO == b.TIPO;
    case 5:
        return a.TIPOSECCION == b.TIPOSECCION;
    case 6:
        return a.NOMBRESECCION == b.NOMBRESECCION;
    case 7:
        return a.POSICIONX == b.POSICIONX;
    case 8:
        return a.POSICIONY == b.POSICIONY;
    case 9:
        return a.ALTO == b.ALTO;
    case 10:
        return a.LARGO == b.LARGO;
    case 11:
        return a.NOMBRE == b.NOMBRE;
    case 12:
        return a.TIPOCONTROL == b.TIPOCONTROL;
    case 13:
        return a.VARIABLE == b.VARIABLE;
    case 14:
        return a.CUERPO == b.CUERPO;
    case 15:
        return a.COLOR == b.COLOR;
    case 16:
        return a.ESTILO == b.ESTILO;
    case 17:
        return a.LETRA == b.LETRA;
    case 18:
        return a.TEXTO == b.TEXTO;
    case 19:
        return a.IMAGEN == b.IMAGEN;
    case 20:
        return a.OCULTA == b.OCULTA;
    case 21:
        return a.ALINEADO == b.ALINEADO;
    case 22:
        return a.OFFSET == b.OFFSET;
    case 23:
        return a.TAB == b.TAB;
    case 24:
        return a.BOX == b.BOX;
    case 25:
        return a.DIVISOR == b.DIVISOR;
    default:
        return false;
    }
}

bool QControlesMarcadosEntry::sameField(int f, const QControlesMarcadosEntry &a,
                                        const QControlesMarcadosEntry &b)
{
    switch (f) {
    case 1:
        return a.CODIGO == b.CODIGO;
    case 2:
        return a.NUMERO == b.NUMERO;
    default:
        return false;
    }
}

bool QControlitosEntry::sameField(int f, const QControlitosEntry &a, const QControlitosEntry &b)
{
    switch (f) {
    case 1:
        return a.REGION == b.REGION;
    case 2:
        return a.CONTROLITO == b.CONTROLITO;
    default:
        return false;
    }
}

} // namespace dorvel::store
