/*
 * Holds one row of each table in memory, as plain structs whose members stand for columns. Three
 * things must agree for a table: the members, the names that visit() pairs with them, and the key
 * constants, which index the list built by definition(). Code that handles rows generically goes
 * through visit(), so it needs no knowledge of a particular record. The layout records are tied
 * together by the report's name, which page, band and control rows all carry. storeFiles() lists
 * the tables for work on a whole store.
 */
#pragma once
// Record layouts of the five files, with their keys as given to the file layer.
#include "platform/files/filedef.h"
#include "platform/text.h"

#include <QDate>
#include <cstdint>

namespace dorvel::store {

using platform::files::FileDef;
using platform::files::KeyDef;

// DVLISTNOMBRES: one row per report (page settings).
struct DvlinoRecord {
    // The whole primary key, so a report has one page row. Band and control rows repeat this name,
    // so a rename has to change them as well.
    Text<50> NOMBRELISTADO;
    Text<1000> LINE;
    Text<100> NOMBRE;
    int16_t X = 0;
    int16_t Y = 0;
    int32_t ALTO = 0;
    int32_t LARGO = 0;
    int32_t CUERPO = 0;
    Text<30> COLOR;
    Text<100> ESTILO;
    Text<100> LETRA;
    Text<20> PAPEL;
    uint8_t APAIZADO = 0;
    Text<20> MEDIDA;

    static constexpr int KEY01 = 0;

    // Calls v once per field, in column order. The same v is used throughout, so it can keep state
    // from one field to the next. The fields are passed as they are, not as copies, so a visitor
    // can fill the record as well as read it; for the same reason visit() is not const and cannot
    // be called on a const record.
    template <class V> void visit(V &&v)
    {
        v("NOMBRELISTADO", NOMBRELISTADO);
        v("LINE", LINE);
        v("NOMBRE", NOMBRE);
        v("X", X);
        v("Y", Y);
        v("ALTO", ALTO);
        v("LARGO", LARGO);
        v("CUERPO", CUERPO);
        v("COLOR", COLOR);
        v("ESTILO", ESTILO);
        v("LETRA", LETRA);
        v("PAPEL", PAPEL);
        v("APAIZADO", APAIZADO);
        v("MEDIDA", MEDIDA);
    }
    static FileDef definition();
};

// DVLISTSECTORES: one row per band of a report, and one for the report itself.
struct DvliseRecord {
    int32_t IDSECCION = 0;
    Text<50> NOMBRESECCION;
    Text<1> TIPOSECCION;
    Text<50> NOMBRELISTADO;
    Text<1000> LINE;
    Text<100> NOMBRE;
    int16_t X = 0;
    int16_t Y = 0;
    int32_t ALTO = 0;
    int32_t LARGO = 0;
    int32_t CUERPO = 0;
    Text<30> COLOR;
    Text<100> ESTILO;
    Text<100> LETRA;

    static constexpr int KEY01 = 0;
    static constexpr int KEY02 = 1;
    static constexpr int PORIDSECCION = 2;

    // A field added to the struct but not here stays unseen by each visitor: it would keep its
    // default after a row is filled through visit().
    template <class V> void visit(V &&v)
    {
        v("IDSECCION", IDSECCION);
        v("NOMBRESECCION", NOMBRESECCION);
        v("TIPOSECCION", TIPOSECCION);
        v("NOMBRELISTADO", NOMBRELISTADO);
        v("LINE", LINE);
        v("NOMBRE", NOMBRE);
        v("X", X);
        v("Y", Y);
        v("ALTO", ALTO);
        v("LARGO", LARGO);
        v("CUERPO", CUERPO);
        v("COLOR", COLOR);
        v("ESTILO", ESTILO);
        v("LETRA", LETRA);
    }
    static FileDef definition();
};

// DVLISTCOMPONENTES: one row per declaration of a report that carries a use name.
struct DvlicoRecord {
    int32_t IDLISTADOFINAL = 0;
    Text<50> NOMBRELISTADO;
    Text<1> TIPOSECCION;
    int16_t IDSECCION = 0;
    // Together with NOMBRELISTADO this is the pair that DvliseRecord::KEY01 holds unique, so it
    // leads to at most one band row; KEY04 finds a band's controls by the same pair.
    Text<50> NOMBRESECCION;
    Text<1> TIPODATO;
    Text<1000> LINE;
    int16_t X = 0;
    int16_t Y = 0;
    int32_t ALTO = 0;
    int32_t LARGO = 0;
    int32_t CUERPO = 0;
    Text<30> COLOR;
    Text<100> ESTILO;
    Text<100> LETRA;
    Text<20> TIPO;
    Text<500> USE;
    int32_t CONTROL = 0;
    int32_t REGION = 0;
    Text<1> SECTOR;
    Text<255> PICTURE;
    Text<200> IMAGEN;
    uint8_t OCULTA = 0;
    Text<20> ALINEADO;
    int16_t OFFSET = 0;

