#pragma once
// A layout store in a temporary folder, an import into it, and its rows read back.
#include "import/observador.h"
#include "import/resumen.h"
#include "store/records.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace dorvel::test {

struct Registro : import::OBSERVADOR {
    QStringList progreso, listados, avisos;
    void PROGRESO(const QString &t) override { progreso << t; }
    void LISTADO(const QString &n) override { listados << n; }
    void AVISO(const QString &t) override { avisos << t; }
};

class Almacen {
  public:
    Almacen();
    QString carpeta() const { return m_dir.path(); }
    // Writes a TXA file (lines joined with "\n") into the folder and returns its path.
    QString txa(const QStringList &lineas, const QString &nombre = QStringLiteral("prueba.txa")) const;
    QString archivo(const QString &nombre, const QByteArray &bytes) const;

    import::RESUMEN importo(const QString &path, Registro *registro = nullptr) const;

    // Rows of one report (all reports when nombre is null), in primary key order.
    QList<store::DvlicoRecord> componentes(const QString &nombre = QString()) const;
    QList<store::DvliseRecord> secciones(const QString &nombre = QString()) const;
    std::optional<store::DvlinoRecord> pagina(const QString &nombre) const;
    int paginas() const;
    // Rewrites one control row (by IDLISTADOFINAL) as a designer save would.
    void cambio(const store::DvlicoRecord &fila) const;
    // Every row of the three tables as text, to compare whole stores.
    QStringList volcado() const;

  private:
    QTemporaryDir m_dir;
};

} // namespace dorvel::test
