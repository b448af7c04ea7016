#pragma once
// Writes a synthetic TXA export: `reportes` report procedures with `controles`
// use-bearing declarations each (report line and bands included), interleaved with
// window procedures, with continuation lines and split texts as real exports have.
// `cambiada`: the same export as the application changes it, one declaration in ten
// of every report changed: three in five moved (their AT), the others renamed (their use
// name), so that a re-import merges the first and orphans and adds for the second.
#include <QString>

namespace dorvel::bench {

struct Generado {
    qint64 lineas = 0;
    qint64 declaraciones = 0; // use-bearing declarations written
};

Generado GENEROTXA(const QString &path, int reportes, int controles, bool cambiada = false);

} // namespace dorvel::bench
