/*
 * Tests CTreeStateStore by saving lists, then searching the file text and loading the lists back.
 * The text checks fix element names, attributes and escaping, while the loads fix what happens to
 * the caller's lists when a user, section or attribute is absent. Three layouts are covered: an
 * entry per user, sections under a text key, and projects under a model id and tree index. They
 * differ in whether an empty list erases what was saved and whether loading replaces or appends,
 * so a rule seen in one must not be assumed for another.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "TreeStateStore.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"

namespace {

// SetUp deletes the files named here, so a state file that is missing from the list could carry
// over from one test to the next.
constexpr const wchar_t* kFiles[] = {L"OrgTree.xml", L"AZTree.xml", L"ZJTree.xml", L"TJTree.xml", L"GJTree.xml"};

// Each test starts from the templates, in a user folder of its own process (tests run side by side).
class TreeStateStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name has to be set before the deletes, because UserFile builds its path from the
        // current user folder.
        GetWaypointsInit()->SetServerName(CString::Formatted(L"arbor-states-%d", static_cast<int>(getpid())));
        for (const wchar_t* f : kFiles) os::DeleteFile(UserFile(f));
    }
    void TearDown() override
    {
        // The folder goes while the process's own server name is still set; after the reset, the
        // path would be asked for under another name.
        os::DeleteTree(GetWaypoints()->GetServerDataDir());
        GetWaypointsInit()->SetServerName(L"");
    }
    static CString UserFile(const wchar_t* name) { return GetWaypoints()->GetUserDataDir() + name; }
    static std::string Text(const wchar_t* name)
    {
        std::string bytes;
        os::ReadFile(UserFile(name), bytes);
        return bytes;
    }
    // Counts matches that do not overlap, by moving on by the length of the text after each hit:
    // "aa" is found twice in "aaaa". The text sought must not be empty, or the position would
    // never advance.
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
        return n;
    }
    // The function given to the store owns a copy of the name, so it does not depend on how long
    // the caller's pointer stays valid.
    static CTreeStateStore As(const wchar_t* user)
    {
        return CTreeStateStore([name = CString(user)] { return name; });
    }
};

// The name is made from the id, so id 9 gives 节点9, and the expanded flag goes into bFlag1, which
// the file shows as the expand attribute.
TavrelQX_Tree::NodeInfo Node(const wchar_t* id, int type, int state, bool expanded)
{
    TavrelQX_Tree::NodeInfo n;
    n.strId = id;
    n.strName = CString(L"节点") + id;
    n.nType = type;
    n.nState = state;
    n.bFlag1 = expanded ? 1 : 0;
    return n;
}

// Writes id, name, type, state and flag with slashes and a space after the node, as in
// "3/节点3/2/3/0 ". An empty list gives an empty text.
std::wstring Nodes(const std::vector<TavrelQX_Tree::NodeInfo>& list)
{
    std::wstring out;
    for (const auto& n : list)
        out += std::wstring(n.strId) + L"/" + std::wstring(n.strName) + L"/" + std::to_wstring(n.nType) + L"/" +
               std::to_wstring(n.nState) + L"/" + std::to_wstring(n.bFlag1) + L" ";
    return out;
}

}  // namespace

// Two users in one file: saving again replaces only the user's own entry, which moves to the end.
TEST_F(TreeStateStoreTest, OrgTreeKeepsOneEntryPerUser)
{
    ASSERT_TRUE(As(L"admin").SaveOrgTree({Node(L"1", 1, 3, true)}, {Node(L"2", 8, 2, false)}, 1));
    ASSERT_TRUE(As(L"张三").SaveOrgTree({}, {Node(L"9", 5, 1, false)}, 0));
    // This replaces both of the user's groups, not just the one with nodes: node 2 from the first
    // save must not come back in the quantity list.
    ASSERT_TRUE(As(L"admin").SaveOrgTree({Node(L"3", 2, 3, false)}, {}, 1));
    const std::string text = Text(L"OrgTree.xml");
    EXPECT_EQ(Count(text, "<user "), 2u);
    EXPECT_LT(text.find("张三"), text.find("name=\"admin\""));
    EXPECT_NE(text.find("<node nodeid=\"3\" name=\"节点3\" nodetype=\"2\" state=\"3\" expand=\"0\"/>"),
              std::string::npos)
        << text;

    // The lists and the tab start with other values to show that a successful load overwrites
    // them. The quantity list ends up empty because the last save stored it so.
    std::vector<TavrelQX_Tree::NodeInfo> cost{Node(L"old", 0, 0, false)}, quantity{Node(L"old", 0, 0, false)};
    int tab = 5;
    ASSERT_TRUE(As(L"admin").LoadOrgTree(cost, quantity, tab));
    EXPECT_EQ(tab, 1);
    EXPECT_EQ(Nodes(cost), L"3/节点3/2/3/0 ");
    EXPECT_TRUE(quantity.empty());
    ASSERT_TRUE(As(L"张三").LoadOrgTree(cost, quantity, tab));
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(Nodes(quantity), L"9/节点9/5/1/0 ");
}

TEST_F(TreeStateStoreTest, OrgTreeLoadsOfUnknownUsersMissingGroupsAndAttributesAndBadFiles)
{
    std::vector<TavrelQX_Tree::NodeInfo> cost{Node(L"c", 1, 1, false)}, quantity{Node(L"q", 1, 1, false)};
    int tab = 4;
    // For an unknown user the result is false and the tab becomes 0, but the cost list keeps its
    // node.
    EXPECT_FALSE(As(L"nobody").LoadOrgTree(cost, quantity, tab));
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(Nodes(cost), L"c/节点c/1/1/0 ");

    // A user with only a quantity group, whose node lacks its numbers.
    ASSERT_TRUE(
        os::WriteFile(UserFile(L"OrgTree.xml"),
                      "<OrgTree><user name=\"u\"><SlOrgTree><node nodeid=\"7\" name=\"x\" expand=\"1\"/></SlOrgTree>"
                      "</user></OrgTree>"));
    tab = 4;
    // The absent cost group leaves that list as it was, unlike a group that was saved empty. The
    // absent type and state are read as -1, and the absent tab as 0.
    ASSERT_TRUE(As(L"u").LoadOrgTree(cost, quantity, tab));
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(Nodes(cost), L"c/节点c/1/1/0 ");
    EXPECT_EQ(Nodes(quantity), L"7/x/-1/-1/1 ");

    // A file that cannot be loaded, or has another root: false, the tab as it was, nothing written.
    for (const char* bad : {"<OrgTree>", "<other/>"}) {
        ASSERT_TRUE(os::WriteFile(UserFile(L"OrgTree.xml"), bad));
        tab = 4;
        // Unlike the unknown user above, a file that is rejected as a whole does not reset the
        // tab.
        EXPECT_FALSE(As(L"u").LoadOrgTree(cost, quantity, tab)) << bad;
        EXPECT_EQ(tab, 4) << bad;
        EXPECT_FALSE(As(L"u").SaveOrgTree({}, {}, 1)) << bad;
        EXPECT_EQ(Text(L"OrgTree.xml"), bad);
    }
}

TEST_F(TreeStateStoreTest, CostSubTreesByUnitProjectKey)
{
    CTreeStateStore store = As(L"admin");
    const std::vector<TreePathState> systems{{{L"给水", L"冷水"}, true, 2, 0},
                                             {{L"给水", L"冷水", L"J1"}, false, 3, 17}};
    ASSERT_TRUE(store.SaveZJAZSys(systems, L"007"));
    // The second save adds its own section under the same key and must leave the systems' section
    // in place.
    ASSERT_TRUE(store.SaveZJTJ({{{L"一层"}, false, 3, 99}}, L"007"));
    EXPECT_NE(Text(L"ZJTree.xml")
                  .find("<zjupm_nodeinfo lvcnt=\"3\" lv1=\"给水\" lv2=\"冷水\" lv3=\"J1\" expand=\"0\" state=\"3\" "
                        "id=\"17\"/>"),
              std::string::npos)
        << Text(L"ZJTree.xml");

    // Loading replaces the old entry instead of adding to it, so the size is 2 and not 3.
    std::vector<TreePathState> read{{{L"old"}, false, 1, 0}};
    ASSERT_TRUE(store.LoadZJAZSys(read, L"007"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].path, systems[1].path);
    EXPECT_EQ(read[1].itemData, 17u);
    EXPECT_TRUE(read[0].expanded);
    EXPECT_EQ(read[0].state, 2);
    // Item data is kept only for the systems.
    ASSERT_TRUE(store.LoadZJTJ(read, L"007"));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].itemData, 0u);

    // An empty list keeps the saved section; keys are texts ("7" is not "007"); a missing section.
    ASSERT_TRUE(store.SaveZJTJ({}, L"007"));
    ASSERT_TRUE(store.LoadZJTJ(read, L"007"));
    EXPECT_EQ(read.size(), 1u);
    // A key that is not found gives false and also empties the list, where LoadOrgTree would leave
    // it.
    EXPECT_FALSE(store.LoadZJTJ(read, L"7"));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(store.LoadZJGJ(read, L"007"));
    EXPECT_EQ(Count(Text(L"ZJTree.xml"), "<zjupm>"), 1u);
}

TEST_F(TreeStateStoreTest, ACostSubTreePathEndsAtTheFirstLevelTheFileLacks)
{
    // The path takes lv1, lv2 and so on until the count is reached or a level is absent. A count
    // of 5 with two levels gives two, and a count of 1 cuts off lv2. With lv1 and lv3 the gap ends
    // the path after lv1. The huge count also ends at the first absent level, and a negative one
    // gives an empty path.
    const struct {
        const char* count;
        const char* levels;
        std::vector<CString> path;
    } cases[] = {
        {"2", "lv1=\"给水\" lv2=\"冷水\"", {L"给水", L"冷水"}},
        {"5", "lv1=\"给水\" lv2=\"冷水\"", {L"给水", L"冷水"}},
        {"2147483647", "lv1=\"给水\"", {L"给水"}},
        {"3", "lv1=\"给水\" lv3=\"J1\"", {L"给水"}},
        {"1", "lv1=\"给水\" lv2=\"冷水\"", {L"给水"}},
        {"-4", "lv1=\"给水\"", {}},
    };
    for (const auto& c : cases) {
        const std::string file =
            std::string("<zjtree><zjupm><zjupm_upk key=\"007\"><zjupm_tj><zjupm_nodeinfo lvcnt=\"") + c.count + "\" " +
            c.levels + " expand=\"1\" state=\"2\"/></zjupm_tj></zjupm_upk></zjupm></zjtree>";
        ASSERT_TRUE(os::WriteFile(UserFile(L"ZJTree.xml"), file));
        std::vector<TreePathState> read;
        ASSERT_TRUE(As(L"admin").LoadZJTJ(read, L"007")) << c.count;
        // The node is kept even when its path is empty, as for -4, and still brings its expand and
        // state values.
        ASSERT_EQ(read.size(), 1u) << c.count;
        EXPECT_EQ(read[0].path, c.path) << c.count << " " << c.levels;
        EXPECT_TRUE(read[0].expanded);
        EXPECT_EQ(read[0].state, 2);
    }
}

TEST_F(TreeStateStoreTest, ConditionTreesByModelIdAndTreeIndex)
{
    CTreeStateStore store = As(L"admin");
    TreeKeyState keyed{L"K1", true, 2, {{L"type", L"20"}, {L"dimkey", L"7&1"}}};
    ASSERT_TRUE(
        os::WriteFile(UserFile(L"TJTree.xml"),
                      "<tjtree><comptree><Project id=\"007\"><item uniqueid=\"old\"/></Project></comptree></tjtree>"));
    // The id "007" in the file counts as model 7 here, so its old item is replaced, whereas the
    // cost sub trees treat "007" and "7" as different keys. Index 1 selects the comptree part.
    ASSERT_TRUE(store.SaveTJTree({keyed, TreeKeyState{L"K2", false, 3, {}}}, 7, 1));
    const std::string text = Text(L"TJTree.xml");
    EXPECT_EQ(text.find("old"), std::string::npos) << text;
    // The ampersand of 7&1 is escaped in the file and comes back as a plain one on loading.
    EXPECT_NE(text.find("<item uniqueid=\"K1\" type=\"20\" dimkey=\"7&amp;1\" expand=\"1\" state=\"2\"/>"),
              std::string::npos)
        << text;
    // Attributes the state does not hold are written as empty texts, not left out.
    EXPECT_NE(text.find("<item uniqueid=\"K2\" type=\"\" dimkey=\"\" expand=\"0\" state=\"3\"/>"), std::string::npos);

    // Loading appends to what the list holds.
    std::vector<TreeKeyState> read{TreeKeyState{L"before", false, 1, {}}};
    ASSERT_TRUE(store.LoadTJTree(read, 7, 1));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].key, L"K1");
    EXPECT_TRUE(read[1].expanded);
    EXPECT_EQ(read[1].state, 2);
    EXPECT_EQ(read[1].attributes[L"dimkey"], L"7&1");
    // Index 0 is a tree of its own, and nothing was saved for model 7 there.
    EXPECT_FALSE(store.LoadTJTree(read, 7, 0));

    // An empty list forgets the model's tree.
    ASSERT_TRUE(store.SaveTJTree({}, 7, 1));
    EXPECT_FALSE(store.LoadTJTree(read, 7, 1));

    // Tree index 2 exists only in the installation file.
    const std::string before = Text(L"GJTree.xml");
    // For these two files, saving under index 2 reports success but stores nothing, and loading
    // gives true with an empty list. AZTree.xml does have a tree at index 2, named proftree, so
    // the same state is kept there.
    EXPECT_TRUE(store.SaveGJTree({keyed}, 7, 2));
    EXPECT_TRUE(store.SaveTJTree({keyed}, 7, 2));
    read.clear();
    EXPECT_TRUE(store.LoadGJTree(read, 7, 2));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(Text(L"GJTree.xml"), before);
    EXPECT_EQ(Text(L"TJTree.xml").find("K1"), std::string::npos);
    ASSERT_TRUE(store.SaveAZTree({keyed}, 7, 2));
    ASSERT_TRUE(store.LoadAZTree(read, 7, 2));
    EXPECT_EQ(read.size(), 1u);
    const std::string az = Text(L"AZTree.xml");
    EXPECT_NE(az.find("<proftree>"), std::string::npos) << az;
    EXPECT_LT(az.find("<proftree>"), az.find("<Project id=\"7\">")) << az;
}
