#pragma once
// The three store writes under test, each run on a data folder with its own context,
// as the program runs them: the import of an export, the designer's "Aceptar" after
// every control of a report moved, and the report list's "Borrar" on its first
// report.  `arm` is called just before the write starts, after what only reads.
#include <QString>
#include <QStringList>
#include <functional>

namespace dorvel::test {

struct Outcome {
    bool ok = false;
    QStringList messages; // every message the user got
};

Outcome importo(const QString &dir, const QString &txa, const std::function<void()> &arm = {});
Outcome guardoDiseno(const QString &dir, const QString &report, const std::function<void()> &arm = {});
Outcome borroListado(const QString &dir, const std::function<void()> &arm = {});
// The report list's "Cambiar" on its first report, up to reading the report's row
// (ok: the designer opened; it is closed again unsaved).
Outcome abroParaCambiar(const QString &dir, const std::function<void()> &arm = {});

} // namespace dorvel::test
