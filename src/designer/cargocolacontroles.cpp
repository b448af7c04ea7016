#include "cargocolacontroles.h"

#include "store/dictionary.h"
#include "store/tipodato.h"

namespace dorvel::designer {

namespace tipodato = store::tipodato;

int32_t CARGOCOLACONTROLES(store::Dictionary &dic, store::WorkingSet &ws, const Text<50> &P_NOMBRELISTADO)
{
    auto &QCONT = ws.QCONT;
    auto &DVLISE = dic.DVLISE;
    auto &DVLICO = dic.DVLICO;

    ws.QCONTROLES.free();
    ws.QCONTROLES.clearBuffer();
    // A file that cannot be opened has said so through the error manager; its reads
    // below then find nothing and the queue stays empty.
    (void)dic.DVLISTCOMPONENTES.open();
    (void)dic.DVLISTSECTORES.open();

    dic.DVLISTSECTORES.clear();
    DVLISE.NOMBRELISTADO = P_NOMBRELISTADO;
    DVLISE.IDSECCION = 1;
    // Without the report's own band row the cleared buffer gives a width of 0.
    (void)dic.DVLISTSECTORES.fetch(DVLISE.PORIDSECCION);
    const int32_t LARGOREPORTE = DVLISE.LARGO;

    // The band of the controls being read, as its row gives it.
    struct {
        bool leida = false;
        Text<50> NOMBRESECCION;
        Text<1> TIPOSECCION;
    } banda;
    dic.DVLISTCOMPONENTES.clear();
    DVLICO.NOMBRELISTADO = P_NOMBRELISTADO;
    dic.DVLISTCOMPONENTES.set(DVLICO.KEY04);
    for (;;) {
        if (dic.DVLISTCOMPONENTES.next() != 0)
            break;
        if (!(DVLICO.NOMBRELISTADO == P_NOMBRELISTADO))
            break; // the key finds names in any letter case; the load takes this one only
        // A row with a negative number stands for no control of the report any more (an
        // orphan of the last import): it is not drawn, and saving leaves it as it is.
        if (DVLICO.IDSECCION < 0)
            continue;
        ws.QCONTROLES.clearBuffer();
        QCONT.IDLISTADOFINAL = DVLICO.IDLISTADOFINAL;
        QCONT.TIPO = "R";
        QCONT.NOMBRESECCION = DVLICO.NOMBRESECCION;
        QCONT.POSICIONX = DVLICO.X;
        QCONT.POSICIONY = DVLICO.Y;

        // The rows come band by band (the key orders them by band name): a band row is
        // read once for all its controls.
        if (!banda.leida || !(banda.NOMBRESECCION == DVLICO.NOMBRESECCION)) {
            dic.DVLISTSECTORES.clear();
            DVLISE.NOMBRELISTADO = P_NOMBRELISTADO;
            DVLISE.NOMBRESECCION = DVLICO.NOMBRESECCION;
            if (dic.DVLISTSECTORES.fetch(DVLISE.KEY01) != 0)
                dic.DVLISTSECTORES.clear();
            banda.leida = true;
            banda.NOMBRESECCION = DVLICO.NOMBRESECCION;
            banda.TIPOSECCION = DVLISE.TIPOSECCION;
        }
        QCONT.TIPOSECCION = banda.TIPOSECCION;

        QCONT.ALTO = DVLICO.ALTO;
        QCONT.LARGO = DVLICO.LARGO;
        QCONT.NOMBRE = DVLICO.USE;
        QCONT.TIPOCONTROL = DVLICO.TIPODATO;
        QCONT.VARIABLE = DVLICO.PICTURE;
        QCONT.CUERPO = DVLICO.CUERPO;
        QCONT.COLOR = DVLICO.COLOR;
        QCONT.ESTILO = DVLICO.ESTILO;
        QCONT.LETRA = DVLICO.LETRA;
        QCONT.TEXTO = DVLICO.PICTURE;
        QCONT.IMAGEN = DVLICO.IMAGEN;
        QCONT.OCULTA = DVLICO.OCULTA;
        QCONT.ALINEADO = DVLICO.ALINEADO;
        QCONT.OFFSET = DVLICO.OFFSET;
        if (QCONT.TIPOCONTROL == tipodato::detail && QCONT.LARGO == 0)
            QCONT.LARGO = LARGOREPORTE;
        ws.QCONTROLES.add();
    }
    return LARGOREPORTE;
}

} // namespace dorvel::designer
