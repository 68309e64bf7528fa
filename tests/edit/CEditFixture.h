#pragma once

#include "document/CCompareFixture.h"
#include "edit/BackupFile.h"
#include "edit/EditFromMaster.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

inline CBytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return CBytes(std::istreambuf_iterator<char>(in), {});
}

// Changes one byte of the file in place and puts its modification time back: only the change time
// tells.
inline void ChangeKeepingTime(const std::string& path, std::uint64_t at)
{
    struct stat info = {};
    ::stat(path.c_str(), &info);
    CBytes bytes = ReadAll(path);
    bytes[at] = static_cast<std::uint8_t>(~bytes[at]);
    std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Puts another file with the same bytes and times under the name of path: only its inode tells.
inline void ReplaceKeepingTime(const std::string& path)
{
    const std::string copy = path + ".copy";
    const CBytes bytes = ReadAll(path);
    std::ofstream(copy, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    struct stat info = {};
    ::stat(path.c_str(), &info);
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, copy.c_str(), times, 0);
    ::rename(copy.c_str(), path.c_str());
}

// The files left in the folder of path whose names hold an unfinished copy's mark.
inline int IncompleteCopies(const std::string& path)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        count += entry.path().filename().string().find(".incomplete-") != std::string::npos ? 1 : 0;
    return count;
}

// A good file (the first, the master) and a damaged copy (the second) of 300 bytes with 12 bytes changed,
// compared in an editing mode.
class CEditFixture : public CCompareFixture
{
protected:
    CBytes m_good = Counting(300);
    CBytes m_bad = Changed(m_good, {3, 10, 11, 40, 77, 100, 150, 151, 152, 200, 250, 299});

    // The damaged copy is the second file; the first is the master (Edit Second File).
    void CompareForEditing(ECompareMode mode = ECompareMode::FirstMaster)
    {
        OpenPair(m_good, m_bad);
        Recompare(mode);
    }
    void Recompare(ECompareMode mode = ECompareMode::FirstMaster)
    {
        COptionValues values = Display();
        values.eMode = mode;
        m_state.Compare(values);
        m_host.messages.clear();
    }
    void Tick(std::initializer_list<std::size_t> rows)
    {
        for (std::size_t row : rows)
            m_state.m_arrDiscrepancies.SetChecked(row, row, true);
    }
    void TickAll() { m_state.m_arrDiscrepancies.SetChecked(0, m_state.m_arrDiscrepancies.size() - 1, true); }
    std::string First() const { return m_state.Slot(kFirstSide).m_strPath; }
    std::string Second() const { return m_state.Slot(kSecondSide).m_strPath; }
    std::vector<std::uint64_t> StoreAddresses() const
    {
        std::vector<std::uint64_t> addresses;
        for (const CDiscrepancy& record : m_state.m_arrDiscrepancies)
            addresses.push_back(record.m_nSecondAddress);
        return addresses;
    }
    bool Shown(const std::string& part) const
    {
        for (const CMessage& message : m_host.messages)
            if (message.strText.find(part) != std::string::npos)
                return true;
        return false;
    }
};
