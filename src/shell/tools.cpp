// The program's tools, as the frame's entries start them.
#include "designer/listadosabm.h"
#include "import/iniciotxa.h"
#include "reports/lclientes.h"
#include "shell/mainframe.h"

namespace dorvel::shell {

Tools programTools()
{
    Tools t;
    t.PROCESOTXA = [] { import::startPROCESOTXA(); };
    t.LISTADOSABM = [] { designer::startLISTADOSABM(); };
    t.LCLIENTES = [] { reports::startLCLIENTES(); };
    t.LCLIENTESMM = [] { reports::startLCLIENTESMM(); };
    return t;
}

} // namespace dorvel::shell
