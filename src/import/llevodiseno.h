#pragma once
// Carrying one report's layout from one store to another through a layout file
// (archivodiseno.h).
//
// Export reads the report's page row, band rows and control rows whole and writes
// them to the file at once (a temporary file renamed into place, so a reader never
// sees half a file and a failed export leaves an earlier file as it was).
//
// Import reads a file into the store's report of the same name, in one transaction:
// nothing is written unless all of it is.
//   - The page row takes the file's page settings: X, Y, ALTO, LARGO, CUERPO, COLOR,
//     ESTILO, LETRA, PAPEL and APAIZADO (the values the designer's page settings
//     edit).  Its name, line, NOMBRE and measure stay; a file whose measure is not the
//     report's is refused, since its positions would mean other distances.
//   - A band row of the file takes the store's band row of the same name (case
//     ignored) and gives it X, Y, ALTO, LARGO, CUERPO, COLOR, ESTILO and LETRA.
//   - Control rows are matched as a re-import matches declarations with earlier rows
//     (emparejoControles): by the text of their declaration first, then by a use name
//     that occurs once in the same band on each side.  A row matched by its text takes
//     the file's X, Y, ALTO, LARGO, CUERPO, COLOR, ESTILO, LETRA, PICTURE, USE, IMAGEN,
//     OCULTA, ALINEADO and OFFSET.  A row matched by its use name is the same control
//     declared differently in the two stores: it takes those fields only where the
//     file's row differs from what its own declaration gives (the layout made in the
//     designer), and keeps the store's declared values elsewhere, so a text the
//     application changed is not put back.  Identity, numbers and band of every row
//     stay the store's.
//   - Rows of the store no row of the file matches are left as they are; rows of the
//     file that find no control, and bands that find no band, are named in the summary.
//   - Orphans (rows whose declaration their store's last import no longer found,
//     IDSECCION -1) print nowhere and take no part: the file's are not carried, the
//     store's are left as they are.
// A row is written only when a value changes, so importing the same file twice writes
// nothing the second time.
#include "import/archivodiseno.h"
#include "import/resumen.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

namespace dorvel::store {
class Dictionary;
}

namespace dorvel::import {

// How the control rows of a file and of a store found each other.
struct PAREJAS {
    enum COMO { NINGUNO, PORTEXTO, PORUSO };
    // For each row of the file: the index of the store's row it takes (-1 for none) and how.
    QList<qsizetype> almacen;
    QList<COMO> como;
};

// Matches the control rows of one report: `delArchivo` in the file's order,
// `delAlmacen` in primary key order (orphans included).  Each store row is taken at
// most once.
PAREJAS emparejoControles(const QList<store::DvlicoRecord> &delArchivo,
                          const QList<store::DvlicoRecord> &delAlmacen);

// What one import of a layout file did.
struct RESUMENDISENO {
    QString listado;
    QString archivo;
    bool paginaCambiada = false;
    int seccionesCambiadas = 0, seccionesIguales = 0;
    QStringList seccionesSinBanda; // bands of the file the store's report lacks
    int porTexto = 0, porUso = 0;  // control rows matched
    int cambiados = 0;             // matched rows that took a new value
    QList<CONTROLRESUMEN> listaPorUso;
    QList<CONTROLRESUMEN> sinControl; // rows of the file no control of the store took
    QList<CONTROLRESUMEN> sinDiseno;  // controls of the store no row of the file matched: as they were

    bool escribio() const { return paginaCambiada || seccionesCambiadas || cambiados; }
    // "LClientes: 40 controles llevados (...), ..." in one sentence.
    QString texto() const;
    // The controls and bands worth naming, one per line.
    QStringList lineas() const;
    QByteArray json() const;
};

// The stored rows of report `nombre` (name found without regard to case).  False with
// `motivo` when the store cannot be read or has no such report.
bool leoDisenoGuardado(store::Dictionary &dic, const QString &nombre, ArchivoDiseno &diseno, QString &motivo);

// Writes the report's layout to `archivo`.  False with `motivo` (nothing written).
bool exportoDiseno(store::Dictionary &dic, const QString &nombre, const QString &archivo, QString &motivo);

// Reads a layout file ("-" is standard input).  False with `motivo`: the file cannot be
// read, or is not a sound layout file of a version this program reads.
bool leoArchivoDiseno(const QString &archivo, ArchivoDiseno &diseno, QString &motivo);

// Carries `diseno` into the store's report of its name, as above, in one transaction.
// `que` says what wrote, for the report's history ("Importar diseño archivo.json").
// False with `motivo` when the store has no such report, the measures differ or the
// store fails; then nothing is written.
bool importoDiseno(store::Dictionary &dic, const ArchivoDiseno &diseno, const QString &que,
                   RESUMENDISENO &resumen, QString &motivo);

// `dorvel export NOMBRE -o ARCHIVO` and `dorvel import-layout [--json] ARCHIVO`, on the
// program's store (platform::storeLocation()).  Return 0 on success, 1 when nothing was done
// (the message on `err`).
int runExportCommand(const QString &nombre, const QString &archivo, QTextStream &out, QTextStream &err);
int runImportLayoutCommand(const QString &archivo, QTextStream &out, QTextStream &err, bool json);

} // namespace dorvel::import
