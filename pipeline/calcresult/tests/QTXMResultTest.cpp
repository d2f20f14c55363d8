#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "resultfile/QTXMResult.h"
#include "uikit/Prompter.h"

namespace {

QTXMItemRec XmItem(const wchar_t* name, bool qdMode, const wchar_t* datatype = L"QTXM")
{
    QTXMItemRec item;
    item.ElementName = name;
    item.QDMODE = qdMode;
    item.Datatype = datatype;
    item.Quantity = L"2.5";
    item.Features = {{L"材质", L"C30"}};
    return item;
}

// A root "所有构件" holding the items, with one child node holding one more.
QTXMDirNode* Floor(const wchar_t* child)
{
    auto* root = new QTXMDirNode;
    root->DirName = L"所有构件";
    root->Items = {XmItem(L"A1", true), XmItem(L"A2", false, L"other")};
    root->Items[0].SubItems = {XmItem(L"A3", false)};
    root->Items[0].COMPGUID = L"c1";
    root->Items[0].CompVars = {{L"长度", L"3"}};
    root->Items[1].SubItems = {XmItem(L"A9", true)};
    root->Items[1].XMTZ = L"a\nb";
    auto node = std::make_unique<QTXMDirNode>();
    node->DirName = child;
    node->Parent = root;
    node->Items = {XmItem(L"B1", true)};
    root->Children.push_back(std::move(node));
    return root;
}

class QTXMResultFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(file_.LocateResultFile(Path())); }
    CString Path() const { return CString(os::text::FromUtf8(path_)); }
    std::string Read() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::vector<CString> Floors(const CString& qd, const CString& de, bool isQD, QTXMFloorSet keep = {})
    {
        QTXMFloorMap floors;
        file_.GetItemResults(floors, qd, de, isQD, keep);
        std::vector<CString> keys;
        for (auto& f : floors) keys.push_back(f.first);
        DeleteFloorRoots(floors);
        return keys;
    }

    TestKit::TempFolder dir_{"qtxm"};
    std::string path_ = dir_.Path() + "QTResult.xml";
    CQVDMQTXMResult file_;
};

}  // namespace

// Library names are section keys: characters no element name may hold are written as "_xHHHH_"
// (and a "_x" that would read as such a sequence escapes its "_"), so the section is written, found
// again by its keys and listed with them.
TEST_F(QTXMResultFile, SectionKeysOutsideElementNamesRoundTrip)
{
    const struct {
        const wchar_t* qd;
        const wchar_t* de;
        const wchar_t* tag;
    } cases[] = {
        {L"房屋建筑与装饰工程工程量计算规范(2013)", L"建筑工程消耗量定额(2017)",
         L"清单房屋建筑与装饰工程工程量计算规范_x0028_2013_x0029_定额建筑工程消耗量定额_x0028_2017_x0029_"},
        {L"a b/c:d", L"0", L"清单a_x0020_b_x002F_c_x003A_d定额0"},
        {L"_x0028_", L"{e}", L"清单_x005F_x0028_定额大括号左e大括号右"},
        {L"全角（2013）", L"x_y", L"清单全角_xFF08_2013_xFF09_定额x_y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.tag));
        EXPECT_EQ(SectionTag(c.qd, c.de), c.tag);
        QTXMFloorMap floors{{L"1", Floor(L"柱")}};
        file_.SaveResultFile(floors, c.qd, c.de, true);
        DeleteFloorRoots(floors);
        EXPECT_EQ(Floors(c.qd, c.de, true), std::vector<CString>{L"1"});
    }
    std::vector<QTXMNameValue> sections;
    ASSERT_TRUE(file_.ListSections(sections, true));
    ASSERT_EQ(sections.size(), std::size(cases));
    for (size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].Name, cases[i].qd);
        EXPECT_EQ(sections[i].Value, cases[i].de);
    }
}

