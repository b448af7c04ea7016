#pragma once
// The customer list: one report procedure with two report structures,
// LCLIENTES ("LClientes") and LCLIENTESMM ("LClientesMM").  It reads CLIENTES by
// CLI.PORINTERNO within LOC.MINIMO … LOC.MAXIMO, prints the bands ?DETAIL and
// ?DETAIL1 for every customer, applies the layout stored under its name when it
// opens and then fills the date and time stamps.
#include "platform/errors.h"
#include "platform/report/reportjob.h"
#include "reports/disenoguardado.h"
#include "store/dictionary.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace dorvel::reports {

struct VarianteClientes {
    QString NOMBRE;     // name of the procedure, of its report structure and of its stored layout
    bool TRAZA = false; // writes DVLOC.PROCESAR to the debug output at open
};

VarianteClientes varianteLCLIENTES();
VarianteClientes varianteLCLIENTESMM();
// The variant of a report name ("lclientes", "LClientesMM"); false when it is none.
bool varianteDe(const QString &nombre, VarianteClientes *out);

// Fills the date and time stamps (?REPORTDATESTAMP, ?REPORTTIMESTAMP) with the
// moment in the system's short formats.
void PONGOSELLOS(platform::report::Report &P_REPORTE, const QDateTime &P_AHORA);

// The report structure declared for a procedure in the program's own export.
platform::report::Report estructuraDe(const QString &procedimiento, QString *error);

class ListadoClientes : public platform::report::ReportJob {
  public:
    struct Locales {
        int32_t MINIMO = 0;
        int32_t MAXIMO = 0;
    };

    // dataDir: where the layout store and the customer table are (a data folder or a server URL).
    ListadoClientes(VarianteClientes variante, const QString &dataDir);
    ~ListadoClientes() override;

    bool init(QString *error) override;
    platform::report::Report &report() override { return m_reporte; }
    void opened(bool openSucceeded) override;
    bool takeRecord() override;
    int progress() const override;
    void finish() override;

    // The range of customer numbers; the program's own run uses 1 … 100.
    void setRango(int32_t minimo, int32_t maximo);
    // The moment the date and time stamps show; unset, the moment the report opens.
    void setMomento(const QDateTime &momento) { m_momento = momento; }
    const DvlocState &dvloc() const { return DVLOC; }

  private:
    VarianteClientes m_variante;
    platform::files::Context m_ctx;
    store::Dictionary m_dic;
    platform::report::Report m_reporte;
    std::optional<platform::ProcedureScope> m_procedimiento;
    Locales LOC;
    DvlocState DVLOC;
    QDateTime m_momento;
    bool m_rangoPropio = false;
    bool m_abiertos = false;
    int m_progreso = 0;
};

} // namespace dorvel::reports
