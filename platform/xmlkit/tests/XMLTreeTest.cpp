/*
 * Exercises the XML tree through its public calls, most of which act on one current node. A load
 * makes the document node current; EnterNode moves by XPath from the document, while the
 * EnterChild calls, GoParent, AddChild and RemoveNode move relative to where the tree stands. Many
 * tests therefore read the node's name after a refused call, to show that the position held, and
 * preset output strings to show that a call left them alone. Edits are checked by writing the
 * document to text and parsing that text into a second tree.
 */
#include <functional>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"

namespace {

// The third CATEGORY is the fourth child of Config, because other stands before it, so an index
// among equal names and an index among all children give different nodes.
const wchar_t* kConfig =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    L"<Config version=\"2\"><CATEGORY name=\"a\">one</CATEGORY><CATEGORY name=\"b\">two</CATEGORY>"
    L"<other/><CATEGORY name=\"c\"><item>three</item></CATEGORY></Config>";

TEST(XMLTreeTest, FreshTreeRefusesEveryOperationOnTheCurrentNode)
{
    auto tree = NewTree();
    ASSERT_TRUE(tree);
    CString s = L"unchanged";
    int n = 0;
    std::vector<CString> names;
    CStringArray map;
    std::list<std::pair<CString, CString>> attrs;
    // The operations run in this order on one tree that never loaded a document, and the ones with
    // a string result share s. A single comparison after the loop therefore covers all of them.
    const std::vector<std::pair<const char*, std::function<bool()>>> ops = {
        {"IsNodeExist", [&] { return tree->IsNodeExist(L"/", s); }},
        {"AddChild", [&] { return tree->AddChild(L"a", L"x"); }},
        {"RemoveNode", [&] { return tree->RemoveNode(); }},
        {"RemoveAllChildren", [&] { return tree->RemoveAllChildren(); }},
        {"EnterChildByIndex", [&] { return tree->EnterChildByIndex(0); }},
        {"EnterChildAt", [&] { return tree->EnterChildAt(L"a", 0); }},
        {"EnterNode", [&] { return tree->EnterNode(L"/"); }},
        {"EnterChildByIndex2", [&] { return tree->EnterChildByIndex2(0); }},
        {"GetChildNames", [&] { return tree->GetChildNames(names); }},
        {"GetAttributeMap", [&] { return tree->GetAttributeMap(map); }},
        {"GetChildNodeCount", [&] { return tree->GetChildNodeCount(n); }},
        {"GetChildCount", [&] { return tree->GetChildCount(L"a", n); }},
        {"GetNodeText", [&] { return tree->GetNodeText(s); }},
        {"GetNodeName", [&] { return tree->GetNodeName(s); }},
        {"GetAttributes", [&] { return tree->GetAttributes(attrs); }},
        {"GetAttribute", [&] { return tree->GetAttribute(L"a", s); }},
        {"SetAttribute", [&] { return tree->SetAttribute(L"a", L"1"); }},
        {"GetChildTextAt", [&] { return tree->GetChildTextAt(0, s); }},
        {"GetChildText", [&] { return tree->GetChildText(L"a", s); }},
        {"GoParent", [&] { return tree->GoParent(); }},
        {"GetChildAttributeAt", [&] { return tree->GetChildAttributeAt(0, L"a", s); }},
        {"GetChildNameAt", [&] { return tree->GetChildNameAt(0, s); }},
        {"EnterChildByIndex3", [&] { return tree->EnterChildByIndex3(0); }},
        {"GetXmlText", [&] { return tree->GetXmlText(s); }},
    };
    for (const auto& [name, op] : ops) EXPECT_FALSE(op()) << name;
    EXPECT_EQ(s, L"unchanged");
}

TEST(XMLTreeTest, AllocateReplacesThePreviousTree)
{
    auto tree = TreeOf(kConfig);
    ASSERT_TRUE(tree);
    // The pointer already holds a loaded tree. Afterwards it behaves like a fresh one: even
    // counting children fails, since there is no current node.
    EXPECT_TRUE(XmlKit::CXMLTreeCreator::Allocate(tree));
    int n = 0;
    EXPECT_FALSE(tree->GetChildNodeCount(n));
}

TEST(XMLTreeTest, BadDocumentsAreRefusedAndTheTreeKeepsItsContent)
{
    // The cases with a DOCTYPE are well-formed XML and are refused for the DTD itself, whether or
    // not it would expand or fetch anything. The undeclared prefix breaks only the namespace
    // rules.
    const std::vector<std::pair<const char*, const wchar_t*>> cases = {
        {"unclosed", L"<a><b></a>"},
        {"empty", L""},
        {"text only", L"hello"},
        {"two roots", L"<a/><b/>"},
        {"undeclared prefix", L"<p:a/>"},
        {"internal subset", L"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
        {"entity expansion",
         L"<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><l>&b;</l>"},
        {"external entity", L"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>"},
        {"external dtd", L"<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\"><a/>"},
    };
    for (const auto& [name, xml] : cases) {
        auto tree = TreeOf(kConfig);
        ASSERT_TRUE(tree);
        // Moves off the document node first. A failed load that reset the position, or replaced
        // the document, would no longer answer "other" below.
        ASSERT_TRUE(tree->EnterNode(L"Config/other"));
        EXPECT_FALSE(tree->LoadXml(xml)) << name;
        EXPECT_FALSE(tree->LoadXmlString(xml)) << name;
        EXPECT_FALSE(XmlKit::GetLastError(*tree).IsEmpty()) << name;
        CString current;
        EXPECT_TRUE(tree->GetNodeName(current));
        EXPECT_EQ(current, L"other") << name;
    }
}

TEST(XMLTreeTest, WideTextMayStartWithItsByteOrderMark)
{
    // XML allows nothing before its declaration, so the mark must not count as content. The text
    // is wide already, and gb2312 does not decide how it is read.
    auto tree = TreeOf(L"\xFEFF<?xml version=\"1.0\" encoding=\"gb2312\"?><r/>");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->EnterNode(L"r"));
}

TEST(XMLTreeTest, ErrorTextNamesTheLineAndClearsOnSuccess)
{
    auto tree = NewTree();
    EXPECT_FALSE(tree->LoadXml(L"<a>\n<b>\n</a>"));
    // Find gives the position of the match, so 0 means the message begins with the line number.
    // The closing tag that does not match b stands on the third line.
    EXPECT_EQ(XmlKit::GetLastError(*tree).Find(L"line 3"), 0) << XmlKit::GetLastError(*tree).c_str();
    EXPECT_TRUE(tree->LoadXml(L"<a/>"));
    EXPECT_TRUE(XmlKit::GetLastError(*tree).IsEmpty());
}

TEST(XMLTreeTest, LoadFileOfMissingOrBadFilesFails)
{
    ScratchDir dir;
    // This file exists and can be read, so its refusal comes from parsing, unlike that of the
    // missing one.
    WriteBytes(dir / "bad.xml", "<a><b></a>");
    auto tree = NewTree();
    EXPECT_FALSE(tree->LoadFile(W(dir / "missing.xml")));
    EXPECT_FALSE(tree->LoadFile(L""));
    EXPECT_FALSE(tree->LoadFile(W(dir / "")));  // a folder
    EXPECT_FALSE(tree->LoadFile(W(dir / "bad.xml")));
}

TEST(XMLTreeTest, DocumentNodeIsCurrentAfterLoadAndHasNoParent)
{
    // After a load the root element still has to be entered: the document node is current, one
    // level above Config. Having no parent, it can be neither left upwards nor removed, and both
    // refusals keep it current.
    ScratchDir dir;
    WriteBytes(dir / "c.xml", "<Config/>");
    auto tree = NewTree();
    ASSERT_TRUE(tree->LoadFile(W(dir / "c.xml")));
    CString name;
    ASSERT_TRUE(tree->GetNodeName(name));
    EXPECT_EQ(name, L"#document");
    EXPECT_FALSE(tree->GoParent());
    EXPECT_FALSE(tree->RemoveNode());
    ASSERT_TRUE(tree->GetNodeName(name));
    EXPECT_EQ(name, L"#document");
}

TEST(XMLTreeTest, EnterNodeByDocumentPath)
{
    auto tree = TreeOf(kConfig);
    ASSERT_TRUE(tree);
    CString name;
    EXPECT_TRUE(tree->EnterNode(L"Config"));
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"Config");
    // Four kinds of refusal follow: a path that matches nothing, a syntax error, an expression
    // giving a number, and an empty path. The name read after them shows that Config stayed
    // current.
    EXPECT_FALSE(tree->EnterNode(L"Config/missing"));
    EXPECT_FALSE(tree->EnterNode(L"Config[["));
    EXPECT_FALSE(tree->EnterNode(L"count(//CATEGORY)"));  // not a node set
    EXPECT_FALSE(tree->EnterNode(L""));
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"Config");
    EXPECT_TRUE(tree->EnterNode(L"//CATEGORY//item"));
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"item");
    // Document paths start from the document whatever is current.
    EXPECT_TRUE(tree->EnterNode(L"Config/CATEGORY[2]"));
    // XPath positions start at 1, so [2] is the CATEGORY holding "two". EnterChildAt counts from 0
    // instead.
    CString text;
    tree->GetNodeText(text);
    EXPECT_EQ(text, L"two");
}

