/*
 * Splits declaration text into an optional label, a head word and a list of attributes with their
 * decoded arguments. A single reader walks the text from left to right, and its methods share one
 * position: each starts where the previous one stopped. The first error ends the walk, and the
 * parts read up to then are still returned. Attribute names are stored in capitals, which lookups
 * by name rely on.
 */
#include "platform/report/declaration.h"

namespace dorvel::platform::report {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'?' || c == u'#' || c == u'.' ||
           c == u'$' || c == u'[' || c == u']';
}

// Decodes one quoted text starting at text[i] == '\''; advances i past it.
QString readQuoted(const QString &text, qsizetype &i, bool &closed)
{
    QString out;
    closed = false;
    ++i;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'\'') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            ++i;
            closed = true;
            return out;
        }
        if (c == u'<') {
            if (i + 1 < text.size() && text.at(i + 1) == u'<') {
                out += u'<';
                i += 2;
                continue;
            }
            // <13,10>: character codes
            const qsizetype close = text.indexOf(u'>', i);
            // "<13,10>" becomes two characters, 13 and 10. The codes count only when all of them
            // are numbers from 0 to FFFFH; otherwise the '<' is kept as an ordinary character.
            if (close > i) {
                const QStringList codes = text.mid(i + 1, close - i - 1).split(u',');
                QString chars;
                bool all = !codes.isEmpty();
                for (const QString &code : codes) {
                    bool ok = false;
                    const long long v = parseNumber(code.trimmed(), &ok);
                    if (!ok || v < 0 || v > 0xFFFF) {
                        all = false;
                        break;
                    }
                    chars += QChar(char16_t(v));
                }
                if (all) {
                    out += chars;
                    i = close + 1;
                    continue;
                }
            }
            out += c;
            ++i;
            continue;
        }
        if (c == u'{') {
            if (i + 1 < text.size() && text.at(i + 1) == u'{') {
                out += u'{';
                i += 2;
                continue;
            }
            // x{n}: the previous character n times
            const qsizetype close = text.indexOf(u'}', i);
            bool ok = false;
            const long long n = close > i ? text.mid(i + 1, close - i - 1).trimmed().toLongLong(&ok) : 0;
            // "ab{3}" becomes "abbb": the last character is taken off and put back n times, so {0}
            // removes it. A brace with nothing before it, or without a count from 0 to 9999, stays
            // as written.
            if (ok && !out.isEmpty() && n >= 0 && n < 10000) {
                const QChar last = out.back();
                out.chop(1);
                out += QString(qsizetype(n), last);
                i = close + 1;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

class Reader {
  public:
    explicit Reader(const QString &text) : m_text(text) {}

    Declaration read()
    {
        Declaration d;
        skipBlanks();
        QString first = readName();
        skipBlanks();
        // A second name right after the first makes the first a label: in "Lbl STRING('x')" STRING
        // becomes the head, while in "STRING('x')" the '(' shows that the first name is the head
        // itself.
        if (!first.isEmpty() && m_pos < m_text.size() && isNameChar(m_text.at(m_pos))) {
            d.label = first;
            first = readName();
        }
        if (first.isEmpty()) {
            if (!atEnd())
                d.error = QStringLiteral("falta la palabra clave");
            return d;
        }
        d.head = readAttribute(first, d.error);
        while (d.error.isEmpty()) {
            skipBlanks();
            if (atEnd())
                break;
            if (m_text.at(m_pos) != u',') {
                d.error = QStringLiteral("'%1' inesperado").arg(m_text.at(m_pos));
                break;
            }
            ++m_pos;
            skipBlanks();
            const QString name = readName();
            if (name.isEmpty()) {
                if (atEnd())
                    break; // a trailing comma
                d.error = QStringLiteral("falta el nombre de un atributo");
                break;
            }
            d.attrs.append(readAttribute(name, d.error));
        }
        return d;
    }

  private:
    // '!' ends the declaration only between its parts; inside parentheses or quotes it is read as
    // an ordinary character.
    bool atEnd() const { return m_pos >= m_text.size() || m_text.at(m_pos) == u'!'; }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    QString readName()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text.at(m_pos)))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    Attribute readAttribute(const QString &name, QString &error)
    {
        Attribute a;
        a.name = name.toUpper();
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'(') {
            // Tells NAME() from NAME, both of which have no arguments.
            a.hasParens = true;
            ++m_pos;
            readArguments(a, error);
        }
        return a;
    }

    // Reads arguments up to the matching ')'.
    void readArguments(Attribute &a, QString &error)
    {
        Argument cur;
        QString decoded;
        bool onlyQuoted = true;
        bool any = false;
        int depth = 0;
        // An argument made up only of quoted texts takes the decoded text as its value; one with
        // anything else in it, such as 'abc' & x, takes its raw text, quotes included.
        auto finish = [&] {
            cur.raw = cur.raw.trimmed();
            cur.quoted = any && onlyQuoted;
            cur.value = cur.quoted ? decoded : cur.raw;
            a.args.append(cur);
            cur = Argument{};
            decoded.clear();
            onlyQuoted = true;
            any = false;
        };
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'\'') {
                const qsizetype start = m_pos;
                bool closed = false;
                decoded += readQuoted(m_text, m_pos, closed);
                cur.raw += m_text.mid(start, m_pos - start);
                any = true;
                if (!closed) {
                    error = QStringLiteral("texto sin cerrar");
                    return;
                }
                continue;
            }
            // A picture counts only at the start of an argument. It is read whole, because its own
            // commas and parentheses must not split the argument.
            if (c == u'@' && depth == 0 && cur.raw.trimmed().isEmpty()) {
                cur.raw += readPicture();
                onlyQuoted = false;
                continue;
            }
            // Nested parentheses stay in the raw text, and commas inside them do not end the
            // argument: "(f(1,2),3)" gives f(1,2) and 3.
            if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                if (depth == 0) {
                    ++m_pos;
                    // NAME() gives no arguments, but a blank place beside a comma counts: "(,5)"
                    // gives an empty argument and 5, and "(5,)" gives 5 and an empty one.
                    if (!a.args.isEmpty() || !cur.raw.trimmed().isEmpty() || any)
                        finish();
                    return;
                }
                --depth;
            } else if (c == u',' && depth == 0) {
                finish();
                ++m_pos;
                continue;
            }
            // Tested before onlyQuoted is cleared below, which would turn the joined texts into a
            // raw expression.
            if (c == u'&' && depth == 0) {
                // 'abc' & 'def' joins two texts
                cur.raw += c;
                ++m_pos;
                continue;
            }
            if (!c.isSpace())
                onlyQuoted = false;
            cur.raw += c;
            ++m_pos;
        }
        error = QStringLiteral("falta ')'");
    }

    // A picture token: up to the next ',' or ')' at this level, parentheses of the
    // picture's own kept in; @P and @K patterns run to their closing letter.
    QString readPicture()
    {
        const qsizetype start = m_pos;
        const QChar kind = m_pos + 1 < m_text.size() ? m_text.at(m_pos + 1).toUpper() : QChar();
        if (kind == u'P' || kind == u'K') {
            qsizetype j = m_pos + 2;
            while (j < m_text.size()) {
                if (m_text.at(j).toUpper() == kind) {
                    qsizetype k = j + 1;
                    if (k < m_text.size() && m_text.at(k).toUpper() == u'B')
                        ++k;
                    while (k < m_text.size() && m_text.at(k).isSpace())
                        ++k;
                    // The letter closes the pattern only where the argument ends. In "@P##,P#PB)"
                    // the inner P is followed by '#' and so belongs to the pattern; the last P,
                    // with its optional B, stands before ')' and closes it.
                    if (k >= m_text.size() || m_text.at(k) == u',' || m_text.at(k) == u')') {
                        m_pos = j + 1;
                        if (m_pos < m_text.size() && m_text.at(m_pos).toUpper() == u'B')
                            ++m_pos;
                        return m_text.mid(start, m_pos - start);
                    }
                }
                ++j;
            }
        }
        // A number picture may hold parentheses of its own, as in @N(10.2).
        int depth = 0;
        // In "@N(10.2),5" the ')' at depth 1 belongs to the picture and the comma ends it. The
        // ending character is left unread, because readArguments needs it to finish the argument.
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u',' && depth == 0)
                break;
            if (c == u'(')
                ++depth;
            else if (c == u')' && depth-- == 0)
                break;
            ++m_pos;
        }
        return m_text.mid(start, m_pos - start);
    }

    // A reference, not a copy: the text must outlive the reader, as it does in parseDeclaration.
    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

const Attribute *Declaration::find(const QString &name) const
{
    // The first match wins when a name occurs twice, and the name must be given in capitals. The
    // head is not searched.
    for (const Attribute &a : attrs)
        if (a.name == name)
            return &a;
    return nullptr;
}

Declaration parseDeclaration(const QString &text)
{
    return Reader(text).read();
}

// ok must point to a bool, as it is written without a null test. Text that is no number gives 0,
// so only ok tells it from a real zero. "0DH" and "13" both give 13.
long long parseNumber(const QString &textIn, bool *ok)
{
    const QString text = textIn.trimmed();
    *ok = false;
    if (text.isEmpty())
        return 0;
    if (text.size() > 1 && (text.back() == u'H' || text.back() == u'h') && text.at(0).isDigit()) {
        bool good = false;
        const long long v = text.chopped(1).toLongLong(&good, 16);
        *ok = good;
        return good ? v : 0;
    }
    bool good = false;
    const long long v = text.toLongLong(&good, 10);
    *ok = good;
    return good ? v : 0;
}

} // namespace dorvel::platform::report
