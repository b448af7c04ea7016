#pragma once
// A small layout store in a temporary folder, with rows primed by hand.
#include "platform/files/context.h"
#include "store/dictionary.h"
#include "store/workingset/workingset.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace dorvel::test {

struct Store {
    QTemporaryDir dir;
    platform::files::Context ctx{dir.path()};
    store::Dictionary dic{ctx};
    store::WorkingSet ws;

    Store() { dic.openLayout(); }

    // The page row of a report (A4 portrait unless told).
    void report(const QString &name, const QString &medida = QStringLiteral("THOUS"), int32_t largo = 8250,
                int32_t alto = 11688, uint8_t apaizado = 0);
    // A band row (kind R for the report's own row); numbered in order of insertion.
    void band(const QString &report, const QString &name, const QString &tipo, int32_t alto,
              int32_t largo = 0, int16_t x = 0, int16_t y = 0);
    // A control row; returns its IDLISTADOFINAL.
    int32_t control(const QString &report, const QString &band, const QString &tipodato, int16_t x, int16_t y,
                    int32_t largo, int32_t alto, const QString &use = {}, const QString &picture = {});
    // Every row of the three layout tables, one text per row.
    QStringList dump();
    // The rows of `after` that differ from `before`, for readable failures.
    static QStringList changed(const QStringList &before, const QStringList &after);
    // Leaves the report's page row in the buffer and its name in GLO, as the list does.
    void choose(const QString &name);
};

} // namespace dorvel::test