TEST_F(QTXMResultFile, SaveReadAndPrune)
{
    EXPECT_NE(Read().find("<系统变量/>"), std::string::npos);
    QTXMFloorMap floors{{L"1", Floor(L"柱")}, {L"2", Floor(L"梁")}};
    file_.SaveResultFile(floors, L"{X}", L"Y", true);
    file_.SaveResultFile(floors, L"Q", L"D", false);
    DeleteFloorRoots(floors);
    const std::string text = Read();
    EXPECT_NE(text.find("<清单大括号左X大括号右定额Y>"), std::string::npos) << text;
    EXPECT_NE(text.find("ParentGUID=\"根\""), std::string::npos);

    QTXMFloorMap read;
    file_.GetItemResults(read, L"{X}", L"Y", true, {});
    ASSERT_EQ(read.size(), 2u);
    const QTXMDirNode& root = *read[L"1"];
    EXPECT_EQ(root.DirName, L"所有构件");
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_EQ(root.Children[0]->DirName, L"柱");
    EXPECT_EQ(root.Children[0]->Parent, &root);
    ASSERT_EQ(root.Items.size(), 2u);
    EXPECT_EQ(root.Items[0].CompVars.size(), 1u);
    EXPECT_EQ(root.Items[0].Features.size(), 1u);
    ASSERT_EQ(root.Items[0].SubItems.size(), 1u);
    EXPECT_TRUE(root.Items[0].SubItems[0].Features.empty());  // QDMODE 0: no features written
    EXPECT_FALSE(root.Items[1].QDMODE);
    EXPECT_TRUE(root.Items[1].Features.empty());
    EXPECT_TRUE(root.Items[1].SubItems.empty());
    EXPECT_EQ(root.Items[1].XMTZ, L"a\r\nb");
    EXPECT_EQ(root.Items[1].Quantity, L"2.5");

    QTXMItemRec found;
    EXPECT_TRUE(file_.FindOrRemoveItem(found, L"A3", read[L"1"], false));
    EXPECT_EQ(found.ElementName, L"A3");
    EXPECT_TRUE(file_.FindOrRemoveItem(found, L"B1", read[L"1"], false));
    EXPECT_TRUE(file_.ReplaceOrInsertItem(XmItem(L"A8", false), L"A3", read[L"1"], true));
    EXPECT_EQ(read[L"1"]->Items[0].SubItems.back().ElementName, L"A8");
    DeleteFloorRoots(read);

    EXPECT_EQ(Floors(L"{X}", L"Y", true, {L"2"}), std::vector<CString>{L"2"});
    EXPECT_TRUE(Floors(L"{X}", L"Y", true, {L"9"}).empty());
    EXPECT_TRUE(Floors(L"{X}", L"Y", false).empty());
    std::vector<QTXMNameValue> sections;
    EXPECT_TRUE(file_.ListSections(sections, true));
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].Name, L"{X}");
    EXPECT_EQ(sections[0].Value, L"Y");

    // Saving floors 2 and 3 replaces floor 2 and keeps floor 1.
    QTXMFloorMap again{{L"2", Floor(L"板")}, {L"3", Floor(L"墙")}};
    file_.SaveResultFile(again, L"{X}", L"Y", true);
    DeleteFloorRoots(again);
    EXPECT_EQ(Floors(L"{X}", L"Y", true), (std::vector<CString>{L"1", L"2", L"3"}));
    QTXMDirNode* two = file_.GetFloorTree(L"2", L"{X}", L"Y", true);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->Children[0]->DirName, L"板");
    delete two;

    EXPECT_TRUE(file_.KeepSectionFloors({L"1", L"3"}, L"Y", L"{X}", 1));
    EXPECT_EQ(Floors(L"{X}", L"Y", true), (std::vector<CString>{L"1", L"3"}));
    EXPECT_EQ(Floors(L"Q", L"D", false), (std::vector<CString>{L"1", L"2"}));
    // Any key names a section (escaped in the tag); a section that is not there loses nothing.
    EXPECT_TRUE(file_.KeepSectionFloors({}, L"Y", L"<bad>", 3));
    EXPECT_EQ(Floors(L"{X}", L"Y", true), (std::vector<CString>{L"1", L"3"}));
    EXPECT_TRUE(file_.KeepFloors({L"1"}, 2));
    EXPECT_EQ(Floors(L"Q", L"D", false), (std::vector<CString>{L"1"}));

    const struct {
        int kinds;
        std::size_t left;
    } removals[] = {{0, 2}, {2, 1}, {1, 0}};
    for (const auto& r : removals) {
        EXPECT_TRUE(file_.RemoveItemsByDatatype(L"Y", L"{X}", r.kinds));
        QTXMDirNode* one = file_.GetFloorTree(L"1", L"{X}", L"Y", true);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(one->Items.size(), r.left) << r.kinds;
        delete one;
    }

    std::vector<QTXMSysVarRec> vars = {
        {L"k1", L"V1", L"", L"1", L"m"}, {L"k2", L"V2", L"", L"2", L"m"}, {L"k3", L"V3", L"", L"3", L"m"}};
    EXPECT_TRUE(file_.SaveSysVariables(vars));
    std::vector<QTXMSysVarRec> back = {{L"stale"}};
    EXPECT_TRUE(file_.LoadSysVariables(back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].SysVarName, L"V3");
    EXPECT_EQ(back[2].SysVarKey, L"k1");
    const std::string before = Read();
    EXPECT_FALSE(file_.SaveSysVariables({{L"k", L"1bad"}}));
    EXPECT_EQ(Read(), before);
}

