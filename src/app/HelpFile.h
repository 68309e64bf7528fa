#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

// The HTML manual: <folder of the program>/KIV_DOC_FROM_BIN/manual.html when installed (the install
// rules give the relative path, ../share/doc/kiv by default), else the one in the source tree the
// program was built from. Empty when neither exists.
QString FindManual();

// What "Kiv Home Page" opens: the address in the setting "Settings/HomePage" when it is a web address
// (http or https, with a host), else the manual's page about Kiv itself. Not valid when there is
// neither.
QUrl HomePageAddress();

// What opens an address in the desktop's application for it (CDesktopOpener); true when one took it.
using FOpenUrl = std::function<bool(const QUrl&)>;
bool OpenInDesktop(const QUrl& address);

// Help Topics and Kiv Home Page: open the manual (FindManual) or HomePageAddress() with open. When no
// application took it, what the person is told could not be opened: a file by its path, a web address
// as written (UTF-8). Nothing when it opened, or when there is nothing to open.
std::optional<std::string> OpenManual(const FOpenUrl& open = OpenInDesktop);
std::optional<std::string> OpenHomePage(const FOpenUrl& open = OpenInDesktop);
