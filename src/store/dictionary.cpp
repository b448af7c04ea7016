#include "store/dictionary.h"

namespace dorvel::store {

Dictionary::Dictionary(files::Context &ctx)
    : CLIENTES(ctx), DVLISTNOMBRES(ctx), DVLISTCOMPONENTES(ctx), DVLISTSECTORES(ctx), DVLISTFUENTES(ctx),
      DVLIS(DVLISTADO.rec), CLI(CLIENTES.rec), DVLINO(DVLISTNOMBRES.rec), DVLICO(DVLISTCOMPONENTES.rec),
      DVLISE(DVLISTSECTORES.rec), DVLIFU(DVLISTFUENTES.rec), RELDVLISTNOMBRES(DVLISTNOMBRES.core()),
      m_ctx(ctx)
{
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
    return RELDVLISTNOMBRES.deleteCascade(DVLISTNOMBRES.values(), showError);
}

} // namespace dorvel::store
