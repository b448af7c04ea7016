#pragma once
// Dialog units: a horizontal unit is a quarter of the font's average character
// width, a vertical unit an eighth of its height.  Pixels are worked out with
// integer arithmetic (floor for negative values too), so conversions never drift.
class QFont;

namespace dorvel::platform::screen {

class DialogUnits {
  public:
    DialogUnits() = default;
    explicit DialogUnits(const QFont &font);
    DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }
    // Left or top pixel of a dialog unit.
    int toPixelsX(int du) const { return floorDiv(static_cast<long long>(du) * m_baseX, 4); }
    int toPixelsY(int du) const { return floorDiv(static_cast<long long>(du) * m_baseY, 8); }
    // Dialog unit that holds a pixel.
    int fromPixelsX(int px) const { return floorDiv(static_cast<long long>(px) * 4, m_baseX); }
    int fromPixelsY(int px) const { return floorDiv(static_cast<long long>(px) * 8, m_baseY); }
    // A pixel that lies inside the dialog unit (first pixel at or after its start).
    int insideX(int du) const { return ceilDiv(static_cast<long long>(du) * m_baseX, 4); }
    int insideY(int du) const { return ceilDiv(static_cast<long long>(du) * m_baseY, 8); }

  private:
    static int floorDiv(long long a, long long b)
    {
        long long q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0)))
            --q;
        return static_cast<int>(q);
    }
    static int ceilDiv(long long a, long long b) { return -floorDiv(-a, b); }
    int m_baseX = 6;
    int m_baseY = 13;
};

} // namespace dorvel::platform::screen
