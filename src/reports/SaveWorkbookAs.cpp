/*
 * Moves a workbook by copying it and then removing the source, so any failure on the way returns
 * before the source is touched.
 */
#include "reports/SaveWorkbookAs.h"

#include "platform/CReadFile.h"
#include "platform/CopyFile.h"
#include "platform/FileCalls.h"
#include "reports/SaveReport.h"

#include <cerrno>

CResult SaveWorkbookAs(const CComparisonState& state, const std::string& source, const std::string& target)
{
    const CMessage cannotWrite = MakeMessage(EMessage::CannotWriteFile, target);
    if (IsComparedFile(state, target))
        return CResult::Failed(cannotWrite, "it is one of the compared files");
    CReadFile workbook;
    if (!workbook.Open(source))
        return CResult::Failed(cannotWrite, source + ": " + ErrorText(errno));
    const CCopyResult copy = CopyFileReplacing(workbook, target, {});
    if (!copy.bOk)
        return CResult::Failed(cannotWrite, copy.strReason);
    workbook.Close();
    // The move counts as done once the copy is complete, whatever this removal returns.
    FileCall::Unlink(source.c_str());
    return {};
}
