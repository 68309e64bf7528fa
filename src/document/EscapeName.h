#pragma once

#include <string>

// A file name as a terminal or a line of a text report can show it safely, as GNU tools quote names: a
// backslash becomes "\\", the control characters with a C escape ("\a", "\b", "\t", "\n", "\v", "\f",
// "\r") take it, the other controls (C0, DEL and the C1 controls) and every byte that is no valid UTF-8
// become "\xNN" byte by byte (upper-case hexadecimal). Every other character stays as it is, so a name
// without these is unchanged.
std::string EscapeName(const std::string& name);
