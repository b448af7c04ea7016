#pragma once
// The settings manager: "Dorvel.INI" in the data folder, INI format.  One object for
// the process; safe to use from any thread.
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <mutex>

class QSettings;

namespace dorvel::platform {

class Settings {
  public:
    static Settings &instance();

    // Binds the manager to a file (default: Dorvel.INI in the data folder).
    void open(const QString &path);
    // Writes pending settings to disk.
    void flush();
    void close();
    QString fileName() const;

    QVariant value(const QString &group, const QString &key, const QVariant &fallback = {}) const;
    // A value of the "Dorvel.INI" in `folder`: this manager's when it is bound to that
    // file, else read from the file itself (a store opened on a folder other than the
    // data folder follows its own folder's settings).
    QVariant valueIn(const QString &folder, const QString &group, const QString &key,
                     const QVariant &fallback = {}) const;
    void setValue(const QString &group, const QString &key, const QVariant &value);

  private:
    Settings() = default;
    void ensureOpen() const;
    mutable std::recursive_mutex m_mutex;
    mutable std::unique_ptr<QSettings> m_settings;
    mutable std::map<QString, std::unique_ptr<QSettings>> m_others; // by path, for valueIn()
};

} // namespace dorvel::platform
