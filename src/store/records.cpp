/*
 * Describes the store's tables to the file layer. Each definition() fills a fresh FileDef with the
 * table and file names, whether a missing file may be created, and the keys. The KEY constants of
 * the record types are positions in d.keys, so reordering a list without changing its constants
 * makes them select the wrong key. storeFiles() gathers these descriptions, with those of record
 * types defined elsewhere, into one ordered list.
 */
#include "store/records.h"

namespace dorvel::store {

namespace {
// Only the two keys that pass autoNumber name a column there, which is also one of their own
// fields; the others leave it blank.
KeyDef key(const char *label, const char *description, QStringList fields, bool unique, bool primary = false,
           const char *autoNumber = "")
{
    KeyDef k;
    k.label = QString::fromLatin1(label);
    k.description = QString::fromLatin1(description);
    k.fields = std::move(fields);
    k.unique = unique;
    k.primary = primary;
    k.autoNumber = QString::fromLatin1(autoNumber);
    return k;
}
} // namespace

FileDef DvlinoRecord::definition()
{
    FileDef d;
    d.table = QStringLiteral("DVLISTNOMBRES");
    d.baseName = QStringLiteral("DVListNombres");
    d.messageName = QStringLiteral("DVListNombres");
    d.createWhenMissing = true;
    d.keys = {key("KEY01", "DVLINO:Key01", {QStringLiteral("NOMBRELISTADO")}, true, true)};
    return d;
}

FileDef DvliseRecord::definition()
{
    FileDef d;
    d.table = QStringLiteral("DVLISTSECTORES");
    d.baseName = QStringLiteral("DVListSectores");
    d.messageName = QStringLiteral("DVListSectores");
    d.createWhenMissing = true;
    // IDSECCION is unique only together with NOMBRELISTADO, so two reports can each have a band 1.
    d.keys = {
        key("KEY01", "DVLISE:Key01", {QStringLiteral("NOMBRELISTADO"), QStringLiteral("NOMBRESECCION")},
            true),
        key("KEY02", "DVLISE:Key02", {QStringLiteral("NOMBRELISTADO"), QStringLiteral("NOMBRESECCION")},
            false),
        key("PORIDSECCION", "DVLISE:PorIdSeccion",
            {QStringLiteral("NOMBRELISTADO"), QStringLiteral("IDSECCION")}, true, true, "IDSECCION"),
    };
    return d;
}

FileDef DvlicoRecord::definition()
{
    FileDef d;
    d.table = QStringLiteral("DVLISTCOMPONENTES");
    d.baseName = QStringLiteral("DVListComponentes");
    d.messageName = QStringLiteral("DVListComponentes");
    d.createWhenMissing = true;
    // IDLISTADOFINAL is unique across all reports. KEY05 allows a CONTROL number once per report:
    // CONTROL starts at 0, so a second row of the same report left at 0 repeats the key.
    d.keys = {
        key("KEY01", "DVLICO:Key01", {QStringLiteral("IDLISTADOFINAL")}, true, true, "IDLISTADOFINAL"),
        key("KEY02", "DVLICO:Key02", {QStringLiteral("NOMBRESECCION"), QStringLiteral("IDLISTADOFINAL")},
            false),
        key("KEY03", "DVLICO:Key03", {QStringLiteral("NOMBRELISTADO"), QStringLiteral("IDLISTADOFINAL")},
            false),
        key("KEY04", "NombreListado/NombreSeccion",
            {QStringLiteral("NOMBRELISTADO"), QStringLiteral("NOMBRESECCION")}, false),
        key("KEY05", "DVLICO:KEY05", {QStringLiteral("NOMBRELISTADO"), QStringLiteral("CONTROL")}, true),
    };
    return d;
}

FileDef CliRecord::definition()
{
    FileDef d;
    d.table = QStringLiteral("CLIENTES");
    d.baseName = QStringLiteral("clientes");
    d.messageName = QStringLiteral("clientes");
    d.createWhenMissing = false;
    // INTERNO closes PORRAZONSOCIAL so that equal names still have a fixed order: two customers of
    // one name numbered 12 and 7 come as 7, 12.
    d.keys = {
        key("PORINTERNO", "cli:PORINTERNO", {QStringLiteral("INTERNO")}, true, true),
        key("PORRAZONSOCIAL", "cli:PORRAZONSOCIAL",
            {QStringLiteral("RAZONSOCIAL"), QStringLiteral("INTERNO")}, false),
        key("PORVENDEDOR", "cli:PORVENDEDOR", {QStringLiteral("VENDEDOR")}, false),
    };
    return d;
}

} // namespace dorvel::store

#include "platform/files/file.h"
#include "store/fuentes.h"
#include "store/guardia.h"
#include "store/historial.h"

namespace dorvel::store {
QList<FileDef> storeFiles()
{
    using platform::files::describe;
    return {describe<DvlinoRecord>(), describe<DvliseRecord>(), describe<DvlicoRecord>(),
            describe<DvlifuRecord>(), describe<DvliveRecord>(), describe<DvliabRecord>(),
            describe<DvlihiRecord>(), describe<DvlihfRecord>(), describe<CliRecord>()};
}
} // namespace dorvel::store
