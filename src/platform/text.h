#pragma once
// Fixed-width text fields.
//
// Text<N> stands for a STRING(N) field: assignment cuts the value to N characters,
// comparison ignores trailing blanks, and clip() gives the value without them.  The
// value is held without its padding; str() pads it to exactly N characters for code
// that counts character positions.  CString<N> stands for a CSTRING(N) buffer and so
// holds at most N - 1 characters.  Widths count characters (QChar units).

#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace dorvel {

// Removes trailing blanks (spaces only, as fixed-width fields pad with spaces).
inline QString clipped(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == s.size() ? s : s.left(n);
}

template <int N> class Text {
    static_assert(N > 0, "a text field has at least one character");

  public:
    static constexpr int width = N;

    Text() = default;
    Text(const QString &s) { assign(s); }
    Text(const char *s) { assign(QString::fromUtf8(s)); }
    template <int M> Text(const Text<M> &o) { assign(o.clip()); }

    Text &operator=(const QString &s)
    {
        assign(s);
        return *this;
    }
    Text &operator=(const char *s)
    {
        assign(QString::fromUtf8(s));
        return *this;
    }
    template <int M> Text &operator=(const Text<M> &o)
    {
        assign(o.clip());
        return *this;
    }

    // The value without trailing blanks.
    const QString &clip() const { return m_value; }
    // The value padded with blanks to exactly N characters.
    QString str() const { return m_value.leftJustified(N, QLatin1Char(' '), true); }
    operator QString() const { return m_value; }

    bool isBlank() const { return m_value.isEmpty(); }
    void clear() { m_value.clear(); }
    int size() const { return N; }

    friend bool operator==(const Text &a, const Text &b) { return a.m_value == b.m_value; }
    friend bool operator==(const Text &a, const QString &b) { return a.m_value == clipped(b); }
    // Compared in place: the literal's trailing blanks are left out and the rest is
    // read as UTF-8 against the value, with no string made of it.  Its ASCII head
    // stands for as many characters of the value, so it is compared byte by
    // character; the rest, from the first byte that is not ASCII, as UTF-8.
    friend bool operator==(const Text &a, const char *b)
    {
        if (!b)
            return a.m_value.isEmpty();
        qsizetype n = qsizetype(std::strlen(b));
        while (n > 0 && b[n - 1] == ' ')
            --n;
        const QChar *v = a.m_value.constData();
        const qsizetype size = a.m_value.size();
        for (qsizetype i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(b[i]);
            if (c >= 0x80)
                return QAnyStringView::equal(QStringView(v + i, size - i), QUtf8StringView(b + i, n - i));
            if (i == size || v[i].unicode() != c)
                return false;
        }
        return size == n;
    }
    template <int M> friend bool operator==(const Text &a, const Text<M> &b) { return a.clip() == b.clip(); }

  private:
    // Cut to N characters, never between the two halves of a surrogate pair.
    void assign(const QString &s)
    {
        qsizetype n = std::min<qsizetype>(s.size(), N);
        if (n < s.size() && n > 0 && s.at(n - 1).isHighSurrogate())
            --n;
        m_value = clipped(n < s.size() ? s.left(n) : s);
    }
    QString m_value;
};

// CSTRING(N): a NUL-terminated buffer of N bytes, so N - 1 characters.
template <int N> using CString = Text<N - 1>;

// Clamps a wide value into a SHORT field (never wraps).
inline int16_t toShort(int64_t v)
{
    if (v > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    if (v < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(v);
}

// Clamps a wide value into a LONG field.
inline int32_t toLong(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Clamps into a BYTE field.
inline uint8_t toByte(int64_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : static_cast<uint8_t>(v);
}

// DECIMAL(D, P): an exact decimal held as a scaled 64-bit integer.
template <int D, int P> class Decimal {
  public:
    static constexpr int digits = D;
    static constexpr int places = P;
    static constexpr int64_t scale()
    {
        int64_t s = 1;
        for (int i = 0; i < P; ++i)
            s *= 10;
        return s;
    }

    Decimal() = default;
    static Decimal fromScaled(int64_t v)
    {
        Decimal d;
        d.m_scaled = v;
        return d;
    }
    // Parses "1234.5", "-0.25", "12"; extra places are truncated. Returns false on junk.
    static bool parse(const QString &text, Decimal &out)
    {
        const QString t = text.trimmed();
        if (t.isEmpty()) {
            out = Decimal();
            return true;
        }
        int i = 0;
        bool neg = false;
        if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
            neg = t[0] == QLatin1Char('-');
            ++i;
        }
        int64_t whole = 0, frac = 0;
        int fracDigits = 0;
        bool any = false, point = false;
        for (; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c == QLatin1Char('.') && !point) {
                point = true;
                continue;
            }
            if (!c.isDigit())
                return false;
            any = true;
            const int dgt = c.digitValue();
            if (!point) {
                if (whole > (std::numeric_limits<int64_t>::max() / 100) / scale())
                    return false;
                whole = whole * 10 + dgt;
            } else if (fracDigits < P) {
                frac = frac * 10 + dgt;
                ++fracDigits;
            }
        }
        if (!any)
            return false;
        for (int k = fracDigits; k < P; ++k)
            frac *= 10;
        int64_t v = whole * scale() + frac;
        out.m_scaled = neg ? -v : v;
        return true;
    }
    int64_t scaled() const { return m_scaled; }
    double toDouble() const { return double(m_scaled) / double(scale()); }
    QString toString() const
    {
        const int64_t a = m_scaled < 0 ? -m_scaled : m_scaled;
        QString s = QString::number(a / scale());
        if (P > 0)
            s += QLatin1Char('.') + QString::number(a % scale()).rightJustified(P, QLatin1Char('0'));
        return m_scaled < 0 ? QLatin1Char('-') + s : s;
    }
    friend bool operator==(const Decimal &a, const Decimal &b) { return a.m_scaled == b.m_scaled; }

  private:
    int64_t m_scaled = 0;
};

} // namespace dorvel
