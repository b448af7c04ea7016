#pragma once
// MAIN: the frame "Dorvel" with its menu and toolbar; every entry starts its tool
// in a context of its own and returns at once.
#include <functional>
#include <memory>

namespace dorvel::platform::frame {
class Frame;
}

namespace dorvel::shell {

// The tools the frame starts (programTools() for the program's own; tests give
// their own, and an entry whose tool is left empty does nothing).
struct Tools {
    std::function<void()> PROCESOTXA;
    std::function<void()> LISTADOSABM;
    std::function<void()> LCLIENTES;
    std::function<void()> LCLIENTESMM;
};
Tools programTools();

// Builds the frame (not shown yet).  A notification it receives is kept in
// store::GLO.CODIGO, GLO.THREAD and GLO.PARAMETRO.
std::unique_ptr<platform::frame::Frame> makeMainFrame(const Tools &tools);
// Opens and runs MAIN until the frame closes.
int MAIN(const Tools &tools);

} // namespace dorvel::shell
