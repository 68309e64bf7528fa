#pragma once

#include <QString>
#include <QUrl>

// The HTML manual: <folder of the program>/KIV_DOC_FROM_BIN/manual.html when installed (the install
// rules give the relative path, ../share/doc/kiv by default), else the one in the source tree the
// program was built from. Empty when neither exists.
QString FindManual();

// What "Kiv Home Page" opens: the address in the setting "Settings/HomePage" when it is a web address
// (http or https, with a host), else the manual's page about Kiv itself. Not valid when there is
// neither.
QUrl HomePageAddress();
