/*
 * Puts a finished workbook where the person wants it through a chain of early returns, each of
 * which wraps its reason in the same cannotWrite message and skips the unlink at the end.
 */
#include "reports/SaveWorkbookAs.h"

#include "platform/CReadFile.h"
#include "platform/CopyFile.h"
#include "platform/ErrorReason.h"
#include "platform/FileCalls.h"
#include "reports/SaveReport.h"

#include <cerrno>

CResult SaveWorkbookAs(const CComparisonState& state, const std::string& source, const std::string& target)
{
    const auto cannotWrite = [&target](const std::string& why)
    { return CResult::Failed(WithReason(MakeMessage(EMessage::CannotWriteFile, target), why), why); };
    if (IsComparedFile(state, target))
        return cannotWrite("it is one of the compared files");
    CReadFile workbook;
    if (!workbook.Open(source))
        return cannotWrite(source + ": " + ErrorReason(errno));
    const CCopyResult copy = CopyFileReplacing(workbook, target, {});
    if (!copy.bOk)
        return cannotWrite(copy.strReason);
    workbook.Close();
    // The outcome is not looked at: target is complete by now, so a source that stays behind does
    // not turn the save into a failure.
    FileCall::Unlink(source.c_str());
    return {};
}
