#pragma once

#include <QStringList>

class CMainFrame;

// The file names among kiv's arguments (those after the program's name): every argument that is not
// an option, and after "--" every argument. Qt's own options are gone by then.
QStringList FileArguments(const QStringList& arguments);

// Acts on the file names given at start, as a file manager or a terminal passes them. One name is
// recorded as the empty document's name. Two are opened into the first and the second slot as Open
// First File and Open Second File would (with their messages; the second is not tried when the first
// fails), and nothing is compared. More than two get a message that Kiv compares two files.
void OpenFileArguments(CMainFrame& frame, const QStringList& names);
