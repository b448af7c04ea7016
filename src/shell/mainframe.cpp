#include "shell/mainframe.h"

#include "platform/errors.h"
#include "platform/files/storeaddress.h"
#include "platform/frame/frame.h"
#include "platform/storelocation.h"
#include "store/workingset/workingset.h"

#include <QCoreApplication>
#include <memory>

// Resources of a static library are registered by hand, from the global namespace.
static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace dorvel::shell {

using platform::frame::Frame;
using platform::frame::FrameDescription;
using platform::frame::MenuItem;
using platform::frame::StandardAction;
using platform::frame::ToolButton;

namespace {
std::function<void()> entry(std::function<void()> start)
{
    return [start = std::move(start)] {
        if (start)
            start();
    };
}
} // namespace

namespace {
// Which store the program works on, as people read it (never with a password).
QString storeShown()
{
    platform::files::StoreAddress a;
    QString error;
    if (!platform::files::StoreAddress::parse(platform::storeLocation(), &a, &error))
        return QStringLiteral("dirección no válida (%1)").arg(error);
    return a.display();
}
} // namespace

std::unique_ptr<Frame> makeMainFrame(const Tools &tools)
{
    initShellResources();
    const auto leerTxa = entry(tools.PROCESOTXA);
    const auto editar = entry(tools.LISTADOSABM);

    FrameDescription d;
    d.title = QStringLiteral("Dorvel");
    d.size = QSize(505, 319);
    d.fontFamily = QStringLiteral("MS Sans Serif");
    d.fontPoints = 8;
    d.iconPath = QStringLiteral(":/icons/graph9.svg");
    d.permanentStatus = QStringLiteral("Almacén: ") + storeShown();

    MenuItem archivo{QStringLiteral("Archivo"), {}, {}, StandardAction::None, {}};
    archivo.children = {
        MenuItem{QStringLiteral("&Print Setup ..."),
                 QStringLiteral("Setup printer"),
                 {},
                 StandardAction::PrintSetup,
                 {}},
        MenuItem{
            QStringLiteral("E&xit"), QStringLiteral("Exit this application"), {}, StandardAction::Exit, {}},
    };
    MenuItem listados{QStringLiteral("Listados"), {}, {}, StandardAction::None, {}};
    listados.children = {
        MenuItem{QStringLiteral("Listado de Clientesen Pulgadas"),
                 {},
                 entry(tools.LCLIENTES),
                 StandardAction::None,
                 {}},
        MenuItem{QStringLiteral("Listado de Clientes en MM"),
                 {},
                 entry(tools.LCLIENTESMM),
                 StandardAction::None,
                 {}},
    };
    d.menu = {
        archivo,
        MenuItem{QStringLiteral("Leer TXA"), {}, leerTxa, StandardAction::None, {}},
        MenuItem{QStringLiteral("Editar Listados"), {}, editar, StandardAction::None, {}},
        listados,
    };
    d.toolbar = {
        ToolButton{QStringLiteral("Leer TXA"), QPoint(2, 2), QSize(70, 20), leerTxa},
        ToolButton{QStringLiteral("Editar Listados"), QPoint(76, 2), QSize(70, 20), editar},
    };

    auto frame = std::make_unique<Frame>(std::move(d));
    frame->setNotifyHandler([](int code, long long thread, int parameter) {
        store::GLO.CODIGO = code;
        store::GLO.THREAD = int32_t(thread);
        store::GLO.PARAMETRO = parameter;
        return code != 0;
    });
    return frame;
}

int MAIN(const Tools &tools)
{
    platform::ProcedureScope procedure(QStringLiteral("Main"));
    auto frame = makeMainFrame(tools);
    frame->open();
    return frame->run();
}

} // namespace dorvel::shell
