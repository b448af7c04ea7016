#include "store/dictionary.h"

#include "platform/errors.h"
#include "platform/files/errors.h"

namespace dorvel::store {

Dictionary::Dictionary(files::Context &ctx)
    : CLIENTES(ctx), DVLISTNOMBRES(ctx), DVLISTCOMPONENTES(ctx), DVLISTSECTORES(ctx), DVLISTFUENTES(ctx),
      DVLISTVERSIONES(ctx), DVLISTHISTORIA(ctx), DVLISTHISTFILAS(ctx), DVLIS(DVLISTADO.rec),
      CLI(CLIENTES.rec), DVLINO(DVLISTNOMBRES.rec), DVLICO(DVLISTCOMPONENTES.rec), DVLISE(DVLISTSECTORES.rec),
      DVLIFU(DVLISTFUENTES.rec), RELDVLISTNOMBRES(DVLISTNOMBRES.core()), m_ctx(ctx)
{
    // Its writers tell their own failures.
    DVLISTVERSIONES.core().setQuiet(true);
    RELDVLISTNOMBRES.addChild(DVLISTCOMPONENTES.core(), QStringLiteral("NOMBRELISTADO"),
                              QStringLiteral("NOMBRELISTADO"));
    RELDVLISTNOMBRES.addChild(DVLISTSECTORES.core(), QStringLiteral("NOMBRELISTADO"),
                              QStringLiteral("NOMBRELISTADO"));
    RELDVLISTNOMBRES.addChild(DVLISTFUENTES.core(), QStringLiteral("NOMBRELISTADO"),
                              QStringLiteral("NOMBRELISTADO"));
}

int Dictionary::openLayout()
{
    if (const int rc = DVLISTNOMBRES.open())
        return rc;
    if (const int rc = DVLISTCOMPONENTES.open())
        return rc;
    return DVLISTSECTORES.open();
}

int Dictionary::deleteReport(bool showError)
{
    const QString nombre = DVLINO.NOMBRELISTADO.clip();
    Historial historial(*this);
    // Told as the cascade tells its own failures.
    const auto falla = [&](int code, const QString &text) {
        m_deleteError = text;
        if (showError)
            platform::ErrorManager::instance().message(
                files::remedyOf(code).isEmpty() ? text : files::storeFailureMessage({}, {}, code, text));
        return code;
    };
    files::Batch lote(m_ctx);
    if (!lote.isOpen())
        return falla(m_ctx.lastErrorCode() != files::NoError ? m_ctx.lastErrorCode()
                                                             : int(files::FileIsLocked),
                     m_ctx.lastError());
    historial.antes(nombre);
    if (const int rc = RELDVLISTNOMBRES.deleteCascade(DVLISTNOMBRES.values(), showError)) {
        m_deleteError = RELDVLISTNOMBRES.errorText();
        return rc;
    }
    if (const int rc = marcoVersion(DVLISTVERSIONES, nombre))
        return falla(rc, DVLISTVERSIONES.errorText());
    if (historial.anoto(nombre, QStringLiteral("Borrar")) < 0) {
        lote.rollback();
        return falla(historial.codigo(), historial.error());
    }
    if (!lote.commit())
        return falla(m_ctx.lastErrorCode() != files::NoError ? m_ctx.lastErrorCode()
                                                             : int(files::FileSystemError),
                     m_ctx.lastError());
    m_deleteError.clear();
    historial.avisoPendiente();
    return files::NoError;
}

} // namespace dorvel::store
