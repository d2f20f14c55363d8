#include <gtest/gtest.h>

#include "CommonKit/SoapFault.h"
#include "KVXClient/ClientApp.h"
#include "TestKit/InstallTree.h"
#include "uikit/Prompter.h"

// Without a display the program says so on one line of standard error and fails.
TEST(ClientProgram, WithoutADisplayWritesOneLineAndFails)
{
    TestKit::InstallTree tree("kvx-client");
    ASSERT_TRUE(tree.Ok());
    ASSERT_TRUE(tree.CopyFromBuild("KVXClient"));
    const TestKit::ProgramRun run =
        TestKit::RunProgram("/bin/sh", {"-c", "\"$0\" 2>&1", tree.ExeDir() + "KVXClient"},
                            {std::string("LD_LIBRARY_PATH=") + KVX_BIN_DIR, "PATH=/usr/bin:/bin"});
    ASSERT_TRUE(run.started);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.output, KVXClient::kNoDisplayLine);
    EXPECT_NE(run.output.find("xvfb-run -a"), std::string::npos);
}

// The toolbox's question is the kit's Yes/No box with the warning icon; Yes alone answers true.
TEST(ClientProgram, TheToolboxQuestionIsTheKitsYesNoWarningBox)
{
    KVXClient::InstallToolboxHooks({});
    const struct {
        int answer;
        bool yes;
    } cases[] = {{uikit::IDYES, true}, {uikit::IDNO, false}};
    for (const auto& c : cases) {
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(L"等待?", c.answer, uikit::MB_YESNO | uikit::MB_ICONWARNING);
        EXPECT_EQ(TKVX_TOOLBOX::AskYesNo(L"等待?"), c.yes) << c.answer;
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_TRUE(prompter.Failures().empty());
    }
    TKVX_TOOLBOX::SetQuestionPrompter({});
    TKVX_TOOLBOX::SetWarningPrompter({});
    TKVX_TOOLBOX::SetMainWindowNotifier({});
}
