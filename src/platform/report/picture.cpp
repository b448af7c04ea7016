#include "platform/report/picture.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace dorvel::platform::report {

namespace {

// Reads a run of digits; an absurd count stops growing at a million.
int readInt(const QString &s, qsizetype &i)
{
    int v = 0;
    while (i < s.size() && s.at(i).isDigit()) {
        v = std::min(v * 10 + s.at(i++).digitValue(), 1000000);
    }
    return v;
}

// No number picture is wider than this; a larger size is taken as this one.
constexpr int widestNumber = 255;

// The separator a picture's modifier character stands for; null when it is none.
QChar separatorOf(QChar modifier)
{
    switch (modifier.unicode()) {
    case '.':
        return u'.';
    case '-':
        return u'-';
    case '_':
        return u' ';
    case '`':
    case '\'':
        return u',';
    default:
        return {};
    }
}

QDate toDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    bool ok = false;
    const qlonglong day = value.toLongLong(&ok);
    if (!ok || day <= 0)
        return {};
    return QDate(1800, 12, 28).addDays(day);
}

QTime toTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    bool ok = false;
    const qlonglong t = value.toLongLong(&ok);
    if (!ok || t <= 0)
        return {};
    return QTime(0, 0).addMSecs(int((t - 1) % 8640000 * 10)); // hundredths within one day
}

} // namespace

Picture Picture::parse(const QString &textIn)
{
    Picture p;
    const QString text = textIn.trimmed();
    p.m_text = text;
    if (text.size() < 2 || text.at(0) != u'@')
        return p;
    const QChar k = text.at(1).toUpper();
    qsizetype i = 2;
    switch (k.unicode()) {
    case 'N': {
        p.m_kind = Kind::Number;
        if (i < text.size() && text.at(i) == u'$') {
            p.m_currency = QStringLiteral("$");
            ++i;
        } else if (i < text.size() && text.at(i) == u'~') {
            const qsizetype end = text.indexOf(u'~', i + 1);
            if (end > i) {
                p.m_currency = text.mid(i + 1, end - i - 1);
                i = end + 1;
            }
        }
        if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'(')) {
            p.m_sign = text.at(i) == u'-' ? Sign::Leading : Sign::Parens;
            p.m_explicitSign = true;
            ++i;
        }
        if (i < text.size() && (text.at(i) == u'0' || text.at(i) == u'_' || text.at(i) == u'*'))
            p.m_fill = text.at(i++);
        p.m_size = std::min(readInt(text, i), widestNumber);
        auto digitAt = [&](qsizetype at) { return at < text.size() && text.at(at).isDigit(); };
        // The grouping mark right of the size: '.' (not followed by decimals) or '_' (a blank).
        QChar grouping;
        if (i < text.size() && ((text.at(i) == u'.' && !digitAt(i + 1)) || text.at(i) == u'_'))
            grouping = separatorOf(text.at(i++));
        // The decimals: '.' a point, '`' a comma, 'v' implied (no mark at all).
        if (i < text.size() && (text.at(i) == u'.' || text.at(i) == u'`' || text.at(i).toUpper() == u'V') &&
            digitAt(i + 1)) {
            const QChar mark = text.at(i++);
            p.m_decimal = mark == u'.' ? QStringLiteral(".") : mark == u'`' ? QStringLiteral(",") : QString();
            p.m_places = readInt(text, i);
        }
        // Groups of three: the mark given, else none with a fill, else a comma, or
        // a point when the comma marks the decimals.
        if (!grouping.isNull())
            p.m_group = grouping;
        else if (p.m_fill.isNull())
            p.m_group = p.m_decimal == QLatin1String(",") ? u'.' : u',';
        if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u')')) {
            if (text.at(i) == u'-')
                p.m_sign = Sign::Trailing;
            p.m_explicitSign = true;
            ++i;
        }
        if (i < text.size() && text.at(i) == u'~') {
            const qsizetype end = text.indexOf(u'~', i + 1);
            if (end > i) {
                p.m_currency = text.mid(i + 1, end - i - 1);
                p.m_currencyAfter = true;
                i = end + 1;
            }
        }
        if (i < text.size() && text.at(i).toUpper() == u'B')
            p.m_blankZero = true;
        if (!p.m_explicitSign)
            p.m_sign = Sign::Leading;
        break;
    }
    case 'S':
        p.m_kind = Kind::String;
        p.m_size = readInt(text, i);
        break;
    case 'D':
    case 'T':
        p.m_kind = k == u'D' ? Kind::Date : Kind::Time;
        if (i < text.size() && text.at(i) == u'0')
            ++i;
        p.m_style = readInt(text, i);
        if (i < text.size())
            p.m_separator = separatorOf(text.at(i));
        if (p.m_style == 0)
            p.m_style = k == u'D' ? 17 : 7;
        break;
    case 'P':
    case 'K': {
        p.m_kind = Kind::Pattern;
        QString body = text.mid(2);
        if (body.endsWith(u'B', Qt::CaseInsensitive) && body.size() >= 2 &&
            body.at(body.size() - 2).toUpper() == k) {
            p.m_blankZero = true;
            body.chop(1);
        }
        if (!body.isEmpty() && body.back().toUpper() == k)
            body.chop(1);
        p.m_pattern = body;
        break;
    }
    default:
        break;
    }
    return p;
}

QString Picture::format(const QVariant &value) const
{
    switch (m_kind) {
    case Kind::None:
        return value.toString();
    case Kind::String: {
        const QString s = value.toString();
        return m_size > 0 ? s.left(m_size) : s;
    }
    case Kind::Number:
        return formatNumber(value);
    case Kind::Date:
        return formatDate(value);
    case Kind::Time:
        return formatTime(value);
    case Kind::Pattern:
        return formatPattern(value);
    }
    return value.toString();
}

