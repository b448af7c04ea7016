#pragma once
// Small stores for the report tests: a customer table of n generated customers
// and stored layouts written through the real file layer.
#include "store/records.h"

#include <QString>
#include <vector>

namespace dorvel::reports::test {

// Creates clientes.sqlite in dir with customers 1 … n.
void creoClientes(const QString &dir, int n);

// A page row for `nombre` (in millimetres, portrait unless told).
store::DvlinoRecord filaListado(const QString &nombre, int alto = 279, int largo = 216,
                                bool apaisado = false);

// A control row of `nombre` for the control with number `id`, as the import leaves it.
store::DvlicoRecord filaControl(const QString &nombre, int id, const QString &tipo, int x, int y);

// Writes the rows into the layout store of dir.
void guardo(const QString &dir, const std::vector<store::DvlinoRecord> &listados,
            const std::vector<store::DvlicoRecord> &controles);

} // namespace dorvel::reports::test
