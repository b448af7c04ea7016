// The report engine's declaration reader: a TXA text cut into sections and joined
// declarations as the engine reads a stored report's structure, each declaration read
// whole, every argument read as a number; and the input read as one declaration.
// What it looks for: crashes, hangs and undefined behaviour.
#include "platform/report/declaration.h"
#include "platform/report/txasection.h"

namespace {

using namespace dorvel::platform::report;

void readAll(const QString &text)
{
    const Declaration d = parseDeclaration(text);
    bool ok = false;
    for (const Argument &a : d.head.args)
        parseNumber(a.raw, &ok);
    for (const Attribute &at : d.attrs) {
        for (const Argument &a : at.args)
            parseNumber(a.value, &ok);
        d.find(at.name);
    }
    d.isEnd();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    readAll(text);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const SourceLine &s : joinDeclarations(lines))
        readAll(s.text);
    // The section of the first procedure the text names, as the engine finds it.
    const qsizetype name = text.indexOf(QLatin1String("\nNAME "));
    if (name >= 0) {
        const QString procedure = text.mid(name + 6).section(QLatin1Char('\n'), 0, 0).trimmed();
        for (const SourceLine &s : reportSection(text, procedure))
            readAll(s.text);
    }
    return 0;
}
