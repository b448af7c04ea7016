#pragma once
// VISTAPREVIA: any stored report printed with sample data, or with the rows of a
// CSV file, on the same engine and with the same application of its stored layout
// as the program's own reports.
//
// Its run: init() reads the report's structure (LEOESTRUCTURA) and looks its layout
// up (BUSCODISENO); opened() applies the stored layout (APLICODISENO), or the layout
// given with setDiseno() in its place (or a version's, setVersion()), then fills the date and time stamps;
// every takeRecord() gives each variable its value and prints every detail band of the report in declaration
// order.  Without data, the detail bands repeat until two pages are full; with data, one record per row.
// Nothing is written.
//
// Sample values go by picture (MUESTRA): a number picture shows 1234.56 in its own
// format (a smaller sample where that does not fit it), a text picture the use name
// without its prefix, a date picture today, a time picture now, a pattern its digits.
#include "platform/report/reportjob.h"
#include "reports/datoscsv.h"
#include "reports/disenoguardado.h"
#include "reports/estructuraguardada.h"
#include "store/dictionary.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace dorvel::reports {

// The value a control shows in a preview without data, shaped by its picture at print.
QVariant MUESTRA(const platform::report::Item &P_CONTROL, const QDateTime &P_AHORA);
// A CSV field as the value of a control with this picture.
QVariant VALORCSV(const platform::report::Item &P_CONTROL, const QString &P_CAMPO);
// The use name without its prefix: "CLI:RAZONSOCIAL" gives "RAZONSOCIAL".
QString SINPREFIJO(const QString &P_USE);

class VISTAPREVIA : public platform::report::ReportJob {
  public:
    // lugar: the store, as Context::location() names it (a data folder or a server's URL).
    VISTAPREVIA(const QString &P_NOMBRE, const QString &lugar);
    ~VISTAPREVIA() override;

    // The layout to apply in place of the stored one (the designer's, as edited).
    void setDiseno(DISENO diseno) { m_diseno = std::move(diseno); }
    // A version the layout history keeps, in place of the stored report: its
    // structure from the version's declaration text, its layout from its rows.
    void setVersion(const store::FilasDeListado &version);
    // Rows for the detail bands; checked against the structure at init().
    void setDatos(DATOSCSV datos) { m_datos = std::move(datos); }
    // The moment the stamps and the date and time samples show; unset, now.
    void setMomento(const QDateTime &momento) { m_momento = momento; }

    bool init(QString *error) override;
    platform::report::Report &report() override { return m_estructura.reporte; }
    void opened(bool openSucceeded) override;
    bool takeRecord() override;
    int progress() const override;
    void finish() override;
    QString notes() const override;

    const ESTRUCTURA &estructura() const { return m_estructura; }
    // The CSV columns that name no control (reported once each).
    const QStringList &columnasSinControl() const { return m_sinControl; }
    // Records printed so far.
    int registros() const { return m_registro; }
    // Whether init() found the report and its data printable.
    bool iniciado() const { return m_iniciado; }

  private:
    void MAPEOCOLUMNAS();

    QString m_nombre;
    platform::files::Context m_ctx;
    store::Dictionary m_dic;
    ESTRUCTURA m_estructura;
    DvlocState DVLOC;
    std::optional<DISENO> m_diseno;
    std::optional<store::FilasDeListado> m_version;
    std::optional<DATOSCSV> m_datos;
    QDateTime m_momento;
    QDateTime m_ahora;
    std::vector<int> m_detalles;              // detail bands, in declaration order
    QHash<QString, QVariant> m_muestras;      // use name -> sample value
    std::vector<std::vector<int>> m_columnas; // CSV column -> controls it fills
    QStringList m_sinControl;
    QStringList m_avisos;
    int m_registro = 0;
    bool m_iniciado = false;
};

} // namespace dorvel::reports
