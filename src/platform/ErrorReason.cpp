/*
 * Maps an errno value to a phrase by a switch, leaving unlisted values to ErrorText.
 */
#include "platform/ErrorReason.h"

#include "platform/CopyFile.h"

#include <cerrno>

std::string ErrorReason(int error)
{
    switch (error)
    {
    case EISDIR:
        return "it is a folder";
    case ENODEV:
        return "it is not a regular file";
    default:
        return ErrorText(error);
    }
}
