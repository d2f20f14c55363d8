// The ERP output add-in against a PlatformServer with the demo data: versions 1 (processed) and
// 6 (still being processed) belong to enterprise 1001.
#include <memory>

#include "AddinTestKit/ServerFixture.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcERP/ERPServices.h"

using namespace NORQ_WSNS;

namespace {

class ErpServerTest : public AddinTestKit::ServerFixture<ErpServerTest> {
protected:
    ErpServerTest() : ServerFixture(L"svcerp-server-test", false) {}

    // Run of "Output" for `projId`, and what GetResult made of the answer.
    static int Output(int projId, CString& answer, bool& started)
    {
        In<IWSInNotifyOutputERP>(kServOutput)->SetProjId(projId);
        const int run = Run(kServOutput);
        started = Out<IWSOutNotifyOutputERP>(kServOutput)->GetResult(answer);
        return run;
    }
    static int Progress(int projId)
    {
        In<IWSInGetDataExportProgress>(kServGetProgress)->SetNProjId(projId);
        EXPECT_EQ(Run(kServGetProgress), 1);
        int progress = -1;
        Out<IWSOutGetDataExportProgress>(kServGetProgress)->GetResult(progress);
        return progress;
    }
};

TEST_F(ErpServerTest, AProcessedVersionIsExportedStepByStep)
{
    CString answer;
    bool started = true;
    // No session: refused.
    EXPECT_EQ(Output(1, answer, started), 0);
    EXPECT_FALSE(started);

    ASSERT_TRUE(SignInAdmin());
    EXPECT_EQ(Progress(1), 0);
    ASSERT_EQ(Output(1, answer, started), 1);
    EXPECT_TRUE(started);
    EXPECT_EQ(std::wstring(answer), L"Successed");
    for (int expected : {25, 50, 75, 100, 100}) EXPECT_EQ(Progress(1), expected);

    // Asked again, the export starts over.
    ASSERT_EQ(Output(1, answer, started), 1);
    EXPECT_EQ(Progress(1), 25);

    ASSERT_EQ(Output(6, answer, started), 1);
    EXPECT_FALSE(started);
    EXPECT_EQ(std::wstring(answer), L"工程尚未处理完成");
    EXPECT_EQ(Progress(6), 0);

    ASSERT_EQ(Output(999999, answer, started), 1);
    EXPECT_FALSE(started);
    EXPECT_EQ(std::wstring(answer), L"工程不存在");
}

TEST_F(ErpServerTest, AnotherEnterprisesVersionIsUnknown)
{
    ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1002"));
    CString answer;
    bool started = true;
    ASSERT_EQ(Output(1, answer, started), 1);
    EXPECT_FALSE(started);
    EXPECT_EQ(std::wstring(answer), L"工程不存在");
    EXPECT_EQ(Progress(1), 0);
}

}  // namespace
