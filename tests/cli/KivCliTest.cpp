#include "KivVersion.h"
#include "document/CComparisonState.h"
#include "document/CountOfBytes.h"
#include "document/GroupThousands.h"
#include "reports/CXlsxReader.h"
#include "reports/ReportFormat.h"
#include "reports/SaveHexReport.h"
#include "reports/SaveReport.h"
#include "support/BytesRead.h"
#include "support/CScriptedHost.h"
#include "support/CTempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using CBytes = std::vector<std::uint8_t>;

struct CResult
{
    int nStatus = -1; // exit status, or -1 when ended by a signal
    int nSignal = 0;
    std::string strOut;
    std::string strErr;
};

// What a folder holds, name by name: the kind, the size, the modification time and, for small files,
// the bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        struct stat info = {};
        if (::lstat(entry.path().c_str(), &info) != 0)
            continue;
        std::string state = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
                            std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
        if (S_ISREG(info.st_mode) && info.st_size <= (1 << 20))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            state += " " + std::string(std::istreambuf_iterator<char>(in), {});
        }
        files[entry.path().filename().string()] = state;
    }
    return files;
}

// Whether text is expected, each "{n}" in it standing for a number (hexadecimal digits, group blanks).
bool MatchesWithNumbers(const std::string& text, const std::string& expected)
{
    std::string pattern;
    for (std::size_t at = 0; at < expected.size();)
    {
        if (expected.compare(at, 3, "{n}") == 0)
        {
            pattern += "[0-9A-F ]+";
            at += 3;
            continue;
        }
        if (std::strchr("\\^$.|?*+()[]{}", expected[at]))
            pattern += '\\';
        pattern += expected[at++];
    }
    return std::regex_match(text, std::regex(pattern));
}

