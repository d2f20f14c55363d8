// The project-structure items: their orders, and the editor's calls against PlatformServer through
// the organisation add-in.
#include <gtest/gtest.h>

#include "Reservoir/ISLBDDXMng.h"
#include "SignInFixture.h"

namespace {

using NORQ_WSNS::SLBDDXNode;

// Builds a node from just the fields the order tests vary; anything else keeps what SLBDDXNode's
// own construction gives it. Types 1 and 2 are the groups in the table below, type 3 is a unit.
SLBDDXNode Item(int id, int type, int parent, int sort, const wchar_t* projType = L"")
{
    SLBDDXNode item;
    item.nNodeID = id;
    item.nNodeType = type;
    item.nParID = parent;
    item.nNodeSort = sort;
    item.strProjType = projType;
    return item;
}

TEST(SLItemOrder, ParentThenGroupsBeforeUnitsThenSortOrProjectType)
{
    // The lower-ranking fields often point the other way, so a comparison that looks at them too
    // early fails. In the first row a has the larger id, type and sort number, yet its parent 1
    // beats parent 2.
    const struct {
        const char* what;
        SLBDDXNode a, b;
        bool aFirst;
    } cases[] = {
        {"smaller parent first", Item(9, 3, 1, 9), Item(1, 1, 2, 1), true},
        {"bid section before unit", Item(9, 1, 1, 9), Item(1, 3, 1, 1), true},
        {"single item before unit", Item(9, 2, 1, 9), Item(1, 3, 1, 1), true},
        {"unit never before a group", Item(1, 3, 1, 0, L"土建预算"), Item(9, 2, 1, 9), false},
        {"groups by sort number", Item(1, 2, 1, 5), Item(2, 1, 1, 4), false},
        {"groups of equal sort: no order", Item(1, 1, 1, 4), Item(2, 2, 1, 4), false},
        {"other project type before civil", Item(9, 3, 1, 0, L"其他"), Item(1, 3, 1, 0, L"土建预算"), true},
        {"civil before rebar", Item(9, 3, 1, 0, L"土建预算"), Item(1, 3, 1, 0, L"钢筋预算"), true},
        {"rebar before installation", Item(9, 3, 1, 0, L"钢筋预算"), Item(1, 3, 1, 0, L"安装预算"), true},
        {"units of one type by id", Item(2, 3, 1, 9, L"安装预算"), Item(3, 3, 1, 0, L"安装预算"), true},
        {"units of one type by id, reversed", Item(3, 3, 1, 0, L"安装预算"), Item(2, 3, 1, 9, L"安装预算"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(TavrelQX_RESERVOIR::SLItemBefore(c.a, c.b), c.aFirst) << c.what;
}

TEST(SLModelOrder, OtherCodesThenBudgetThenConstruction)
{
    // Two codes outside the budget and construction pair are not ordered by their letters: XXXX is
    // not before ZJMX. A code is not before itself either, as a strict ordering for sorting
    // requires.
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool aFirst;
    } cases[] = {
        {L"ZJMX", L"SLYS", true},  {L"SLYS", L"SLSG", true},  {L"ZJMX", L"SLSG", true},  {L"SLSG", L"SLYS", false},
        {L"SLYS", L"ZJMX", false}, {L"XXXX", L"ZJMX", false}, {L"SLYS", L"SLYS", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TavrelQX_RESERVOIR::SLModelBefore(c.a, c.b), c.aFirst)
            << CString(c.a).GetString() << " " << CString(c.b).GetString();
}

// The department's lock: one's own reads as free with one's name, another's keeps one out and a
// lock or release against it is refused although the call itself succeeds.
TEST_F(SignInFixture, OnesOwnItemLockReadsAsFreeAndAnothersIsRefused)
{
    const int dept = Department("工程部");
    ISLBDDXMng* items = GetSLBDDXInterface();
    ASSERT_EQ(SignIn(L"editor", L"editor123", L"1001"), kLoginSuccess);
    ASSERT_TRUE(items->LockSLItem(dept));
    // Starts as true so that the false expected below must have been written by the call.
    bool locked = true;
    CString holder;
    ASSERT_TRUE(items->IsSLItemLock(dept, locked, holder));
    EXPECT_FALSE(locked);
    EXPECT_EQ(holder, L"editor");

    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    // The lock outlives the change of user: the holder is still editor after admin signs in.
    ASSERT_TRUE(items->IsSLItemLock(dept, locked, holder));
    EXPECT_TRUE(locked);
    EXPECT_EQ(holder, L"editor");
    EXPECT_FALSE(items->LockSLItem(dept));
    EXPECT_FALSE(items->UnLockSLItem(dept));

    // Admin's release was refused, so the holder has to sign in again to give the lock up.
    ASSERT_EQ(SignIn(L"editor", L"editor123", L"1001"), kLoginSuccess);
    EXPECT_TRUE(items->UnLockSLItem(dept));
    // Checked as admin because editor would read the item as free even while still holding the
    // lock.
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ASSERT_TRUE(items->IsSLItemLock(dept, locked, holder));
    EXPECT_FALSE(locked);
}

// Adding: the new id on success; the server's words, no id and an untouched out value on a refusal.
TEST_F(SignInFixture, AddingAnItemGivesItsIdOrTheServersWords)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    const int dept = Department("造价部");
    ISLBDDXMng* items = GetSLBDDXInterface();
    // An id that matches no item gives an empty name, not an error.
    EXPECT_EQ(items->GetItemName(-5), L"");

    NORQ_WSNS::SLItemNodeParam param;
    param.nParID = -1;
    param.nDeptID = dept;
    param.nNodeType = 1;
    param.strNodeCode = L"BD-T1";
    param.strNodeName = L"测试标段";
    int id = 0;
    // Filled beforehand so that the empty check shows a successful add clears the old text.
    CString message = L"stale";
    ASSERT_TRUE(items->AddSLItemNode(param, id, message)) << message.GetString();
    EXPECT_TRUE(message.IsEmpty());
    // Compares the returned id with the row in the database itself, not with another answer from
    // the interface.
    EXPECT_EQ(std::to_string(id), One("SELECT id FROM sl_item WHERE name = '测试标段'"));
    std::vector<NORQ_WSNS::SLBDDXNode> list;
    ASSERT_TRUE(items->GetSLBDDX(dept, list));
    ASSERT_FALSE(list.empty());
    // Asks whether an item belongs before its predecessor, not the reverse, because groups of
    // equal sort number have no order between them and may stand either way.
    for (size_t i = 1; i < list.size(); ++i) EXPECT_FALSE(TavrelQX_RESERVOIR::SLItemBefore(list[i], list[i - 1])) << i;

    // A value the test can recognise: still finding -7 afterwards proves the refused add did not
    // write the id.
    int again = -7;
    ASSERT_FALSE(items->AddSLItemNode(param, again, message));  // a sibling of the same name
    EXPECT_EQ(again, -7);
    EXPECT_FALSE(message.IsEmpty());
    CString response;
    // Takes the test's own item out again. Unlike a successful add, which leaves its message
    // empty, a successful delete answers with a word.
    ASSERT_TRUE(items->DeleteSLItem(id, response));
    EXPECT_EQ(response, L"success");
}

}  // namespace
