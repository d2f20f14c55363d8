// The service road where the real core and add-ins cannot go: the probe program runs the data
// layer from a throw-away program folder <tree>/inst/bin/, with or without the web-service core,
// and with a fake add-in that answers the sign-in services as each case needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestKit/InstallTree.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

using Output = TestKit::NameValues;

class ServiceRoadTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tree.Ok());
        ASSERT_TRUE(m_tree.CopyFromBuild("ReservoirProbe"));
        ASSERT_TRUE(m_tree.CopyFromBuild("ReservoirFakeAddin.so"));
        ASSERT_TRUE(m_tree.CopyFromBuild("common/template/urlsettingtmpl.ini"));
        GiveSuffix("fake/service");
    }

    void AddCore() { ASSERT_TRUE(m_tree.LinkFromBuild("libServiceCore.so")); }

    // The suffix the core gives the fake add-in, which shapes some of its services.
    void GiveSuffix(const std::string& suffix)
    {
        ASSERT_TRUE(os::WriteFile(os::text::FromUtf8(m_tree.ExeDir() + "ServiceCore.ini"),
                                  "[addins]\nReservoirFakeAddin.dll=" + suffix + "\n"));
    }

    // Runs the probe; returns its "name=value" lines. The probe's own libraries come from the
    // build; the core only from its program folder.
    Output Probe(const std::vector<std::string>& args)
    {
        const TestKit::ProgramRun run = m_tree.Run("ReservoirProbe", args);
        EXPECT_TRUE(run.started);
        EXPECT_TRUE(run.Succeeded()) << run.output;
        return run.values;
    }

    TestKit::InstallTree m_tree{"kvx-reservoir"};
};

}  // namespace

TEST_F(ServiceRoadTree, WithoutTheCoreEveryCallFailsAndTheLoadIsNotTriedAgain)
{
    Output out = Probe({"nocore", KVX_BIN_DIR});
    EXPECT_EQ(out["validate1"], "0");
    EXPECT_EQ(out["linked"], "1");
    // The core is there now and its add-in would sign "ok" in; the first load's answer stands.
    EXPECT_EQ(out["validate2"], "0");
    EXPECT_EQ(out["login"], "0");
    EXPECT_EQ(out["keepalive"], "0");
    EXPECT_EQ(out["exit"], "0");
}

TEST_F(ServiceRoadTree, CastsRunsAndAnswersDecideTheResult)
{
    AddCore();
    Output out = Probe({"fake"});
    // An input of another kind fails before Run.
    EXPECT_EQ(out["validate"], "0");
    EXPECT_EQ(out["validinfo_runs"], "0");
    // Run failing with 0 or -1, a reply without its answer and an unknown status are failed calls.
    EXPECT_EQ(out["login_minus"], "2");
    EXPECT_EQ(out["login_zero"], "2");
    EXPECT_EQ(out["login_noanswer"], "2");
    EXPECT_EQ(out["login_status9"], "2");
    EXPECT_EQ(out["login_status2"], "8");
    EXPECT_EQ(out["user_after_refusals"], "");
    EXPECT_EQ(out["login_ok"], "1");
    EXPECT_EQ(out["userid"], "42");
    EXPECT_EQ(out["timeout"], "20");
    EXPECT_EQ(out["role"], "测试员");
    EXPECT_EQ(out["audit_module"], "1");
    EXPECT_EQ(out["login_runs"], "6");
    // A key no add-in offers fails without a call.
    EXPECT_EQ(out["exitbyname"], "0");
    EXPECT_EQ(out["keepalive"], "1");
    EXPECT_EQ(out["exit"], "1");
    EXPECT_EQ(out["exit_runs"], "2");
}

// Validation counts the add-in's -1 as a failed call, as the sign-in does.
TEST_F(ServiceRoadTree, AValidationWhoseRunGivesMinusOneIsAFailedCall)
{
    AddCore();
    GiveSuffix("fake/validation");
    Output out = Probe({"validation"});
    EXPECT_EQ(out["validate"], "2");
    EXPECT_EQ(out["validinfo_runs"], "1");
}

// Without the core's built-in services both error tables answer false on every call, the record
// untouched, and the consumption count is 0.
TEST_F(ServiceRoadTree, MissingBuiltinServicesAnswerFalseAndZero)
{
    AddCore();
    Output out = Probe({"builtins"});
    EXPECT_EQ(out["syserr"], "0");
    EXPECT_EQ(out["syserr_record"], "kept");
    EXPECT_EQ(out["support"], "0");
    EXPECT_EQ(out["support_record"], "kept");
    EXPECT_EQ(out["consum_count"], "0");
}

// The function-use log's worker, asleep for an hour with records pending, is woken and joined
// when the library goes at the process's end: the program ends normally, the records unsent (the
// fake add-in offers no "AddKVXOperLogsServ").
TEST_F(ServiceRoadTree, TheFunctionLogThreadEndsWithTheLibrary)
{
    AddCore();
    Output out = Probe({"functionlog"});
    EXPECT_EQ(out["added"], "3");
}

// Records that arrive while the function-use service gives no input are dropped, not kept for later.
TEST_F(ServiceRoadTree, FunctionUsesAreDroppedWhileTheServiceIsMissing)
{
    AddCore();
    Output out = Probe({"functionlog_missing"});
    EXPECT_EQ(out["logged"], "after;");
}

// The upload operator's answers where the real add-in cannot give them: a Run of -1 passed through
// with the output unread, a missing service.
TEST_F(ServiceRoadTree, UploadOperatorPassesMinusOneThroughAndClearsItsFlagWithoutTheService)
{
    AddCore();
    Output out = Probe({"upload"});
    EXPECT_EQ(out["judgesl"], "-1");
    EXPECT_EQ(out["judgesl_words"], "untouched");
    EXPECT_EQ(out["judgesl_reads"], "0");
    EXPECT_EQ(out["isul"], "0");
    EXPECT_EQ(out["isul_flag"], "0");
    EXPECT_EQ(out["guid"], "-1");
    EXPECT_EQ(out["refresh"], "0");
}

// The project tree reads the analysis kind the analysis selection stored; 1 before any was stored.
TEST_F(ServiceRoadTree, TheTreeFilterIsOneUntilSet)
{
    Output out = Probe({"treefilter"});
    EXPECT_EQ(out["initial"], "1");
    EXPECT_EQ(out["set"], "7");
}

// An audit report whose output is of another kind ran but answers false and leaves the list alone;
// the by-time report asks for its key ending in "Serv" and never finds the one without it.
TEST_F(ServiceRoadTree, AuditReportsFailOnAnOutputOfAnotherKindAndAskForTheirOwnKey)
{
    AddCore();
    Output out = Probe({"audit"});
    EXPECT_EQ(out["evchart"], "0");
    EXPECT_EQ(out["evchart_runs"], "1");
    EXPECT_EQ(out["evchart_records"], "0");
    EXPECT_EQ(out["bytime"], "0");
    EXPECT_EQ(out["bytime_runs"], "0");
    EXPECT_EQ(out["bytime_records"], "0");
}
