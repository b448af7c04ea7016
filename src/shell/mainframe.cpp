#include "shell/mainframe.h"

#include "platform/errors.h"
#include "platform/frame/frame.h"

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

FrameNotification &frameNotification()
{
    static FrameNotification glo;
    return glo;
}

namespace {
std::function<void()> orNotYet(std::function<void()> start, const QString &what)
{
    if (start)
        return start;
    return [what] {
        platform::ErrorManager::instance().message(
            QStringLiteral("%1 todavía no está disponible en esta versión.").arg(what));
    };
}
} // namespace

std::unique_ptr<Frame> makeMainFrame(const Tools &tools)
{
    initShellResources();
    const auto leerTxa = orNotYet(tools.PROCESOTXA, QStringLiteral("Leer TXA"));
    const auto editar = orNotYet(tools.LISTADOSABM, QStringLiteral("Editar Listados"));

    FrameDescription d;
    d.title = QStringLiteral("Dorvel");
    d.size = QSize(505, 319);
    d.fontFamily = QStringLiteral("MS Sans Serif");
    d.fontPoints = 8;
    d.iconPath = QStringLiteral(":/icons/graph9.svg");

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
                 orNotYet(tools.LCLIENTES, QStringLiteral("Listado de Clientes en Pulgadas")),
                 StandardAction::None,
                 {}},
        MenuItem{QStringLiteral("Listado de Clientes en MM"),
                 {},
                 orNotYet(tools.LCLIENTESMM, QStringLiteral("Listado de Clientes en MM")),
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
        FrameNotification &glo = frameNotification();
        glo.CODIGO = code;
        glo.THREAD = thread;
        glo.PARAMETRO = parameter;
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
