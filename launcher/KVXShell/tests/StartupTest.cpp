/*
 * Checks how the launcher reads its command tail and sign-in line, how it names its instance lock,
 * and that its built folder is self-contained. The first three tests pass literal strings to the
 * parsing and naming functions. The last one runs the real program as a separate process, so it
 * needs the build's shell folder to be there already.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "KVXShell/Startup.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "UiParts/NoDisplay.h"
#include "os/TextCodec.h"

using namespace kvxshell;

TEST(ShellStartup, CommandLineForms)
{
    // The mark counts only as an upper-case -C standing alone once blanks and tabs around it are
    // dropped; any other tail, "-C x" included, comes back whole as the sign-in line.
    const struct {
        const wchar_t* tail;
        bool startedByClient;
        const wchar_t* signInLine;
    } cases[] = {
        {L"", false, L""},     {L"-C", true, L""},        {L"  -C \t", true, L""},
        {L"-c", false, L"-c"}, {L"-C x", false, L"-C x"}, {L"u\td\t6", false, L"u\td\t6"},
    };
    for (const auto& c : cases) {
        const StartArgs args = ParseStartArgs(c.tail);
        EXPECT_EQ(args.startedByClient, c.startedByClient) << c.tail;
        EXPECT_EQ(args.signInLine, CString(c.signInLine)) << c.tail;
    }
}

TEST(ShellStartup, SignInLineTakesThreePiecesOrTheNewestHistoryEntry)
{
    // Blanks around a piece are dropped, so " 8 " gives the length 8.
    const auto fromLine = ParseSignInLine(L" admin \t0123abcd\t 8 ", std::nullopt, L"srv:80/kvx");
    ASSERT_TRUE(fromLine);
    EXPECT_EQ(fromLine->user, CString(L"admin"));
    EXPECT_EQ(fromLine->digest, CString(L"0123abcd"));
    EXPECT_EQ(fromLine->passwordLength, 8);
    EXPECT_EQ(fromLine->serviceHost, CString(L"srv:80/kvx"));
    EXPECT_TRUE(fromLine->serverAddress.IsEmpty());

    LoginData newest;
    newest.user = L"张三";
    newest.digest = L"ffff";
    newest.passwordLength = 6;
    // The line is well formed, yet the history entry wins in every field: length 6, not 8.
    const auto fromHistory = ParseSignInLine(L"admin\t0123abcd\t8", newest, L"srv");
    ASSERT_TRUE(fromHistory);
    EXPECT_EQ(fromHistory->user, CString(L"张三"));
    EXPECT_EQ(fromHistory->digest, CString(L"ffff"));
    EXPECT_EQ(fromHistory->passwordLength, 6);

    // Empty pieces count; a trailing TAB ends the last piece without adding one.
    EXPECT_TRUE(ParseSignInLine(L"\t\t\t", std::nullopt, L""));
    EXPECT_TRUE(ParseSignInLine(L"a\tb\tc\t", std::nullopt, L""));
    // Refused by count: two empty pieces, two, four, one, and four again, as the second trailing
    // TAB closes an empty fourth piece.
    for (const wchar_t* other : {L"\t\t", L"a\tb", L"a\tb\tc\td", L"abc", L"a\tb\tc\t\t"})
        EXPECT_FALSE(ParseSignInLine(other, std::nullopt, L"")) << other;
}

TEST(ShellStartup, InstanceLockNameIsPerClientTypeInLowerCase)
{
    EXPECT_EQ(InstanceLockName(L"QX"), CString(L"tavrelsoft::kvx::shell::qx"));
    EXPECT_EQ(InstanceLockName(L"fq"), CString(L"tavrelsoft::kvx::shell::fq"));
}

// The launcher folder the build makes is complete: a copy of it elsewhere runs with nothing of the
// build's program folder, and without a display the program says so and ends with 1.
TEST(ShellProgram, BuildsShellFolderRunsOnItsOwnWithoutDisplay)
{
    namespace fs = std::filesystem;
    // Two levels up from the program folder: build/kvx/bin leads to build/shell.
    const fs::path built = fs::path(KVX_BIN_DIR).parent_path().parent_path() / "shell";
    ASSERT_TRUE(fs::exists(built / "KVXShell")) << built;
    for (const char* shipped :
         {"QVLiveUpgrade", "libSwarm.so", "System/resources.cfg", "System/WebServices.xml", "shconfig/shellversion.ini",
          "shconfig/shellcfg.ini", "shconfig/userloginfo.xml", "live_qx.conf"})
        EXPECT_TRUE(fs::exists(built / shipped)) << shipped;

    TestKit::TempFolder temp("kvx-shell-copy");
    ASSERT_TRUE(temp.Ok());
    const fs::path copy = fs::path(temp.Path()) / "shell";
    fs::copy(built, copy, fs::copy_options::recursive);
    // HOME points into the temporary folder, and no DISPLAY is handed over.
    const TestKit::ProgramRun run = TestKit::RunProgram((copy / "KVXShell").string(), {}, {"HOME=" + temp.Path()});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 1);
}
