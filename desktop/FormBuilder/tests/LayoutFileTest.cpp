/*
 * Checks how layout XML becomes a tree of nodes and how that tree is written back. Each test
 * writes small files through LayoutFolder, whose Load registers them as templates and returns an
 * id; Root(id) then gives the top node, and the tests walk down from it by child index.
 * LayoutFolder unregisters the templates it loaded when it goes out of scope, so node pointers
 * must not be used after that. The save test goes the whole way round: load, save, register the
 * saved file, and lay out both trees.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FormBuilder/AutoLayout.h"
#include "FormBuilder/Model.h"
#include "FormBuilder/TemplateOps.h"
#include "LayoutFixture.h"
#include "TestKit/OwnProcess.h"

using namespace AutoUI;

namespace {

// Reads the bytes unchanged. A file that can't be opened gives an empty string, so the searches
// for expected text then fail.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// at() throws on an index past the end, so a node missing from the tree fails the test instead of
// reading beyond the list. The node itself must not be null.
CAutoUIBase* Item(CAutoUIBase* node, size_t i) { return node->Items().at(i); }

}  // namespace

TEST(LayoutFile, ReadsPagesContainersControlsAndPageKinds)
{
    LayoutFolder folder;
    unsigned id = folder.Load(
        "a.xml", LayoutFolder::Dialog("identity=\"root\" caption=\"对话框\" width=\"400\" height=\"300\" "
                                      "minsize=\"100,80\" style=\"DT_Frame\" type=\"FloatDialog\"",
                                      "<Page identity=\"p1\" width=\"100%\" height=\"100%\"><!-- a comment -->"
                                      "  <Container identity=\"c1\" space=\"5\" style=\"DT_Vertical\">"
                                      "    <Control type=\"edit\" identity=\"e1\" caption=\"x\" handle=\"h\" "
                                      "data=\"d\" initinfo=\"check=1\" width=\"60\"/>"
                                      "    <Unknown/>"
                                      "  </Container>"
                                      "  <Container identity=\"c2\"><Control type=\"tabctrl\" identity=\"tabs\">"
                                      "    <Tab caption=\"一\" width=\"50\" height=\"20\" style=\"DT_Left\"><Control "
                                      "type=\"button\" identity=\"b1\"/></Tab>"
                                      "    <Tab caption=\"二\"/>"
                                      "  </Control></Container>"
                                      "</Page><Page identity=\"p2\"/>"));
    CAutoUIBase* root = Root(id);
    // The rest of the test walks down from the root, so a null root has to stop it here.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetKind(), kPages);
    EXPECT_EQ(root->GetCaption(), L"对话框");
    EXPECT_EQ(root->GetMinSize(), L"100,80");
    EXPECT_EQ(root->GetType(), L"FloatDialog");
    ASSERT_EQ(root->Items().size(), 2u);
    CAutoUIBase* page = Item(root, 0);
    EXPECT_EQ(page->GetKind(), kPage);
    ASSERT_EQ(page->Items().size(), 2u);
    CAutoUIBase* edit = Item(Item(page, 0), 0);
    EXPECT_EQ(Item(page, 0)->Items().size(), 1u) << "unknown elements and comments are skipped";
    EXPECT_EQ(edit->GetKind(), kControl);
    EXPECT_EQ(edit->GetHandle(), L"h");
    EXPECT_EQ(edit->GetData(), L"d");
    EXPECT_EQ(edit->GetInitInfo(), L"check=1");
    // The container around this control has space="5"; a control doesn't take over the value of
    // its parent.
    EXPECT_EQ(edit->GetSpace(), L"");

    // Tab pages are forced to the whole area, centred, whatever the file says.
    CAutoUIBase* tabs = Item(Item(page, 1), 0);
    ASSERT_EQ(tabs->Items().size(), 2u);
    for (CAutoUIBase* tab : tabs->Items()) {
        EXPECT_EQ(tab->GetKind(), kTabPage);
        EXPECT_EQ(tab->GetWidth(), L"100%");
        EXPECT_EQ(tab->GetHeight(), L"100%");
        EXPECT_EQ(tab->GetStyle(), L"DT_Center");
    }
    // Only size and style are forced: the first tab asks for 50 by 20 and DT_Left and loses these,
    // but keeps its caption and its child control.
    EXPECT_EQ(Item(tabs, 0)->GetCaption(), L"一");
    EXPECT_EQ(Item(Item(tabs, 0), 0)->GetIdentity(), L"b1");
}

TEST(LayoutFile, IncludesTheFirstFileAndTheFirstGroupPageOnly)
{
    LayoutFolder folder;
    folder.Write("inc1.xml", "<Container identity=\"inc1\"><Control type=\"text\" identity=\"t1\"/></Container>");
    folder.Write("inc2.xml", "<Container identity=\"inc2\"/>");
    unsigned id = folder.Load(
        "main.xml", LayoutFolder::Dialog(
                        "",
                        "<Page>"
                        "<File_Container identity=\"fc\"><File>inc1.xml</File><File>inc2.xml</File></File_Container>"
                        "<File_Container identity=\"missing\"><File>nothing.xml</File></File_Container>"
                        "<Container><Control type=\"group\" identity=\"g\">"
                        "  <GroupPage identity=\"gp1\" left_off=\"4\" top_off=\"18\"><Control type=\"radiobutton\" "
                        "identity=\"r1\"/></GroupPage>"
                        "  <GroupPage identity=\"gp2\"/>"
                        "</Control></Container></Page>"));
    CAutoUIBase* page = Item(Root(id), 0);
    CAutoUIBase* fc = Item(page, 0);
    ASSERT_EQ(fc->Items().size(), 1u);
    EXPECT_EQ(Item(fc, 0)->GetIdentity(), L"inc1");
    EXPECT_EQ(Item(Item(fc, 0), 0)->GetIdentity(), L"t1");
    EXPECT_TRUE(Item(page, 1)->Items().empty()) << "a missing file leaves the area empty";

    // The container whose file is missing still takes its place among the page's children, so the
    // plain Container is at index 2.
    CAutoUIBase* group = Item(Item(page, 2), 0);
    ASSERT_EQ(group->Items().size(), 1u);
    EXPECT_EQ(Item(group, 0)->GetKind(), kGroupPage);
    EXPECT_EQ(Item(group, 0)->GetIdentity(), L"gp1");
    // The offsets are written on the GroupPage element but are read from the group control that
    // holds it.
    EXPECT_EQ(group->GetMargins().left, L"4");
    EXPECT_EQ(group->GetMargins().top, L"18");
}

TEST(LayoutFile, SizesAreDecimalPrefixesAndPercentsWhereverTheSignIs)
{
    // The number and the percent sign are judged separately. "%30" has no digits at its start, so
    // its value is 0, yet it is a percentage; "  -12px" skips the spaces and stops at the p,
    // giving -12.
    struct Case {
        const wchar_t* text;
        int value;
        bool percent;
    } cases[] = {
        {L"abc", 0, false}, {L"25 %", 25, true}, {L"50%", 50, true}, {L"  -12px", -12, false},
        {L"", 0, false},    {L"%30", 0, true},   {L"+7", 7, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalValue(c.text), c.value) << c.text;
        EXPECT_EQ(IsPercent(c.text), c.percent) << c.text;
    }
}

TEST(LayoutFile, LaterAdditionDataOverwritesOnlyWhatItNamesAndImagesResolveOrEmpty)
{
    LayoutFolder folder;
    // The content is no image, yet the name resolves to its full path in the layout's folder, so
    // reading the layout doesn't depend on decoding the picture. "gone.png" is never written and
    // ends up empty.
    folder.Write("pic.png", "not really a picture");
    unsigned id =
        folder.Load("m.xml", LayoutFolder::Dialog("",
                                                  "<Page imageres=\"pic.png\"><AdditionData left_off=\"1\" "
                                                  "right_off=\"2\"/><AdditionData right_off=\"9\" bottom_off=\"5%\"/>"
                                                  "<Control type=\"button\" imageres=\"gone.png\"/></Page>"));
    CAutoUIBase* page = Item(Root(id), 0);
    const Margins& m = page->GetMargins();
    // The first element sets left to 1 and right to 2, the second replaces right with 9 and adds
    // bottom. No element names top, so it stays empty.
    EXPECT_EQ(m.left, L"1");
    EXPECT_EQ(m.right, L"9");
    EXPECT_EQ(m.top, L"");
    EXPECT_EQ(m.bottom, L"5%");
    EXPECT_EQ(page->GetImageRes(), folder.Path("pic.png"));
    EXPECT_EQ(Item(page, 0)->GetImageRes(), L"");
}

TEST(LayoutFile, AnUnreadableFileStillTakesAnIdAndHasNoRoot)
{
    LayoutFolder folder;
    // Three ways to have no root: text that isn't XML, a different top element, and a DialogRes
    // without Pages. Each turn overwrites the same file and registers it again.
    for (const char* text : {"not xml", "<Other/>", "<DialogRes/>"}) {
        unsigned id = folder.Load("bad.xml", text);
        ASSERT_NE(FindTemplate(id), nullptr);
        EXPECT_EQ(Root(id), nullptr) << text;
        EXPECT_EQ(GetRootHandle(id), 0u);
    }
    // A Pages element without any Page is enough for a root; it just has no children.
    unsigned id = folder.Load("empty.xml", LayoutFolder::Dialog("caption=\"空\"", ""));
    ASSERT_NE(Root(id), nullptr);
    EXPECT_EQ(Root(id)->GetCaption(), L"空");
    EXPECT_TRUE(Root(id)->Items().empty());
    // Content directly under Pages, not in a Page, is not read.
    id = folder.Load("direct.xml", LayoutFolder::Dialog("caption=\"直\"",
                                                        "<Control type=\"button\" identity=\"b\"/>"
                                                        "<Container identity=\"c\"/>"));
    ASSERT_NE(Root(id), nullptr);
    EXPECT_EQ(Root(id)->GetCaption(), L"直");
    EXPECT_TRUE(Root(id)->Items().empty());
}

// The counters are process-wide; a child process of its own starts them fresh.
TEST(LayoutFileDeathTest, TheFirstIdsAre256And257AroundAFailingFileAndIdentitiesStartAt16)
{
    TestKit::ExpectPassesInAProcessOfItsOwn([] {
        LayoutFolder folder;
        // The failing file must use up 256, or the good one after it would not get 257.
        EXPECT_EQ(folder.Load("bad.xml", "broken"), 256u);
        EXPECT_EQ(folder.Load("good.xml", LayoutFolder::Dialog("", "")), 257u);
        // Both kinds of identity draw on one counter, so the second call gives 17 although its
        // prefix is new. Template ids are counted separately.
        EXPECT_EQ(MakeIdentity(false), L"FormBuilder|Type|Control16");
        EXPECT_EQ(MakeIdentity(true), L"FormBuilder|Type|Contrainter17");
    });
}

TEST(LayoutFile, SaveWritesTenAttributesPerElementAndDropsMarginsImagesAndIncludes)
{
    LayoutFolder folder;
    folder.Write("inc.xml",
                 "<Container identity=\"inner\"><Control type=\"text\" identity=\"t\" caption=\"文字\"/></Container>");
    folder.Write("p.png", "x");
    unsigned id = folder.Load(
        "main.xml",
        LayoutFolder::Dialog(
            "identity=\"root\" width=\"300\" height=\"200\" minsize=\"10,10\" imageres=\"p.png\"",
            "<Page identity=\"pg\" style=\"DT_Vertical\" hide=\"1\"><AdditionData left_off=\"20\"/>"
            "<File_Container identity=\"fc\"><File>inc.xml</File></File_Container>"
            "<Container><Control type=\"group\" identity=\"g\" initinfo=\"check=1\">"
            "<GroupPage left_off=\"3\"><Control type=\"radiobutton\" identity=\"r\"/></GroupPage></Control>"
            "<Control type=\"tabctrl\" identity=\"tab\"><Tab caption=\"T\"/></Control></Container></Page>"));
    std::string out = folder.Folder() + "saved.xml";
    SaveToFile(id, os::text::FromUtf8(out));
    std::string text = ReadText(out);
    EXPECT_NE(text.find("<DialogRes ver=\"1\">"), std::string::npos) << text;
    // The whole start tag is compared, so the order of the attributes matters, and empty ones must
    // be written too.
    EXPECT_NE(
        text.find("<Pages width=\"300\" height=\"200\" type=\"\" caption=\"\" identity=\"root\" space=\"\" handle=\"\" "
                  "style=\"\" minsize=\"10,10\" data=\"\">"),
        std::string::npos)
        << text;
    // The File_Container is saved as a plain Container that keeps its identity.
    EXPECT_NE(text.find("<Container width=\"\" height=\"\" type=\"\" caption=\"\" identity=\"fc\""), std::string::npos);
    EXPECT_NE(text.find("<GroupPage "), std::string::npos);
    // The source gives this tab no size; the 100% forced on reading is what gets saved.
    EXPECT_NE(text.find("<Tab width=\"100%\" height=\"100%\" type=\"\" caption=\"T\""), std::string::npos);
    // These are plain searches through the whole saved text, so no caption or identity in the test
    // data may contain one of these words.
    for (const char* gone : {"left_off", "imageres", "hide", "initinfo", "File", "AdditionData"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;

    // Read back: the same nodes, without margins; the included container now sits in the file.
    unsigned again = RegisterTemplate(os::text::FromUtf8(out));
    CAutoUIBase* page = Item(Root(again), 0);
    EXPECT_EQ(page->GetMargins().left, L"");
    EXPECT_EQ(Item(Item(page, 0), 0)->GetIdentity(), L"inner");
    EXPECT_EQ(Item(Item(Item(page, 0), 0), 0)->GetCaption(), L"文字");
    // Both trees are laid out at the same scale and in the same rectangle. Only the number of
    // controls is compared: saving drops the margins, such as the page's left offset of 20, so
    // positions may differ.
    auto before = RunLayout(Root(id), 1.0, CRect{0, 0, 300, 200});
    auto after = RunLayout(Root(again), 1.0, CRect{0, 0, 300, 200});
    EXPECT_EQ(before->controls.size(), after->controls.size());
    UnregisterTemplate(again);
}
