/*
 * Checks the output writers on real files in a temporary folder. The parameterised test prepares
 * what stands at the target name, writes or copies over it, then compares the result, the bytes
 * and the folder's listing. The second test makes a write fail midway and expects an empty folder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PrepCommon/OutputFiles.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so a missing target shows up as a mismatch of
// bytes.
std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next step looks at it.
void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// What is at the name before the write, and what the folder holds after it.
enum class Before { Nothing, LongerFile, FileWithSecondName, ReadOnlyFile };

// One start state and one writer with the expected result; where written is false, the old bytes
// must still be there.
struct Case {
    const char* what;
    Before before;
    bool copy;  // CopyOutputFile from a source file, else WriteOutputFile
    bool written;
};

class OutputFiles : public testing::TestWithParam<Case> {};

TEST_P(OutputFiles, TheNameHoldsTheNewBytesOrWhatWasThere)
{
    const Case& c = GetParam();
    TestKit::TempFolder temp("prepcommon-output");
    ASSERT_TRUE(temp.Ok());
    const fs::path out = fs::path(temp.Path()) / "out";
    fs::create_directory(out);
    const fs::path target = out / "1.block";
    // Longer than the new text on purpose: writing over it without cutting it off would leave a
    // tail that the comparison finds.
    const std::string old = "the earlier run's block, longer than the new one\n";
    const std::string bytes = "22 serialization::archive 9 0 0 1\n";
    if (c.before != Before::Nothing) Put(target, old);
    // Both names share one file, so writing into it in place would change the second name as well.
    // Only putting a new file at the target name keeps the old bytes under the other.
    if (c.before == Before::FileWithSecondName) fs::create_hard_link(target, out / "0@Other.block");
    // Set after Put, which needs to write the file. The folder stays writable, so a rename over
    // the name would not be stopped by the file's mode; the writer itself has to refuse.
    if (c.before == Before::ReadOnlyFile) fs::permissions(target, fs::perms::owner_read);
    const fs::path source = fs::path(temp.Path()) / "source";
    Put(source, bytes);

    const CString to = os::FromNativePath(target.string());
    const bool ok = c.copy ? PrepCommon::CopyOutputFile(os::FromNativePath(source.string()), to)
                           : PrepCommon::WriteOutputFile(to, bytes);
    EXPECT_EQ(ok, c.written);
    EXPECT_EQ(Bytes(target), c.written ? bytes : old);
    // Nothing beside it left behind, and a second name keeps the bytes it had.
    if (c.before == Before::FileWithSecondName) {
        EXPECT_EQ(Names(out), (std::vector<std::string>{"0@Other.block", "1.block"}));
        EXPECT_EQ(Bytes(out / "0@Other.block"), old);
    } else {
        // A side file left by a replacement, finished or refused, would appear here as an extra
        // name.
        EXPECT_EQ(Names(out), std::vector<std::string>{"1.block"});
    }
    fs::permissions(target, fs::perms::owner_all);
}

// Four start states, each with both writers, make eight cases. The text in what becomes part of
// the test's name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OutputFiles,
                         testing::Values(Case{"WrittenIntoAFreeName", Before::Nothing, false, true},
                                         Case{"WrittenOverALongerFile", Before::LongerFile, false, true},
                                         Case{"WrittenOverAFileWithASecondName", Before::FileWithSecondName, false,
                                              true},
                                         Case{"NotWrittenOverAReadOnlyFile", Before::ReadOnlyFile, false, false},
                                         Case{"CopiedIntoAFreeName", Before::Nothing, true, true},
                                         Case{"CopiedOverALongerFile", Before::LongerFile, true, true},
                                         Case{"CopiedOverAFileWithASecondName", Before::FileWithSecondName, true, true},
                                         Case{"NotCopiedOverAReadOnlyFile", Before::ReadOnlyFile, true, false}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// A write into a free name that fails on the way (here the process's file size limit) leaves no file of
// the name: the folder is as it was.
TEST(OutputFileFailure, AWriteThatFailsIntoAFreeNameLeavesNoFile)
{
    TestKit::TempFolder temp("prepcommon-output");
    ASSERT_TRUE(temp.Ok());
    const fs::path target = fs::path(temp.Path()) / "input.pubdata";
    struct sigaction ignore {
    }, previous{};
    // By default this signal ends the process when a write passes the size limit; ignored, it lets
    // write return an error instead.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit limit{}, old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    limit = old;
    // Only the soft limit is lowered, so the old value can be set again without special rights. Of
    // the 12288 bytes written below, the first write can take 4096; the loop goes on with the
    // other 8192, gets an error and removes the file.
    limit.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool ok = PrepCommon::WriteOutputFile(os::FromNativePath(target.string()), std::string(3 * 4096, 'x'));
    // The limit and the signal are put back before the checks, so a failing check can still write
    // its report.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_empty(temp.Path()));
}

}  // namespace