TEST(XMLTreeTest, CountAndEnterChildrenByName)
{
    auto tree = TreeOf(kConfig);
    ASSERT_TRUE(tree && tree->EnterNode(L"Config"));
    int n = -1;
    ASSERT_TRUE(tree->GetChildCount(L"CATEGORY", n));
    EXPECT_EQ(n, 3);
    // The count is also the first index out of range: with three matches, 0 to 2 are valid, and n
    // - 1 enters the one named "c".
    EXPECT_FALSE(tree->EnterChildAt(L"CATEGORY", n));
    EXPECT_FALSE(tree->EnterChildAt(L"CATEGORY", -1));
    ASSERT_TRUE(tree->EnterChildAt(L"CATEGORY", n - 1));
    CString value;
    tree->GetAttribute(L"name", value);
    EXPECT_EQ(value, L"c");
    ASSERT_TRUE(tree->GoParent());
    // Relative paths reach further down and may search all descendants.
    EXPECT_TRUE(tree->GetChildCount(L"CATEGORY/item", n));
    EXPECT_EQ(n, 1);
    // The item is a grandchild of Config, yet it is found: here a leading slash searches below the
    // current node and does not start at the document.
    EXPECT_TRUE(tree->GetChildCount(L"/item", n));
    EXPECT_EQ(n, 1);
    // No match is a success with a count of 0; only an expression that cannot be evaluated, such
    // as the lone bracket below, makes the call fail.
    EXPECT_TRUE(tree->GetChildCount(L"none", n));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(tree->GetChildCount(L"[", n));
    CString text = L"keep";
    // Three children match and the first one's text is taken.
    EXPECT_TRUE(tree->GetChildText(L"CATEGORY", text));
    EXPECT_EQ(text, L"one");
    text = L"keep";
    EXPECT_FALSE(tree->GetChildText(L"none", text));
    EXPECT_EQ(text, L"keep");
    // Unlike the child calls, this one takes a path from the document, and on a match it also
    // hands back the node's text, be it an element or an attribute.
    EXPECT_TRUE(tree->IsNodeExist(L"//CATEGORY[@name='c']/item", text));
    EXPECT_EQ(text, L"three");
    EXPECT_TRUE(tree->IsNodeExist(L"/Config/@version", text));
    EXPECT_EQ(text, L"2");
    EXPECT_FALSE(tree->IsNodeExist(L"/none", text));
    CString name;
    // None of the lookups since GoParent moved the current node, including those that found
    // something.
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"Config");
}

