/*
 * Runs one store operation per function on a data folder and returns how it ended, with what was
 * told meanwhile. Each function builds a context and dictionary in an inner block, brings the
 * program's own classes to the point of the write or read, calls `arm`, and then takes the step
 * under test. The message sink is set up outside that block, so it is in place before the store
 * objects exist.
 */
#include "operaciones.h"

#include "designer/listadosabm.h"
#include "designer/listadosupd.h"
#include "import/observador.h"
#include "import/procesotxa.h"
#include "platform/errors.h"
#include "platform/files/context.h"
#include "store/dictionary.h"
#include "store/workingset/workingset.h"

#include <QCoreApplication>

namespace dorvel::test {

namespace {

// Collects the messages of the error manager while it lives.
struct Mensajes {
    QStringList &out;
    explicit Mensajes(QStringList &o) : out(o)
    {
        // The sink belongs to the one process-wide error manager and holds `this`, so only one
        // Mensajes may live at a time; the destructor goes back to standard error, not to an
        // earlier sink.
        platform::ErrorManager::instance().setSink([this](const QString &, const QString &t) { out << t; });
    }
    ~Mensajes() { platform::ErrorManager::instance().useStandardError(); }
};

// Keeps only the import's notices; importo() gives it the same list as Mensajes, so notices and
// error messages count together.
struct Avisos : import::OBSERVADOR {
    QStringList &out;
    explicit Avisos(QStringList &o) : out(o) {}
    void PROGRESO(const QString &) override {}
    void LISTADO(const QString &) override {}
    void AVISO(const QString &t) override { out << t; }
};

void call(const std::function<void()> &f)
{
    // `arm` defaults to an empty function, and calling that would throw std::bad_function_call.
    if (f)
        f();
}

} // namespace

Outcome importo(const QString &dir, const QString &txa, const std::function<void()> &arm)
{
    Outcome o;
    Mensajes m(o.messages);
    Avisos avisos(o.messages);
    {
        platform::files::Context ctx(dir);
        store::Dictionary dic(ctx);
        import::PROCESOTXA proceso(dic, avisos);
        // Short batches, so that a kill within the short import of the tests finds
        // several commits behind it, as it does within a long one.
        proceso.fijoLote({50, 1000, 50});
        call(arm);
        const import::RESUMEN r = proceso.EJECUTO(txa);
        o.ok = r.exito();
        if (!o.ok)
            o.messages << r.motivo;
    }
    return o;
}

Outcome guardoDiseno(const QString &dir, const QString &report, const std::function<void()> &arm)
{
    Outcome o;
    Mensajes m(o.messages);
    {
        platform::files::Context ctx(dir);
        store::Dictionary dic(ctx);
        store::WorkingSet ws;
        dic.openLayout();
        dic.DVLISTNOMBRES.clear();
        dic.DVLINO.NOMBRELISTADO = report;
        if (dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01) != 0) {
            o.messages << QStringLiteral("(prueba) no está el listado ") + report;
            return o;
        }
        // The designer's constructor takes no report name, so the global and the fetched row are
        // set before it is built.
        store::GLO.NOMBRELISTADO = report;
        designer::LISTADOSUPD d(dic, ws);
        d.open();
        auto &q = ws.QCONTROLES;
        for (int i = 1; i <= q.records(); ++i) {
            q.get(i);
            // Moves each control so that the save has changes to write: one at (1000, 100) goes to
            // (1180, 160). put() must follow, as the new position is only in the record buffer
            // until then.
            ws.QCONT.POSICIONX += 180;
            ws.QCONT.POSICIONY += 60;
            q.put();
        }
        call(arm);
        o.ok = d.aceptar();
    }
    return o;
}

Outcome borroListado(const QString &dir, const std::function<void()> &arm)
{
    Outcome o;
    Mensajes m(o.messages);
    {
        platform::files::Context ctx(dir);
        store::Dictionary dic(ctx);
        store::WorkingSet ws;
        designer::LISTADOSABM abm(dic, ws);
        abm.open();
        const QStringList antes = abm.names();
        abm.window().setListSelection(designer::listados::LIST, 1);
        call(arm);
        abm.borrar();
        // Success is judged by effect: nothing was told and only the first name went, as from A,
        // B, C to B, C.
        o.ok = o.messages.isEmpty() && abm.names() == antes.mid(1);
    }
    return o;
}

Outcome abroParaCambiar(const QString &dir, const std::function<void()> &arm)
{
    Outcome o;
    Mensajes m(o.messages);
    {
        platform::files::Context ctx(dir);
        store::Dictionary dic(ctx);
        store::WorkingSet ws;
        designer::LISTADOSABM abm(dic, ws);
        abm.open();
        abm.window().setListSelection(designer::listados::LIST, 1);
        call(arm);
        abm.cambiar();
        // Read before cancelar(), since it must tell that the designer opened.
        o.ok = abm.designer() != nullptr;
        if (abm.designer()) {
            abm.designer()->cancelar();
            QCoreApplication::processEvents(); // the closed designer is deleted from the event loop
        }
    }
    return o;
}

} // namespace dorvel::test
