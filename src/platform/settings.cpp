/*
 * Keeps the program's settings in an INI file behind one shared object. The file is the one given
 * to open() or, failing that, Dorvel.INI in the data folder, opened by the first call that needs
 * it. Public calls on the file take m_mutex, so threads can share the object.
 */
#include "platform/settings.h"

#include "platform/datafolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace dorvel::platform {

Settings &Settings::instance()
{
    static Settings settings;
    return settings;
}

void Settings::open(const QString &path)
{
    std::lock_guard lock(m_mutex);
    if (m_settings)
        m_settings->sync();
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// Takes no lock itself: the caller must already hold m_mutex.
void Settings::ensureOpen() const
{
    if (!m_settings)
        m_settings = std::make_unique<QSettings>(QDir(dataFolder()).filePath(QStringLiteral("Dorvel.INI")),
                                                 QSettings::IniFormat);
}

void Settings::flush()
{
    std::lock_guard lock(m_mutex);
    if (m_settings)
        m_settings->sync();
}

// A later read or write opens the default file again, even if open() had named another.
void Settings::close()
{
    std::lock_guard lock(m_mutex);
    if (m_settings)
        m_settings->sync();
    m_settings.reset();
    m_others.clear();
}

QString Settings::fileName() const
{
    std::lock_guard lock(m_mutex);
    ensureOpen();
    return m_settings->fileName();
}

QVariant Settings::value(const QString &group, const QString &key, const QVariant &fallback) const
{
    std::lock_guard lock(m_mutex);
    ensureOpen();
    return m_settings->value(group + QLatin1Char('/') + key, fallback);
}

QVariant Settings::valueIn(const QString &folder, const QString &group, const QString &key,
                           const QVariant &fallback) const
{
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(QStringLiteral("Dorvel.INI")));
    std::lock_guard lock(m_mutex);
    ensureOpen();
    const QSettings *from = m_settings.get();
    // Both paths are made absolute and cleaned, so different spellings of one folder match. The
    // main file is read through m_settings; others are opened once and kept until close().
    if (QDir::cleanPath(QFileInfo(m_settings->fileName()).absoluteFilePath()) != path) {
        std::unique_ptr<QSettings> &other = m_others[path];
        if (!other)
            other = std::make_unique<QSettings>(path, QSettings::IniFormat);
        from = other.get();
    }
    return from->value(group + QLatin1Char('/') + key, fallback);
}

void Settings::setValue(const QString &group, const QString &key, const QVariant &value)
{
    std::lock_guard lock(m_mutex);
    ensureOpen();
    m_settings->setValue(group + QLatin1Char('/') + key, value);
}

} // namespace dorvel::platform