// A plain name selects the child elements of that name in no namespace, as the XPath step does:
// not elements of a default or prefixed namespace, not text, comments or attributes of the name.
TEST(XMLTreeTest, ChildrenByNameAreElementsInNoNamespace)
{
    // Seven children stand under r, and only those holding 1, 2 and 3 match. The a inside s is no
    // child of r and lies in a namespace besides.
    auto tree =
        TreeOf(L"<r xmlns:p=\"urn:p\" a=\"1\"><a>1</a><!--a--><p:a/>a<a>2</a><s xmlns=\"urn:d\"><a/></s><a>3</a></r>");
    ASSERT_TRUE(tree && tree->EnterNode(L"r"));
    int n = -1;
    ASSERT_TRUE(tree->GetChildCount(L"a", n));
    EXPECT_EQ(n, 3);
    ASSERT_TRUE(tree->GetChildCount(L"./a", n));
    EXPECT_EQ(n, 3);
    // The index counts matches only: 2 is the element holding "3", whereas the child at position 2
    // among all children is p:a.
    ASSERT_TRUE(tree->EnterChildAt(L"a", 2));
    CString text;
    ASSERT_TRUE(tree->GetNodeText(text));
    EXPECT_EQ(text, L"3");
    ASSERT_TRUE(tree->GoParent());
    EXPECT_FALSE(tree->EnterChildAt(L"a", 3));
    ASSERT_TRUE(tree->GetChildCount(L"s", n));  // in the default namespace it declares
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(tree->EnterChildAt(L"s", 0));
}

