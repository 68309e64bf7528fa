#pragma once

#include <QString>

// The HTML manual: <folder of the program>/../share/kiv/manual.html when installed, else the one in
// the source tree the program was built from. Empty when neither exists.
QString FindManual();
