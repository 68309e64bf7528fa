#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// Opens files and web addresses in the desktop's applications. On Linux Qt hands an address to xdg-open
// and cannot tell whether any application took it, so the desktop is asked first (xdg-mime) for the
// default application of the address's type: of the file's MIME type, or of the web scheme or of HTML
// pages; with none, the address is not opened and Open says so. The opener is the handler of the file,
// http and https schemes (QDesktopServices), so that a handler the application sets for one of them
// later takes its place. Elsewhere the system's associations are trusted and Qt opens the address.
class CDesktopOpener : public QObject
{
    Q_OBJECT

public:
    // Makes the application's opener the handler of its schemes (on Linux); call once QCoreApplication
    // exists.
    static void Install();
    // Opens address as the desktop does; false when no application could take it.
    static bool Open(const QUrl& address);
    // Whether the desktop names a default application for mimeType. On Linux false when xdg-mime is
    // missing, fails or names nothing; elsewhere true.
    static bool HasDefaultApplication(const QString& mimeType);

    ~CDesktopOpener() override;

public slots:
    // What QDesktopServices calls for an address of the opener's schemes.
    void OpenUrl(const QUrl& address);

private:
    using QObject::QObject;
    // Whether an application of the desktop took address; only ever false on Linux.
    static bool Launch(const QUrl& address);
    static bool s_bRefused; // by the last OpenUrl
};
