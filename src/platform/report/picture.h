#pragma once
// Display pictures of variable strings: @n numbers, @s texts, @d dates, @t times,
// @p patterns.  A picture is read once into a Picture and then formats values.
//
// @n[$|~text~][-|(][0|_|*]size[.|_][.places|`places|vplaces][-|)][~text~][B]: sign
//     in front or behind (or brackets), fill with zeros, blanks or asterisks (blanks
//     with groups of three when no fill is given), groups marked with a point or a
//     blank instead of the comma, decimals after a point, a comma (`; the groups
//     then take a point) or no mark (v), B blank for zero; a value that does not
//     fit shows as ####.
// @s n: text cut to n characters.
// @d n[sep]: dates (1 m/dd/yy, 2 mm/dd/yyyy, 5 dd/mm/yy, 6 dd/mm/yyyy, 9 yy/mm/dd,
//     10 yyyy/mm/dd, 11 yymmdd, 12 yyyymmdd, 17 the system's short date, 18 its long
//     date); the separator after the number: . - _ (blank) ` (comma).
// @t n[sep]: times (1 hh:mm, 2 hhmm, 3 hh:mmAM, 4 hh:mm:ss, 5 hhmmss, 6 hh:mm:ssAM,
//     7 the system's short time, 8 its long time), with the same separators.
// @p...p: # a digit, < a digit or a blank for a leading zero, anything else as it stands.
// Dates may come as QDate or as day numbers (day 4 is 1801-01-01), times as QTime or
// as hundredths of a second since midnight plus one.
#include <QString>
#include <QVariant>

namespace dorvel::platform::report {

class Picture {
  public:
    enum class Kind { None, Number, String, Date, Time, Pattern };

    Picture() = default;
    static Picture parse(const QString &text);

    Kind kind() const { return m_kind; }
    QString format(const QVariant &value) const;

  private:
    QString formatNumber(const QVariant &value) const;
    QString formatDate(const QVariant &value) const;
    QString formatTime(const QVariant &value) const;
    QString formatPattern(const QVariant &value) const;

    Kind m_kind = Kind::None;
    QString m_text;
    int m_size = 0;
    int m_places = 0;
    int m_style = 0;   // date or time format number
    QChar m_separator; // date or time separator; null for the usual one
    QChar m_fill;      // '0', '_', '*' or null
    QChar m_group;     // mark between groups of three digits; null for none
    QString m_decimal = QStringLiteral(".");
    QString m_currency;
    bool m_currencyAfter = false;
    enum class Sign { Leading, Trailing, Parens, None } m_sign = Sign::Leading;
    bool m_explicitSign = false;
    bool m_blankZero = false;
    QString m_pattern;
};

} // namespace dorvel::platform::report
