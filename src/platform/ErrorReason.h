#pragma once

#include <string>

// Why a file could not be opened or written, for the end of a message: "it is a folder" (EISDIR), "it is
// not a regular file" (ENODEV, which CReadFile gives for a FIFO, a socket or a device), otherwise the
// system's text for the error number.
std::string ErrorReason(int error);