TEST(XMLTreeTest, IndentedAndOneLineFilesGiveTheSameChildren)
{
    const wchar_t* oneLine = L"<r><a x=\"1\"/><b>t</b><!--c--><d><e/></d></r>";
    // Had the white space between elements been kept, r would have nine children here instead of
    // four, and every index after the first would shift.
    const wchar_t* indented = L"<r>\r\n  <a x=\"1\"/>\n\t<b>t</b>\n  <!--c-->\n  <d>\n    <e/>\n  </d>\n</r>\n";
    std::vector<CString> expected = {L"a", L"b", L"#comment", L"d"};
    for (const wchar_t* xml : {oneLine, indented}) {
        auto tree = TreeOf(xml);
        ASSERT_TRUE(tree && tree->EnterNode(L"r"));
        int n = 0;
        ASSERT_TRUE(tree->GetChildNodeCount(n));
        EXPECT_EQ(n, 4);
        std::vector<CString> names;
        ASSERT_TRUE(tree->GetChildNames(names));
        EXPECT_EQ(names, expected);
        for (int i = 0; i < n; ++i) {
            CString name;
            ASSERT_TRUE(tree->GetChildNameAt(i, name));
            EXPECT_EQ(name, expected[static_cast<size_t>(i)]);
            ASSERT_TRUE(tree->EnterChildByIndex2(i));
            tree->GetNodeName(name);
            EXPECT_EQ(name, expected[static_cast<size_t>(i)]);
            ASSERT_TRUE(tree->GoParent());
        }
        // Index 3 is d, whose only child is e. Its own indentation must be gone as well, or the
        // count would be 3.
        ASSERT_TRUE(tree->EnterChildByIndex3(3));
        ASSERT_TRUE(tree->GetChildNodeCount(n));
        EXPECT_EQ(n, 1);
    }
}

TEST(XMLTreeTest, WhiteSpaceInsideTextIsKeptAndPreserveIsHonoured)
{
    auto tree = TreeOf(L"<r><a> x y </a><b>  </b><c xml:space=\"preserve\">  </c><d>x <e/> y</d></r>");
    ASSERT_TRUE(tree && tree->EnterNode(L"r"));
    // The text of b is white space alone and is dropped, so it reads as an empty string; c keeps
    // its two spaces because of xml:space. For d the pieces around e join, "x " and " y" giving
    // two spaces in the middle.
    const std::vector<std::pair<int, const wchar_t*>> cases = {{0, L" x y "}, {1, L""}, {2, L"  "}, {3, L"x  y"}};
    for (const auto& [index, expected] : cases) {
        CString text = L"?";
        EXPECT_TRUE(tree->GetChildTextAt(index, text));
        EXPECT_EQ(text, expected) << index;
    }
    ASSERT_TRUE(tree->EnterNode(L"r/d"));
    // GetChildNames appends to the caller's vector, so the entry already there stays in front. The
    // text on either side of e is kept as nodes, since neither piece is white space alone.
    std::vector<CString> names = {L"kept"};
    ASSERT_TRUE(tree->GetChildNames(names));
    EXPECT_EQ(names, (std::vector<CString>{L"kept", L"#text", L"e", L"#text"}));
}

