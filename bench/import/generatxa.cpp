/*
 * Builds the export text front to back, one procedure after another, with a local helper that
 * writes a line and counts it. Inside a report a running count of use-bearing declarations decides
 * how many controls the last band takes and which declarations differ in the changed variant. The
 * text depends on nothing but the arguments, so a plain and a changed export of the same size
 * match line for line except at the altered controls.
 */
#include "generatxa.h"

#include <QFile>
#include <QTextStream>

namespace dorvel::bench {

Generado GENEROTXA(const QString &path, int reportes, int controles, bool cambiada)
{
    // The stream is declared after the file and so destroyed before it: its buffer is flushed on
    // return, while the file is still open.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream o(&f);
    Generado g;
    // Counts physical lines, so a declaration continued on a second line adds two to lineas but
    // one to declaraciones.
    auto linea = [&](const QString &s) {
        o << s << "\r\n";
        ++g.lineas;
    };
    linea("[APPLICATION]");
    linea("VERSION 34");
    for (int r = 1; r <= reportes; ++r) {
        if (r % 4 == 0) { // a window procedure between reports
            linea("[PROCEDURE]");
            linea(QStringLiteral("NAME Ventana%1").arg(r));
            linea("[COMMON]");
            linea("FROM Moldes Window");
            linea("[WINDOW]");
            linea(QStringLiteral(
                      "QuickWindow WINDOW('Ventana %1'),AT(,,300,200),FONT('MS Sans Serif',8,,),GRAY")
                      .arg(r));
            for (int c = 0; c < 20; ++c)
                linea(QStringLiteral("  ENTRY(@s20),AT(10,%1,100,10),USE(LOC:Campo%2)")
                          .arg(10 + c * 12)
                          .arg(c));
            linea("END");
        }
        linea("[PROCEDURE]");
        // Zero-padded to five digits: report 1 is Listado00001, the name bench_stores looks up.
        linea(QStringLiteral("NAME Listado%1").arg(r, 5, 10, QLatin1Char('0')));
        linea("[COMMON]");
        linea("FROM Moldes Report");
        linea("[DATA]");
        linea("[REPORTCONTROLS]");
        linea("! STRING(@n-14),USE(LOC:TOTAL),RIGHT(1)");
        linea("LOC:TOTAL LONG");
        linea("[REPORT]");
        linea(QStringLiteral("Report REPORT('Listado %1'),AT(500,1000,7500,9500),PRE(RPT),PAPER(PAPER:A4), |")
                  .arg(r));
        linea("         FONT('Arial',10,,FONT:regular),THOUS");
        ++g.declaraciones;
        // Five bands share the controls. The first four take this many and the last one what is
        // left: for 1000, 248 each and then 2; for 50, 11 each and then none.
        const int porBanda = (controles - 5) / 4;
        const char *bandas[] = {
            "  HEADER,AT(500,500,7500,800),USE(?Header)", "Detail DETAIL,AT(,,7500,250),USE(?Detail)",
            "Total DETAIL,AT(,,7500,300),USE(?Total)", "  FOOTER,AT(500,10500,7500,300),USE(?Footer)",
            "  FORM,AT(500,500,7500,10500),USE(?Form)"};
        // Declarations written so far, starting with the report line. From controles = 6 up, the
        // report ends with exactly that many.
        int hechos = 1;
        for (int b = 0; b < 5; ++b) {
            linea(QString::fromLatin1(bandas[b]));
            ++hechos;
            const int n = b == 4 ? controles - hechos : porBanda;
            for (int c = 0; c < n; ++c, ++hechos) {
                // Counts 5, 25, 45 shift x by 7 and counts 15, 35 rename the use. A count that
                // falls on a band line changes nothing: with 50 controls, 25 is the Total band.
                const bool cambio = cambiada && hechos % 10 == 5;
                const int x = 100 + c * 130 + (cambio && hechos % 20 == 5 ? 7 : 0), y = 20 + (c % 3) * 40;
                const int uso = b * 100 + c + (cambio && hechos % 20 == 15 ? 100000 : 0);
                switch (c % 5) {
                case 0:
                    linea(QStringLiteral(
                              "    STRING(@s30),AT(%1,%2,1200,200),USE(CLI:CAMPO%3),FONT('Arial',8,,)")
                              .arg(x)
                              .arg(y)
                              .arg(uso));
                    break;
                case 1:
                    // The literal is split over two lines, to be joined by the reader: 'Columna 1
                    // del ' and 'listado 3' make one title.
                    linea(QStringLiteral("    STRING('Columna %1 del ' &|").arg(c));
                    linea(QStringLiteral("      'listado %1'),AT(%2,%3,1200,200),USE(?Titulo%4),CENTER")
                              .arg(r)
                              .arg(x)
                              .arg(y)
                              .arg(uso));
                    break;
                case 2:
                    linea(QStringLiteral("    STRING(@n-12.2),AT(%1,%2,900,200),  |").arg(x).arg(y));
                    linea(QStringLiteral("      USE(CLI:IMPORTE%1),RIGHT(50)").arg(uso));
                    break;
                case 3:
                    linea(QStringLiteral("    LINE,AT(%1,%2,7000,0),USE(?Linea%3),COLOR(COLOR:Black)")
                              .arg(x)
                              .arg(y)
                              .arg(uso));
                    break;
                default:
                    linea(QStringLiteral(
                              "    BOX,AT(%1,%2,500,300),USE(?Caja%3),COLOR(COLOR:Black),LINEWIDTH(2)")
                              .arg(x)
                              .arg(y)
                              .arg(uso));
                    break;
                }
                ++g.declaraciones;
            }
            ++g.declaraciones;
            linea("  END");
        }
        linea("END");
        linea("[WINDOW]");
        linea(QStringLiteral("ProgressWindow WINDOW('Listado %1'),AT(,,142,59),CENTER,TIMER(1),GRAY,DOUBLE")
                  .arg(r));
        linea("  BUTTON('Cancelar'),AT(46,42,49,15),USE(?Progress:Cancel)");
        linea("END");
    }
    return g;
}

} // namespace dorvel::bench
