// The CSV reader of `dorvel clientes --from`: the input decoded as the command decodes
// a file (UTF-8, else Windows-1252) and split into records (CR, LF or CR LF line ends,
// quoted fields over several lines).  Invariants: no crash; records come in line
// order, each with at least one field; a quote left open names a line of the text.
#include "platform/textcodec.h"
#include "shell/clientescsv.h"

#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = dorvel::platform::decodeText(bytes);
    QList<dorvel::shell::CsvRecord> records;
    int unclosedLine = 0;
    const bool closed = dorvel::shell::splitCsv(text, records, unclosedLine);
    int line = 0;
    for (const dorvel::shell::CsvRecord &r : records) {
        check(r.line > line);
        check(!r.fields.isEmpty());
        line = r.line;
    }
    if (!closed)
        check(unclosedLine >= 1 && unclosedLine <= int(size) + 1);
    return 0;
}