    static constexpr int KEY01 = 0;
    static constexpr int KEY02 = 1;
    // Gives one report's rows by IDLISTADOFINAL, the order Historial::anotoLuego() requires of
    // control rows handed to it.
    static constexpr int KEY03 = 2;
    static constexpr int KEY04 = 3;
    static constexpr int KEY05 = 4;

    template <class V> void visit(V &&v)
    {
        v("IDLISTADOFINAL", IDLISTADOFINAL);
        v("NOMBRELISTADO", NOMBRELISTADO);
        v("TIPOSECCION", TIPOSECCION);
        v("IDSECCION", IDSECCION);
        v("NOMBRESECCION", NOMBRESECCION);
        v("TIPODATO", TIPODATO);
        v("LINE", LINE);
        v("X", X);
        v("Y", Y);
        v("ALTO", ALTO);
        v("LARGO", LARGO);
        v("CUERPO", CUERPO);
        v("COLOR", COLOR);
        v("ESTILO", ESTILO);
        v("LETRA", LETRA);
        v("TIPO", TIPO);
        v("USE", USE);
        v("CONTROL", CONTROL);
        v("REGION", REGION);
        v("SECTOR", SECTOR);
        v("PICTURE", PICTURE);
        v("IMAGEN", IMAGEN);
        v("OCULTA", OCULTA);
        v("ALINEADO", ALINEADO);
        v("OFFSET", OFFSET);
    }
    static FileDef definition();
};

// DVLISTADO: one line of the text file being imported.
struct DvlisRecord {
    // Has no visit() or definition(): it is a buffer for one line, not a keyed table, and so is
    // not in storeFiles().
    Text<255> LINE;
};

// CLIENTES: the sample customer table (read only, except by `dorvel clientes`).
struct CliRecord {
    int32_t INTERNO = 0;
    Text<40> RAZONSOCIAL;
    Text<50> DOMICILIO;
    Text<30> LOCALIDAD;
    Text<20> TELEFONO;
    int16_t CODPOSTAL = 0;
    int16_t PROVINCIA = 0;
    Text<13> CUIT;
    int16_t IVA = 0;
    // A new record starts with both dates null, since a default QDate is not a valid day, while
    // its plain numbers start at 0.
    QDate FECHAALTA;
    QDate FECHAULTMOV;
    Decimal<11, 2> CREDITOMAXIMO;
    Text<3> VENDEDOR;
    uint8_t CUENTACORRIENTE = 0;
    Decimal<11, 2> SALDO;
    uint8_t IMPRIMO = 0;
    QString OBSERVACIONES; // MEMO(1000)

    static constexpr int PORINTERNO = 0;
    static constexpr int PORRAZONSOCIAL = 1;
    static constexpr int PORVENDEDOR = 2;
    // OBSERVACIONES is a QString, which has no width of its own, so the memo's limit is stated
    // here.
    static constexpr int MemoWidth = 1000;

    // A visitor used here must also accept QDate, Decimal and QString, which the layout records
    // above do not use.
    template <class V> void visit(V &&v)
    {
        v("INTERNO", INTERNO);
        v("RAZONSOCIAL", RAZONSOCIAL);
        v("DOMICILIO", DOMICILIO);
        v("LOCALIDAD", LOCALIDAD);
        v("TELEFONO", TELEFONO);
        v("CODPOSTAL", CODPOSTAL);
        v("PROVINCIA", PROVINCIA);
        v("CUIT", CUIT);
        v("IVA", IVA);
        v("FECHAALTA", FECHAALTA);
        v("FECHAULTMOV", FECHAULTMOV);
        v("CREDITOMAXIMO", CREDITOMAXIMO);
        v("VENDEDOR", VENDEDOR);
        v("CUENTACORRIENTE", CUENTACORRIENTE);
        v("SALDO", SALDO);
        v("IMPRIMO", IMPRIMO);
        v("OBSERVACIONES", OBSERVACIONES);
    }
    static FileDef definition();
};

} // namespace dorvel::store

namespace dorvel::store {
// The keyed files of the store: the layout files, the files kept beside them, then the
// customer table (for making and copying a whole store).
QList<FileDef> storeFiles();
} // namespace dorvel::store
