// Distributing, sizing and centring the marked controls, beside the alignment
// commands of the popup menu and like them: the current control is the
// reference, there is the same message when there is none, and the marks are
// cleared afterwards (the handles stay).
//
// "Distribuir horizontalmente" / "verticalmente" (three or more marked): the
// outer two stay; the others are placed so that the gaps between neighbours are
// equal in stored units, the remainder of the division going to the last gap.
// "Mismo ancho" / "Misma altura" (two or more marked): the current control's width
// or height.  "Centrar horizontalmente" / "verticalmente": the current control in
// the middle of its band (of the page on the full-page tab).
#include "designer/edicion.h"
#include "designer/listadosupd.h"
#include "platform/screen/dialogs.h"
#include "store/dictionary.h"

namespace dorvel::designer {

using namespace platform::screen;
using namespace reporte;

namespace {
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

std::vector<int32_t> repartoHuecos(int64_t total, int n)
{
    std::vector<int32_t> huecos;
    if (n < 1)
        return huecos;
    const int64_t base = floorDiv(total, n);
    for (int i = 0; i < n; ++i)
        huecos.push_back(toLong(base));
    huecos.back() = toLong(total - base * (n - 1));
    return huecos;
}

void LISTADOSUPD::distribuyo(Distribucion como)
{
    Window &w = *m_window;
    auto &marcas = ws.QCONTROLESMARCADOS;
    ws.QCONTROLES.clearBuffer();
    QCONT.REGION = LOC.REGION;
    const bool hay = LOC.REGION != 0 ? ws.QCONTROLES.get({3}) == 0 : ws.QCONTROLES.get(0) == 0;
    if (!hay) {
        message(ws.QCONTROLES.errorText(), QString(), MessageIcon::None, Ok, &w);
        limpioMarcas(0);
        return;
    }
    const store::QControlesEntry referencia = QCONT;
    // The marked entries, by their position in the queue.
    std::vector<int> marcadas;
    for (int i = 1; i <= marcas.records(); ++i) {
        ws.QCONTROLES.clearBuffer();
        QCONT.REGION = marcas.at(i).CODIGO;
        if (ws.QCONTROLES.get({3}) == 0)
            marcadas.push_back(ws.QCONTROLES.pointer());
    }
    std::vector<int> cambiadas;
    auto entrada = [&](int i) -> store::QControlesEntry & {
        ws.QCONTROLES.get(i);
        return QCONT;
    };
    switch (como) {
    case Distribucion::Horizontal:
    case Distribucion::Vertical: {
        if (marcadas.size() < 3)
            break;
        const bool h = como == Distribucion::Horizontal;
        auto pos = [&](int i) { return h ? ws.QCONTROLES.at(i).POSICIONX : ws.QCONTROLES.at(i).POSICIONY; };
        auto tam = [&](int i) { return h ? ws.QCONTROLES.at(i).LARGO : ws.QCONTROLES.at(i).ALTO; };
        std::stable_sort(marcadas.begin(), marcadas.end(), [&](int a, int b) { return pos(a) < pos(b); });
        const int primera = marcadas.front(), ultima = marcadas.back();
        int64_t ocupado = 0;
        for (int i : marcadas)
            if (i != ultima)
                ocupado += tam(i);
        const int64_t total = int64_t(pos(ultima)) - pos(primera) - ocupado;
        const std::vector<int32_t> huecos = repartoHuecos(total, int(marcadas.size()) - 1);
        int64_t en = int64_t(pos(primera)) + tam(primera);
        for (size_t k = 1; k + 1 < marcadas.size(); ++k) {
            en += huecos[k - 1];
            store::QControlesEntry &e = entrada(marcadas[k]);
            (h ? e.POSICIONX : e.POSICIONY) = toLong(en);
            ws.QCONTROLES.put();
            cambiadas.push_back(marcadas[k]);
            en += tam(marcadas[k]);
        }
        break;
    }
    case Distribucion::MismoAncho:
    case Distribucion::MismaAltura:
        if (marcadas.size() < 2)
            break;
        for (int i : marcadas) {
            store::QControlesEntry &e = entrada(i);
            if (como == Distribucion::MismoAncho)
                e.LARGO = referencia.LARGO;
            else
                e.ALTO = referencia.ALTO;
            ws.QCONTROLES.put();
            cambiadas.push_back(i);
        }
        break;
    case Distribucion::CentroHorizontal:
    case Distribucion::CentroVertical: {
        const bool pagina = LOC.TAB == reporte::TAB22;
        int64_t ancho = pagina ? DVLINO.LARGO : (dic.DVLISE.LARGO ? dic.DVLISE.LARGO : LOC.LARGOREPORTE);
        int64_t alto = pagina ? DVLINO.ALTO : dic.DVLISE.ALTO;
        if (pagina && DVLINO.APAIZADO == 1)
            std::swap(ancho, alto);
        const int i = ws.QCONTROLES.pointer();
        store::QControlesEntry &e = entrada(i);
        if (como == Distribucion::CentroHorizontal)
            e.POSICIONX = toLong((ancho - e.LARGO) / 2);
        else
            e.POSICIONY = toLong((alto - e.ALTO) / 2);
        ws.QCONTROLES.put();
        cambiadas.push_back(i);
        break;
    }
    }
    for (int i : cambiadas) {
        ws.QCONTROLES.get(i);
        recreoEntrada();
    }
    limpioMarcas(0);
    if (LOC.REGION)
        CREOCONTROLITOS(QStringLiteral("C"));
    w.redraw();
}

void LISTADOSUPD::distribuyoH()
{
    distribuyo(Distribucion::Horizontal);
}
void LISTADOSUPD::distribuyoV()
{
    distribuyo(Distribucion::Vertical);
}
void LISTADOSUPD::mismoAncho()
{
    distribuyo(Distribucion::MismoAncho);
}
void LISTADOSUPD::mismaAltura()
{
    distribuyo(Distribucion::MismaAltura);
}
void LISTADOSUPD::centroH()
{
    distribuyo(Distribucion::CentroHorizontal);
}
void LISTADOSUPD::centroV()
{
    distribuyo(Distribucion::CentroVertical);
}

} // namespace dorvel::designer
