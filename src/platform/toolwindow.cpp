#include "platform/toolwindow.h"

#include <QWidget>

namespace dorvel::platform {

namespace {
std::function<void(QWidget *)> &host()
{
    static std::function<void(QWidget *)> h;
    return h;
}
} // namespace

void setToolWindowHost(std::function<void(QWidget *)> h)
{
    host() = std::move(h);
}

bool hasToolWindowHost()
{
    return static_cast<bool>(host());
}

void showToolWindow(QWidget *window)
{
    if (!window)
        return;
    if (host())
        host()(window);
    else
        window->show();
}

} // namespace dorvel::platform