class CKivCliTest : public ::testing::Test
{
protected:
    CTempDir m_dir;
    std::string m_strProgram = KIV_CLI_PATH; // the test build of kiv-cli, KIV_CLI_FAULTS_PATH, arms faults

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Starts kiv-cli with args, its standard output and error going to files in the folder ("stdout",
    // "stderr"), or to errorFd and stdoutFd when they are given (kClosed: closed). SIGINT, SIGTERM, SIGHUP
    // and SIGPIPE have their default actions, whatever the test runner does with them.
    static constexpr int kClosed = -2;
    pid_t Start(const std::vector<std::string>& args, int errorFd = -1, int stdoutFd = -1) const
    {
        std::vector<std::string> all = {m_strProgram};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Never the terminal of whoever runs the tests: kiv-cli asks there.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (stdoutFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
        else if (stdoutFd == kClosed)
            posix_spawn_file_actions_addclose(&actions, 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, m_dir.Path("stdout").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errorFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
        else if (errorFd == kClosed)
            posix_spawn_file_actions_addclose(&actions, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, m_dir.Path("stderr").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0);
        return pid;
    }

    CResult Wait(pid_t pid) const
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        CResult result;
        if (WIFEXITED(status))
            result.nStatus = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result.nSignal = WTERMSIG(status);
        result.strOut = Read(m_dir.Path("stdout"));
        result.strErr = Read(m_dir.Path("stderr"));
        return result;
    }

    CResult Run(const std::vector<std::string>& args) const { return Wait(Start(args)); }

    // Polls condition for up to ten seconds, so that a loaded machine only makes a test slower.
    template <class TCondition> static bool WaitUntil(TCondition condition)
    {
        for (int i = 0; i < 1000; ++i)
        {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // A sparse file of size zeros, with an "x" at xAt when given.
    static void WriteSparse(const std::string& path, std::uint64_t size, std::optional<std::uint64_t> xAt)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        if (xAt)
        {
            ASSERT_EQ(::pwrite(fd, "x", 1, static_cast<off_t>(*xAt)), 1);
        }
        ::close(fd);
    }

    // Two sparse files of 64 GiB that differ at 5 only: comparing them takes seconds, storing them nothing.
    void WriteLongPair() const
    {
        WriteSparse(m_dir.Path("a"), 64ull << 30, std::nullopt);
        WriteSparse(m_dir.Path("b"), 64ull << 30, 5);
    }

    // Everything readable from fd until its other end is closed (a terminal's end reports EIO then).
    static std::string ReadAll(int fd)
    {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

    // Two files of 40 bytes that differ at 4, 10 (a line feed against 'x') and 33 (233 against 'b').
    void WritePair() const
    {
        CBytes first(40, 'a'), second(40, 'a');
        second[4] = 'B';
        first[10] = '\n';
        second[10] = 'x';
        first[33] = 233;
        second[33] = 'b';
        m_dir.Write("a", first);
        m_dir.Write("b", second);
    }

    // The report the writer makes in Kiv itself for the same files and settings.
    std::string ReportInKiv(const COptionValues& values, EReportFormat format, int radix, bool bOem) const
    {
        CScriptedHost host;
        host.answers = {EAnswer::Yes};
        CComparisonState state(host, host);
        state.m_nRadix = radix;
        state.m_bOemDecode = bOem;
        EXPECT_TRUE(state.OpenFile(kFirstSide, m_dir.Path("a")));
        EXPECT_TRUE(state.OpenFile(kSecondSide, m_dir.Path("b")));
        state.Compare(values);
        SaveReport(state, format, m_dir.Path("kiv-report"));
        return Read(m_dir.Path("kiv-report"));
    }
};

TEST_F(CKivCliTest, ExitStatusesAsCmp)
{
    WritePair();
    m_dir.Write("c", CBytes(40, 'a'));
    const CResult same = Run({"-q", m_dir.Path("a"), m_dir.Path("a")});
    EXPECT_EQ(same.nStatus, 0);
    EXPECT_EQ(same.strErr, "The comparison is completed.\nNo discrepancies are found.\n");
    EXPECT_EQ(same.strOut, "");

    const CResult different = Run({"-q", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(different.nStatus, 1);
    EXPECT_EQ(different.strErr, "The comparison is completed.\nThe number of discrepancies found: 3\n");

    const CResult missing = Run({m_dir.Path("a"), m_dir.Path("missing")});
    EXPECT_EQ(missing.nStatus, 2);
    EXPECT_EQ(missing.strErr,
              "kiv-cli: Cannot open the file " + m_dir.Path("missing") + ": No such file or directory\n");
    EXPECT_EQ(missing.strOut, "");

    const CResult folder = Run({m_dir.Path(""), m_dir.Path("a")});
    EXPECT_EQ(folder.nStatus, 2);
    EXPECT_EQ(folder.strErr, "kiv-cli: Cannot open the file " + m_dir.Path("") + ": it is a folder\n");
}

TEST_F(CKivCliTest, CountModeSummaryGoesToStandardOutput)
{
    WritePair();
    const CResult counted = Run({"-m", "count", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(counted.nStatus, 1);
    EXPECT_EQ(counted.strOut, "The comparison is completed.\nThe number of discrepancies found: 3\n");
    EXPECT_EQ(counted.strErr, "");
}

// The report on standard output or in a file is byte for byte the writer's for the same settings.
TEST_F(CKivCliTest, ReportEqualsTheWritersReport)
{
    WritePair();
    COptionValues plain;
    COptionValues shifted;
    shifted.bAdditional = true;
    shifted.eFirstStart = EStart::Address;
    shifted.strFirstStart = "1";
    shifted.eSecondStart = EStart::Forward;
    shifted.strSecondStart = "1";
    shifted.eByteCount = EByteCount::ToEnd;
    COptionValues firstShifted = shifted; // the second start defaults to forward:0
    firstShifted.strSecondStart = "0";
    const struct
    {
        std::vector<std::string> args;
        COptionValues values;
        EReportFormat format;
        int nRadix;
        bool bOem;
    } cases[] = {
        {{}, plain, EReportFormat::Text, 10, false},
        {{"-f", "csv", "-r", "16", "--oem"}, plain, EReportFormat::Csv, 16, true},
        {{"--format=xml", "--radix=2"}, plain, EReportFormat::Xml, 2, false},
        {{"--first-start", "address:1", "--second-start=forward:1", "-r8"},
         shifted,
         EReportFormat::Text,
         8,
         false},
        {{"--first-start", "address:1", "-f", "xml", "--oem"}, firstShifted, EReportFormat::Xml, 10, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const std::string expected = ReportInKiv(c.values, c.format, c.nRadix, c.bOem);
        ASSERT_FALSE(expected.empty());

        std::vector<std::string> args = c.args;
        args.insert(args.end(), {m_dir.Path("a"), m_dir.Path("b")});
        const CResult toStdout = Run(args);
        EXPECT_EQ(toStdout.nStatus, 1);
        EXPECT_EQ(toStdout.strOut, expected);

        args.insert(args.begin(), {"-o", m_dir.Path("report")});
        const CResult toFile = Run(args);
        EXPECT_EQ(toFile.nStatus, 1);
        EXPECT_EQ(toFile.strOut, "");
        EXPECT_EQ(Read(m_dir.Path("report")), expected);
    }
}

// -f hex on standard output or in a file is byte for byte the hex writer's, with the context asked for.
TEST_F(CKivCliTest, HexReportEqualsTheWritersReport)
{
    WritePair();
    COptionValues shifted;
    shifted.bAdditional = true;
    shifted.strFirstStart = "3";
    shifted.strSecondStart = "0";
    shifted.eByteCount = EByteCount::ToEnd;
    const struct
    {
        std::vector<std::string> args;
        COptionValues values;
        std::uint64_t nContext;
    } cases[] = {{{"-f", "hex"}, COptionValues(), 0},
                 {{"-f", "hex", "--context=2", "--oem", "--first-start", "forward:3"}, shifted, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        CScriptedHost host;
        host.answers = {EAnswer::Yes};
        CComparisonState state(host, host);
        state.m_bOemDecode = c.nContext > 0;
        ASSERT_TRUE(state.OpenFile(kFirstSide, m_dir.Path("a")));
        ASSERT_TRUE(state.OpenFile(kSecondSide, m_dir.Path("b")));
        state.Compare(c.values);
        SaveHexReport(state, c.nContext, m_dir.Path("kiv-report"));
        const std::string expected = Read(m_dir.Path("kiv-report"));
        ASSERT_FALSE(expected.empty());

        std::vector<std::string> args = c.args;
        args.insert(args.end(), {m_dir.Path("a"), m_dir.Path("b")});
        EXPECT_EQ(Run(args).strOut, expected);
        args.insert(args.begin(), {"-o", m_dir.Path("report")});
        EXPECT_EQ(Run(args).nStatus, 1);
        EXPECT_EQ(Read(m_dir.Path("report")), expected);
    }
}

TEST_F(CKivCliTest, LimitsAndByteCount)
{
    WritePair();
    // A run stopped at its limit says from where nothing was compared.
    const CResult first = Run({"-q", "-s", "first", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(first.nStatus, 1);
    EXPECT_EQ(first.strErr, "The comparison stopped at the limit of discrepancies: nothing was compared from "
                            "0000000000000005 of the first file and 0000000000000005 of the second file on.\n"
                            "The number of discrepancies found: 1\n");
    const CResult two = Run({"-q", "--stop=2", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(two.strErr, "The comparison stopped at the limit of discrepancies: nothing was compared from "
                          "000000000000000B of the first file and 000000000000000B of the second file on.\n"
                          "The number of discrepancies found: 2\n");
    // The limit's last discrepancy at the end of the range leaves nothing uncompared.
    const CResult three = Run({"-q", "-s", "3", "-n", "34", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(three.strErr, "The comparison is completed.\nThe number of discrepancies found: 3\n");
    const CResult bytes = Run({"-q", "-n", "10", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(bytes.strErr, "The comparison is completed.\nThe number of discrepancies found: 1\n");
    // Leading zeros are allowed in every number, beyond the digits the value may have.
    const CResult zeros =
        Run({"-q", "-s", "000000002", "--threads", "064", "--first-start", "forward:00000000000000000000000",
             "-n", "00000000000000000000010", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(zeros.strErr, "The comparison is completed.\nThe number of discrepancies found: 1\n");
}

// --bytes end compares till the end of the file that ends first, as the Additional page's "till the end":
// it overrides an earlier count, and puts the additional options in force, which ask nothing about sizes.
TEST_F(CKivCliTest, BytesEndComparesTillTheShorterEnd)
{
    WritePair();
    m_dir.Write("long", CBytes(100, 'a'));
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-n", "10", "--bytes", "end", m_dir.Path("a"), m_dir.Path("b")}, "3"},
        {{"--bytes=end", m_dir.Path("a"), m_dir.Path("long")}, "2"},
        {{"--first-start=forward:30", "--second-start=forward:30", "-n", "end", m_dir.Path("a"),
          m_dir.Path("b")},
         "1"},
    };
    for (const auto& [options, found] : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(options));
        std::vector<std::string> args = {"-q"};
        args.insert(args.end(), options.begin(), options.end());
        const CResult result = Run(args);
        EXPECT_EQ(result.nStatus, 1);
        EXPECT_EQ(result.strErr,
                  "The comparison is completed.\nThe number of discrepancies found: " + found + "\n");
    }
}

// Any thread count gives the same report and summary as one thread, here over 24 blocks.
TEST_F(CKivCliTest, EveryThreadCountGivesTheSameReport)
{
    CBytes first(3 * 1024 * 1024, 'a');
    CBytes second = first;
    for (std::size_t i = 17; i < second.size(); i += 1009)
        second[i] = 'b';
    m_dir.Write("a", first);
    m_dir.Write("b", second);
    const CResult single = Run({"--threads", "1", "-s", "2000", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(single.nStatus, 1);
    EXPECT_TRUE(MatchesWithNumbers(single.strErr,
                                   "The comparison stopped at the limit of discrepancies: "
                                   "nothing was compared from {n} of the first file and {n} of "
                                   "the second file on.\nThe number of discrepancies found: "
                                   "2 000\n"))
        << single.strErr;
    for (const char* pszThreads : {"0", "3", "16"})
    {
        SCOPED_TRACE(pszThreads);
        const CResult many =
            Run({"--threads=" + std::string(pszThreads), "-s", "2000", m_dir.Path("a"), m_dir.Path("b")});
        EXPECT_EQ(many.nStatus, 1);
        EXPECT_EQ(many.strOut, single.strOut);
        EXPECT_EQ(many.strErr, single.strErr);
    }
}

TEST_F(CKivCliTest, DifferentSizesCompareTheShorterLength)
{
    WritePair();
    m_dir.Write("long", CBytes(100, 'a'));
    const CResult result = Run({"-q", m_dir.Path("a"), m_dir.Path("long")});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strErr, "kiv-cli: Files of various sizes!\n"
                             "The comparison is completed.\nThe number of discrepancies found: 2\n");
}

// Values the option pages would refuse get ResolveOptions' messages, exit status 2 and no report.
TEST_F(CKivCliTest, OptionValuesAreValidatedAsThePagesAre)
{
    WritePair();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--first-start", "forward:40"}, "Shift for first file comparison is too big"},
        {{"--first-start", "backward:40"}, "Shift for first file comparison is too big"},
        {{"--first-start", "address:28"}, "Address for first file comparison is too big"},
        {{"--first-start", "forward:"}, "Set shift for first file comparison"},
        {{"--first-start", "address:"}, "Set address for first file comparison"},
        {{"--second-start", "backward:"}, "Set shift for second file comparison"},
        {{"--second-start", "address:ff"}, "Address for second file comparison is too big"},
        {{"--first-start", "forward:", "--second-start", "forward:"}, "Set shift for first file comparison"},
        {{"--bytes", ""}, "Set a number of bytes for comparison"},
    };
    for (const auto& [options, message] : cases)
    {
        SCOPED_TRACE(message);
        std::vector<std::string> args = options;
        args.insert(args.end(), {m_dir.Path("a"), m_dir.Path("b")});
        const CResult result = Run(args);
        EXPECT_EQ(result.nStatus, 2);
        EXPECT_EQ(result.strErr, "kiv-cli: " + message + "\n");
        EXPECT_EQ(result.strOut, "");
    }
    // The largest values pass: a start of size - 1 compares one byte.
    const CResult last = Run(
        {"-q", "--first-start", "address:27", "--second-start=backward:1", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(last.nStatus, 0);
}

TEST_F(CKivCliTest, BadUsageGivesAReasonAndThePointerToHelp)
{
    WritePair();
    const std::vector<std::string> cases[] = {
        {"-r", "3"},
        {"-m", "edit"},
        {"-s", "abc"},
        {"-s", "12345678"},
        {"-s", "0"},
        {"-s", ""},
        {"-s", "1000001"},
        {"-s", "9999999"},
        {"-m", "count", "-s", "5"},
        {"--threads", "065"},
        {"-f", "pdf"},
        {"--oem=yes"},
        {"--first-start", "forward:1x"},
        {"--first-start", "address:G"},
        {"--first-start", "sideways:1"},
        {"--bytes", "12345678901234567890"},
        {"--unknown"},
        {"-x"},
        {"-qx"},
        {"-o"},
        {"-o", ""},
        {"-f", "xlsx"},
        {"--window", "100"},
        {"--find-shift", "--window", "0"},
        {"--find-shift", "--window", "16777217"},
        {"--find-shift", "-m", "count"},
        {"--find-shift", "--edit", "first"},
        {"--find-shift", "-o", "report.txt"},
        {"--align", "--edit", "second"},
        {"--keep-backup"},
        {"--edit", "second", "--no-backup", "--replace-backup"},
        {"--align", "--find-shift"},
        {"--align", "--window", "0"},
        {"--threads", "65"},
        {"--threads", "-1"},
        {"--threads=x"},
        {"--threads", ""},
    };
    for (const std::vector<std::string>& options : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(options));
        std::vector<std::string> args = {m_dir.Path("a"), m_dir.Path("b")};
        args.insert(args.end(), options.begin(), options.end());
        const CResult result = Run(args);
        EXPECT_EQ(result.nStatus, 2);
        EXPECT_EQ(result.strErr.rfind("kiv-cli: ", 0), 0u);
        EXPECT_NE(result.strErr.find("\nTry 'kiv-cli --help' for more information.\n"), std::string::npos);
        EXPECT_EQ(std::count(result.strErr.begin(), result.strErr.end(), '\n'), 2);
        EXPECT_EQ(result.strOut, "");
    }
    for (const std::vector<std::string>& operands :
         {std::vector<std::string>{}, {m_dir.Path("a")}, {m_dir.Path("a"), m_dir.Path("b"), m_dir.Path("a")}})
        EXPECT_EQ(Run(operands).nStatus, 2);

    // Short flags run together as with getopt; the last one may take a value.
    const CResult bundled = Run({"-qo", m_dir.Path("none.txt"), m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(bundled.nStatus, 1);
    EXPECT_EQ(bundled.strOut, "");
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("none.txt")));
    EXPECT_EQ(Run({"-qh"}).nStatus, 0);

    const CResult help = Run({"--help"});
    EXPECT_EQ(help.nStatus, 0);
    EXPECT_NE(help.strOut.find("--second-start forward:N|backward:N|address:HEX"), std::string::npos);
    EXPECT_EQ(Run({"--version"}).strOut, "kiv-cli " KIV_VERSION "\n");
}

// The workbook of the spreadsheet export, with the comparison's layout, the radix and the OEM switch; a
// file of that name is replaced, a compared file never.
TEST_F(CKivCliTest, WorkbookForScripts)
{
    WritePair();
    m_dir.Write("w.xlsx", CBytes(10, 'x'));
    const CResult result = Run(
        {"-f", "xlsx", "-o", m_dir.Path("w.xlsx"), "-r", "16", "--oem", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strOut, "");
    EXPECT_EQ(result.strErr, "The comparison is completed.\nThe number of discrepancies found: 3\n");
    const CXlsxReader book(m_dir.Path("w.xlsx"));
    EXPECT_EQ(book.Text("B1"), "File #1 - " + m_dir.Path("a"));
    EXPECT_EQ(book.Text("E4"), "Code #2");
    EXPECT_EQ(book.Text("B5"), "0000000000000004:");
    EXPECT_EQ(book.Text("E5"), "42");
    EXPECT_EQ(book.At("E5").look.strNumberFormat, "00");
    EXPECT_EQ(book.Text("D6"), "\"\\n\"");
    EXPECT_EQ(book.Text("D7"), "\xCE\x98"); // 233 in the OEM code page
    EXPECT_EQ(book.Text("D9"), "3");

    const CResult shifted = Run({"-f", "xlsx", "-o", m_dir.Path("w.xlsx"), "--first-start", "forward:0",
                                 m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(shifted.nStatus, 1);
    EXPECT_EQ(CXlsxReader(m_dir.Path("w.xlsx")).Text("E4"), "Address #2");

    const std::string before = Read(m_dir.Path("b"));
    const CResult over = Run({"-f", "xlsx", "-o", m_dir.Path("b"), m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(over.nStatus, 2);
    EXPECT_EQ(Read(m_dir.Path("b")), before);
}

// More discrepancies than a sheet takes: the spreadsheet's message, trouble, and no file.
TEST_F(CKivCliTest, WorkbookOfTooManyDiscrepanciesIsRefused)
{
    m_dir.Write("a", CBytes(65531, 'a'));
    m_dir.Write("b", CBytes(65531, 'b'));
    const CResult result = Run({"-f", "xlsx", "-o", m_dir.Path("w.xlsx"), m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(result.nStatus, 2);
    EXPECT_NE(result.strErr.find("kiv-cli: Too many discrepancies for sending to Excel\n"
                                 "kiv-cli: a workbook takes at most 65 530 discrepancies: give -s 65530 "
                                 "for the first 65 530, or -f text, csv or xml for all of them\n"),
              std::string::npos)
        << result.strErr;
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("w.xlsx")));
}

// A workbook cut short is trouble with the reason, and no file is left. The file size limit stands in
// for a full disk: the library's temporary file of the rows meets it first, and the library does not
// check those writes.
TEST_F(CKivCliTest, WorkbookCutShortIsTrouble)
{
    CBytes many(20000);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<std::uint8_t>(i % 250 + 1);
    m_dir.Write("zeros", CBytes(many.size()));
    m_dir.Write("many", many);
    rlimit old = {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const rlimit limited = {256 << 10, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
    const pid_t pid =
        Start({"-f", "xlsx", "-o", m_dir.Path("w.xlsx"), m_dir.Path("zeros"), m_dir.Path("many")});
    ::setrlimit(RLIMIT_FSIZE, &old);
    const CResult result = Wait(pid);
    EXPECT_EQ(result.nStatus, 2);
    EXPECT_NE(result.strErr.find("kiv-cli: Export to Excel error:\n" + m_dir.Path("w.xlsx") + ": "),
              std::string::npos)
        << result.strErr;
    EXPECT_NE(result.strErr.find("File too large"), std::string::npos) << result.strErr;
    const std::map<std::string, std::string> files =
        Snapshot(std::filesystem::path(m_dir.Path("w.xlsx")).parent_path().string());
    std::vector<std::string> names;
    for (const auto& [name, state] : files)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"many", "stderr", "stdout", "zeros"}));
}

TEST_F(CKivCliTest, ReportThatCannotBeWrittenIsTrouble)
{
    WritePair();
    const CResult full = Run({"-o", "/dev/full", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(full.nStatus, 2);
    EXPECT_NE(full.strErr.find("kiv-cli: Cannot write the file /dev/full: No space left on device\n"),
              std::string::npos);

    const CResult folder = Run({"-o", m_dir.Path("none/r.txt"), m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(folder.nStatus, 2);
    EXPECT_NE(folder.strErr.find("kiv-cli: Cannot write the file " + m_dir.Path("none/r.txt") +
                                 ": No such file or directory\n"),
              std::string::npos);

    // Never over a compared file.
    const std::string before = Read(m_dir.Path("b"));
    const CResult over = Run({"-o", m_dir.Path("b"), m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(over.nStatus, 2);
    EXPECT_EQ(Read(m_dir.Path("b")), before);
}

// A report rewrite killed part-way (SIGTERM, SIGHUP) leaves the old report byte for byte and removes its
// temporary file.
TEST_F(CKivCliTest, AKilledReportRewriteLeavesTheOldReport)
{
    // 1 000 000 discrepancies: the report takes many writes.
    m_dir.Write("zeros", CBytes(1 << 20, 0));
    m_dir.Write("ones", CBytes(1 << 20, 0xFF));
    const std::string report = m_dir.Path("report.xml");
    WritePair();
    ASSERT_EQ(Run({"-f", "xml", "-o", report, m_dir.Path("a"), m_dir.Path("b")}).nStatus, 1);
    const std::string old = Read(report);
    // The size of the temporary file, or nothing when there is none.
    const auto temporary = [this]() -> std::optional<std::uintmax_t>
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path("")))
            if (entry.path().filename().string().rfind(".report.xml.kivtmp-", 0) == 0)
                return entry.file_size();
        return std::nullopt;
    };
    // The test build of kiv-cli waits at its second write for ever: once the first is in the temporary
    // file, the signal always comes in the middle of the report.
    m_strProgram = KIV_CLI_FAULTS_PATH;
    ::setenv("KIV_STALL_WRITE", "2", 1);
    for (const int signal : {SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signal);
        const pid_t pid = Start({"-f", "xml", "-o", report, m_dir.Path("zeros"), m_dir.Path("ones")});
        EXPECT_TRUE(WaitUntil([&] { return temporary().value_or(0) > 0; }));
        ::kill(pid, signal);
        const CResult result = Wait(pid);
        EXPECT_EQ(result.nSignal, signal);
        EXPECT_EQ(Read(report), old);
        EXPECT_FALSE(temporary().has_value());
    }
    ::unsetenv("KIV_STALL_WRITE");
}

// A name holding a line feed, an escape sequence and a byte that is no UTF-8 is shown escaped on standard
// error and in the text report's header; the XML report stays pure ASCII without raw controls.
TEST_F(CKivCliTest, NamesAreShownEscaped)
{
    WritePair();
    const std::string odd = "we\nird\x1B[31m\xFF";
    const std::string shown = "we\\nird\\x1B[31m\\xFF";
    ASSERT_EQ(::rename(m_dir.Path("a").c_str(), m_dir.Path(odd).c_str()), 0);

    const CResult missing = Run({m_dir.Path(odd + "gone"), m_dir.Path("b")});
    EXPECT_EQ(missing.nStatus, 2);
    EXPECT_EQ(missing.strErr, "kiv-cli: Cannot open the file " + m_dir.Path(shown + "gone") +
                                  ": No such file or directory\n");

    const CResult text = Run({m_dir.Path(odd), m_dir.Path("b")});
    EXPECT_EQ(text.nStatus, 1);
    EXPECT_EQ(text.strOut.substr(0, text.strOut.find("\n\n")),
              "File #1 - " + m_dir.Path(shown) + "\nFile #2 - " + m_dir.Path("b"));

    const CResult xml = Run({"-f", "xml", m_dir.Path(odd), m_dir.Path("b")});
    EXPECT_EQ(xml.nStatus, 1);
    for (const char byte : xml.strOut)
        EXPECT_TRUE(byte == '\n' || byte == '\t' || (byte >= 0x20 && byte < 0x7F)) << int(byte);
    EXPECT_NE(xml.strOut.find("<FirstFile>"), std::string::npos);
}

// A closed standard error loses the messages only: the report still goes to standard output, and the
// status is the comparison's.
TEST_F(CKivCliTest, ClosedStandardErrorKeepsTheReport)
{
    WritePair();
    const CResult seen = Run({m_dir.Path("a"), m_dir.Path("b")});
    const CResult unseen = Wait(Start({m_dir.Path("a"), m_dir.Path("b")}, kClosed));
    EXPECT_EQ(unseen.nStatus, 1);
    EXPECT_EQ(unseen.strOut, seen.strOut);
    EXPECT_NE(seen.strOut.find("The number of discrepancies found: 3"), std::string::npos);
}

// The report goes into a pipe that nobody reads yet, so kiv-cli waits in its write: Ctrl+C then asks to
// interrupt the writing (answered Yes, the trailer follows, and standard error says how many rows the
// report holds), and a second Ctrl+C ends it at once.
TEST_F(CKivCliTest, CtrlCWhileWriting)
{
    CBytes first(20000), second(20000);
    for (std::size_t i = 0; i < first.size(); ++i)
        second[i] = static_cast<std::uint8_t>(i % 250 + 1);
    m_dir.Write("a", first);
    m_dir.Write("b", second);
    const std::string fifo = m_dir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    for (int presses : {1, 2})
    {
        SCOPED_TRACE(presses);
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const pid_t pid = Start({"-o", fifo, m_dir.Path("a"), m_dir.Path("b")});
        // The preamble arrives first, then the rows in writes of a whole buffer, larger than the pipe.
        // With more than half the pipe filled, the writer is inside such a write and waits there.
        const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
        EXPECT_TRUE(WaitUntil(
            [&]
            {
                int pending = 0;
                return ::ioctl(reader, FIONREAD, &pending) == 0 && pending > capacity / 2;
            }));
        for (int i = 0; i < presses; ++i)
        {
            ::kill(pid, SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::fcntl(reader, F_SETFL, 0);
        std::string report;
        char buffer[65536];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<std::size_t>(n));
        ::close(reader);
        const CResult result = Wait(pid);
        if (presses == 1)
        {
            EXPECT_EQ(result.nStatus, 130);
            const std::string trailer = "\nThe number of discrepancies found: 20000\n";
            ASSERT_GT(report.size(), trailer.size());
            EXPECT_EQ(report.substr(report.size() - trailer.size()), trailer);
            EXPECT_EQ(report.find("   20000  "), std::string::npos); // the last row was not written
            std::size_t rows = 0;
            for (std::size_t at = report.find("  0000"); at != std::string::npos;
                 at = report.find("  0000", at + 1))
                ++rows;
            EXPECT_EQ(result.strErr,
                      "The comparison is completed.\nThe number of discrepancies found: 20 000\n"
                      "kiv-cli: interrupted; the report holds " +
                          GroupThousands(rows) + " of 20 000 rows\n");
        }
        else
        {
            EXPECT_EQ(result.nSignal, SIGINT);
        }
    }
}

// Ctrl+C during the comparison ends it as Yes to "Interrupt comparison?": the summary, the report and the
// count mode's output say that it was interrupted and where, standard error says so once more, and
// nothing says that the comparison was completed.
TEST_F(CKivCliTest, CtrlCWhileComparing)
{
    WriteLongPair();
    const std::string interrupted =
        "The comparison was interrupted: nothing was compared from {n} of the first "
        "file and {n} of the second file on.";
    const std::string note = "kiv-cli: interrupted at address {n}; the rest was not compared\n";
    for (const bool bCount : {false, true})
    {
        SCOPED_TRACE(bCount ? "count" : "report");
        // One thread, so that what was read was compared: more threads read ahead of the comparison.
        std::vector<std::string> args = {"--threads", "1", m_dir.Path("a"), m_dir.Path("b")};
        if (bCount)
            args.insert(args.begin(), {"-m", "count"});
        const pid_t pid = Start(args);
        // The comparison runs.
        EXPECT_TRUE(WaitUntil([&] { return BytesRead(std::to_string(pid)) > (16u << 20); }));
        ::kill(pid, SIGINT);
        const CResult result = Wait(pid);
        EXPECT_EQ(result.nStatus, 130);
        const std::string summary = interrupted + "\nThe number of discrepancies found: 1\n";
        const std::string& summaryText = bCount ? result.strOut : result.strErr;
        const std::size_t found = summaryText.find("found: 1\n");
        ASSERT_NE(found, std::string::npos) << summaryText;
        const std::size_t summaryEnd = found + 9;
        EXPECT_TRUE(MatchesWithNumbers(summaryText.substr(0, summaryEnd), summary)) << summaryText;
        EXPECT_EQ(result.strErr.find("completed"), std::string::npos);
        EXPECT_EQ(result.strOut.find("completed"), std::string::npos);
        const std::string noted = bCount ? result.strErr : result.strErr.substr(summaryEnd);
        EXPECT_TRUE(MatchesWithNumbers(noted, note)) << noted;
        const std::uint64_t stop = std::stoull(noted.substr(noted.find("address ") + 8, 16), nullptr, 16);
        EXPECT_GE(stop, 4u << 20); // well into the files: 16 MiB were read
        EXPECT_LT(stop, 64ull << 30);
        // Both say the same address, as does the report.
        EXPECT_NE(
            summaryText.find(FormatXmlAddress(stop) + " of the first file and " + FormatXmlAddress(stop)),
            std::string::npos);
        if (bCount)
            continue;
        EXPECT_NE(
            result.strOut.find("       1  0000000000000005:   000                 120       x         \n"),
            std::string::npos);
        const std::string trailer = "\nThe number of discrepancies found: 1\n";
        const std::size_t trailerAt = result.strOut.find(trailer);
        ASSERT_NE(trailerAt, std::string::npos);
        EXPECT_TRUE(MatchesWithNumbers(result.strOut.substr(trailerAt + trailer.size()), interrupted + "\n"))
            << result.strOut.substr(trailerAt);
    }
}

// --edit repairs the edited file from the master at every discrepancy, after a backup, and only with
// an answer: --yes, or a terminal; without either it changes nothing.
TEST_F(CKivCliTest, EditRepairsTheFileFromTheMaster)
{
    CBytes good(100000);
    for (std::size_t i = 0; i < good.size(); ++i)
        good[i] = static_cast<std::uint8_t>(i * 13 + 1);
    CBytes bad = good;
    for (std::size_t i = 0; i < 1000; ++i)
        bad[i * 97 + 5] ^= 0x40;
    const std::string first = m_dir.Write("good.bin", good);
    const std::string second = m_dir.Write("bad.img", bad);
    const std::string backup = m_dir.Path("bad.kivbak");

    const CResult refused = Run({"-q", "--edit", "second", first, second});
    EXPECT_EQ(refused.nStatus, 2);
    EXPECT_NE(refused.strErr.find("give --yes"), std::string::npos) << refused.strErr;
    EXPECT_EQ(Read(second), std::string(bad.begin(), bad.end()));

    const CResult shifted = Run({"-q", "--edit", "second", "--yes", "--no-backup", "--first-start",
                                 "forward:50000", "--second-start", "forward:50000", first, second});
    EXPECT_EQ(shifted.nStatus, 0) << shifted.strErr;
    EXPECT_FALSE(std::filesystem::exists(backup));
    const std::string half = Read(second);
    EXPECT_EQ(half.substr(50000), std::string(good.begin() + 50000, good.end()));
    EXPECT_EQ(half.substr(0, 50000), std::string(bad.begin(), bad.begin() + 50000));

    const CResult edited = Run({"-q", "--edit", "second", "--yes", first, second});
    EXPECT_EQ(edited.nStatus, 0) << edited.strErr;
    EXPECT_NE(edited.strErr.find("bytes have been substituted by master file data"), std::string::npos);
    EXPECT_EQ(Read(second), std::string(good.begin(), good.end()));
    EXPECT_EQ(Read(backup), half);
    EXPECT_EQ(Run({"-q", first, second}).nStatus, 0);

    EXPECT_EQ(Run({"-m", "count", "--edit", "first", first, second}).nStatus, 2);
}

// A backup that exists already may hold the only copy of the file before an earlier edit (an interrupted
// repair run again is the natural next step): --yes alone replaces it with nothing and edits nothing;
// --replace-backup replaces it, --keep-backup keeps it and says so.
TEST_F(CKivCliTest, AnExistingBackupIsReplacedOnlyWhenAsked)
{
    const std::string good(1000, 'g');
    std::string bad = good;
    bad[10] = bad[500] = 'b';
    const struct
    {
        std::vector<std::string> options;
        int nStatus;
        bool bEdited;
        bool bBackupReplaced;
        const char* pszNote;
    } cases[] = {
        {{},
         2,
         false,
         false,
         "kiv-cli: the backup file {backup} exists already and may hold the only copy of the file as it was; "
         "nothing was edited: give --replace-backup to replace it, or --keep-backup to keep it and edit "
         "without a new backup\n"},
        {{"--replace-backup"}, 0, true, true, "bytes have been substituted by master file data"},
        {{"--keep-backup"},
         0,
         true,
         false,
         "kiv-cli: the backup file {backup} is kept as it is; no new backup is made\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        const std::string master = m_dir.Write("master.bin", CBytes(good.begin(), good.end()));
        const std::string edited = m_dir.Write("t.bin", CBytes(bad.begin(), bad.end()));
        const std::string backup = m_dir.Write("t.kivbak", {'o', 'l', 'd'});
        std::vector<std::string> args = {"-q", "--edit", "second", "--yes"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {master, edited});
        const CResult result = Run(args);
        EXPECT_EQ(result.nStatus, c.nStatus) << result.strErr;
        std::string note = c.pszNote;
        if (const std::size_t at = note.find("{backup}"); at != std::string::npos)
            note.replace(at, 8, backup);
        EXPECT_NE(result.strErr.find(note), std::string::npos) << result.strErr;
        EXPECT_EQ(Read(edited), c.bEdited ? good : bad);
        EXPECT_EQ(Read(backup), c.bBackupReplaced ? bad : "old");
    }
}

// A good file of size bytes and a damaged copy that differs from it at every byte: more discrepancies
// than one comparison keeps.
std::pair<CBytes, CBytes> AllDifferentPair(std::size_t size)
{
    CBytes good(size);
    for (std::size_t i = 0; i < size; ++i)
        good[i] = static_cast<std::uint8_t>(i * 13 + 1);
    CBytes bad = good;
    for (std::uint8_t& byte : bad)
        byte = static_cast<std::uint8_t>(~byte);
    return {good, bad};
}

// More discrepancies than the store holds: without --stop every one is repaired, pass after pass, from the
// one backup taken before the first write; with --stop what was found is repaired and the exit status
// and standard error say that more may remain.
TEST_F(CKivCliTest, EditRepairsBeyondTheLimit)
{
    const auto [good, bad] = AllDifferentPair(1200000);
    const std::string first = m_dir.Write("good.bin", good);
    const std::string second = m_dir.Write("bad.bin", bad);

    const CResult stopped = Run({"-q", "-s", "5", "--edit", "second", "--yes", "--no-backup", first, second});
    EXPECT_EQ(stopped.nStatus, 1) << stopped.strErr;
    EXPECT_NE(stopped.strErr.find("kiv-cli: the comparison stopped at the --stop limit; 5 bytes were edited, "
                                  "and up to 1 199 995 discrepancies may remain"),
              std::string::npos)
        << stopped.strErr;
    const std::string partly = Read(second);
    EXPECT_EQ(partly.substr(0, 5), std::string(good.begin(), good.begin() + 5));
    EXPECT_EQ(partly.substr(5), std::string(bad.begin() + 5, bad.end()));

    const CResult edited = Run({"-q", "--edit", "second", "--yes", first, second});
    EXPECT_EQ(edited.nStatus, 0) << edited.strErr;
    EXPECT_EQ(Read(second), std::string(good.begin(), good.end()));
    EXPECT_EQ(Read(m_dir.Path("bad.kivbak")), partly);
}

// Ctrl+C while the bytes are written: what was written is on the disk and said, never called complete,
// and the exit status is that of an interrupted run.
TEST_F(CKivCliTest, CtrlCWhileEditing)
{
    // Every other byte differs: no two discrepancies are adjacent, so that each is a write of its own and
    // the writes last long enough to be interrupted.
    auto [good, bad] = AllDifferentPair(2400000);
    for (std::size_t i = 1; i < bad.size(); i += 2)
        bad[i] = good[i];
    const std::string first = m_dir.Write("good.bin", good);
    const std::string second = m_dir.Write("bad.bin", bad);
    const pid_t pid = Start({"-q", "--edit", "second", "--yes", "--no-backup", first, second});
    // The rows are written in order: the first byte repaired means the writes have begun.
    EXPECT_TRUE(WaitUntil([&] { return Read(second)[0] == static_cast<char>(good[0]); }));
    ::kill(pid, SIGINT);
    const CResult result = Wait(pid);
    EXPECT_EQ(result.nStatus, 130) << result.strErr;
    EXPECT_EQ(result.strErr.find("Completed editing file"), std::string::npos) << result.strErr;
    EXPECT_NE(result.strErr.find("was interrupted: "), std::string::npos) << result.strErr;
    EXPECT_NE(result.strErr.find("\nkiv-cli: interrupted; "), std::string::npos) << result.strErr;
    const std::string now = Read(second);
    // The bytes before the interruption are the master's, the rest as they were.
    const std::string master(good.begin(), good.end());
    const auto differs = std::mismatch(now.begin(), now.end(), master.begin()).first;
    const auto repaired = static_cast<std::size_t>(differs - now.begin());
    EXPECT_GT(repaired, 0u);
    EXPECT_LT(repaired, good.size());
    EXPECT_EQ(now.substr(repaired), std::string(bad.begin(), bad.end()).substr(repaired));
}

// The backup path is never one of the compared files: a file whose name ends in .kivbak, and a master
// named as the backup of the edited file, are both left whole.
TEST_F(CKivCliTest, TheBackupIsNeverACompareFile)
{
    const struct
    {
        const char* pszEdited;
        const char* pszMaster;
        const char* pszSide;
    } cases[] = {{"t.kivbak", "m.bin", "first"}, {"fw.bin", "fw.kivbak", "first"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszEdited);
        const std::string edited = m_dir.Write(c.pszEdited, {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'});
        const std::string master = m_dir.Write(c.pszMaster, {'P', 'r', 'e', 'c', 'i', 'o', 'u', 'S'});
        const CResult result = Run({"-q", "--edit", c.pszSide, "--yes", edited, master});
        EXPECT_EQ(result.nStatus, 2);
        EXPECT_NE(result.strErr.find("kiv-cli: Backup file is not created!\n"), std::string::npos)
            << result.strErr;
        EXPECT_NE(result.strErr.find(" is one of the compared files\n"), std::string::npos) << result.strErr;
        EXPECT_EQ(Read(edited), "precious");
        EXPECT_EQ(Read(master), "PreciouS");
    }
}

// A comparison longer than a second shows its progress on standard error when that is a terminal,
// redrawn in place and erased before the summary; in a pipe only the summary arrives (with the note that
// Ctrl+C stopped the comparison).
TEST_F(CKivCliTest, ProgressOnATerminalOnly)
{
    WriteLongPair();
    const std::string summary = "The comparison was interrupted: nothing was compared from {n} of the first "
                                "file and {n} of the second file on.\nThe number of discrepancies found: 1\n";
    const std::string note = "kiv-cli: interrupted at address {n}; the rest was not compared\n";
    const auto stopped = [](pid_t pid)
    {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
               info.si_pid != 0;
    };

    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const int side = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(side, 0);
    termios mode{};
    ::tcgetattr(side, &mode);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST); // the text as written, line feeds not expanded
    ::tcsetattr(side, TCSANOW, &mode);
    pid_t pid = Start({"-q", m_dir.Path("a"), m_dir.Path("b")}, side);
    ::close(side);
    std::string shown;
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            char buffer[256];
            for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
                shown.append(buffer, static_cast<std::size_t>(n));
            return shown.find("MB/s") != std::string::npos && shown.find("MB/s") != shown.rfind("MB/s");
        }));
    ::kill(pid, SIGINT);
    EXPECT_EQ(Wait(pid).nStatus, 130);
    ::fcntl(terminal, F_SETFL, 0);
    shown += ReadAll(terminal);
    ::close(terminal);
    const std::size_t noted = shown.rfind("kiv-cli: interrupted");
    ASSERT_NE(noted, std::string::npos);
    EXPECT_TRUE(MatchesWithNumbers(shown.substr(noted), note)) << shown.substr(noted);
    shown.erase(noted);
    // "\rkiv-cli:  12%  3456.7 MB/s" at least twice, the last one blanked out, then the summary.
    const std::size_t summaryAt = shown.rfind("The comparison was interrupted");
    ASSERT_NE(summaryAt, std::string::npos) << shown;
    EXPECT_TRUE(MatchesWithNumbers(shown.substr(summaryAt), summary)) << shown.substr(summaryAt);
    const std::string lines = shown.substr(0, summaryAt);
    EXPECT_EQ(lines.find('\n'), std::string::npos);
    const std::size_t last = lines.rfind("\rkiv-cli: ");
    const std::size_t end = lines.find(" MB/s", last) + 5;
    ASSERT_NE(last, std::string::npos);
    const std::string drawn = lines.substr(last + 1, end - last - 1);
    EXPECT_TRUE(std::regex_match(drawn, std::regex(R"(kiv-cli: +\d{1,3}%  \d+\.\d MB/s)"))) << drawn;
    std::smatch erased;
    const std::string rest = lines.substr(end);
    ASSERT_TRUE(std::regex_match(rest, erased, std::regex("( *)\r( +)\r"))) << rest;
    EXPECT_GE(erased[2].length(), static_cast<std::ptrdiff_t>(drawn.size()));

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    pid = Start({"-q", m_dir.Path("a"), m_dir.Path("b")}, pipe[1]);
    ::close(pipe[1]);
    // Well past the delay, and still comparing.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_FALSE(stopped(pid));
    ::kill(pid, SIGINT);
    EXPECT_EQ(Wait(pid).nStatus, 130);
    EXPECT_TRUE(MatchesWithNumbers(ReadAll(pipe[0]), summary + note));
    ::close(pipe[0]);
}

// Where standard output goes: the fixture's file, a full disk, the end of the input "a" (">> a"), a
// pipe whose reader is gone, a pipe that nobody reads until the test has done its part, or nowhere
// (">&-"); or standard error to the end of the input "a" ("2>> a"), standard output to the file.
enum class EOutput
{
    File,
    Full,
    AppendToInput,
    ReaderGone,
    Stalled,
    Closed,
    ErrorsToInput
};

// What the test does once kiv-cli is well into its work (reading the large files, or waiting on the
// stalled pipe).
enum class EDuring
{
    Nothing,
    Interrupt,
    InterruptTwice,
    Terminate,
    TruncateSecond,
    GrowSecondThenInterrupt
};

// Bad input of every kind, with the faults that already held: kiv-cli never reports success or
// equality that it did not establish, and no input changes. "{dir}" is the case's folder of inputs:
// a and b (40 bytes, 3 differences), prefix (a's first 30 bytes), empty, zeros and many (20 000
// bytes that differ everywhere), a FIFO, a folder, link (a link to b) and the large files (sparse,
// 64 GiB, so that a run is still reading when the test acts): large1 all zeros, large2 the same but
// for its last byte, large3 but for its byte at 5.
TEST_F(CKivCliTest, BadInputsNeverPassForSuccess)
{
    constexpr std::uint64_t kLarge = 64ull << 30;
    const std::string found3 = "The comparison is completed.\nThe number of discrepancies found: 3\n";
    const std::string found20000 =
        "The comparison is completed.\nThe number of discrepancies found: 20 000\n";
    const std::string lost = "kiv-cli: Cannot write the file standard output: No space left on device\n";
    const std::string overInput =
        "kiv-cli: Cannot write the file standard output: it is one of the compared files\n";
    const struct
    {
        const char* pszName;
        std::vector<std::string> args;
        EOutput output;
        EDuring during;
        int nStatus; // when nSignal is 0
        int nSignal;
        std::string strErr; // exactly, but for "{n}"
    } cases[] = {
        {"a missing file",
         {"{dir}/a", "{dir}/missing"},
         EOutput::File,
         EDuring::Nothing,
         2,
         0,
         "kiv-cli: Cannot open the file {dir}/missing: No such file or directory\n"},
        {"a folder",
         {"{dir}/folder", "{dir}/a"},
         EOutput::File,
         EDuring::Nothing,
         2,
         0,
         "kiv-cli: Cannot open the file {dir}/folder: it is a folder\n"},
        {"a FIFO",
         {"{dir}/a", "{dir}/fifo"},
         EOutput::File,
         EDuring::Nothing,
         2,
         0,
         "kiv-cli: Cannot open the file {dir}/fifo: it is not a regular file\n"},
        {"a device",
         {"/dev/zero", "{dir}/a"},
         EOutput::File,
         EDuring::Nothing,
         2,
         0,
         "kiv-cli: Cannot open the file /dev/zero: it is not a regular file\n"},
        {"pseudo-files of size 0 with content",
         {"/proc/self/status", "/proc/self/stat"},
         EOutput::File,
         EDuring::Nothing,
         2,
         0,
         "kiv-cli: Cannot open the file /proc/self/status: it is not a regular file\n"},
        {"a file truncated mid-run",
         {"-q", "{dir}/large1", "{dir}/large2"},
         EOutput::File,
         EDuring::TruncateSecond,
         2,
         0,
         "kiv-cli: Cannot read the file {dir}/large2\n"},
        // The change fails the run, interrupted or not: nothing of it is said to hold.
        {"a file that grows mid-run",
         {"{dir}/large1", "{dir}/large2"},
         EOutput::File,
         EDuring::GrowSecondThenInterrupt,
         2,
         0,
         "kiv-cli: The file {dir}/large2 changed while it was compared: the result may be wrong. Compare the "
         "files again.\n"},
        {"-o on a full disk",
         {"-o", "/dev/full", "{dir}/a", "{dir}/b"},
         EOutput::File,
         EDuring::Nothing,
         2,
         0,
         found3 + "kiv-cli: Cannot write the file /dev/full: No space left on device\n"},
        {"-o onto an input by another name",
         {"-o", "{dir}/link", "{dir}/a", "{dir}/b"},
         EOutput::File,
         EDuring::Nothing,
         2,
         0,
         "kiv-cli: Cannot write the file {dir}/link: it is one of the compared files\n"},
        {"-o in the counting mode",
         {"-m", "count", "-o", "{dir}/count", "{dir}/a", "{dir}/b"},
         EOutput::File,
         EDuring::Nothing,
         2,
         0,
         "kiv-cli: -o has no effect in the counting mode\nTry 'kiv-cli --help' for more information.\n"},
        {"the report appended to an input",
         {"{dir}/a", "{dir}/b"},
         EOutput::AppendToInput,
         EDuring::Nothing,
         2,
         0,
         overInput},
        {"the shift appended to an input",
         {"--find-shift", "{dir}/a", "{dir}/b"},
         EOutput::AppendToInput,
         EDuring::Nothing,
         2,
         0,
         overInput},
        {"the count appended to an input",
         {"-m", "count", "{dir}/b", "{dir}/a"},
         EOutput::AppendToInput,
         EDuring::Nothing,
         2,
         0,
         overInput},
        {"the report with standard output closed",
         {"{dir}/a", "{dir}/b"},
         EOutput::Closed,
         EDuring::Nothing,
         2,
         0,
         "kiv-cli: Cannot write the file standard output: it is closed\n"},
        {"the count with standard output closed",
         {"-m", "count", "{dir}/a", "{dir}/b"},
         EOutput::Closed,
         EDuring::Nothing,
         2,
         0,
         "kiv-cli: Cannot write the file standard output: it is closed\n"},
        {"nothing for standard output, which is closed",
         {"-q", "{dir}/a", "{dir}/b"},
         EOutput::Closed,
         EDuring::Nothing,
         1,
         0,
         found3},
        // Standard error goes to the input: nothing can be said, and nothing is written.
        {"the summary appended to an input",
         {"-q", "{dir}/a", "{dir}/b"},
         EOutput::ErrorsToInput,
         EDuring::Nothing,
         2,
         0,
         ""},
        {"the shift's summary appended to an input",
         {"--find-shift", "{dir}/b", "{dir}/a"},
         EOutput::ErrorsToInput,
         EDuring::Nothing,
         2,
         0,
         ""},
        {"the report's summary appended to an input",
         {"-o", "{dir}/report", "{dir}/a", "{dir}/b"},
         EOutput::ErrorsToInput,
         EDuring::Nothing,
         2,
         0,
         ""},
        {"the other file's failure appended to an input",
         {"{dir}/a", "{dir}/missing"},
         EOutput::ErrorsToInput,
         EDuring::Nothing,
         2,
         0,
         ""},
        {"the patch's failure appended to it",
         {"--apply", "{dir}/a", "{dir}/b", "-o", "{dir}/out"},
         EOutput::ErrorsToInput,
         EDuring::Nothing,
         2,
         0,
         ""},
        {"a failure appended to the file patched",
         {"--apply", "{dir}/b", "{dir}/a", "-o", "{dir}/out"},
         EOutput::ErrorsToInput,
         EDuring::Nothing,
         2,
         0,
         ""},
        {"the report on a full disk",
         {"{dir}/a", "{dir}/b"},
         EOutput::Full,
         EDuring::Nothing,
         2,
         0,
         found3 + lost},
        {"the count on a full disk",
         {"-m", "count", "{dir}/a", "{dir}/b"},
         EOutput::Full,
         EDuring::Nothing,
         2,
         0,
         lost},
        {"--help on a full disk", {"--help"}, EOutput::Full, EDuring::Nothing, 2, 0, lost},
        {"--version on a full disk", {"--version"}, EOutput::Full, EDuring::Nothing, 2, 0, lost},
        {"a file and its prefix",
         {"-q", "{dir}/a", "{dir}/prefix"},
         EOutput::File,
         EDuring::Nothing,
         1,
         0,
         "kiv-cli: Files of various sizes!\nThe comparison is completed.\nNo discrepancies are found.\n"},
        {"a file and an empty one",
         {"-m", "count", "{dir}/a", "{dir}/empty"},
         EOutput::File,
         EDuring::Nothing,
         1,
         0,
         "kiv-cli: Files of various sizes!\n"},
        {"a prefix over the compared range only",
         {"-q", "--bytes=end", "{dir}/a", "{dir}/prefix"},
         EOutput::File,
         EDuring::Nothing,
         0,
         0,
         "The comparison is completed.\nNo discrepancies are found.\n"},
        {"the report's reader gone",
         {"{dir}/a", "{dir}/b"},
         EOutput::ReaderGone,
         EDuring::Nothing,
         0,
         SIGPIPE,
         found3},
        {"Ctrl+C before anything was found",
         {"-m", "count", "{dir}/large1", "{dir}/large2"},
         EOutput::File,
         EDuring::Interrupt,
         130,
         0,
         "kiv-cli: interrupted at address {n}; the rest was not compared\n"},
        {"Ctrl+C while the report waits",
         {"{dir}/zeros", "{dir}/many"},
         EOutput::Stalled,
         EDuring::Interrupt,
         130,
         0,
         found20000 + "kiv-cli: interrupted; the report holds {n} of 20 000 rows\n"},
        {"Ctrl+C twice",
         {"{dir}/zeros", "{dir}/many"},
         EOutput::Stalled,
         EDuring::InterruptTwice,
         0,
         SIGINT,
         found20000},
        // One thread, so that what was read was compared: the block with the discrepancy was merged.
        {"Ctrl+C before the edit",
         {"-q", "--threads", "1", "--edit", "second", "--yes", "--no-backup", "{dir}/large1", "{dir}/large3"},
         EOutput::File,
         EDuring::Interrupt,
         130,
         0,
         "The comparison was interrupted: nothing was compared from {n} of the first file and {n} of the "
         "second file on.\nThe number of discrepancies found: 1\n"
         "kiv-cli: interrupted at address {n}; the rest was not compared; nothing was edited\n"},
        {"SIGTERM",
         {"-q", "{dir}/large1", "{dir}/large2"},
         EOutput::File,
         EDuring::Terminate,
         0,
         SIGTERM,
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CTempDir inputs;
        const std::string folder = std::filesystem::path(inputs.Path("a")).parent_path().string();
        const auto expand = [&folder](std::string text)
        {
            for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
                text.replace(at, 5, folder);
            return text;
        };
        CBytes a(40, 'a'), b(40, 'a');
        b[4] = 'B';
        b[10] = 'x';
        b[33] = 'b';
        inputs.Write("a", a);
        inputs.Write("b", b);
        inputs.Write("prefix", CBytes(a.begin(), a.begin() + 30));
        inputs.Write("empty", {});
        CBytes many(20000);
        for (std::size_t i = 0; i < many.size(); ++i)
            many[i] = static_cast<std::uint8_t>(i % 250 + 1);
        inputs.Write("many", many);
        inputs.Write("zeros", CBytes(many.size()));
        ASSERT_EQ(::mkfifo(inputs.Path("fifo").c_str(), 0600), 0);
        ASSERT_EQ(::mkdir(inputs.Path("folder").c_str(), 0700), 0);
        ASSERT_EQ(::symlink(inputs.Path("b").c_str(), inputs.Path("link").c_str()), 0);
        for (const auto& [name, at] :
             {std::pair<const char*, std::uint64_t>{"large1", kLarge}, {"large2", kLarge - 1}, {"large3", 5}})
            WriteSparse(inputs.Path(name), kLarge,
                        at < kLarge ? std::optional<std::uint64_t>(at) : std::nullopt);
        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(expand(arg));

        int stdoutFd = c.output == EOutput::Closed ? kClosed : -1;
        int errorFd = -1;
        int reader = -1;
        if (c.output == EOutput::ErrorsToInput)
        {
            errorFd = ::open(inputs.Path("a").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            m_dir.Write("stderr", {});
        }
        if (c.output == EOutput::Full)
            stdoutFd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        else if (c.output == EOutput::AppendToInput)
            stdoutFd = ::open(inputs.Path("a").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        else if (c.output == EOutput::ReaderGone || c.output == EOutput::Stalled)
        {
            int ends[2];
            ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            stdoutFd = ends[1];
            reader = ends[0];
            if (c.output == EOutput::ReaderGone)
            {
                ::close(reader);
                reader = -1;
            }
        }
        std::map<std::string, std::string> before = Snapshot(folder);
        // kiv-cli's standard error (and output to a file) go to the fixture's folder, not among the inputs.
        const pid_t pid = Start(args, errorFd, stdoutFd);
        for (const int fd : {stdoutFd, errorFd})
            if (fd >= 0)
                ::close(fd);
        if (c.during != EDuring::Nothing)
        {
            const int capacity = reader >= 0 ? ::fcntl(reader, F_GETPIPE_SZ) : 0;
            EXPECT_TRUE(WaitUntil(
                [&]
                {
                    int pending = 0;
                    return reader >= 0 ? ::ioctl(reader, FIONREAD, &pending) == 0 && pending > capacity / 2
                                       : BytesRead(std::to_string(pid)) > (16u << 20);
                }));
            if (c.during == EDuring::TruncateSecond)
            {
                ASSERT_EQ(::truncate(inputs.Path("large2").c_str(), 1 << 20), 0);
                before = Snapshot(folder);
            }
            else if (c.during == EDuring::GrowSecondThenInterrupt)
            {
                ASSERT_EQ(::truncate(inputs.Path("large2").c_str(), kLarge + (100 << 20)), 0);
                before = Snapshot(folder);
                ::kill(pid, SIGINT);
            }
            else
            {
                ::kill(pid, c.during == EDuring::Terminate ? SIGTERM : SIGINT);
                if (c.during == EDuring::InterruptTwice)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    ::kill(pid, SIGINT);
                }
            }
        }
        if (reader >= 0)
        {
            char buffer[65536];
            while (::read(reader, buffer, sizeof buffer) > 0)
            {
            }
            ::close(reader);
        }
        const CResult result = Wait(pid);
        if (c.nSignal != 0)
            EXPECT_EQ(result.nSignal, c.nSignal);
        else
            EXPECT_EQ(result.nStatus, c.nStatus);
        EXPECT_TRUE(MatchesWithNumbers(result.strErr, expand(c.strErr))) << result.strErr;
        EXPECT_EQ(Snapshot(folder), before);
    }
}

// The stats follow the summary on its stream, in both modes.
TEST_F(CKivCliTest, StatsFollowTheSummary)
{
    CBytes first(100, 'a'), second = first;
    for (const std::size_t p : {10, 11, 12, 50})
        second[p] = 'c'; // 'a' and 'c' differ in one bit
    second[80] = 'z';
    m_dir.Write("a", first);
    m_dir.Write("b", second);
    const std::string stats = "Runs of discrepancies: 3\nLongest run: 3 bytes\nOne-bit discrepancies: 4\n";
    const CResult display = Run({"--stats", "-q", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(display.nStatus, 1);
    EXPECT_EQ(display.strErr, "The comparison is completed.\nThe number of discrepancies found: 5\n" + stats);
    const CResult counted = Run({"--stats", "-m", "count", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(counted.strOut, "The comparison is completed.\nThe number of discrepancies found: 5\n" + stats);
    // One discrepancy alone: a run of one byte.
    m_dir.Write("c", CBytes(100, 'a'));
    second = first;
    second[7] = 'z';
    m_dir.Write("d", second);
    const CResult single = Run({"--stats", "-m", "count", m_dir.Path("c"), m_dir.Path("d")});
    EXPECT_NE(single.strOut.find("\nLongest run: 1 byte\n"), std::string::npos) << single.strOut;
}

// Bytes inserted into the second file: the realignment and the options that compare from there, which
// then find the rest of the files equal.
TEST_F(CKivCliTest, FindShiftPrintsTheRealignmentAndTheOptions)
{
    CBytes first(300000);
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    CBytes second = first;
    second.insert(second.begin() + 0x1234, 300, 0xEE);
    m_dir.Write("a", first);
    m_dir.Write("b", second);
    const CResult found = Run({"--find-shift", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(found.nStatus, 0);
    EXPECT_EQ(found.strOut, "The files realign at 0000000000001234 of the first file and 0000000000001360 of "
                            "the second file.\n--first-start address:1234 --second-start address:1360\n");
    EXPECT_EQ(found.strErr.rfind("kiv-cli: Files of various sizes!\nThe comparison is completed.\n"
                                 "The number of discrepancies found: ",
                                 0),
              0u);
    const CResult again = Run({"--find-shift", "--first-start", "address:1234", "--second-start",
                               "address:1360", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(again.nStatus, 0);
    EXPECT_EQ(again.strOut, "");
    EXPECT_EQ(again.strErr, "The comparison is completed.\nNo discrepancies are found.\n");

    // A shift of 300 bytes is not within a window of 299.
    const CResult none = Run({"--find-shift", "--window", "299", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(none.nStatus, 1);
    EXPECT_EQ(none.strOut, "No realignment is found within 299 bytes.\n");
    EXPECT_EQ(Run({"--find-shift", "--window=300", m_dir.Path("a"), m_dir.Path("b")}).nStatus, 0);
}

// --align lists what one file inserted or removed as one gap: the script form, the count, the stats and
// the exit statuses, on one thread and on several.
// One byte is "1 byte" wherever a count of bytes is said: a gap's cell and the trailer of the report, the
// summary, and the search window that found nothing.
TEST_F(CKivCliTest, OneByteIsSaidInTheSingular)
{
    m_dir.Write("a", {'a', 'b', 'c', 'd', 'e', 'f'});
    m_dir.Write("b", {'a', 'b', 'X', 'c', 'd', 'e', 'f'});
    const CResult aligned = Run({"--align", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(aligned.nStatus, 1);
    EXPECT_NE(aligned.strOut.find("gap                 0000000000000002:   1 byte  "), std::string::npos)
        << aligned.strOut;
    EXPECT_NE(aligned.strOut.find("The number of discrepancies found: 0, gaps: 1 (1 byte)\n"),
              std::string::npos);
    EXPECT_TRUE(aligned.strErr.ends_with("gaps: 1 (1 byte)\n")) << aligned.strErr;
    const CResult none = Run({"--find-shift", "--window", "1", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(none.strOut, "No realignment is found within 1 byte.\n");
    const CResult more = Run({"--find-shift", "--window", "2", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(more.strOut, "No realignment is found within 2 bytes.\n");
}

TEST_F(CKivCliTest, AlignWritesTheEditScript)
{
    CBytes first(300000);
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    CBytes second(first.begin(), first.begin() + 0x3E8);
    second.insert(second.end(), 10, 0xEE);
    second.insert(second.end(), first.begin() + 0x3E8, first.begin() + 0x249F0);
    second.insert(second.end(), first.begin() + 0x249F0 + 20, first.end());
    for (std::size_t k = 0; k < 3; ++k)
        second[0xC35A + k] = static_cast<std::uint8_t>(~second[0xC35A + k]);
    m_dir.Write("a", first);
    m_dir.Write("b", second);
    for (const char* threads : {"1", "4"})
    {
        SCOPED_TRACE(threads);
        const CResult script =
            Run({"--align", "--threads", threads, "-f", "script", m_dir.Path("a"), m_dir.Path("b")});
        EXPECT_EQ(script.nStatus, 1);
        EXPECT_EQ(script.strOut, "+ 3E8 3E8 10\n! C350 C35A 3\n- 249F0 249FA 20\n");
        EXPECT_EQ(script.strErr,
                  "The comparison is completed.\nThe number of discrepancies found: 3, gaps: 2 (30 bytes)\n");
    }
    const CResult count = Run({"--align", "-m", "count", "--stats", m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(count.nStatus, 1);
    EXPECT_EQ(count.strOut,
              "The comparison is completed.\nThe number of discrepancies found: 3, gaps: 2 (30 bytes)\n"
              "Runs of discrepancies: 1\nLongest run: 3 bytes\nOne-bit discrepancies: 0\n");
    // A window too small for the insertion: compared position by position there, valid all the same.
    EXPECT_EQ(Run({"--align", "--window", "5", "-q", m_dir.Path("a"), m_dir.Path("b")}).nStatus, 1);
    const CResult same = Run({"--align", "-f", "script", m_dir.Path("a"), m_dir.Path("a")});
    EXPECT_EQ(same.nStatus, 0);
    EXPECT_EQ(same.strOut, "");
}

// A script that ends before the end of both ranges says from where nothing was compared: plain and
// aligned, at the default limit of a million and at a given one; a run that reached the end has no such
// line.
TEST_F(CKivCliTest, TheScriptOfAStoppedRunEndsWithItsStopLine)
{
    m_dir.Write("all00", CBytes(2 << 20, 0x00));
    m_dir.Write("allff", CBytes(2 << 20, 0xFF));
    WritePair();
    const struct
    {
        std::vector<std::string> args;
        std::string strOut;
    } cases[] = {
        {{m_dir.Path("all00"), m_dir.Path("allff")}, "! 0 0 1000000\n? F4240 F4240\n"},
        {{"--align", m_dir.Path("all00"), m_dir.Path("allff")}, "! 0 0 1000000\n? F4240 F4240\n"},
        {{"-s", "2", m_dir.Path("a"), m_dir.Path("b")}, "! 4 4 1\n! A A 1\n? B B\n"},
        {{"-s", "3", m_dir.Path("a"), m_dir.Path("b")}, "! 4 4 1\n! A A 1\n! 21 21 1\n? 22 22\n"},
        {{"-s", "3", "-n", "34", m_dir.Path("a"), m_dir.Path("b")}, "! 4 4 1\n! A A 1\n! 21 21 1\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = {"-f", "script"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CResult result = Run(args);
        EXPECT_EQ(result.nStatus, 1);
        EXPECT_EQ(result.strOut, c.strOut);
        EXPECT_EQ(result.strErr.find("completed") == std::string::npos,
                  c.strOut.find('?') != std::string::npos)
            << result.strErr;
    }
}

// A patch describes the whole files: a part of them, an edit or a comparison that Ctrl+C stopped gives
// none, and says why.
TEST_F(CKivCliTest, PatchOfPartOfTheFilesIsRefused)
{
    WritePair();
    const std::vector<std::vector<std::string>> refused = {{"-s", "5"},
                                                           {"-s", "first"},
                                                           {"--bytes", "10"},
                                                           {"--first-start", "forward:1"},
                                                           {"--edit", "second"}};
    for (const std::vector<std::string>& options : refused)
    {
        std::vector<std::string> args = {"-f", "patch", "-o", m_dir.Path("p")};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {m_dir.Path("a"), m_dir.Path("b")});
        const CResult result = Run(args);
        EXPECT_EQ(result.nStatus, 2) << options[0];
        EXPECT_NE(result.strErr.find("patch"), std::string::npos) << result.strErr;
        EXPECT_FALSE(std::filesystem::exists(m_dir.Path("p")));
    }

    WriteLongPair();
    const pid_t pid =
        Start({"--threads", "1", "-f", "patch", "-o", m_dir.Path("p"), m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_TRUE(WaitUntil([&] { return BytesRead(std::to_string(pid)) > (16u << 20); }));
    ::kill(pid, SIGINT);
    const CResult result = Wait(pid);
    EXPECT_EQ(result.nStatus, 130);
    EXPECT_NE(result.strErr.find("; the rest was not compared; no patch was written\n"), std::string::npos)
        << result.strErr;
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("p")));
}

// Past the store's limit the patch goes on pass after pass; applied, it makes the second file, and
// backwards the first; applied again, it is recognised; on a file that differs, the entries that do not
// match are listed, the first 20 and a count, and nothing is written.
TEST_F(CKivCliTest, PatchBeyondTheLimitAppliesBothWays)
{
    const auto [good, bad] = AllDifferentPair(1200000);
    const std::string first = m_dir.Write("first", good);
    const std::string second = m_dir.Write("second", bad);
    const std::string patch = m_dir.Path("patch");
    const CResult made = Run({"-f", "patch", "-o", patch, first, second});
    EXPECT_EQ(made.nStatus, 1) << made.strErr;

    const CResult applied = Run({"--apply", patch, first, "-o", m_dir.Path("out")});
    EXPECT_EQ(applied.nStatus, 0) << applied.strErr;
    EXPECT_EQ(applied.strErr, "kiv-cli: " + m_dir.Path("out") + ": 2 entries applied (" +
                                  CountOfBytes(1200000) + "); its SHA-256 is the patch's target\n");
    EXPECT_EQ(Read(m_dir.Path("out")), std::string(bad.begin(), bad.end()));

    const CResult reversed = Run({"--apply", patch, "--reverse", second, "-o", m_dir.Path("back")});
    EXPECT_EQ(reversed.nStatus, 0) << reversed.strErr;
    EXPECT_EQ(Read(m_dir.Path("back")), std::string(good.begin(), good.end()));

    const CResult again = Run({"--apply", patch, second, "-o", m_dir.Path("again")});
    EXPECT_EQ(again.nStatus, 0);
    EXPECT_EQ(again.strErr, "kiv-cli: " + second + ": the patch is already applied; nothing was written\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("again")));

    // A patch of 30 single bytes, applied to a file that has neither their old nor their new bytes.
    CBytes changed = good;
    for (std::size_t i = 0; i < 30; ++i)
        changed[i * 2] = static_cast<std::uint8_t>(~changed[i * 2]);
    m_dir.Write("changed", changed);
    ASSERT_EQ(Run({"-f", "patch", "-o", patch, first, m_dir.Path("changed")}).nStatus, 1);
    const std::string other = m_dir.Write("other", CBytes(good.size(), 0x55));
    const CResult conflicts = Run({"--apply", patch, other, "-o", m_dir.Path("x")});
    EXPECT_EQ(conflicts.nStatus, 1);
    EXPECT_EQ(conflicts.strErr.substr(0, conflicts.strErr.find("  at 2 ")),
              "kiv-cli: " + other +
                  ": 30 of 30 entries of the patch do not match; nothing was written\n"
                  "  at 0 (line 6): expected 01, found 55\n")
        << conflicts.strErr;
    EXPECT_NE(conflicts.strErr.find("\n  and 10 more\n"), std::string::npos) << conflicts.strErr;
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("x")));

    m_dir.Write("bad-patch", CBytes{'k', 'i', 'v', '-', 'p', 'a', 't', 'c', 'h', ' ', '1', '\n', '!', '\n'});
    const CResult refused = Run({"--apply", m_dir.Path("bad-patch"), first, "-o", m_dir.Path("x")});
    EXPECT_EQ(refused.nStatus, 2);
    EXPECT_NE(refused.strErr.find(": line 2: "), std::string::npos) << refused.strErr;
}
// What is not a regular file is never replaced by a patch or a result: a patch goes through a pipe as a
// report does, and a result, which is read back before it takes its name, is refused there.
TEST_F(CKivCliTest, APipeStaysAPipe)
{
    WritePair();
    const std::string fifo = m_dir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto isFifo = [&fifo]
    {
        struct stat info = {};
        return ::lstat(fifo.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    };
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const CResult made = Run({"-f", "patch", "-o", fifo, m_dir.Path("a"), m_dir.Path("b")});
    EXPECT_EQ(made.nStatus, 1) << made.strErr;
    char buffer[4096];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)).substr(0, 12), "kiv-patch 1\n");
    EXPECT_TRUE(isFifo());

    const std::string patch = m_dir.Path("p");
    ASSERT_EQ(Run({"-f", "patch", "-o", patch, m_dir.Path("a"), m_dir.Path("b")}).nStatus, 1);
    const CResult applied = Run({"--apply", patch, m_dir.Path("a"), "-o", fifo});
    EXPECT_NE(applied.nStatus, 0);
    EXPECT_NE(applied.strErr.find(fifo + ": it is not a regular file"), std::string::npos) << applied.strErr;
    EXPECT_TRUE(isFifo());
}

// An IPS patch made by kiv-cli applies with kiv-cli; it works one way only.
TEST_F(CKivCliTest, IpsPatchAppliesOneWay)
{
    WritePair();
    const std::string patch = m_dir.Path("p.ips");
    ASSERT_EQ(Run({"-f", "ips", "-o", patch, m_dir.Path("a"), m_dir.Path("b")}).nStatus, 1);
    EXPECT_EQ(Read(patch).substr(0, 5), "PATCH");
    const CResult applied = Run({"--apply", patch, m_dir.Path("a"), "-o", m_dir.Path("out")});
    EXPECT_EQ(applied.nStatus, 0) << applied.strErr;
    EXPECT_EQ(applied.strErr,
              "kiv-cli: " + m_dir.Path("out") + ": 3 entries applied (" + CountOfBytes(3) + ")\n");
    EXPECT_EQ(Read(m_dir.Path("out")), Read(m_dir.Path("b")));
    const CResult reversed = Run({"--apply", patch, "--reverse", m_dir.Path("b"), "-o", m_dir.Path("back")});
    EXPECT_EQ(reversed.nStatus, 2);
    EXPECT_NE(reversed.strErr.find("one way only"), std::string::npos) << reversed.strErr;
}
} // namespace

namespace
{
// Long equal stretches are scanned by the threads in probes: one byte changed a few bytes into the second
// probe is listed where it is, at any thread count.
TEST_F(CKivCliTest, AlignFindsADifferenceInsideAProbe)
{
    CBytes first(20 << 20);
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    CBytes second = first;
    second[0x1000005] ^= 0x40;
    m_dir.Write("a", first);
    m_dir.Write("b", second);
    for (const char* threads : {"1", "4", "8"})
    {
        const CResult script =
            Run({"--align", "--threads", threads, "-f", "script", m_dir.Path("a"), m_dir.Path("b")});
        EXPECT_EQ(script.nStatus, 1) << threads << " threads";
        EXPECT_EQ(script.strOut, "! 1000005 1000005 1\n") << threads << " threads";
    }
}
// A VCDIFF patch made by kiv-cli gives the second file through xdelta3 and through kiv-cli.
TEST_F(CKivCliTest, VcdiffPatchAgreesWithXdelta3)
{
    WritePair();
    const std::string patch = m_dir.Path("p.vcdiff");
    ASSERT_EQ(Run({"-f", "vcdiff", "-o", patch, m_dir.Path("a"), m_dir.Path("b")}).nStatus, 1);
    const std::string decode = "xdelta3 -d -s " + m_dir.Path("a") + " " + patch + " " + m_dir.Path("x");
    ASSERT_EQ(std::system(decode.c_str()), 0);
    EXPECT_EQ(Read(m_dir.Path("x")), Read(m_dir.Path("b")));
    const CResult applied = Run({"--apply", patch, m_dir.Path("a"), "-o", m_dir.Path("out")});
    EXPECT_EQ(applied.nStatus, 0) << applied.strErr;
    EXPECT_EQ(Read(m_dir.Path("out")), Read(m_dir.Path("b")));
    const CResult reversed = Run({"--apply", patch, "--reverse", m_dir.Path("b"), "-o", m_dir.Path("back")});
    EXPECT_EQ(reversed.nStatus, 2);
    EXPECT_NE(reversed.strErr.find("one way only"), std::string::npos) << reversed.strErr;
}
// Without -o the patch is written into FILE with --edit's questions and options: the backup, --yes; a
// patch that changes the size makes a new file renamed over FILE.
TEST_F(CKivCliTest, ApplyInPlaceKeepsABackup)
{
    WritePair();
    const std::string original = Read(m_dir.Path("a"));
    const std::string patch = m_dir.Path("p");
    ASSERT_EQ(Run({"-f", "patch", "-o", patch, m_dir.Path("a"), m_dir.Path("b")}).nStatus, 1);
    const CResult asked = Run({"--apply", patch, m_dir.Path("a")});
    EXPECT_EQ(asked.nStatus, 2);
    EXPECT_EQ(Read(m_dir.Path("a")), original);
    const CResult applied = Run({"--apply", patch, m_dir.Path("a"), "--yes"});
    EXPECT_EQ(applied.nStatus, 0) << applied.strErr;
    EXPECT_EQ(Read(m_dir.Path("a")), Read(m_dir.Path("b")));
    EXPECT_EQ(Read(m_dir.Path("a.kivbak")), original);
    const CResult again = Run({"--apply", patch, m_dir.Path("a"), "--yes", "--no-backup"});
    EXPECT_EQ(again.nStatus, 0);
    EXPECT_NE(again.strErr.find("already applied"), std::string::npos) << again.strErr;

    m_dir.Write("longer", CBytes(50, 'a'));
    ASSERT_EQ(Run({"-f", "patch", "-o", patch, m_dir.Path("b"), m_dir.Path("longer")}).nStatus, 1);
    const CResult moving = Run({"--apply", patch, m_dir.Path("b"), "--yes", "--no-backup"});
    EXPECT_EQ(moving.nStatus, 0) << moving.strErr;
    EXPECT_EQ(Read(m_dir.Path("b")), Read(m_dir.Path("longer")));
}
} // namespace
