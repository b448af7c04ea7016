#pragma once
// The designer's scale: report units per dialog unit, held exactly in
// ten-thousandths (0.6 is 6000, 1.5 is 15000, 18 is 180000).  Screen values are
// stored values divided by it, stored values screen values times it; both are
// worked out in 64-bit integers and truncated toward zero, so no position ever
// drifts through floating point.
#include "platform/text.h"

#include <cstdint>

namespace dorvel::designer {

class Divisor {
  public:
    static constexpr int64_t scale = 10000;
    constexpr Divisor() = default;
    static constexpr Divisor fromTenThousandths(int64_t v)
    {
        Divisor d;
        d.m_v = v;
        return d;
    }
    // The scale of a report measure ("MM", "POINTS", "THOUS"); 0 for any other.
    static Divisor ofMeasure(const QString &medida);

    int64_t tenThousandths() const { return m_v; }
    bool isZero() const { return m_v == 0; }
    // The whole-number part (0.6 gives 0, 1.5 gives 1).
    int32_t whole() const { return static_cast<int32_t>(m_v / scale); }

    // stored ÷ D, truncated toward zero; 0 when D is 0.
    int32_t toScreen(int64_t stored) const { return m_v ? toLong(stored * scale / m_v) : 0; }
    // base + stored ÷ D, the sum truncated toward zero.
    int32_t toScreen(int64_t base, int64_t stored) const
    {
        return m_v ? toLong((base * m_v + stored * scale) / m_v) : toLong(base);
    }
    // screen × D, truncated toward zero.
    int32_t toStored(int64_t screen) const { return toLong(screen * m_v / scale); }
    // stored + screen × D, the sum truncated toward zero.
    int32_t plusScreen(int64_t stored, int64_t screen) const
    {
        return toLong((stored * scale + screen * m_v) / scale);
    }
    // screen × D in hundredths of a stored unit, truncated toward zero.
    int64_t toStoredHundredths(int64_t screen) const { return screen * m_v / (scale / 100); }

    friend bool operator==(Divisor a, Divisor b) { return a.m_v == b.m_v; }

  private:
    int64_t m_v = 0;
};

} // namespace dorvel::designer