TEST_F(QTXMResultFile, FilesThatDoNotLoadAreLeftAlone)
{
    Write("<Result Version=\"9.0\"><broken");
    const std::string broken = Read();
    QTXMFloorMap floors{{L"1", Floor(L"柱")}};
    file_.SaveResultFile(floors, L"a", L"b", true);
    EXPECT_FALSE(file_.SaveSysVariables({}));
    std::vector<QTXMSysVarRec> vars;
    EXPECT_FALSE(file_.LoadSysVariables(vars));
    EXPECT_FALSE(file_.KeepFloors({}, 3));
    EXPECT_EQ(Read(), broken);

    // A missing file gets the skeleton and the given data.
    std::remove(path_.c_str());
    file_.SaveResultFile(floors, L"a", L"b", true);
    DeleteFloorRoots(floors);
    EXPECT_EQ(Floors(L"a", L"b", true), std::vector<CString>{L"1"});

    // An old file: the savers stamp it 9.0; the pruning operations and the section list refuse it.
    Write(
        "<Result Version=\"8.3\" ProjType=\"\"><工程量结果数据 "
        "length=\"24\"><QD版/><DE版/><系统变量/></工程量结果数据></Result>");
    EXPECT_FALSE(file_.KeepFloors({}, 3));
    {
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(L"需要升级", uikit::IDOK);
        std::vector<QTXMNameValue> sections;
        EXPECT_FALSE(file_.ListSections(sections, true));
        EXPECT_EQ(prompter.Shown(), std::vector<CString>{L"box:版本错误:需要升级"});
        EXPECT_TRUE(prompter.AllAnswered());
    }
    EXPECT_TRUE(file_.SaveSysVariables({}));
    EXPECT_NE(Read().find("Version=\"9.0\""), std::string::npos);
}

