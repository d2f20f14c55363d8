/*
 * Drives an XML tree through its cursor: SetCurNodeByAbs or EnterChildAt picks the current node,
 * and reads and edits then act on it. Because AddChild moves the cursor to the new element, the
 * tests step back with GoParent before working on its parent or adding a sibling. Two cases also
 * save to a temporary directory and look at the result again, which covers escaping and encoding
 * on disk.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SwarmTestUtil.h"
#include "XMLTree.h"

using namespace swarm_test;

TEST(XMLTreeTest, CountsAndCursor)
{
    auto tree = Swarm::CreateXMLTree();
    // The root has five element children, three of them Task; the line break and spaces between
    // them must not count as a child.
    ASSERT_TRUE(tree->LoadXml(L"<P2SPDL Version=\"1\"><Task/><Other/><Task/>\n  <X/><Task/></P2SPDL>"));
    ASSERT_TRUE(tree->SetCurNodeByAbs(L"/P2SPDL"));
    int n = 0;
    EXPECT_TRUE(tree->GetChildCount(L"Task", n));
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(tree->GetAllChildCount(n));
    EXPECT_EQ(n, 5);
    // Indexes start at 0 among the children of that name, so 3 is one past the last Task, and the
    // failed call must leave the cursor on the root.
    EXPECT_FALSE(tree->EnterChildAt(L"Task", 3));
    CString name;
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"P2SPDL");
    CString value = L"unchanged";
    EXPECT_FALSE(tree->GetAttribute(L"Missing", value));
    EXPECT_EQ(value, L"unchanged");
    EXPECT_TRUE(tree->GetAttribute(L"Version", value));
    EXPECT_EQ(value, L"1");
}

TEST(XMLTreeTest, EditingPatterns)
{
    auto tree = Swarm::CreateXMLTree();
    ASSERT_TRUE(tree->LoadXml(L"<R><Item><Size>1</Size></Item></R>"));
    ASSERT_TRUE(tree->SetCurNodeByAbs(L"/"));
    EXPECT_FALSE(tree->RemoveNode());
    CString name;
    ASSERT_TRUE(tree->GetNodeName(name));
    EXPECT_EQ(name, L"#document");  // still current
    ASSERT_TRUE(tree->SetCurNodeByAbs(L"/R"));
    ASSERT_TRUE(tree->EnterChildAt(L"Item", 0));
    ASSERT_TRUE(tree->EnterChildAt(L"Size", 0));
    // Removing Size makes its parent Item current, so the next AddChild puts the new Size back
    // under Item.
    ASSERT_TRUE(tree->RemoveNode());
    ASSERT_TRUE(tree->AddChild(L"Size", L"a&b<c>"));
    // Empty text reports success yet keeps the existing text, as the read that follows shows.
    EXPECT_TRUE(tree->SetText(L""));
    CString text;
    EXPECT_TRUE(tree->GetText(text));
    EXPECT_EQ(text, L"a&b<c>");
    ASSERT_TRUE(tree->GoParent());
    EXPECT_TRUE(tree->SetAttribute(L"Val", L"x\"&y"));
    ASSERT_TRUE(tree->AddChild(L"Empty", L""));
    ASSERT_TRUE(tree->GetNodeName(name));
    EXPECT_EQ(name, L"Empty");  // the new element is current
    // The preset value proves that GetText clears its output for an element without text, whereas
    // a missing attribute leaves it alone.
    text = L"unchanged";
    EXPECT_TRUE(tree->GetText(text));
    EXPECT_TRUE(text.IsEmpty());
    ASSERT_TRUE(tree->GoParent());
    EXPECT_TRUE(tree->GetChildText(L"Size", text));
    EXPECT_EQ(text, L"a&b<c>");

    TempDir dir;
    ASSERT_TRUE(tree->SaveFile(dir.WSub("t.xml")));
    auto again = Swarm::CreateXMLTree();
    ASSERT_TRUE(again->LoadFile(dir.WSub("t.xml")));
    ASSERT_TRUE(again->GetValueByPath(L"/R/Item/Size", text));
    EXPECT_EQ(text, L"a&b<c>");
    ASSERT_TRUE(again->SetCurNodeByAbs(L"/R/Item"));
    EXPECT_TRUE(again->GetAttribute(L"Val", text));
    EXPECT_EQ(text, L"x\"&y");
}

TEST(XMLTreeTest, Gb2312FilesKeepTheirEncoding)
{
    TempDir dir;
    const std::string gbk = os::text::ToGbk(L"<?xml version=\"1.0\" encoding=\"gb2312\"?><P2SPDL Version=\"1\"/>");
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before LoadFile reads them.
    std::ofstream(dir.Sub("list.xml"), std::ios::binary) << gbk;
    auto tree = Swarm::CreateXMLTree();
    ASSERT_TRUE(tree->LoadFile(dir.WSub("list.xml")));
    ASSERT_TRUE(tree->SetCurNodeByAbs(L"/P2SPDL"));
    ASSERT_TRUE(tree->AddChild(L"Task", L""));
    ASSERT_TRUE(tree->SetAttribute(L"FinalFullPath", L"/项目/文件.zip"));
    ASSERT_TRUE(tree->SaveFile(dir.WSub("list.xml")));
    const std::string bytes = ReadAll(dir.Sub("list.xml"));
    EXPECT_NE(bytes.find("encoding=\"gb2312\""), std::string::npos);
    EXPECT_NE(bytes.find(os::text::ToGbk(L"/项目/文件.zip")), std::string::npos);
}

TEST(XMLTreeTest, MissingFileLeavesAnEmptyDocument)
{
    auto tree = Swarm::CreateXMLTree();
    EXPECT_FALSE(tree->LoadFile(L"/nonexistent/x.xml"));
    CString name;
    EXPECT_TRUE(tree->GetNodeName(name));
    EXPECT_EQ(name, L"#document");
    int n = -1;
    EXPECT_TRUE(tree->GetAllChildCount(n));
    EXPECT_EQ(n, 0);
}

// Edits that replace nodes leave no stale cursor behind, and a document keeps its one root.
TEST(XMLTreeTest, EditsKeepTheTreeWhole)
{
    auto tree = Swarm::CreateXMLTree();
    ASSERT_TRUE(tree->LoadXml(L"<R><T>a</T><T>b</T><T>c</T></R>"));
    ASSERT_TRUE(tree->SetCurNodeByAbs(L"/"));
    EXPECT_FALSE(tree->AddChild(L"S", L"second root"));
    CString name;
    ASSERT_TRUE(tree->GetNodeName(name));
    EXPECT_EQ(name, L"#document");
    EXPECT_TRUE(tree->SetCurNodeByAbs(L"/R"));
    EXPECT_FALSE(tree->SetCurNodeByAbs(L"/S"));

    // Each edit below drops the children that the walk over the items has passed.
    const std::function<void(Swarm::IXMLTree&)> edits[] = {
        [](Swarm::IXMLTree& t) { EXPECT_TRUE(t.SetText(L"x")); },
        [](Swarm::IXMLTree& t) { EXPECT_TRUE(t.RemoveAllChildren()); },
    };
    for (const auto& edit : edits) {
        ASSERT_TRUE(tree->LoadXml(L"<R><T>a</T><T>b</T><T>c</T></R>"));
        ASSERT_TRUE(tree->SetCurNodeByAbs(L"/R"));
        // Entering an item and leaving it again gives the tree a position among the T items, which
        // the edit then makes out of date.
        ASSERT_TRUE(tree->EnterChildAt(L"T", 0));
        ASSERT_TRUE(tree->GoParent());
        edit(*tree);
        for (const wchar_t* text : {L"new1", L"new2"}) {
            ASSERT_TRUE(tree->AddChild(L"T", text));
            ASSERT_TRUE(tree->GoParent());
        }
        // With the three old items gone, new1 is index 0 and new2 index 1; a leftover item would
        // shift these or let index 2 succeed.
        ASSERT_TRUE(tree->EnterChildAt(L"T", 1));
        CString text;
        EXPECT_TRUE(tree->GetText(text));
        EXPECT_EQ(text, L"new2");
        ASSERT_TRUE(tree->GoParent());
        EXPECT_FALSE(tree->EnterChildAt(L"T", 2));
    }
}
