#include "patch/CPatchApplier.h"

#include "patch/CPatchInput.h"
#include "patch/CPatchedOutput.h"
#include "patch/CReplacingOutput.h"
#include "patch/ReadPatch.h"
#include "platform/CopyFile.h"
#include "platform/FileCalls.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{
constexpr std::size_t kStart = 16;
}

CApplyEnd CPatchApplier::Failure(std::string why) const
{
    CApplyEnd end = m_checked;
    end.eOutcome = EApplyOutcome::Failed;
    end.strFailure = std::move(why);
    return end;
}

std::optional<std::string> CPatchApplier::Open(const std::string& patchPath, const std::string& filePath)
{
    m_strPatchPath = patchPath;
    m_strFilePath = filePath;
    if (!m_patch.Open(patchPath))
        return patchPath + ": " + ErrorText(errno);
    if (!m_file.Open(filePath))
        return filePath + ": " + ErrorText(errno);
    m_patchIdentity = m_patch.Identity();
    m_fileIdentity = m_file.Identity();
    if (!m_patchIdentity || !m_fileIdentity)
        return filePath + ": " + ErrorText(errno);
    if (m_patchIdentity->IsSameFile(*m_fileIdentity))
        return "the patch cannot be applied to itself";
    return std::nullopt;
}

CApplyEnd CPatchApplier::Check(const std::string& patchPath, const std::string& filePath, bool bReverse)
{
    m_checked = CApplyEnd();
    m_bReverse = bReverse;
    if (const std::optional<std::string> why = Open(patchPath, filePath))
        return m_checked = Failure(*why);
    char start[kStart] = {};
    const std::int64_t length = m_patch.Read(0, start, sizeof start);
    if (length < 0)
        return m_checked = Failure(patchPath + ": " + ErrorText(errno));
    const std::optional<EPatchKind> kind =
        PatchKindOf(std::string_view(start, static_cast<std::size_t>(length)));
    if (!kind)
    {
        m_checked.eOutcome = EApplyOutcome::BadPatch;
        m_checked.error = CPatchError{"offset 0", "not a patch that Kiv reads (a Kiv patch)"};
        return m_checked;
    }
    m_checked.eKind = *kind;
    CPatchInput in(m_patch.Descriptor());
    CPatchChecker checker(m_file);
    const CPatchReadEnd read = ReadPatch(*kind, in, bReverse, checker);
    m_checked.check = checker.Check();
    if (read.error)
    {
        m_checked.eOutcome = EApplyOutcome::BadPatch;
        m_checked.error = read.error;
    }
    else if (checker.ReadFailed())
        m_checked = Failure(filePath + ": " + ErrorText(EIO));
    else if (m_checked.check.AlreadyApplied())
        m_checked.eOutcome = EApplyOutcome::AlreadyApplied;
    else
        m_checked.eOutcome =
            m_checked.check.nConflicts == 0 ? EApplyOutcome::Applies : EApplyOutcome::Conflicts;
    return m_checked;
}

bool CPatchApplier::Unchanged() const
{
    const std::optional<CFileIdentity> patch = m_patch.Identity();
    const std::optional<CFileIdentity> file = m_file.Identity();
    return patch && file && patch->IsSameContent(*m_patchIdentity) && file->IsSameContent(*m_fileIdentity);
}

CApplyEnd CPatchApplier::WriteTo(const std::string& out)
{
    if (m_checked.eOutcome != EApplyOutcome::Applies)
        return m_checked;
    struct stat info = {};
    // What cannot be told from the file or the patch is not written over.
    if (FileCall::Stat(out.c_str(), &info) == 0)
    {
        const CFileIdentity there = IdentityOfStat(info);
        if (there.IsSameFile(*m_fileIdentity) || there.IsSameFile(*m_patchIdentity))
            return Failure(out + ": it is " +
                           (there.IsSameFile(*m_fileIdentity) ? "the file to patch" : "the patch"));
    }
    else if (errno != ENOENT)
        return Failure(out + ": " + ErrorText(errno));
    if (FileCall::Fstat(m_file.Descriptor(), &info) != 0)
        return Failure(m_strFilePath + ": " + ErrorText(errno));
    CReplacingOutput output;
    if (!output.Create(out, info.st_mode & 07777))
        return Failure(out + ": " + ErrorText(errno));
    CPatchInput in(m_patch.Descriptor());
    CPatchedOutput result(m_file, output.Descriptor());
    const CPatchReadEnd read = ReadPatch(m_checked.eKind, in, m_bReverse, result);
    if (!read.Whole())
        return Failure(out + ": " + (read.error ? read.error->strText : result.Error()));
    if (!Unchanged())
        return Failure("the patch or the file changed after it was checked: " + out + " was not written");
    CApplyEnd end = m_checked;
    if (m_checked.check.SourceHashMatches())
    {
        if (result.Sha256() != m_checked.check.target.strSha256)
            return Failure("the result's SHA-256 is not the patch's target: " + out + " was not written");
        end.bTargetHashChecked = true;
    }
    if (!output.Commit())
        return Failure(out + ": " + ErrorText(errno));
    return end;
}
