// The analysis data through the add-ins and the core's built-in services, against PlatformServer and
// a stub that fails every call.
#include <gtest/gtest.h>

#include "Reservoir/ILensData.h"
#include "SignInFixture.h"
#include "TestKit/LoopbackHttp.h"

namespace {

TEST_F(SignInFixture, CivilLibrariesAreMarkedByTheFlagAndAFailedCallLeavesTheListEmpty)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ILensData* lens = GetLensDataObj();
    ASSERT_NE(lens, nullptr);
    const struct {
        int flag;
        const wchar_t* name;
        const wchar_t* kind;
    } cases[] = {{0, L"国标清单2013", L"QD"}, {1, L"土建定额2018", L"DE"}, {7, L"土建定额2018", L"DE"}};
    std::vector<StTJLibInfo*> libs;
    for (const auto& c : cases) {
        ASSERT_TRUE(lens->GetTJLib({1}, c.flag, libs)) << c.flag;
        ASSERT_EQ(libs.size(), 1u) << c.flag;  // the earlier answer is gone
        EXPECT_EQ(libs[0]->libName, c.name);
        EXPECT_EQ(libs[0]->libKind, c.kind);
    }
    // A failing service still frees and empties the caller's list.
    TestKit::LoopbackHttpServer stub;
    PointAt(stub.Port());
    EXPECT_FALSE(lens->GetTJLib({1}, 0, libs));
    EXPECT_TRUE(libs.empty());
    // A kind other than 15 or 16 still calls, without type and ids.
    QDDEItemQuery query;
    query.nKind = 3;
    query.unitProjIds = {1};
    std::vector<StTJQDDEItem*> items;
    EXPECT_FALSE(lens->GetQDDEItemList(query, items));
    ASSERT_EQ(stub.RequestCount(), 2u);
    const std::string body = TestKit::LoopbackHttpServer::BodyOf(stub.LastRequest());
    EXPECT_NE(body.find("getQDDEItemList"), std::string::npos) << body;
    EXPECT_EQ(body.find("<type>"), std::string::npos) << body;
    EXPECT_EQ(body.find("<ppids>"), std::string::npos) << body;
    // The counts give 0 on a failure.
    EXPECT_EQ(lens->GetConsumItemCount({2}, 0), 0);
    lens->SetTreeFilter(5);
}

// The counts and profession lists of the core's built-in services agree with the installation lists.
TEST_F(SignInFixture, ConsumptionAndAccessorySummariesAgreeWithTheirLists)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ILensData* lens = GetLensDataObj();
    std::vector<ConsumItemRecord*> consum;
    ASSERT_TRUE(lens->GetConsumItemList({2}, consum, 0, {}));
    ASSERT_FALSE(consum.empty());
    EXPECT_EQ(lens->GetConsumItemCount({2}, 0), static_cast<int>(consum.size()));
    std::vector<CString> profs;
    ASSERT_TRUE(lens->GetConsumProfList({2}, profs, 0));
    ASSERT_FALSE(profs.empty());
    EXPECT_EQ(profs.front(), consum.front()->strProf);
    std::vector<ConsumItemRecord*> sub;
    ASSERT_TRUE(lens->GetConsumSubItem(profs.front(), sub, 0));
    ASSERT_FALSE(sub.empty());
    for (const ConsumItemRecord* r : sub) EXPECT_EQ(r->strProf, profs.front());
    FreeRecords(sub);
    FreeRecords(consum);

    std::vector<AttachItemRecord*> attach;
    ASSERT_TRUE(lens->GetAttachItemList({2}, attach, {}));
    EXPECT_EQ(lens->GetAttachItemCount({2}), static_cast<int>(attach.size()));
    profs.clear();
    ASSERT_TRUE(lens->GetAttachProfList({2}, profs));
    std::vector<AttachItemRecord*> attachSub;
    if (!profs.empty()) {
        ASSERT_TRUE(lens->GetAttachSubItem(profs.front(), attachSub, 0));
        for (const AttachItemRecord* r : attachSub) EXPECT_EQ(r->strProf, profs.front());
    }
    FreeRecords(attachSub);
    FreeRecords(attach);

    std::vector<CString> libs;
    EXPECT_TRUE(lens->GetAZQDLib({2}, libs));
}

}  // namespace
