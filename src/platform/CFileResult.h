#pragma once

#include <string>

// The step of a file call that failed.
enum class EFileStep
{
    None, // nothing failed
    Open,
    Look, // fstat, stat, fcntl
    Read,
    Write,
    Sync,
    Permissions,
    Close,
};

// What a file step of the platform layer did: succeeded, or failed at eStep with the system's error
// number nError there (EIO for bytes that ended early or were not as written, EINVAL for what is not a
// regular file).
struct CFileResult
{
    EFileStep eStep = EFileStep::None;
    int nError = 0;

    explicit operator bool() const { return eStep == EFileStep::None; }
    static CFileResult Failed(EFileStep step, int error) { return {step, error}; }
};
