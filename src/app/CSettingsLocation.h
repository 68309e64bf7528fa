#pragma once

#include <QString>
#include <memory>

class QTemporaryDir;

// Where the settings (QSettings of the application's organisation and name) are read and written. The
// settings files are outside input: when one that the settings read exists but is not a regular file (a
// FIFO would block the first read for good, a folder cannot be read), the settings are moved to an empty
// folder of this session alone, removed with this object. The program then runs on its defaults and
// nothing reaches the user's files; standard error says so once.
class CSettingsLocation
{
public:
    CSettingsLocation();
    ~CSettingsLocation();
    CSettingsLocation(const CSettingsLocation&) = delete;
    CSettingsLocation& operator=(const CSettingsLocation&) = delete;

    // Checks the files in folder (empty: the desktop's config folder, where QSettings looks by default)
    // and points the settings there, or at the session's own folder. Returns false in the second case.
    // Call after the organisation and application names are set and before any setting is read.
    bool Use(const QString& folder = QString());
    bool IsSessionOnly() const { return m_pSessionFolder != nullptr; }

private:
    std::unique_ptr<QTemporaryDir> m_pSessionFolder;
};
