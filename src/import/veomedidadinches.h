#pragma once
// VEOMEDIDADINCHES: the page size of a paper kind, in thousandths of an inch, from
// the one paper table (platform/report/units.h).
#include <QString>
#include <cstdint>

namespace dorvel::import {

struct MEDIDAPAPEL {
    int32_t LARGO = 0; // width
    int32_t ALTO = 0;  // height
};

// The size of the paper named exactly P_PAPEL ("PAPER:A4", "PAPER:LETTER", ...);
// false, and the size untouched, when the name is not a known paper.
bool VEOMEDIDADINCHES(const QString &P_PAPEL, MEDIDAPAPEL &medida);

} // namespace dorvel::import
