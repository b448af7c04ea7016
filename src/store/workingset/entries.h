#pragma once
// Entry layouts of the designer's queues.  Field numbers, used by keyed reads, are
// the 1-based positions below.
#include "platform/text.h"

#include <cstdint>

namespace dorvel::store {

// QSECCIONES: the bands of the report being edited, in import order.
struct QSeccionesEntry {
    Text<50> NOMBRE;     // 1
    Text<1> TIPOSECCION; // 2
    static bool sameField(int field, const QSeccionesEntry &a, const QSeccionesEntry &b);
};

// QCONTROLES: every stored row of the report being edited, with its screen state.
struct QControlesEntry {
    int32_t IDLISTADOFINAL = 0; // 1
    int32_t CONTROL = 0;        // 2
    int32_t REGION = 0;         // 3
    Text<1> TIPO;               // 4
    Text<1> TIPOSECCION;        // 5
    Text<20> NOMBRESECCION;     // 6
    int32_t POSICIONX = 0;      // 7  report units
    int32_t POSICIONY = 0;      // 8  report units
    int32_t ALTO = 0;           // 9  report units
    int32_t LARGO = 0;          // 10 report units
    CString<101> NOMBRE;        // 11
    Text<1> TIPOCONTROL;        // 12
    Text<50> VARIABLE;          // 13
    int32_t CUERPO = 0;         // 14
    Text<50> COLOR;             // 15
    Text<50> ESTILO;            // 16
    Text<30> LETRA;             // 17
    Text<1000> TEXTO;           // 18
    Text<200> IMAGEN;           // 19
    uint8_t OCULTA = 0;         // 20
    Text<20> ALINEADO;          // 21
    int16_t OFFSET = 0;         // 22
    int32_t TAB = 0;            // 23
    int32_t BOX = 0;            // 24
    int32_t DIVISOR = 0;        // 25
    static bool sameField(int field, const QControlesEntry &a, const QControlesEntry &b);
};

// QCONTROLESMARCADOS: the marked controls.
struct QControlesMarcadosEntry {
    int32_t CODIGO = 0; // 1 the region of a marked control
    int16_t NUMERO = 0; // 2 order of marking
    static bool sameField(int field, const QControlesMarcadosEntry &a, const QControlesMarcadosEntry &b);
};

// QCONTROLITOS: the grab handles on screen.
struct QControlitosEntry {
    int32_t REGION = 0;     // 1
    int32_t CONTROLITO = 0; // 2
    static bool sameField(int field, const QControlitosEntry &a, const QControlitosEntry &b);
};

// Field numbers of the entries above, for keyed reads: ws.QCONTROLES.get({qcont::REGION}).
namespace qsec {
enum : int { NOMBRE = 1, TIPOSECCION };
}
namespace qcont {
enum : int {
    IDLISTADOFINAL = 1,
    CONTROL,
    REGION,
    TIPO,
    TIPOSECCION,
    NOMBRESECCION,
    POSICIONX,
    POSICIONY,
    ALTO,
    LARGO,
    NOMBRE,
    TIPOCONTROL,
    VARIABLE,
    CUERPO,
    COLOR,
    ESTILO,
    LETRA,
    TEXTO,
    IMAGEN,
    OCULTA,
    ALINEADO,
    OFFSET,
    TAB,
    BOX,
    DIVISOR,
};
}
namespace qconm {
enum : int { CODIGO = 1, NUMERO };
}
namespace qlito {
enum : int { REGION = 1, CONTROLITO };
}

} // namespace dorvel::store
