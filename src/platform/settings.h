#pragma once
// The settings manager: "Dorvel.INI" in the data folder, INI format.  One object for
// the process; safe to use from any thread.
#include <QString>
#include <QVariant>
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
    void setValue(const QString &group, const QString &key, const QVariant &value);

  private:
    Settings() = default;
    void ensureOpen() const;
    mutable std::recursive_mutex m_mutex;
    mutable std::unique_ptr<QSettings> m_settings;
};

} // namespace dorvel::platform
