#pragma once
// The large report of the designer benches, stored in one batch: "LGrande", a page in
// thousandths of an inch, `bandas` detail bands named DETALLE01, DETALLE02, ... and
// `controles` controls shared among them (the first of each band a box as high as
// the band, then strings and variables ten to a row).  With conReport the report's
// own band row goes first; with conLinea each control keeps the declaration text it
// was imported from, as the history compares it.
#include "platform/files/context.h"
#include "store/dictionary.h"

#include <QString>

namespace dorvel::bench {

inline void guardoListadoGrande(store::Dictionary &dic, int bandas, int controles, bool conReport,
                                bool conLinea)
{
    const QString listado = QStringLiteral("LGrande");
    platform::files::Batch lote(dic.context());
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = listado;
    dic.DVLINO.MEDIDA = "THOUS";
    dic.DVLINO.LARGO = 8250;
    dic.DVLINO.ALTO = 11688;
    if (dic.DVLISTNOMBRES.insert() != 0)
        qFatal("dic.DVLISTNOMBRES.insert failed");
    if (conReport) {
        dic.DVLISTSECTORES.clear();
        dic.DVLISE.NOMBRELISTADO = listado;
        dic.DVLISE.NOMBRESECCION = "Report";
        dic.DVLISE.TIPOSECCION = "R";
        dic.DVLISE.LARGO = 7500;
        dic.DVLISE.ALTO = 10000;
        if (dic.DVLISTSECTORES.insert() != 0)
            qFatal("dic.DVLISTSECTORES.insert failed");
    }
    for (int b = 1; b <= bandas; ++b) {
        const QString band = QStringLiteral("DETALLE%1").arg(b, 2, 10, QLatin1Char('0'));
        dic.DVLISTSECTORES.clear();
        dic.DVLISE.NOMBRELISTADO = listado;
        dic.DVLISE.NOMBRESECCION = band;
        dic.DVLISE.TIPOSECCION = "D";
        dic.DVLISE.ALTO = 2000;
        if (dic.DVLISTSECTORES.insert() != 0)
            qFatal("dic.DVLISTSECTORES.insert failed");
        for (int c = 0; c < controles / bandas; ++c) {
            dic.DVLISTCOMPONENTES.clear();
            auto &r = dic.DVLICO;
            r.NOMBRELISTADO = listado;
            r.NOMBRESECCION = band;
            r.TIPOSECCION = "D";
            r.TIPODATO = c == 0 ? "D" : (c % 2 ? "T" : "V");
            r.X = int16_t(c == 0 ? 0 : (c % 10) * 700);
            r.Y = int16_t(c == 0 ? 0 : (c / 10) % 80 * 380);
            r.LARGO = c == 0 ? 0 : 650;
            r.ALTO = c == 0 ? 2000 : 166;
            r.USE = QStringLiteral("?C%1_%2").arg(b).arg(c);
            r.PICTURE = QStringLiteral("Texto %1").arg(c);
            r.LETRA = "Arial";
            r.CUERPO = 8;
            r.CONTROL = b * 10000 + c;
            if (conLinea)
                r.LINE = QStringLiteral("STRING('Texto %1'),AT(%2,%3,650,166),USE(?C%4_%1)")
                             .arg(c)
                             .arg(r.X)
                             .arg(r.Y)
                             .arg(b);
            if (dic.DVLISTCOMPONENTES.insert() != 0)
                qFatal("dic.DVLISTCOMPONENTES.insert failed");
        }
    }
    if (!lote.commit())
        qFatal("commit failed");
}

} // namespace dorvel::bench
