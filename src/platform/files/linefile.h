#pragma once
// The line file: a plain text file read front to back, one line per record.
// Lines arrive whole, of any length, without their line end (CR LF or LF).  Text is
// read as UTF-8; a line that is not valid UTF-8 is read as Latin-1 (older exports).
#include <QString>
#include <memory>

class QFile;

namespace dorvel::platform::files {

class LineFile {
  public:
    // messageName: how messages name the file, before its path.
    explicit LineFile(QString messageName = QStringLiteral("DVListado"));
    ~LineFile();

    // Opens the file at path; 0 or an error code (errorText() names the file and the reason).
    int open(const QString &path);
    // Reads the next line; RecordNotAvailable at the end, another code on a read error.
    int next(QString &line);
    void close();
    bool isOpen() const;
    QString name() const { return m_path; }
    int errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }

  private:
    std::unique_ptr<QFile> m_file;
    QString m_messageName;
    QString m_path;
    int m_errorCode = 0;
    QString m_errorText;
};

} // namespace dorvel::platform::files
