#pragma once
// The dictionary of one context: the file manager, record buffer and relation
// manager of each of the five files, and of the declaration text kept beside them.  Every tool builds its own
// on the thread it runs on; nothing here is shared between threads (rows are shared through the data files
// only).  Files open lazily, on first use.
#include "platform/files/context.h"
#include "platform/files/file.h"
#include "platform/files/linefile.h"
#include "platform/files/relation.h"
#include "store/fuentes.h"
#include "store/guardia.h"
#include "store/historial.h"
#include "store/records.h"

namespace dorvel::store {

namespace files = platform::files;

// The line file with its one-field buffer.
class LineFileManager {
  public:
    DvlisRecord rec;
    // Opens the text file at path (the chosen TXA file).
    int open(const QString &path) { return m_file.open(path); }
    // Reads the next line whole into `line` and its first 255 characters into rec.LINE.
    int next(QString &line)
    {
        const int rc = m_file.next(line);
        if (rc == 0)
            rec.LINE = line;
        return rc;
    }
    void close() { m_file.close(); }
    bool isOpen() const { return m_file.isOpen(); }
    int errorCode() const { return m_file.errorCode(); }
    QString errorText() const { return m_file.errorText(); }

  private:
    files::LineFile m_file;
};

class Dictionary {
  public:
    explicit Dictionary(files::Context &ctx);
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

    files::Context &context() { return m_ctx; }

    LineFileManager DVLISTADO;
    files::File<CliRecord> CLIENTES;
    files::File<DvlinoRecord> DVLISTNOMBRES;
    files::File<DvlicoRecord> DVLISTCOMPONENTES;
    files::File<DvliseRecord> DVLISTSECTORES;
    files::File<DvlifuRecord> DVLISTFUENTES;   // the declaration text, beside the five
    files::File<DvliveRecord> DVLISTVERSIONES; // each report's version (guardia.h)
    // The layout history (historial.h), beside them too; never part of a cascade.
    files::File<DvlihiRecord> DVLISTHISTORIA;
    files::File<DvlihfRecord> DVLISTHISTFILAS;

    DvlisRecord &DVLIS;
    CliRecord &CLI;
    DvlinoRecord &DVLINO;
    DvlicoRecord &DVLICO;
    DvliseRecord &DVLISE;
    DvlifuRecord &DVLIFU;

    // DVLISTNOMBRES and its children (cascading delete by report name): the bands,
    // the controls and the declaration text.
    files::Relation RELDVLISTNOMBRES;

    // Opens the three layout files (creating them when missing); 0 or the first error.
    int openLayout();
    // Deletes the report in DVLINO (the row last read) with its bands and controls,
    // raising its version and recording "Borrar" in the layout history, in the same
    // transaction.
    int deleteReport(bool showError = true);
    // Why the last deleteReport() failed.
    QString deleteErrorText() const { return m_deleteError; }

  private:
    files::Context &m_ctx;
    QString m_deleteError;
};

} // namespace dorvel::store
