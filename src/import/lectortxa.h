#pragma once
// LECTORTXA: the line scanner of the TXA import.
//
// Design.  The scanner sees the export one line at a time and answers what the line
// means for the import; it stores nothing itself.  Its state is that of the running
// import (names as the procedure knows them):
//   ENDECLARACION  inside a report section: from a "[REPORT]" line up to "[END]" or
//                  any other line that begins with "[" (the next section header).
//   GUARDARNOMBRE  a "[PROCEDURE]" line was seen; the "NAME" line that follows it
//                  directly gives NOMBRELISTADO, the name of every report after it.
//   LINEAANTERIOR  the previous line that was not an "END" line (clipped).
//   LINEA, PEGAR   the declaration being joined and whether it continues.
// Invariants.
//   - A line whose first non-blank characters are "END" is ignored everywhere and
//     never becomes LINEAANTERIOR.
//   - PEGAR is set exactly while the last piece appended ended in "|".  Section
//     markers never clear PEGAR or LINEA: a declaration still open when a section
//     ends is continued by the first declaration line of the next section.
//   - Before a piece is appended, LINEA loses its trailing blanks, except after a
//     quoted text split as «'text ' &|»: then the closing quote, "&" and "|" are cut,
//     the next piece's opening quote is dropped and the blanks stay, so the text is
//     rejoined as one quoted text.
//   - LINEA never holds more than 2000 characters; the rest of a longer declaration
//     is dropped.
// TOMOLINEA() takes one line and returns what it was; after DECLARACION the caller
// reads LINEA and calls TERMINODECLARACION() before the next line.
#include "platform/text.h"

#include <QString>

namespace dorvel::import {

class LECTORTXA {
  public:
    enum PASO {
        NADA,        // nothing for the import (outside a section, an "END" line, a piece)
        NOMBRE,      // NOMBRELISTADO changed
        INICIO,      // a report section starts ("[REPORT]")
        FIN,         // a report section ends
        DECLARACION, // LINEA holds a complete declaration
    };

    static constexpr int ANCHOLINEA = 2000;

    PASO TOMOLINEA(const QString &P_LINEA);
    // What TOMOLINEA() would say of the line for sections and names, without joining
    // declarations (a line of one is NADA): the same INICIO, FIN and NOMBRE on the
    // same lines, with the same NOMBRELISTADO, for a look at the lines ahead.
    PASO miroLinea(const QString &P_LINEA);
    void TERMINODECLARACION();
    void BLANQUEOVARIABLES();

    bool ENDECLARACION = false;
    bool GUARDARNOMBRE = false;
    Text<500> LINEAANTERIOR;
    Text<50> NOMBRELISTADO;
    QString LINEA; // not a Text<2000>: the blanks before a split quoted text must survive
    bool PEGAR = false;

  private:
    // The part of TOMOLINEA() that follows sections and names; DECLARACION for a line
    // inside a report section, which TOMOLINEA() goes on to join.
    PASO sigoSeccion(const QString &linea);
    void PEGOLINEA(const QString &left);
    // The tail cut off a piece that ended inside a split quoted text («' &»); empty
    // when the last piece did not.
    QString m_colaLiteral;
};

} // namespace dorvel::import
