#include <gtest/gtest.h>

#include "XmlTestSupport.h"

namespace {

const wchar_t* kRibbon =
    L"<RIBBONBAR><CATEGORY name=\"a\"/><!--x--><PANEL name=\"p\"/>"
    L"<CATEGORY name=\"b' or '1'='1\"><BUTTON id=\"1\"/><GROUP><BUTTON id=\"2\" name=\"深\"/></GROUP></CATEGORY>"
    L"<CATEGORY name=\"c\"/></RIBBONBAR>";

TEST(XmlLookupTest, ChildElementsByNameCountOnlyElementsOfThatName)
{
    auto tree = TreeOf(kRibbon);
    ASSERT_TRUE(tree && tree->EnterNode(L"RIBBONBAR"));
    int n = -1;
    ASSERT_TRUE(XmlKit::CountChildElements(*tree, L"CATEGORY", n));
    EXPECT_EQ(n, 3);
    ASSERT_TRUE(XmlKit::CountChildElements(*tree, L"", n));
    EXPECT_EQ(n, 4);
    // Text that would be an expression is only a name here.
    ASSERT_TRUE(XmlKit::CountChildElements(*tree, L"*", n));
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(XmlKit::CountChildElements(*tree, L"CATEGORY | PANEL", n));
    EXPECT_EQ(n, 0);

    EXPECT_FALSE(XmlKit::EnterChildElement(*tree, L"CATEGORY", 3));
    EXPECT_FALSE(XmlKit::EnterChildElement(*tree, L"CATEGORY", -1));
    ASSERT_TRUE(XmlKit::EnterChildElement(*tree, L"CATEGORY", 2));
    EXPECT_EQ(XmlKit::AttributeText(*tree, L"name"), L"c");
    EXPECT_EQ(XmlKit::AttributeText(*tree, L"id"), L"");
}

TEST(XmlLookupTest, AttributeValuesAreComparedNotEvaluated)
{
    auto tree = TreeOf(kRibbon);
    ASSERT_TRUE(tree && tree->EnterNode(L"RIBBONBAR"));
    struct Case {
        const wchar_t* element;
        const wchar_t* attribute;
        const wchar_t* value;
        int index;  // among all child nodes; -1: no match
    };
    const Case cases[] = {
        {L"CATEGORY", L"name", L"a", 0},
        {L"PANEL", L"name", L"p", 2},
        {L"", L"name", L"p", 2},
        {L"CATEGORY", L"name", L"b' or '1'='1", 3},
        {L"CATEGORY", L"name", L"x' or '1'='1", -1},
        {L"CATEGORY", L"name", L"A", -1},
        {L"CATEGORY", L"id", L"", -1},
        {L"CATEGORY", L"", L"", 0},
    };
    for (const auto& c : cases) {
        int index = -7;
        bool found = XmlKit::FindChildWithAttribute(*tree, c.element, c.attribute, c.value, index);
        EXPECT_EQ(found, c.index >= 0) << c.value;
        if (found) {
            EXPECT_EQ(index, c.index) << c.value;
        }
    }
    CString name;
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"RIBBONBAR");

    ASSERT_TRUE(XmlKit::EnterChildWithAttribute(*tree, L"CATEGORY", L"name", L"b' or '1'='1"));
    EXPECT_FALSE(XmlKit::EnterChildWithAttribute(*tree, L"BUTTON", L"id", L"2"));
    ASSERT_TRUE(XmlKit::EnterDescendantWithAttribute(*tree, L"BUTTON", L"id", L"2"));
    CString value;
    tree->GetAttribute(L"name", value);
    EXPECT_EQ(value, L"深");
}

TEST(XmlLookupTest, DescendantsAreSearchedInDocumentOrderBelowTheCurrentNode)
{
    auto tree = TreeOf(kRibbon);
    ASSERT_TRUE(tree);
    ASSERT_TRUE(XmlKit::EnterDescendantWithAttribute(*tree, L"BUTTON", L"", L""));
    CString value;
    tree->GetAttribute(L"id", value);
    EXPECT_EQ(value, L"1");
    // Not the current node itself.
    EXPECT_FALSE(XmlKit::EnterDescendantWithAttribute(*tree, L"BUTTON", L"id", L"1"));
    ASSERT_TRUE(tree->EnterNode(L"//PANEL"));
    EXPECT_FALSE(XmlKit::EnterDescendantWithAttribute(*tree, L"BUTTON", L"", L""));
}

TEST(XmlLookupTest, FreshTreeFindsNothing)
{
    auto tree = NewTree();
    int n = 0;
    EXPECT_FALSE(XmlKit::CountChildElements(*tree, L"a", n));
    EXPECT_FALSE(XmlKit::EnterChildElement(*tree, L"a", 0));
    EXPECT_FALSE(XmlKit::FindChildWithAttribute(*tree, L"a", L"b", L"c", n));
    EXPECT_FALSE(XmlKit::EnterDescendantWithAttribute(*tree, L"a", L"", L""));
    EXPECT_TRUE(XmlKit::GetLastError(*tree).IsEmpty());
}

}  // namespace
