#include <functional>

#include <gtest/gtest.h>

#include <iterator>

#include "TestKit/FileSizeLimit.h"
#include "XmlTestSupport.h"
#include "os/TextCodec.h"

namespace {

std::string Gbk(const std::wstring& s) { return os::text::ToGbk(s); }

// 中文 is in GB2312; 镕 (U+9555) is only in GBK.
const wchar_t* kGbDoc =
    L"<?xml version=\"1.0\" encoding=\"gb2312\"?><qxclientmng version=\"1.0\"><user "
    L"name=\"张三\">中文</user></qxclientmng>";

TEST(XmlEncodingTest, Gb2312DocumentSavesInTheCodePageAndReloadsToTheSameBytes)
{
    ScratchDir dir;
    auto tree = TreeOf(kGbDoc);
    ASSERT_TRUE(tree && tree->EnterNode(L"qxclientmng"));
    ASSERT_TRUE(tree->AddChild(L"备注", L"镕基"));
    ASSERT_TRUE(tree->SaveFile(W(dir / "a.xml")));
    std::string first = ReadBytes(dir / "a.xml");
    EXPECT_EQ(first.rfind("<?xml version=\"1.0\" encoding=\"gb2312\"?>", 0), 0u) << first;
    EXPECT_NE(first.find(Gbk(L"<user name=\"张三\">中文</user>")), std::string::npos);
    EXPECT_NE(first.find(Gbk(L"<备注>镕基</备注>")), std::string::npos);
    EXPECT_FALSE(os::text::IsValidUtf8(first));

    auto again = NewTree();
    ASSERT_TRUE(again->LoadFile(W(dir / "a.xml")));
    CString text;
    EXPECT_TRUE(again->IsNodeExist(L"qxclientmng/user/@name", text));
    EXPECT_EQ(text, L"张三");
    EXPECT_TRUE(again->IsNodeExist(L"qxclientmng/备注", text));
    EXPECT_EQ(text, L"镕基");
    ASSERT_TRUE(again->SaveFile(W(dir / "b.xml")));
    EXPECT_EQ(ReadBytes(dir / "b.xml"), first);
}

TEST(XmlEncodingTest, FilesAreDecodedByMarkOrDeclaration)
{
    ScratchDir dir;
    const std::wstring body = L"<r a=\"甲\">乙镕</r>";
    const std::vector<std::pair<const char*, std::string>> files = {
        {"utf-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + os::text::ToUtf8(body)},
        {"utf-8 bom", "\xEF\xBB\xBF" + os::text::ToUtf8(body)},
        {"no declaration", os::text::ToUtf8(body)},
        {"gb2312", "<?xml version=\"1.0\" encoding=\"gb2312\"?>" + Gbk(body)},
        {"GBK", "<?xml version=\"1.0\" encoding=\"GBK\"?>" + Gbk(body)},
        {"utf-16 bom", "\xFF\xFE" + os::text::ToUtf16Le(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body)},
        {"utf-16 bom, no declaration", "\xFF\xFE" + os::text::ToUtf16Le(body)},
    };
    for (const auto& [name, bytes] : files) {
        WriteBytes(dir / "f.xml", bytes);
        auto tree = NewTree();
        ASSERT_TRUE(tree->LoadFile(W(dir / "f.xml"))) << name << ": " << XmlKit::GetLastError(*tree).c_str();
        CString text;
        EXPECT_TRUE(tree->IsNodeExist(L"r", text));
        EXPECT_EQ(text, L"乙镕") << name;
        EXPECT_TRUE(tree->IsNodeExist(L"r/@a", text));
        EXPECT_EQ(text, L"甲") << name;
    }
}

TEST(XmlEncodingTest, SavedEncodingFollowsTheDeclaration)
{
    ScratchDir dir;
    struct Case {
        const char* name;
        std::wstring xml;
        std::string saved;
        const char* encoding;
    };
    const std::vector<Case> cases = {
        {"none", L"<r>中</r>", "<r>\xE4\xB8\xAD</r>\n", "UTF-8"},
        {"no encoding", L"<?xml version=\"1.0\"?><r>中</r>", "<?xml version=\"1.0\"?>\n<r>\xE4\xB8\xAD</r>\n", "UTF-8"},
        {"utf-8", L"<?xml version=\"1.0\" encoding=\"utf-8\"?><r>中</r>",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>\xE4\xB8\xAD</r>\n", "UTF-8"},
        {"gbk", L"<?xml version=\"1.0\" encoding=\"GBK\"?><r>中</r>",
         "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<r>" + Gbk(L"中") + "</r>\n", "GBK"},
        {"standalone", L"<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\"?><r>中</r>",
         "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\"?>\n<r>" + Gbk(L"中") + "</r>\n", "GBK"},
        {"iso-8859-1", L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>é中</r>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r>\xE9&#20013;</r>\n", "ISO-8859-1"},
        {"no encoding, standalone", L"<?xml version=\"1.0\" standalone=\"no\"?><r>中</r>",
         "<?xml version=\"1.0\" standalone=\"no\"?>\n<r>\xE4\xB8\xAD</r>\n", "UTF-8"},
    };
    for (const auto& c : cases) {
        auto tree = TreeOf(CString(c.xml));
        ASSERT_TRUE(tree) << c.name;
        ASSERT_TRUE(tree->SaveFile(W(dir / "s.xml"))) << c.name;
        EXPECT_EQ(ReadBytes(dir / "s.xml"), c.saved) << c.name;
        // The text form is the same document, wide.
        CString text;
        ASSERT_TRUE(tree->GetXmlText(text));
        std::wstring decoded;
        ASSERT_TRUE(os::text::Decode(c.saved, c.encoding, decoded));
        EXPECT_EQ(std::wstring(text), decoded) << c.name;
    }
}

TEST(XmlEncodingTest, Utf16DocumentSavesWithItsMark)
{
    ScratchDir dir;
    auto tree = TreeOf(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>中</r>");
    ASSERT_TRUE(tree && tree->SaveFile(W(dir / "u.xml")));
    std::string bytes = ReadBytes(dir / "u.xml");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    auto again = NewTree();
    ASSERT_TRUE(again->LoadFile(W(dir / "u.xml")));
    CString text;
    EXPECT_TRUE(again->IsNodeExist(L"r", text));
    EXPECT_EQ(text, L"中");
    CString xml;
    ASSERT_TRUE(again->GetXmlText(xml));
    EXPECT_EQ(xml.Find(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"), 0) << xml.c_str();
}

TEST(XmlEncodingTest, CompactSaveWritesNoWhiteSpaceBetweenElements)
{
    ScratchDir dir;
    struct Case {
        const wchar_t* xml;
        std::string indented;
        std::string compact;
    };
    const Case cases[] = {
        {L"<r V=\"2\"><a x=\"1\"><b/></a><a>t\n</a></r>",
         "<r V=\"2\">\n  <a x=\"1\">\n    <b/>\n  </a>\n  <a>t\n</a>\n</r>\n",
         "<r V=\"2\"><a x=\"1\"><b/></a><a>t\n</a></r>"},
        {L"<r/>", "<r/>\n", "<r/>"},
        // The declaration keeps its own line; a comment before the root keeps the break after it.
        {L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!--c--><r><a/></r>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--c-->\n<r>\n  <a/>\n</r>\n",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--c-->\n<r><a/></r>"},
        {L"<r a=\"x&#13;&#10;y\">中</r>", "<r a=\"x&#13;&#10;y\">中</r>\n", "<r a=\"x&#13;&#10;y\">中</r>"},
    };
    for (const auto& c : cases) {
        auto tree = TreeOf(c.xml);
        ASSERT_TRUE(tree) << os::text::ToUtf8(c.xml);
        ASSERT_TRUE(tree->SaveFile(W(dir / "i.xml")));
        ASSERT_TRUE(XmlKit::SaveFileCompact(*tree, W(dir / "c.xml")));
        EXPECT_EQ(ReadBytes(dir / "i.xml"), c.indented);
        EXPECT_EQ(ReadBytes(dir / "c.xml"), c.compact);
        auto again = NewTree();
        ASSERT_TRUE(again->LoadFile(W(dir / "c.xml")));
        CString before, after;
        ASSERT_TRUE(tree->GetXmlText(before) && again->GetXmlText(after));
        EXPECT_EQ(before, after);
    }
    // A file of two bytes a character keeps the root's closing break whole.
    for (const auto& [encoding, lastBreak] : {std::pair<const char*, std::string>{"UTF-16", std::string("\n\0", 2)},
                                              {"UTF-16BE", std::string("\0\n", 2)}}) {
        auto wide =
            TreeOf(L"<?xml version=\"1.0\" encoding=\"" + CString(os::text::FromUtf8(encoding)) + L"\"?><r><a/></r>");
        ASSERT_TRUE(wide && XmlKit::SaveFileCompact(*wide, W(dir / "w.xml"))) << encoding;
        const std::string bytes = ReadBytes(dir / "w.xml");
        ASSERT_GE(bytes.size(), 4u) << encoding;
        EXPECT_EQ(bytes.size() % 2, 0u) << encoding;
        EXPECT_EQ(bytes.substr(bytes.size() - 2), lastBreak) << encoding;
        std::wstring text;
        ASSERT_TRUE(os::text::Decode(bytes, encoding, text)) << encoding;
        EXPECT_NE(text.find(L"?>\n<r><a/></r>\n"), std::wstring::npos) << encoding;
        auto reloaded = NewTree();
        EXPECT_TRUE(reloaded->LoadFile(W(dir / "w.xml"))) << encoding;
    }
    // A document without a root element is refused, the old file kept.
    WriteBytes(dir / "c.xml", "<old/>");
    EXPECT_FALSE(XmlKit::SaveFileCompact(*NewTree(), W(dir / "c.xml")));
    EXPECT_EQ(ReadBytes(dir / "c.xml"), "<old/>");
}

TEST(XmlEncodingTest, FailedSaveReportsFalseAndKeepsTheOldFile)
{
    ScratchDir dir;
    auto tree = TreeOf(L"<?xml version=\"1.0\" encoding=\"no-such-code-page\"?><r/>");
    ASSERT_TRUE(tree);  // the declaration does not decide how a text is read
    WriteBytes(dir / "old.xml", "<old/>");
    EXPECT_FALSE(tree->SaveFile(W(dir / "old.xml")));
    EXPECT_FALSE(XmlKit::GetLastError(*tree).IsEmpty());
    EXPECT_EQ(ReadBytes(dir / "old.xml"), "<old/>");
    CString text = L"keep";
    EXPECT_FALSE(tree->GetXmlText(text));
    EXPECT_EQ(text, L"keep");

    auto good = TreeOf(L"<r/>");
    EXPECT_FALSE(good->SaveFile(W(dir / "missing" / "x.xml")));
    EXPECT_TRUE(good->SaveFile(W(dir / "x.xml")));
    EXPECT_TRUE(XmlKit::GetLastError(*good).IsEmpty());
}

// A save that the disk cuts short (here: the file-size limit) leaves the old file whole.
TEST(XmlEncodingTest, SaveCutShortKeepsTheOldFile)
{
    ScratchDir dir;
    auto tree = TreeOf(L"<r>" + CString(std::wstring(100000, L'x')) + L"</r>");
    ASSERT_TRUE(tree);
    WriteBytes(dir / "old.xml", "<old/>");
    EXPECT_EQ(TestKit::RunUnderFileSizeLimit(4096, [&] { return tree->SaveFile(W(dir / "old.xml")); }), 0);
    EXPECT_EQ(ReadBytes(dir / "old.xml"), "<old/>");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ""), std::filesystem::directory_iterator()), 1);
}

}  // namespace

namespace {

TEST(XmlEncodingTest, NamesTheEncodingCannotHoldAreNotWritten)
{
    ScratchDir dir;
    auto tree = TreeOf(L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>中</r>");
    ASSERT_TRUE(tree && tree->EnterNode(L"r"));
    ASSERT_TRUE(tree->AddChild(L"名称", L""));
    WriteBytes(dir / "old.xml", "<old/>");
    EXPECT_FALSE(tree->SaveFile(W(dir / "old.xml")));
    EXPECT_EQ(ReadBytes(dir / "old.xml"), "<old/>");
    ASSERT_TRUE(tree->RemoveNode());
    EXPECT_TRUE(tree->SaveFile(W(dir / "old.xml")));

    // An attribute's name counts as an element's does, also deep in the tree; texts are escaped.
    auto deep = TreeOf(L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><a><b>中</b></a></r>");
    ASSERT_TRUE(deep && deep->EnterNode(L"r/a/b"));
    ASSERT_TRUE(deep->SetAttribute(L"名", L"v"));
    EXPECT_FALSE(deep->SaveFile(W(dir / "old.xml")));
    auto plain = TreeOf(L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><a n=\"中\"><b>中</b></a></r>");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->SaveFile(W(dir / "old.xml")));
    EXPECT_NE(ReadBytes(dir / "old.xml").find("&#20013;"), std::string::npos) << ReadBytes(dir / "old.xml");

    // A tree remembers that its names were ASCII at a save; a name added after it is still looked at.
    const std::function<bool(XmlKit::IXMLTree&)> additions[] = {
        [](XmlKit::IXMLTree& t) { return t.AddChild(L"名称", L""); },
        [](XmlKit::IXMLTree& t) { return t.SetAttribute(L"名", L"v"); },
    };
    for (const auto& add : additions) {
        auto saved = TreeOf(L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><a/></r>");
        ASSERT_TRUE(saved && saved->SaveFile(W(dir / "saved.xml")) && saved->EnterNode(L"r"));
        const std::string before = ReadBytes(dir / "saved.xml");
        ASSERT_TRUE(add(*saved));
        EXPECT_FALSE(saved->SaveFile(W(dir / "saved.xml")));
        EXPECT_EQ(ReadBytes(dir / "saved.xml"), before);
    }
}

}  // namespace
