#include "platform/dragsetting.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace dorvel::platform {

#ifdef _WIN32
namespace {
class WindowsDragSetting : public DragSetting {
  public:
    bool fullWindowDrag() const override
    {
        BOOL on = FALSE;
        SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &on, 0);
        return on != FALSE;
    }
    void setFullWindowDrag(bool on) override
    {
        SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, on ? 1 : 0, nullptr,
                              SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    }
};
} // namespace

DragSetting &systemDragSetting()
{
    static WindowsDragSetting setting;
    return setting;
}
#else
DragSetting &systemDragSetting()
{
    static HeldDragSetting setting(true);
    return setting;
}
#endif

} // namespace dorvel::platform
