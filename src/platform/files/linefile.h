#pragma once
// The line file: a plain text file read front to back, one line per record.
// Lines arrive whole, without their line end (CR LF or LF), up to MaxLineBytes (the
// rest of a longer line is skipped).  Text is read as UTF-8; a line that is not valid
// UTF-8 is read as Latin-1 (older exports).
//
// The file is read in blocks to its very end, whatever it is: a regular file, a pipe,
// a FIFO, /dev/stdin or a process substitution, and "-" is standard input.  Nothing
// asks a stream for its size (a pipe says 0) or whether it is at its end before
// reading: only a read that returns nothing ends the file, and a read that fails is
// an error, never the end.
#include <QByteArrayView>
#include <QString>
#include <memory>

class QFile;

namespace dorvel::platform::files {

class LineFile {
  public:
    // messageName: how messages name the file, before its path.
    explicit LineFile(QString messageName = QStringLiteral("DVListado"));
    ~LineFile();

    // Opens the file at path ("-": standard input); 0 or an error code (errorText()
    // names the file and the reason).
    [[nodiscard]] int open(const QString &path);
    // Reads the next line; RecordNotAvailable at the end, another code on a read error.
    [[nodiscard]] int next(QString &line);
    void close();
    bool isOpen() const;
    QString name() const { return m_path; }
    int errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }

    static constexpr qsizetype MaxLineBytes = 1 << 20;

  private:
    int readFailed();
    // A line's bytes as text: at most MaxLineBytes, without its CRs at the end, UTF-8
    // (else Latin-1), without a byte order mark.
    static QString decoded(QByteArrayView bytes);
    std::unique_ptr<QFile> m_file;
    QByteArray m_buffer; // bytes read and not yet given out, from m_pos on
    qsizetype m_pos = 0;
    bool m_end = false; // the file has no more bytes
    QString m_messageName;
    QString m_path;
    int m_errorCode = 0;
    QString m_errorText;
};

} // namespace dorvel::platform::files
