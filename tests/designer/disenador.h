#pragma once
// A designer open on a small report in thousandths of an inch (D = 18), with the
// mouse on its real widgets.  A control stored at X, Y on the header band has its
// region at box + X ÷ 18, box + Y ÷ 18.
#include "designer/creocontrol.h"
#include "designer/listadosupd.h"
#include "raton.h"
#include "store.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace dorvel::test {

struct Marca {
    int32_t codigo;
    int16_t numero;
    friend bool operator==(const Marca &a, const Marca &b)
    {
        return a.codigo == b.codigo && a.numero == b.numero;
    }
};

struct Disenador {
    Store s;
    std::unique_ptr<designer::LISTADOSUPD> d;
    int cajaX = -1, cajaY = -1; // where the header's box lies on screen

    // Rows of the report "LMarcas": the report row, a header band of 7200 × 1800
    // and its marker; add controls with control() before open().
    Disenador();
    int32_t control(const QString &use, const QString &tipo, int16_t x, int16_t y, int32_t largo,
                    int32_t alto, const QString &band = QStringLiteral("HEADER"));
    // Opens the designer on the band tab of the header.
    void open();
    // The stored X and Y that put a region at screen x, y (multiples of 18).
    int16_t storedX(int x);
    int16_t storedY(int y);

    platform::screen::Window &w() { return d->window(); }
    // Clicks the tab of band n on the sheet.
    void tab(int n);
    Raton raton() { return Raton{d->window()}; }
    // The working-set entry of a use name.
    store::QControlesEntry entry(const QString &use) const;
    int32_t region(const QString &use) const { return entry(use).REGION; }
    std::vector<Marca> marcas() const;
    // The screen controls of the grab handles, in handle order.
    std::vector<int> controlitos() const;
};

// The fixture of tests that each open the designer on "LMarcas", as `t`.
class DisenadorTest : public ::testing::Test {
  protected:
    Disenador t;
};

} // namespace dorvel::test
