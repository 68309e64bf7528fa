/*
 * Gives the text for the error number in a result.
 */
#include "platform/CFileResult.h"

#include "platform/CopyFile.h"

std::string ErrorTextOf(const CFileResult& result)
{
    return ErrorText(result.nError);
}
