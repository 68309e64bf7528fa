#pragma once

#include <string>
#include <sys/types.h>

// A new file that replaces path only when it is complete: the bytes go to a temporary file beside path
// (path + ".kivtmp-" + six random characters: CreateTemporaryBeside), which Commit puts on the device,
// renames over path and follows with a sync of the folder. Until then path is as it was; an output
// dropped without Commit removes its temporary file. A failed call leaves errno saying why.
class CReplacingOutput
{
public:
    CReplacingOutput() = default;
    ~CReplacingOutput();
    CReplacingOutput(const CReplacingOutput&) = delete;
    CReplacingOutput& operator=(const CReplacingOutput&) = delete;

    // Creates the temporary file with mode (less the umask). False when it cannot be created.
    bool Create(const std::string& path, mode_t mode = 0666);
    int Descriptor() const { return m_fd; }
    // Syncs, closes and renames the temporary file over path, then syncs the folder; false when any of
    // it failed (the temporary file is then removed and path is as it was, unless the rename was done).
    bool Commit();
    // Removes the temporary file.
    void Discard();

private:
    std::string m_strPath;
    std::string m_strTemporary;
    int m_fd = -1;
};