TEST(XMLTreeTest, IndexEqualToTheChildCountIsRefused)
{
    auto tree = TreeOf(L"<r><a k=\"v\">t</a><b/></r>");
    ASSERT_TRUE(tree && tree->EnterNode(L"r"));
    CString s = L"keep";
    const std::vector<std::pair<const char*, std::function<bool(int)>>> ops = {
        {"GetChildTextAt", [&](int i) { return tree->GetChildTextAt(i, s); }},
        {"GetChildNameAt", [&](int i) { return tree->GetChildNameAt(i, s); }},
        {"GetChildAttributeAt", [&](int i) { return tree->GetChildAttributeAt(i, L"k", s); }},
        {"EnterChildByIndex", [&](int i) { return tree->EnterChildByIndex(i); }},
        {"EnterChildByIndex2", [&](int i) { return tree->EnterChildByIndex2(i); }},
        {"EnterChildByIndex3", [&](int i) { return tree->EnterChildByIndex3(i); }},
    };
    for (const auto& [name, op] : ops) {
        // r has two children, so 1 is the last valid index and 2 is one past it.
        EXPECT_FALSE(op(2)) << name;
        EXPECT_FALSE(op(-1)) << name;
    }
    EXPECT_EQ(s, L"keep");
    CString current;
    tree->GetNodeName(current);
    EXPECT_EQ(current, L"r");
    EXPECT_TRUE(tree->GetChildAttributeAt(0, L"k", s));
    EXPECT_EQ(s, L"v");
    s = L"keep";
    // Only a bad index makes this call fail. A child without the attribute gives true and an
    // untouched string, so the result does not tell whether the attribute exists; GetAttribute
    // returns false in that case.
    EXPECT_TRUE(tree->GetChildAttributeAt(0, L"missing", s));
    EXPECT_EQ(s, L"keep");
    EXPECT_TRUE(tree->GetChildAttributeAt(1, L"k", s));
    EXPECT_EQ(s, L"keep");
}

TEST(XMLTreeTest, AddChildAppendsAndEntersTheNewElement)
{
    auto tree = TreeOf(L"<root><user><id>1</id></user></root>");
    ASSERT_TRUE(tree && tree->EnterNode(L"root/user"));
    // The text is passed unescaped; the tree takes care of the & and the angle brackets, as the
    // second parse at the end confirms.
    ASSERT_TRUE(tree->AddChild(L"name", L"张三 & <co>"));
    CString name;
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"name");
    // AddChild left the new element current. Without this step the next AddChild would nest inside
    // name instead of adding a sibling.
    ASSERT_TRUE(tree->GoParent());
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"user");
    int n = 0;
    tree->GetChildNodeCount(n);
    ASSERT_EQ(n, 2);
    CString text;
    EXPECT_TRUE(tree->GetChildTextAt(1, text));
    EXPECT_EQ(text, L"张三 & <co>");

    ASSERT_TRUE(tree->AddChild(L"empty", L""));
    // Counts the children of the new element itself: an empty value creates no text node.
    tree->GetChildNodeCount(n);
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(tree->GoParent());

    // Names the tree cannot create, and a second document element.
    for (const wchar_t* bad : {L"", L"a b", L"1a", L"p:x", L"<x>"}) EXPECT_FALSE(tree->AddChild(bad, L"")) << bad;
    // A name that is refused adds nothing and leaves user current, unlike the refused value
    // further down.
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"user");
    // The document node already has its one element, so a second is refused. Once the root is
    // removed, an AddChild here works again.
    ASSERT_TRUE(tree->EnterNode(L"/"));
    EXPECT_FALSE(tree->AddChild(L"second", L""));

    // A value XML cannot carry: the element stays, current, without the text.
    ASSERT_TRUE(tree->EnterNode(L"root"));
    // XML 1.0 has no way to write U+0007. False does not mean that nothing changed here: the
    // element exists and is current, so a caller that carries on as if still in root would be one
    // level too deep.
    EXPECT_FALSE(tree->AddChild(L"bell", CString(L"a\x07")));
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"bell");

    CString xml;
    // Writes the whole document, although bell is the current node.
    ASSERT_TRUE(tree->GetXmlText(xml));
    auto again = TreeOf(xml);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsNodeExist(L"root/user/name", text));
    EXPECT_EQ(text, L"张三 & <co>");
}

