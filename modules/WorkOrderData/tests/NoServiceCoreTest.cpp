// Without the web-service core beside the program every service call fails silently and no manager
// is handed out. The test runs a copy of this program from a folder without the core.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DispatchMng.h"
#include "DispatchServiceCalls.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

using namespace KVXWorkOrders;

TEST(DispatchWithoutServiceCore, ChildProgram)
{
    if (!std::getenv("KVX_DISPATCH_NO_CORE_CHILD")) GTEST_SKIP() << "runs in the copy only";
    EXPECT_FALSE(HasServiceCore());
    CConstructionMng construction;
    EXPECT_EQ(construction.GetWorkOrdersMng(1), nullptr);
    CString user = L"u", time = L"t";
    EXPECT_FALSE(WsLockDispatch(1, user, time));
    EXPECT_EQ(user, CString(L"u"));
    EXPECT_TRUE(WsGetTJLib(1).IsEmpty());
    // A reload of the dispatched items that fails leaves none: the remainders are the task quantities.
    CDispatchMng mng(1);
    auto* task = new CTaskItem;
    task->key = L"k";
    task->quantity = 10.006;
    mng.Data().AddTask(task);
    auto* item = new CDispatchItem;
    item->key = L"k";
    item->planQty = item->adjustQty = 4;
    mng.Data().AddDispItem(item);
    EXPECT_DOUBLE_EQ(mng.Data().GetRemainingByPlan(L"k"), 6.01);
    EXPECT_EQ(mng.Data().LoadProjDispItems(), 0);
    EXPECT_DOUBLE_EQ(mng.Data().GetRemainingByPlan(L"k"), 10.01);
    EXPECT_DOUBLE_EQ(mng.Data().GetRemainingByAdjusted(L"k"), 10.01);
}

TEST(DispatchWithoutServiceCore, GetWorkOrdersMngGivesNull)
{
    TestKit::TempFolder folder("kvx-dispatch-nocore");
    const std::string copy = folder.Path() + "WorkOrderDataTests";
    std::filesystem::copy_file(std::string(KVX_BIN_DIR) + "/WorkOrderDataTests", copy);
    const TestKit::ProgramRun run =
        TestKit::RunProgram(copy, {"--gtest_filter=DispatchWithoutServiceCore.ChildProgram"},
                            {"LD_LIBRARY_PATH=" + std::string(KVX_BIN_DIR), "KVX_DISPATCH_NO_CORE_CHILD=1",
                             "HOME=" + folder.Path(), "TZ=Asia/Shanghai"});
    EXPECT_TRUE(run.Succeeded()) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}