namespace {

// The text with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Files edited by hand, read as they stand: of two floor elements with one "层" the first, a floor with
// two roots or none dropped, a node tag's first character dropped whatever it is, nodes before their
// parent still linked in document order, "QDMODE" 0 and 2, and line ends kept where they are mixed.
TEST_F(QTXMResultFile, HandEditedFloorsReadAsTheyStand)
{
    std::unique_ptr<QTXMDirNode> one(Floor(L"柱")), two(Floor(L"梁"));
    one->Items[0].XMTZ = L"a\r\nb\nc";
    const std::string rootGuid = os::text::ToUtf8(one->Guid), childGuid = os::text::ToUtf8(one->Children[0]->Guid);
    file_.SaveResultFile({{L"1", one.get()}, {L"2", two.get()}}, L"Q", L"D", true);
    const std::string saved = Read();
    auto tree = [&](const std::string& text, const wchar_t* floor) {
        Write(text);
        return std::unique_ptr<QTXMDirNode>(file_.GetFloorTree(floor, L"Q", L"D", true));
    };

    auto first = tree(Replaced(saved, "层=\"2\"", "层=\"1\""), L"1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Children[0]->DirName, L"柱");

    EXPECT_EQ(tree(Replaced(saved, "ParentGUID=\"" + rootGuid + "\"", "ParentGUID=\"根\""), L"1"), nullptr);
    EXPECT_EQ(tree(Replaced(saved, "ParentGUID=\"根\"", "ParentGUID=\"x\""), L"1"), nullptr);
    EXPECT_NE(tree(saved, L"2"), nullptr);

    auto retagged =
        tree(Replaced(Replaced(saved, "<G" + rootGuid, "<Z" + rootGuid), "</G" + rootGuid, "</Z" + rootGuid), L"1");
    ASSERT_NE(retagged, nullptr);
    EXPECT_EQ(retagged->Guid, one->Guid);

    // The child node's element moved before its parent's.
    const std::size_t rootAt = saved.find("<G" + rootGuid), childAt = saved.find("<G" + childGuid);
    const std::string childEnd = "</G" + childGuid + ">";
    const std::size_t childTo = saved.find(childEnd, childAt) + childEnd.size();
    ASSERT_LT(rootAt, childAt);
    std::string moved = saved;
    const std::string child = moved.substr(childAt, childTo - childAt);
    moved.erase(childAt, childTo - childAt);
    moved.insert(rootAt, child);
    auto linked = tree(moved, L"1");
    ASSERT_NE(linked, nullptr);
    ASSERT_EQ(linked->Children.size(), 1u);
    EXPECT_EQ(linked->Children[0]->DirName, L"柱");
    EXPECT_EQ(linked->Children[0]->Parent, linked.get());

    // The first item, A1, holds features and a sub-item.
    const std::size_t mode = saved.find("QDMODE=\"1\"");
    ASSERT_NE(mode, std::string::npos);
    for (const char* value : {"0", "2"}) {
        std::string text = saved;
        text.replace(mode, 10, std::string("QDMODE=\"") + value + "\"");
        auto read = tree(text, L"1");
        ASSERT_NE(read, nullptr);
        const QTXMItemRec& a1 = read->Items[0];
        EXPECT_EQ(a1.ElementName, L"A1");
        EXPECT_EQ(a1.QDMODE, *value == '2') << value;
        EXPECT_EQ(a1.Features.size(), *value == '2' ? 1u : 0u) << value;
        EXPECT_EQ(a1.SubItems.size(), *value == '2' ? 1u : 0u) << value;
        EXPECT_EQ(a1.XMTZ, L"a\r\nb\nc");  // one CR LF pair already: left as it is
    }
}

// What the savers and the pruning do at their edges.
TEST_F(QTXMResultFile, SavingAndPruningAtTheirEdges)
{
    // An empty map adds the section and removes nothing.
    std::unique_ptr<QTXMDirNode> one(Floor(L"柱"));
    one->Items[1].CompVars = {{L"宽度", L"2"}};  // A2 has no COMPGUID: no component data written
    one->Items[1].COMPItem = L"x";
    file_.SaveResultFile({{L"1", one.get()}}, L"Q", L"D", true);
    file_.SaveResultFile({}, L"Q", L"D", true);
    file_.SaveResultFile({}, L"E", L"D", true);
    EXPECT_EQ(Floors(L"Q", L"D", true), std::vector<CString>{L"1"});
    std::vector<QTXMNameValue> sections;
    ASSERT_TRUE(file_.ListSections(sections, true));
    EXPECT_EQ(sections.size(), 2u);
    {
        std::unique_ptr<QTXMDirNode> read(file_.GetFloorTree(L"1", L"Q", L"D", true));
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->Items[1].CompVars.empty());
        EXPECT_TRUE(read->Items[1].COMPItem.empty());
    }
    EXPECT_EQ(Read().find("宽度"), std::string::npos);

    // A node that has a parent, given as a floor, is written under that parent's Guid: no root, no floor.
    file_.SaveResultFile({{L"7", one->Children[0].get()}}, L"Q", L"D", true);
    EXPECT_EQ(Floors(L"Q", L"D", true), std::vector<CString>{L"1"});

    // Norm saving writes under "DE版" only; keeping no floor of one edition empties it, of none saves back.
    file_.SaveResultFile({{L"2", one.get()}}, L"Q", L"D", false);
    EXPECT_EQ(Floors(L"Q", L"D", false), std::vector<CString>{L"2"});
    EXPECT_EQ(Floors(L"Q", L"D", true), std::vector<CString>{L"1"});
    EXPECT_TRUE(file_.KeepFloors({}, 0));
    EXPECT_EQ(Floors(L"Q", L"D", true), std::vector<CString>{L"1"});
    EXPECT_EQ(Floors(L"Q", L"D", false), std::vector<CString>{L"2"});
    EXPECT_TRUE(file_.KeepFloors({}, 1));
    EXPECT_TRUE(Floors(L"Q", L"D", true).empty());
    EXPECT_EQ(Floors(L"Q", L"D", false), std::vector<CString>{L"2"});

    // Kind 3 removes every item directly under a node.
    file_.SaveResultFile({{L"1", one.get()}}, L"Q", L"D", true);
    EXPECT_TRUE(file_.RemoveItemsByDatatype(L"D", L"Q", 3));
    {
        std::unique_ptr<QTXMDirNode> read(file_.GetFloorTree(L"1", L"Q", L"D", true));
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->Items.empty());
        EXPECT_TRUE(read->Children[0]->Items.empty());
    }