TEST(XMLTreeTest, AttributesReadInDocumentOrder)
{
    auto tree = TreeOf(L"<r xmlns:p=\"urn:p\"><e x=\"1\" y=\"2\"/><f a=\"1\" p:b=\"2\" c=\"3\"/><g/>t</r>");
    ASSERT_TRUE(tree);
    CStringArray map;
    map.Add(L"old");
    // Fails on the document node, which has no attributes to list, but still empties the array, so
    // old entries do not survive a failure.
    EXPECT_FALSE(tree->GetAttributeMap(map));
    EXPECT_TRUE(map.IsEmpty());

    ASSERT_TRUE(tree->EnterNode(L"r/e"));
    // The array is flat, each name followed by its value, so two attributes give four entries.
    EXPECT_TRUE(tree->GetAttributeMap(map));
    EXPECT_EQ(map, (CStringArray{L"x", L"1", L"y", L"2"}));

    std::list<std::pair<CString, CString>> attrs = {{L"kept", L""}};
    // Appends to the list, where GetAttributeMap starts afresh: one entry kept and two read make
    // three.
    EXPECT_TRUE(tree->GetAttributes(attrs));
    EXPECT_EQ(attrs.size(), 3u);
    EXPECT_EQ(attrs.back(), std::make_pair(CString(L"y"), CString(L"2")));

    // A prefixed attribute is not found among the attributes without a namespace.
    ASSERT_TRUE(tree->EnterNode(L"r/f"));
    // The walk stops at p:b, leaving its name with an empty value and never reaching c.
    // GetAttributes lists all three attributes of the same element.
    EXPECT_FALSE(tree->GetAttributeMap(map));
    EXPECT_EQ(map, (CStringArray{L"a", L"1", L"p:b", L""}));
    attrs.clear();
    EXPECT_TRUE(tree->GetAttributes(attrs));
    EXPECT_EQ(attrs.size(), 3u);

    // An element without attributes is a success with nothing to list, in contrast to the document
    // node above.
    ASSERT_TRUE(tree->EnterNode(L"r/g"));
    attrs.clear();
    EXPECT_TRUE(tree->GetAttributes(attrs));
    EXPECT_TRUE(attrs.empty());
    EXPECT_TRUE(tree->GetAttributeMap(map));
    EXPECT_TRUE(map.IsEmpty());

    // Namespace nodes are never selected.
    ASSERT_TRUE(tree->EnterNode(L"r"));
    EXPECT_FALSE(tree->EnterNode(L"//namespace::*"));
    int n = -1;
    EXPECT_TRUE(tree->GetChildCount(L"namespace::*", n));
    EXPECT_EQ(n, 0);

    // A text node can be current but carries no attributes, so asking for them fails instead of
    // giving an empty list.
    ASSERT_TRUE(tree->EnterNode(L"r/text()"));
    EXPECT_FALSE(tree->GetAttributes(attrs));
    CString value = L"keep";
    EXPECT_FALSE(tree->GetAttribute(L"x", value));
    EXPECT_EQ(value, L"keep");
}

TEST(XMLTreeTest, SetAttributeCreatesOrReplaces)
{
    auto tree = TreeOf(L"<r a=\"1\"/>");
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->SetAttribute(L"a", L"2"));  // the document node
    ASSERT_TRUE(tree->EnterNode(L"r"));
    EXPECT_TRUE(tree->SetAttribute(L"a", L"2"));
    EXPECT_TRUE(tree->SetAttribute(L"名称", L"\"值\" & <'>"));
    // Refused in turn: an empty name, one with a space, the name reserved for namespace
    // declarations, and a prefix that r does not declare.
    for (const wchar_t* bad : {L"", L"a b", L"xmlns", L"p:x"}) EXPECT_FALSE(tree->SetAttribute(bad, L"v")) << bad;
    EXPECT_FALSE(tree->SetAttribute(L"c", CString(L"\x01")));
    CString value = L"keep";
    EXPECT_FALSE(tree->GetAttribute(L"missing", value));
    EXPECT_EQ(value, L"keep");
    CString xml;
    ASSERT_TRUE(tree->GetXmlText(xml));
    auto again = TreeOf(xml);
    ASSERT_TRUE(again && again->EnterNode(L"r"));
    CStringArray map;
    // The replaced attribute keeps its place before the added one. There is no c either: a refused
    // value leaves no empty attribute behind, whereas AddChild keeps its element.
    EXPECT_TRUE(again->GetAttributeMap(map));
    EXPECT_EQ(map, (CStringArray{L"a", L"2", L"名称", L"\"值\" & <'>"}));
}

