#pragma once
// Where tool windows go: into the frame's MDI area while a frame runs, else on
// their own as top-level windows (command line, tests).
#include <functional>

class QWidget;

namespace dorvel::platform {

// The frame installs a host; a null host means top-level windows.
void setToolWindowHost(std::function<void(QWidget *)> host);
// Shows a tool window (takes ownership through Qt parenting when hosted).
void showToolWindow(QWidget *window);
bool hasToolWindowHost();
// The property of a tool window that asks to be as large as the screen allows.
inline constexpr char fillsScreen[] = "dorvelFillsScreen";

} // namespace dorvel::platform