    // The project variables: a second list replaces the first, an empty one leaves them empty.
    EXPECT_TRUE(file_.SaveSysVariables({{L"k1", L"V1", L"", L"1", L"m"}, {L"k2", L"V2", L"", L"2", L"m"}}));
    EXPECT_TRUE(file_.SaveSysVariables({{L"k3", L"V3", L"", L"3", L"m"}}));
    std::vector<QTXMSysVarRec> vars;
    EXPECT_TRUE(file_.LoadSysVariables(vars));
    ASSERT_EQ(vars.size(), 1u);
    EXPECT_EQ(vars[0].SysVarKey, L"k3");
    EXPECT_TRUE(file_.SaveSysVariables({}));
    EXPECT_NE(Read().find("<工程变量/>"), std::string::npos);
    vars = {{L"stale"}};
    EXPECT_TRUE(file_.LoadSysVariables(vars));
    EXPECT_TRUE(vars.empty());

    // Without a file: false and the skeleton; then true, the list as it was.
    std::remove(path_.c_str());
    vars = {{L"stale"}};
    EXPECT_FALSE(file_.LoadSysVariables(vars));
    EXPECT_NE(Read().find("<系统变量/>"), std::string::npos);
    EXPECT_TRUE(file_.LoadSysVariables(vars));
    ASSERT_EQ(vars.size(), 1u);
    EXPECT_EQ(vars[0].SysVarKey, L"stale");

    // The lookup goes one level into an item's sub-items, no deeper.
    QTXMItemRec y = XmItem(L"Y", true), x = XmItem(L"X", true);
    y.SubItems = {XmItem(L"Z", false)};
    x.SubItems = {y};
    QTXMDirNode node;
    node.Items = {x};
    QTXMItemRec found;
    EXPECT_TRUE(file_.FindOrRemoveItem(found, L"Y", &node, false));
    EXPECT_FALSE(file_.FindOrRemoveItem(found, L"Z", &node, false));
}

// Below version 9 a file is old, also without a "Version"; the result saver stamps it 9.0.
TEST_F(QTXMResultFile, VersionsBelowNineAreOld)
{
    const struct {
        const char* version;  // null: no attribute
        bool old;
    } cases[] = {{"8.3", true}, {"9.0", false}, {"9", false}, {"10", false}, {nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "none");
        const std::string version = c.version ? std::string(" Version=\"") + c.version + "\"" : "";
        const std::string text =
            "<Result" + version +
            " ProjType=\"\"><工程量结果数据 length=\"24\"><QD版/><DE版/><系统变量/></工程量结果数据></Result>";
        Write(text);
        EXPECT_EQ(file_.KeepFloors({}, 3), !c.old);
        Write(text);
        std::unique_ptr<QTXMDirNode> one(Floor(L"柱"));
        file_.SaveResultFile({{L"1", one.get()}}, L"Q", L"D", true);
        EXPECT_EQ(Read().find("Version=\"9.0\"") != std::string::npos, c.old || std::string(c.version) == "9.0");
    }
}

