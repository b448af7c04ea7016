/*
 * Builds the designer's unsaved layout in memory and starts report previews on a worker. From the
 * designer, the window's values first go into the buffers, then the working-set entries are laid
 * over the stored rows, and the result is handed to the preview as a complete layout. A preview
 * can also start from the stored layout alone or from the rows of a kept version. Each start
 * passes a factory that builds the job from its own copies, so the caller's data may change or go
 * away meanwhile.
 */
#include "designer/vistaprevia.h"

#include "designer/listadosupd.h"
#include "platform/files/context.h"
#include "platform/report/reportprocess.h"
#include "reports/vistaprevia.h"
#include "store/tipodato.h"

#include <QHash>

namespace dorvel::designer {

void copioEntrada(store::DvlicoRecord &DVLICO, const store::QControlesEntry &QCONT, int32_t P_LARGOREPORTE)
{
    DVLICO.X = toShort(QCONT.POSICIONX);
    DVLICO.Y = toShort(QCONT.POSICIONY);
    DVLICO.ALTO = QCONT.ALTO;
    // This reads the stored LARGO, so it must come before the assignment below. With a report
    // width of 8000, a detail band stored as 0 and still 8000 in its entry stays 0; narrowed to
    // 7500, it is written as 7500 and no longer follows the report.
    const bool anchoDelReporte =
        QCONT.TIPOCONTROL == store::tipodato::detail && DVLICO.LARGO == 0 && QCONT.LARGO == P_LARGOREPORTE;
    DVLICO.LARGO = anchoDelReporte ? 0 : QCONT.LARGO;
    DVLICO.CUERPO = QCONT.CUERPO;
    DVLICO.COLOR = QCONT.COLOR;
    DVLICO.ESTILO = QCONT.ESTILO;
    DVLICO.LETRA = QCONT.LETRA;
    DVLICO.PICTURE = QCONT.TEXTO;
    DVLICO.USE = QCONT.NOMBRE;
    DVLICO.IMAGEN = QCONT.IMAGEN;
    DVLICO.TIPOSECCION = QCONT.TIPOSECCION;
    DVLICO.OCULTA = QCONT.OCULTA;
    DVLICO.ALINEADO = QCONT.ALINEADO;
    DVLICO.OFFSET = QCONT.OFFSET;
}

reports::DISENO DISENOENEDICION(const QString &P_ALMACEN, const store::WorkingSet &ws,
                                const QString &P_NOMBRE, const store::DvlinoRecord &P_DVLINO,
                                int32_t P_LARGOREPORTE)
{
    reports::DISENO diseno;
    {
        platform::files::Context ctx(P_ALMACEN);
        store::Dictionary dic(ctx);
        reports::LEODISENO(dic, P_NOMBRE, diseno);
    }
    // Replaces the page row just read from the store, so the edited one wins.
    diseno.DVLINO = P_DVLINO;
    // Maps each row id to its entry's position, which counts from 1, so the loop below need not
    // search the working set for every row.
    QHash<int32_t, int> entrada;
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i)
        entrada.insert(ws.QCONTROLES.at(i).IDLISTADOFINAL, i);
    for (store::DvlicoRecord &DVLICO : diseno.FILAS) {
        const auto i = entrada.constFind(DVLICO.IDLISTADOFINAL);
        // A stored row without an entry keeps its stored fields and its place.
        if (i == entrada.cend())
            continue;
        copioEntrada(DVLICO, ws.QCONTROLES.at(*i), P_LARGOREPORTE);
    }
    return diseno;
}

namespace {

platform::report::ProcessLook aspecto(const QString &titulo)
{
    platform::report::ProcessLook look;
    look.windowTitle = QStringLiteral("Vista previa");
    look.cancelText = QStringLiteral("Cancelar");
    look.cancelTip = QStringLiteral("Dejar de armar la vista previa");
    look.previewTitle = titulo;
    look.settingsGroup = QStringLiteral("VistaPrevia");
    return look;
}

} // namespace

void ABROVISTAPREVIA(const QString &P_ALMACEN, const QString &P_NOMBRE, const reports::DISENO *P_DISENO)
{
    const QString almacen = P_ALMACEN;
    const QString nombre = P_NOMBRE.trimmed();
    std::optional<reports::DISENO> diseno;
    // P_DISENO may point to a local of the caller, as it does in VISTAPREVIADISENADOR, so the
    // layout itself is copied and not the pointer.
    if (P_DISENO)
        diseno = *P_DISENO;
    platform::report::startReportProcess(
        [nombre, almacen, diseno]() -> std::unique_ptr<platform::report::ReportJob> {
            auto job = std::make_unique<reports::VISTAPREVIA>(nombre, almacen);
            if (diseno)
                job->setDiseno(*diseno);
            return job;
        },
        aspecto(diseno ? QStringLiteral("Vista previa: %1 (sin guardar)").arg(nombre)
                       : QStringLiteral("Vista previa: %1").arg(nombre)));
}

void ABROVISTAPREVIAVERSION(const QString &P_ALMACEN, const QString &P_NOMBRE, int P_VERSION,
                            const store::FilasDeListado &P_FILAS)
{
    const QString almacen = P_ALMACEN;
    const QString nombre = P_NOMBRE.trimmed();
    const store::FilasDeListado filas = P_FILAS;
    platform::report::startReportProcess(
        [nombre, almacen, filas]() -> std::unique_ptr<platform::report::ReportJob> {
            auto job = std::make_unique<reports::VISTAPREVIA>(nombre, almacen);
            job->setVersion(filas);
            return job;
        },
        aspecto(QStringLiteral("Vista previa: %1, versión %2").arg(nombre).arg(P_VERSION)));
}

void VISTAPREVIADISENADOR(LISTADOSUPD &P_DISENADOR, store::Dictionary &dic, const store::WorkingSet &ws)
{
    // The page settings on screen are the layout too: they go into the buffer the
    // designer edits, as every command of the window takes them.
    P_DISENADOR.window().update();
    const QString nombre = P_DISENADOR.nombreListado().clip();
    const QString almacen = dic.context().location();
    const reports::DISENO diseno =
        DISENOENEDICION(almacen, ws, nombre, dic.DVLINO, P_DISENADOR.loc().LARGOREPORTE);
    ABROVISTAPREVIA(almacen, nombre, &diseno);
}

} // namespace dorvel::designer