TEST(XMLTreeTest, AttributeAsCurrentNode)
{
    auto tree = TreeOf(L"<r a=\"v\"/>");
    // A path can select an attribute, which then answers to name and text. GoParent does not lead
    // back from it to r, nor can it be removed or given children; another EnterNode path moves
    // away.
    ASSERT_TRUE(tree && tree->EnterNode(L"r/@a"));
    CString s;
    tree->GetNodeName(s);
    EXPECT_EQ(s, L"a");
    tree->GetNodeText(s);
    EXPECT_EQ(s, L"v");
    EXPECT_FALSE(tree->GoParent());
    EXPECT_FALSE(tree->RemoveNode());
    EXPECT_FALSE(tree->SetAttribute(L"b", L"1"));
    EXPECT_FALSE(tree->AddChild(L"b", L""));
}

TEST(XMLTreeTest, RemoveNodeAndAllChildren)
{
    auto tree = TreeOf(L"<r><a/>text<!--c--><b><c/></b></r>");
    ASSERT_TRUE(tree && tree->EnterNode(L"r/b"));
    // The parent becomes current after a removal, so r is counted next: a, the text and the
    // comment remain, and c went together with b.
    EXPECT_TRUE(tree->RemoveNode());
    CString name;
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"r");
    int n = 0;
    tree->GetChildNodeCount(n);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(tree->RemoveAllChildren());
    tree->GetChildNodeCount(n);
    EXPECT_EQ(n, 0);
    // Nothing is left to remove, and that still counts as success.
    EXPECT_TRUE(tree->RemoveAllChildren());
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"r");

    // Even the root element may go, which leaves the document node current. That one stays and
    // refuses to be removed.
    EXPECT_TRUE(tree->RemoveNode());
    tree->GetNodeName(name);
    EXPECT_EQ(name, L"#document");
    EXPECT_FALSE(tree->RemoveNode());
    // A document without its element cannot be written; a new element may be added.
    CString xml = L"keep";
    EXPECT_FALSE(tree->GetXmlText(xml));
    EXPECT_EQ(xml, L"keep");
    EXPECT_TRUE(tree->AddChild(L"fresh", L""));
    EXPECT_TRUE(tree->GetXmlText(xml));
}

TEST(XMLTreeTest, NodeTextOfEveryKind)
{
    auto tree = TreeOf(L"<r><a>x<b>y</b><![CDATA[<z>]]></a><!--note--><?pi data?></r>");
    ASSERT_TRUE(tree);
    // Elements and processing instructions answer with their own name, the other kinds with a
    // fixed one starting with #. The text of a joins all text below it in order, "x", "y" and the
    // CDATA content; the CDATA section is the third child and stays a node of its own.
    const std::vector<std::tuple<const wchar_t*, const wchar_t*, const wchar_t*>> cases = {
        {L"r/a", L"a", L"xy<z>"},
        {L"r/a/text()", L"#text", L"x"},
        {L"r/a/node()[3]", L"#cdata-section", L"<z>"},
        {L"r/comment()", L"#comment", L"note"},
        {L"r/processing-instruction()", L"pi", L"data"},
    };
    for (const auto& [path, name, text] : cases) {
        ASSERT_TRUE(tree->EnterNode(path)) << path;
        CString s;
        tree->GetNodeName(s);
        EXPECT_EQ(s, name);
        // The string still holds the name at this point, so the text has to replace it.
        EXPECT_TRUE(tree->GetNodeText(s));
        EXPECT_EQ(s, text);
    }
    // The document node carries no text value: the string is left as it was.
    ASSERT_TRUE(tree->EnterNode(L"/"));
    CString s = L"keep";
    EXPECT_TRUE(tree->GetNodeText(s));
    EXPECT_EQ(s, L"keep");
}

}  // namespace