namespace {

std::string V83Item(const std::string& id, const std::string& floor, int head, const std::string& v12 = "g",
                    const std::string& quota = "7", const std::string& quantity = "2.5")
{
    std::string xml = "<r" + id;
    for (int i = 0; i < 24; ++i) {
        std::string v;
        if (i == 0) v = floor;
        if (i == 1) v = quota;
        if (i == 2) v = "3";
        if (i == 3) v = "QTXM";
        if (i == 12) v = v12;
        if (i == 13) v = "h";
        if (i == 15) v = std::to_string(head);
        if (i == 19) v = quantity;
        xml += " value" + std::to_string(i) + "=\"" + v + "\"";
    }
    return xml + "/>";
}

std::vector<CString> Names(const std::vector<QTXMItemRec>& items)
{
    std::vector<CString> names;
    for (const auto& i : items) names.push_back(i.ElementName);
    return names;
}

}  // namespace

TEST_F(QTXMResultFile, Version83IsUpgradedOnRead)
{
    const std::string bill = V83Item("1", "F1", 1) + V83Item("2", "F1", 0) + V83Item("3", "F1", 0) +
                             V83Item("4", "F1", 1, "z") + V83Item("5", "F2", 0, "") + V83Item("6", "F2", 0, "");
    const std::string quota = V83Item("7", "F1", 0) + V83Item("8", "F2", 0) + V83Item("9", "F1", 0);
    const std::string old = "<Result Version=\"8.3\" ProjType=\"\"><工程量结果数据 length=\"24\"><QD版>" + bill +
                            "</QD版><DE版>" + quota + "</DE版></工程量结果数据></Result>";
    // A file the 8.3 reader cannot read stays byte for byte as it was.
    const std::string unreadable =
        old.substr(0, old.find("<r9")) + "<r9 value0=\"F1\"/></DE版></工程量结果数据></Result>";
    Write(unreadable);
    EXPECT_TRUE(Floors(L"3", L"7", false).empty());
    EXPECT_EQ(Read(), unreadable);

    Write(old);
    QTXMFloorMap de;
    file_.GetItemResults(de, L"3", L"7", false, {});
    ASSERT_EQ(de.size(), 2u);
    EXPECT_EQ(Names(de[L"F1"]->Items), (std::vector<CString>{L"A1", L"A3"}));
    EXPECT_EQ(Names(de[L"F2"]->Items), std::vector<CString>{L"A2"});
    EXPECT_EQ(de[L"F1"]->DirName, L"所有构件");
    EXPECT_EQ(de[L"F1"]->Items[0].Quantity, L"2.5");
    EXPECT_FALSE(de[L"F1"]->Items[0].QDMODE);
    DeleteFloorRoots(de);
    EXPECT_NE(Read().find("Version=\"9.0\""), std::string::npos);

    QTXMFloorMap qd;
    file_.GetItemResults(qd, L"3", L"7", true, {});
    ASSERT_EQ(qd.size(), 2u);
    const auto& f1 = qd[L"F1"]->Items;
    ASSERT_EQ(f1.size(), 2u);
    EXPECT_EQ(f1[0].ElementName, L"A1");
    EXPECT_EQ(Names(f1[0].SubItems), (std::vector<CString>{L"A2", L"A3"}));
    EXPECT_EQ(f1[1].ElementName, L"A4");
    const auto& f2 = qd[L"F2"]->Items;
    ASSERT_EQ(f2.size(), 1u);
    EXPECT_EQ(f2[0].ElementName, L"A7");
    EXPECT_EQ(Names(f2[0].SubItems), (std::vector<CString>{L"A5", L"A6"}));
    DeleteFloorRoots(qd);

    const std::string upgraded = Read();
    EXPECT_EQ(Floors(L"3", L"7", true).size(), 2u);  // current now: not converted again
    EXPECT_EQ(Read(), upgraded);
}

