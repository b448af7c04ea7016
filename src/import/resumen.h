#pragma once
// What one import run did: the run as a whole for the end message and the command
// line's last line, and per report what became of its controls.
#include <QList>
#include <QString>
#include <QStringList>

namespace dorvel::import {

// A field that both the user (in the designer) and the application (in its new
// export) changed, each to another value: the user's value is kept.
struct CONFLICTO {
    QString control; // the control's use name
    QString seccion; // its band
    QString campo;   // the field's name ("X", "LETRA", ...)
    QString usuario; // the value kept
    QString aplicacion;
};

// A control named in the summary: its band and use name.
struct CONTROLRESUMEN {
    QString seccion;
    QString control;
};

// What became of the controls of one report.  Every declaration that makes a row is
// counted once, in the first of nuevos ... recuperados that fits; conflicts come on
// top (their control is counted in conservados).
struct RESUMENLISTADO {
    QString nombre;
    int nuevos = 0;      // controls that no earlier row stands for
    int sinCambios = 0;  // found again by their declaration, unchanged
    int cambiados = 0;   // changed by the application, the new declaration taken
    int conservados = 0; // changed by the application, the user's layout kept
    int huerfanos = 0;   // earlier rows no declaration of the run stands for any more
    int recuperados = 0; // orphans whose declaration came back
    QList<CONFLICTO> conflictos;
    QList<CONTROLRESUMEN> listaCambiados, listaConservados, listaHuerfanos, listaRecuperados;

    // "LClientes: 2 nuevos, 20 sin cambios, ..." (only the counts that are not 0 past
    // the first two).
    QString texto() const;
};

// A report the run left as it was, because a designer had it open.
struct DEJADO {
    QString nombre;
    QString quien; // who had it open, and since when
};

struct RESUMEN {
    enum FIN {
        LEIDO,           // the file was read to its end
        ARCHIVOILEGIBLE, // the file could not be opened or read
        ALMACENINUTIL,   // the layout store could not be opened or written
    };

    FIN fin = LEIDO;
    QString motivo; // for ARCHIVOILEGIBLE and ALMACENINUTIL: what failed, naming the file

    int listados = 0;              // REPORT declarations read
    int secciones = 0;             // band rows added (the report's own row included)
    int existentes = 0;            // band and page rows stored already, which stay as they are
    int agregados = 0;             // control rows added
    int coincidentes = 0;          // control rows of an earlier import matched again
    int rechazados = 0;            // control rows the store refused ("Agregando componentes")
    QList<RESUMENLISTADO> detalle; // per report, in the order the file names them
    QList<DEJADO> dejados;         // reports left for later, open in a designer

    bool exito() const { return fin == LEIDO; }
    int conflictos() const;
    int huerfanos() const;
    // "2 listados: 12 secciones nuevas, ..." for the command line.
    QString texto() const;
    // The report lines and their conflicts, orphans and recovered controls, one per line.
    QStringList lineas() const;
    // The whole summary as JSON, for scripts.
    QByteArray json() const;
};

} // namespace dorvel::import
