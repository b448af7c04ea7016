#pragma once
// One declaration of a report structure, read from its TXA text.
//
// A declaration is `[label] KEYWORD[(args)] {,ATTRIBUTE[(args)]}`, for example
// «Detail DETAIL,AT(,,198,7),USE(?DETAIL),FONT('Arial',9,,)».  The reader is a
// real tokenizer: quoted texts with doubled quotes and the `<<`, `{{`, `<13,10>`
// and `{n}` forms, texts joined with `&`, pictures (`@n-10.2`, `@pPage <<<#p`)
// as one token, nested parentheses inside arguments, `!` comments.  Each argument
// keeps its raw text; a quoted argument also keeps its decoded value.
#include <QList>
#include <QString>

namespace dorvel::platform::report {

struct Argument {
    QString raw;   // the argument's text as written, trimmed
    QString value; // a quoted text decoded, else the raw text
    bool quoted = false;
    bool isEmpty() const { return raw.isEmpty(); }
};

struct Attribute {
    QString name;         // upper-cased: "AT", "FONT", "#ORIG", "PAGENO"
    QList<Argument> args; // empty when written without parentheses
    bool hasParens = false;

    // The argument i, or an empty one when not written.
    Argument arg(int i) const { return i >= 0 && i < args.size() ? args.at(i) : Argument{}; }
};

struct Declaration {
    QString label;          // as written: "Detail", "" when unlabelled
    Attribute head;         // the keyword with its own arguments: STRING(@n_5), IMAGE('logo.png'), REPORT
    QList<Attribute> attrs; // the attributes after the keyword, in order
    QString error;          // non-empty when the text could not be read whole

    QString keyword() const { return head.name; }
    // END, or the period that closes a structure as well.
    bool isEnd() const
    {
        return label.isEmpty() && (head.name == QLatin1String("END") || head.name == QLatin1String("."));
    }
    const Attribute *find(const QString &name) const;
    bool has(const QString &name) const { return find(name) != nullptr; }
};

// Reads one joined declaration (no continuation marks left).
Declaration parseDeclaration(const QString &text);

// Reads a number as the declarations write them: decimal, with a sign, or
// hexadecimal with a trailing H ("0FF0000H").  ok is false for anything else.
long long parseNumber(const QString &text, bool *ok);

} // namespace dorvel::platform::report
