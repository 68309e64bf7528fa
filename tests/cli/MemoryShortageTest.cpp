// kiv-cli short of memory, under an address-space limit (ulimit -v) and with allocations made to fail
// through the file-call seam: every run ends with its right answer, or with status 2 and the message,
// never with a signal.
#include "support/CTempDir.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
const std::string kNoMemory = "kiv-cli: Not enough memory to compare the files\n";

struct CRun
{
    int nStatus = -1; // -1 when ended by a signal
    int nSignal = 0;
    std::string strOut;
    std::string strErr;
};

class CMemoryShortageTest : public ::testing::Test
{
protected:
    // m1 and m2: 1 MiB of random bytes, and the same 8 bytes later (nearly every byte differs); ins: m1
    // with 80 bytes inserted at 300000.
    void SetUp() override
    {
        std::mt19937 random(29);
        std::vector<std::uint8_t> first(1 << 20);
        for (std::uint8_t& byte : first)
            byte = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> second(first.size());
        std::fill_n(second.begin(), 8, 0x5A);
        std::copy(first.begin(), first.end() - 8, second.begin() + 8);
        std::vector<std::uint8_t> inserted = first;
        inserted.insert(inserted.begin() + 300000, 80, 0x11);
        m_dir.Write("m1", first);
        m_dir.Write("m2", second);
        m_dir.Write("ins", inserted);
    }

    // Runs program with args, through bash with script before it (the program and its arguments are
    // "$0" "$@" there) and with extra in its environment.
    CRun Run(const std::string& script, const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& extra = {}) const
    {
        std::vector<std::string> all = {"/bin/bash", "-c", script + "exec \"$0\" \"$@\"", program};
        for (const std::string& arg : args)
            all.push_back(arg == "m1" || arg == "m2" || arg == "ins" ? m_dir.Path(arg) : arg);
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment = extra;
        for (char** entry = environ; *entry; ++entry)
            environment.emplace_back(*entry);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_dir.Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_dir.Path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ::waitpid(pid, &status, 0);
        CRun run;
        if (WIFEXITED(status))
            run.nStatus = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            run.nSignal = WTERMSIG(status);
        run.strOut = Read("out");
        run.strErr = Read("err");
        return run;
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_dir.Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The run gave the right answer, or ended for want of memory with the message.
    static void ExpectAnswerOrMessage(const CRun& run, const CRun& right)
    {
        ASSERT_EQ(run.nSignal, 0) << run.strErr;
        if (run.nStatus == 2)
        {
            EXPECT_TRUE(run.strErr.ends_with(kNoMemory)) << run.strErr;
            return;
        }
        EXPECT_EQ(run.nStatus, right.nStatus) << run.strErr;
        EXPECT_TRUE(run.strOut == right.strOut);
        EXPECT_EQ(run.strErr, right.strErr);
    }

    CTempDir m_dir;
};

// The runs of the tests: the comparison without output, the display's text report, the hex report,
// the edit script of an aligned comparison and the search for a shift; with limit for -s when given.
std::vector<std::vector<std::string>> Runs(const std::string& limit)
{
    std::vector<std::vector<std::string>> runs = {
        {"-q", "m1", "m2"},
        {"m1", "m2"},
        {"-f", "hex", "m1", "m2"},
        {"--align", "-f", "script", "m1", "m2"},
    };
    if (!limit.empty())
        for (std::vector<std::string>& args : runs)
            args.insert(args.begin(), {"-s", limit});
    runs.push_back({"-s", "10", "--find-shift", "--window", "16777216", "m1", "ins"});
    return runs;
}

TEST_F(CMemoryShortageTest, UnderAnAddressSpaceLimit)
{
#ifdef KIV_SANITIZED
    GTEST_SKIP() << "a sanitizer needs more address space than the limits leave";
#endif
    for (const std::vector<std::string>& args : Runs(""))
    {
        const CRun right = Run("", KIV_CLI_PATH, args);
        ASSERT_NE(right.nStatus, 2) << args[0] << ": " << right.strErr;
        // From too little to load the program's libraries' data to enough for the whole store.
        for (const int kibibytes : {20000, 30000, 40000, 50000, 70000, 120000})
        {
            SCOPED_TRACE(args[0] + " " + args[1] + " under ulimit -v " + std::to_string(kibibytes));
            ExpectAnswerOrMessage(Run("ulimit -v " + std::to_string(kibibytes) + "; ", KIV_CLI_PATH, args),
                                  right);
        }
    }
}

// The Nth allocation of 4 KiB or more fails, alone or with every one after it, N moving over the first
// allocations of each run (fewer records than the limit make them quicker, not fewer). With all of them
// failing, the first must end the run with the message.
TEST_F(CMemoryShortageTest, WhenTheNthAllocationFails)
{
    for (const std::vector<std::string>& args : Runs("20000"))
    {
        const CRun right = Run("", KIV_CLI_PATH, args);
        const CRun none = Run("", KIV_CLI_FAULTS_PATH, args, {"KIV_ALLOCATION_FAULT=4096"});
        EXPECT_EQ(none.nStatus, 2) << args[0];
        EXPECT_TRUE(none.strErr.ends_with(kNoMemory)) << none.strErr;
        for (unsigned n = 1; n <= 32; ++n)
            for (const char* pszHow : {"", ":once"})
            {
                const std::string fault = "KIV_ALLOCATION_FAULT=4096:" + std::to_string(n) + pszHow;
                SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2] + " with " + fault);
                ExpectAnswerOrMessage(Run("", KIV_CLI_FAULTS_PATH, args, {fault}), right);
            }
    }
}

// A single failed allocation of the store's room or of a block's records is made up for: the run
// still gives its answer.
TEST_F(CMemoryShortageTest, OneFailedAllocationOfRecordsIsMadeUpFor)
{
    const CRun right = Run("", KIV_CLI_PATH, {"-q", "m1", "m2"});
    for (const char* pszThreads : {"1", "4"})
        for (const char* pszFault :
             {"KIV_ALLOCATION_FAULT=1048576:1:once", "KIV_ALLOCATION_FAULT=1048576:2:once"})
        {
            SCOPED_TRACE(std::string(pszThreads) + " threads with " + pszFault);
            const CRun run =
                Run("", KIV_CLI_FAULTS_PATH, {"--threads", pszThreads, "-q", "m1", "m2"}, {pszFault});
            EXPECT_EQ(run.nStatus, 1) << run.strErr;
            EXPECT_EQ(run.strErr, right.strErr);
        }
}
} // namespace