// Floor keys and library code texts order by UTF-16 code units: a character above U+FFFF (a surrogate
// pair) comes before one in U+E000..U+FFFF. That order numbers the floor holders of loose items and
// decides which of two code texts for the same library number is written last (and so kept).
TEST_F(QTXMResultFile, UpgradeOrdersByCodeUnits)
{
    const std::string high = "\xF0\x90\x80\x80";  // U+10000
    const std::string priv = "\xEE\x80\x80";      // U+E000
    const CString highKey = L"\U00010000", privKey = L"\uE000";
    const std::string bill = V83Item("1", priv, 0, "") + V83Item("2", high, 0, "");
    const std::string quota = V83Item("3", "F1", 0, "g", "7" + priv, "1") + V83Item("4", "F1", 0, "g", "7" + high, "2");
    Write("<Result Version=\"8.3\" ProjType=\"\"><工程量结果数据 length=\"24\"><QD版>" + bill + "</QD版><DE版>" +
          quota + "</DE版></工程量结果数据></Result>");

    QTXMFloorMap de;
    file_.GetItemResults(de, L"3", L"7", false, {});
    ASSERT_EQ(de.count(L"F1"), 1u);
    ASSERT_EQ(de[L"F1"]->Items.size(), 1u);
    EXPECT_EQ(de[L"F1"]->Items[0].Quantity, L"1");  // "7" + U+E000 sorts last, its floor replaces the other's
    DeleteFloorRoots(de);

    QTXMFloorMap qd;
    file_.GetItemResults(qd, L"3", L"7", true, {});
    ASSERT_EQ(qd.size(), 2u);
    EXPECT_EQ(qd.begin()->first, highKey);
    ASSERT_EQ(qd[highKey]->Items.size(), 1u);
    ASSERT_EQ(qd[privKey]->Items.size(), 1u);
    EXPECT_EQ(qd[highKey]->Items[0].ElementName, L"A3");
    EXPECT_EQ(Names(qd[highKey]->Items[0].SubItems), std::vector<CString>{L"A2"});
    EXPECT_EQ(qd[privKey]->Items[0].ElementName, L"A4");
    EXPECT_EQ(Names(qd[privKey]->Items[0].SubItems), std::vector<CString>{L"A1"});
    DeleteFloorRoots(qd);

    // The floors of a section are written (and counted "L0", "L1", ...) in the same order.
    const std::string text = Read();
    const auto qdAt = text.find("<QD版>");
    ASSERT_NE(qdAt, std::string::npos);
    const auto highAt = text.find("层=\"" + high + "\"", qdAt), privAt = text.find("层=\"" + priv + "\"", qdAt);
    ASSERT_NE(highAt, std::string::npos);
    ASSERT_NE(privAt, std::string::npos);
    EXPECT_LT(highAt, privAt);
    EXPECT_EQ(text.rfind("<L0", highAt), text.rfind('<', highAt));
}

// Library codes are whole numbers before the lookup: "07" is 7, a code that is no number is 0.
TEST_F(QTXMResultFile, UpgradeReadsLibraryCodesAsWholeNumbers)
{
    Write("<Result Version=\"8.3\" ProjType=\"\"><工程量结果数据 length=\"24\"><QD版/><DE版>" +
          V83Item("1", "F1", 0, "g", "07") + V83Item("2", "F1", 0, "g", "x") + "</DE版></工程量结果数据></Result>");
    for (const wchar_t* quota : {L"7", L"0"}) {
        SCOPED_TRACE(os::text::ToUtf8(quota));
        QTXMFloorMap de;
        file_.GetItemResults(de, L"3", quota, false, {});
        ASSERT_EQ(de.count(L"F1"), 1u);
        EXPECT_EQ(de[L"F1"]->Items.size(), 1u);
        DeleteFloorRoots(de);
    }
}

TEST(QTXMRecords, GuidAndConversion)
{
    const CString guid = MakeNodeGuid();
    ASSERT_EQ(guid.size(), 32u);
    for (std::size_t i = 0; i < guid.size(); ++i) {
        const bool lower = i >= 12 && i < 16;
        if (std::iswalpha(guid[i])) {
            EXPECT_EQ(std::iswlower(guid[i]) != 0, lower) << i;
        }
    }
    QTResultItem old;
    old.Value19 = 2.5;
    old.Value15 = 0;
    old.Value23 = L"x";
    old.Value5 = L"m";
    QTXMItemRec item;
    ConvertV83Item(item, old, 7);
    EXPECT_EQ(item.ElementName, L"A7");
    EXPECT_EQ(item.Quantity, L"2.5");
    EXPECT_FALSE(item.QDMODE);
    EXPECT_EQ(item.XMTZ, L"");
    EXPECT_EQ(item.Unit, L"m");
    EXPECT_EQ(SectionTag(L"{a}", L"b"), L"清单大括号左a大括号右定额b");
}