QString Picture::formatNumber(const QVariant &value) const
{
    bool ok = false;
    double v = value.toDouble(&ok);
    if (!ok)
        v = 0;
    const double scale = std::pow(10.0, m_places);
    v = std::round(v * scale) / scale;
    if (v == 0 && m_blankZero)
        return QString(m_size, u' ');
    const bool negative = v < 0;
    QString digits = QString::number(std::fabs(v), 'f', m_places);
    QString whole = digits;
    QString fraction;
    if (m_places > 0) {
        const qsizetype dot = digits.indexOf(u'.');
        whole = digits.left(dot);
        fraction = digits.mid(dot + 1);
    }
    if (!m_group.isNull()) {
        for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3)
            whole.insert(pos, m_group);
    }
    QString body = whole + (m_places > 0 ? m_decimal + fraction : QString());
    QString front = m_currencyAfter ? QString() : m_currency;
    QString back = m_currencyAfter ? m_currency : QString();
    if (negative) {
        if (m_sign == Sign::Leading)
            front = QStringLiteral("-") + front;
        else if (m_sign == Sign::Trailing)
            back += u'-';
        else if (m_sign == Sign::Parens) {
            front = QStringLiteral("(") + front;
            back += u')';
        }
    } else if (m_explicitSign && m_sign != Sign::None) {
        // room kept for the sign so that columns line up
        if (m_sign == Sign::Trailing || m_sign == Sign::Parens)
            back += u' ';
    }
    QString out = front + body + back;
    if (m_size <= 0)
        return out;
    if (out.size() > m_size)
        return QString(m_size, u'#');
    const qsizetype pad = m_size - out.size();
    if (m_fill == u'0' || m_fill == u'*') {
        const QChar f = m_fill == u'0' ? u'0' : u'*';
        return front + QString(pad, f) + body + back;
    }
    return QString(pad, u' ') + out;
}

QString Picture::formatDate(const QVariant &value) const
{
    const QDate d = toDate(value);
    if (!d.isValid())
        return QString();
    const QString sep = m_separator.isNull() ? QStringLiteral("/") : QString(m_separator);
    auto f = [&](const char *fmt) {
        QString pattern = QString::fromLatin1(fmt);
        pattern.replace(u'/', sep);
        return d.toString(pattern);
    };
    switch (m_style) {
    case 1:
        return f("M/dd/yy");
    case 2:
        return f("MM/dd/yyyy");
    case 3:
        return QLocale::c().toString(d, QStringLiteral("MMM dd, yyyy"));
    case 4:
        return QLocale::c().toString(d, QStringLiteral("MMMM dd, yyyy"));
    case 5:
        return f("dd/MM/yy");
    case 6:
        return f("dd/MM/yyyy");
    case 7:
        return QLocale::c().toString(d, QStringLiteral("dd MMM yy"));
    case 8:
        return QLocale::c().toString(d, QStringLiteral("dd MMM yyyy"));
    case 9:
        return f("yy/MM/dd");
    case 10:
        return f("yyyy/MM/dd");
    case 11:
        return d.toString(QStringLiteral("yyMMdd"));
    case 12:
        return d.toString(QStringLiteral("yyyyMMdd"));
    case 13:
        return f("MM/yy");
    case 14:
        return f("MM/yyyy");
    case 15:
        return f("yy/MM");
    case 16:
        return f("yyyy/MM");
    case 18:
        return QLocale::system().toString(d, QLocale::LongFormat);
    default:
        return QLocale::system().toString(d, QLocale::ShortFormat);
    }
}

QString Picture::formatTime(const QVariant &value) const
{
    const QTime t = toTime(value);
    if (!t.isValid())
        return QString();
    const QString sep = m_separator.isNull() ? QStringLiteral(":") : QString(m_separator);
    auto f = [&](const char *fmt) {
        QString pattern = QString::fromLatin1(fmt);
        pattern.replace(u':', sep);
        return QLocale::c().toString(t, pattern);
    };
    switch (m_style) {
    case 1:
        return f("hh:mm");
    case 2:
        return f("hhmm");
    case 3:
        return f("hh:mmAP");
    case 4:
        return f("hh:mm:ss");
    case 5:
        return f("hhmmss");
    case 6:
        return f("hh:mm:ssAP");
    case 8:
        return QLocale::system().toString(t, QLocale::LongFormat);
    default:
        return QLocale::system().toString(t, QLocale::ShortFormat);
    }
}

QString Picture::formatPattern(const QVariant &value) const
{
    int positions = 0;
    for (QChar c : m_pattern)
        if (c == u'#' || c == u'<')
            ++positions;
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (m_blankZero && ok && n == 0)
        return QString(m_pattern.size(), u' ');
    QString digits;
    if (ok)
        digits = QString::number(n < 0 ? 0 - qulonglong(n) : qulonglong(n)); // also for the lowest LONG
    else
        for (QChar c : value.toString())
            if (c.isDigit())
                digits += c;
    if (digits.size() > positions)
        digits = digits.right(positions);
    digits = digits.rightJustified(positions, u'0');
    QString out;
    int used = 0;
    bool leading = true;
    for (QChar c : m_pattern) {
        if (c == u'#' || c == u'<') {
            const QChar d = digits.at(used++);
            if (d != u'0')
                leading = false;
            if (c == u'<' && leading && d == u'0' && used < positions)
                out += u' ';
            else {
                leading = false;
                out += d;
            }
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace dorvel::platform::report
