#include "reports/lclientes.h"

#include "platform/files/context.h"
#include "platform/report/reportprocess.h"
#include "reports/listadoclientes.h"

namespace dorvel::reports {

namespace {

void arranco(const VarianteClientes &v, const QString &tituloVista)
{
    const QString datos = platform::files::Context::defaultLocation();
    platform::report::ProcessLook look;
    look.windowTitle = QStringLiteral("Report clientes");
    look.cancelText = QStringLiteral("Cancelar");
    look.cancelTip = QStringLiteral("Cancel Report");
    look.previewTitle = tituloVista;
    look.settingsGroup = v.NOMBRE;
    platform::report::startReportProcess(
        [v, datos]() -> std::unique_ptr<platform::report::ReportJob> {
            return std::make_unique<ListadoClientes>(v, datos);
        },
        look);
}

} // namespace

void startLCLIENTES()
{
    arranco(varianteLCLIENTES(), QStringLiteral("clientes Report"));
}

void startLCLIENTESMM()
{
    arranco(varianteLCLIENTESMM(), QStringLiteral("clientes Report 2"));
}

} // namespace dorvel::reports
