/*
 * Exercises the editing of loaded layout templates: adding, sorting, querying and removing nodes,
 * masked attribute reads and writes, and a tree view filled from the nodes. A layout is loaded
 * once and from then on addressed by its template id, with nodes named by identity text or by
 * handle, so several calls come in both forms. An attribute bag carries values in and out, and its
 * mask picks the fields. Later tests cover the element name of each kind, the life of a registered
 * template and the order of a visitor's walk.
 */
#include <gtest/gtest.h>

#include "FormBuilder/Registries.h"
#include "FormBuilder/Schema.h"
#include "FormBuilder/TemplateOps.h"
#include "FormBuilder/XmlTemplate.h"
#include "LayoutFixture.h"
#include "uikit/TreeCtrl.h"

using namespace AutoUI;

namespace {

// A page holding a container of containers and a container of controls.
struct EditedTemplate : ::testing::Test {
    LayoutFolder folder;
    unsigned id = 0;
    void SetUp() override
    {
        id = folder.Load(
            "t.xml",
            LayoutFolder::Dialog(
                "identity=\"root\" caption=\"根\"",
                "<Page identity=\"page\" caption=\"页\">"
                "<Container identity=\"boxes\"><Container identity=\"a\"/><Container identity=\"b\"/><Container "
                "identity=\"c\"/></Container>"
                "<Container identity=\"ctls\"><Control type=\"edit\" identity=\"e\" caption=\"E\"/></Container>"
                "<Container identity=\"empty\"/>"
                "</Page>"));
    }
    // Looks the node up anew on each call and uses it without a null check, so the identity has to
    // exist in the template.
    NodeHandle H(const wchar_t* identity) { return FindByIdentity(Root(id), identity).node->GetNodeHandle(); }
    std::vector<CString> Children(const wchar_t* identity)
    {
        std::vector<CString> out;
        GetChildIdentities(id, identity, out);
        return out;
    }
};

AttributeBag Bag(const wchar_t* type, const wchar_t* caption = L"")
{
    AttributeBag bag;
    bag.mask = kContainerMask;
    bag.type = type;
    bag.caption = caption;
    return bag;
}

}  // namespace

TEST_F(EditedTemplate, AddNodeKeepsContainersAndControlsApart)
{
    struct Case {
        const wchar_t* parent;
        const wchar_t* type;
        bool added;
    } cases[] = {
        {L"boxes", L"button", false},                                              // holds containers
        {L"ctls", L"", false},                                                     // holds controls
        {L"ctls", L"button", true},    {L"boxes", L"", true}, {L"e", L"", false},  // an edit has no pages
        {L"nobody", L"button", false},
    };
    // The cases edit one template in turn, so an accepted node is there for the cases after it. An
    // empty type asks for a container. By identity a refusal gives an empty text; the handle form
    // below gives 0.
    for (const Case& c : cases) {
        AttributeBag bag = Bag(c.type);
        EXPECT_EQ(!AddNode(id, c.parent, bag).IsEmpty(), c.added) << c.parent << " " << c.type;
    }
    AttributeBag bag = Bag(L"button");
    // A container with no children yet takes a control. The bag names no identity, so the new node
    // gets a generated one, of which the start alone is checked.
    NodeHandle h = AddNode(id, H(L"empty"), bag);
    ASSERT_NE(h, 0u);
    CString identity = FindByHandle(Root(id), h).node->GetIdentity();
    EXPECT_EQ(identity.Find(L"FormBuilder|Type|Control"), 0) << identity;
}

TEST_F(EditedTemplate, ATabControlStartsWithOnePageAndPagesTakeNoDirectChildren)
{
    AttributeBag bag = Bag(L"tabctrl", L"选项");
    NodeHandle tab = AddNode(id, H(L"ctls"), bag);
    ASSERT_NE(tab, 0u);
    std::vector<NodeHandle> pages;
    // The page is created along with the control and takes the caption Tab, not the 选项 given to
    // the control itself.
    ASSERT_TRUE(GetChildHandles(id, tab, pages));
    ASSERT_EQ(pages.size(), 1u);
    AttributeBag read;
    read.mask = kContainerMask;
    ASSERT_EQ(GetAttributes(id, pages[0], read), 1);
    EXPECT_EQ(read.caption, L"Tab");
    EXPECT_EQ(read.kind, kTabPage);
    EXPECT_EQ(read.identity.Find(L"FormBuilder|Type|Contrainter"), 0);

    AttributeBag intoPage = Bag(L"button");
    EXPECT_EQ(AddNode(id, pages[0], intoPage), 0u) << "a tab page holds exactly its one container";
    // Controls go one level deeper: tab control, page, the page's one container, then the button.
    std::vector<NodeHandle> inner;
    GetChildHandles(id, pages[0], inner);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_NE(AddNode(id, inner[0], intoPage), 0u);

    AttributeBag more;
    EXPECT_NE(AddNode(id, tab, more), 0u) << "a control parent adds a page";
    pages.clear();
    GetChildHandles(id, tab, pages);
    EXPECT_EQ(pages.size(), 2u);

    AttributeBag group = Bag(L"group");
    NodeHandle g = AddNode(id, H(L"ctls"), group);
    std::vector<NodeHandle> groupPages;
    GetChildHandles(id, g, groupPages);
    AttributeBag gp;
    gp.mask = kContainerMask;
    GetAttributes(id, groupPages.at(0), gp);
    EXPECT_EQ(gp.caption, L"GroupPage");
}

TEST_F(EditedTemplate, SortChildrenIsStableAndUnlistedItemsFollow)
{
    // Listed nodes move to the front in the order given and the rest keep theirs: a, b, c with c
    // listed becomes c, a, b.
    EXPECT_EQ(SortChildren(id, H(L"boxes"), std::vector<NodeHandle>{H(L"c")}), 1);
    EXPECT_EQ(Children(L"boxes"), (std::vector<CString>{L"c", L"a", L"b"}));
    // From c, a, b the list b, nobody, a gives b, a, c; an identity that matches no child is
    // passed over and the call still succeeds.
    EXPECT_TRUE(SortChildren(id, CString(L"boxes"), std::vector<CString>{L"b", L"nobody", L"a"}));
    EXPECT_EQ(Children(L"boxes"), (std::vector<CString>{L"b", L"a", L"c"}));
    EXPECT_EQ(SortChildren(id, NodeHandle(1), {}), 0);
}

TEST_F(EditedTemplate, QueriesNeedAParentAndRemovalsSpareBuiltControls)
{
    std::vector<NodeHandle> handles;
    EXPECT_FALSE(GetChildHandles(id, GetRootHandle(id), handles)) << "the root has no parent";
    EXPECT_EQ(GetParentHandle(id, H(L"a")), H(L"boxes"));
    EXPECT_EQ(GetParentHandle(id, GetRootHandle(id)), 0u);
    std::vector<NodeHandle> below;
    EXPECT_TRUE(DescendantHandles(id, L"page", below));
    // The count takes in boxes with a, b and c, ctls with e, and empty, but not the page itself.
    EXPECT_EQ(below.size(), 7u);

    // A control built from a node keeps it: the node and every container above it stay.
    auto* edit = static_cast<CUIControl*>(FindByIdentity(Root(id), L"e").node);
    int marker = 0;
    // The address of marker serves as the key of the registration. It is no control object, so it
    // may be compared but not called through, and unregistering needs the same address.
    RegisterControl(id, edit, reinterpret_cast<IControlBase*>(&marker));
    EXPECT_FALSE(RemoveNode(id, CString(L"ctls")));
    EXPECT_FALSE(RemoveNode(id, CString(L"e")));
    UnregisterControl(id, reinterpret_cast<IControlBase*>(&marker));
    // With the control unregistered the container can go, and e goes with it; the root is refused
    // even then.
    EXPECT_TRUE(RemoveNode(id, CString(L"ctls")));
    EXPECT_FALSE(RemoveNode(id, CString(L"root")));
    EXPECT_EQ(FindByIdentity(Root(id), L"e").node, nullptr);
}

TEST_F(EditedTemplate, FillTreeTwiceKeepsOneItemPerNode)
{
    uikit::TreeCtrl tree;
    FillTree(id, tree);
    EXPECT_EQ(tree.GetCount(), 9);
    AttributeBag bag;
    // The mask holds the caption alone, so the write leaves the page's identity as it was, and the
    // second fill shows the new text without adding an item.
    bag.mask = kAttrCaption;
    bag.caption = L"新页";
    SetAttributes(id, CString(L"page"), bag);
    FillTree(id, tree);
    EXPECT_EQ(tree.GetCount(), 9);
    uikit::HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ(tree.GetItemText(root), L"容器：根");
    // The item data holds the node handle, which leads from a tree item back to its node.
    EXPECT_EQ(tree.GetItemData(root), GetRootHandle(id));
    uikit::HTREEITEM page = tree.GetChildItem(root);
    EXPECT_EQ(tree.GetItemText(page), L"容器：新页");
    uikit::HTREEITEM ctls = tree.GetNextSiblingItem(tree.GetChildItem(page));
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(ctls)), L"控件：edit,Caption:E");
}

TEST_F(EditedTemplate, MasksSelectAttributesAndMarginWritesNeverTouchTheSharedEmptyBlock)
{
    AttributeBag bag;
    // Fields outside the mask stay as the caller had them; the kind is filled in although the mask
    // names the width alone.
    bag.mask = kAttrWidth;
    bag.caption = L"kept";
    GetAttributes(id, CString(L"e"), bag);
    EXPECT_EQ(bag.caption, L"kept");
    EXPECT_EQ(bag.kind, kControl);

    AttributeBag write;
    write.mask = kAttrStyle | kAttrHandle | kAttrLeftOff;
    write.style = L"DT_Left";
    write.handle = L"h";
    write.left_off = L"7";
    SetAttributes(id, CString(L"e"), write);  // controls ignore the style
    SetAttributes(id, CString(L"a"), write);  // containers ignore the handle
    CAutoUIBase* e = FindByIdentity(Root(id), L"e").node;
    CAutoUIBase* a = FindByIdentity(Root(id), L"a").node;
    EXPECT_EQ(e->GetStyle(), L"");
    EXPECT_EQ(e->GetHandle(), L"h");
    EXPECT_EQ(a->GetHandle(), L"");
    EXPECT_EQ(a->GetStyle(), L"DT_Left");
    // The write has to give this node a block of its own first: stored in the shared block, the 7
    // would show up in b and in new containers as well.
    EXPECT_EQ(a->GetMargins().left, L"7");
    EXPECT_EQ(FindByIdentity(Root(id), L"b").node->GetMargins().left, L"") << "b still shares the empty block";
    EXPECT_EQ(CUIContaint().GetMargins().left, L"");
}

TEST(AttributeSchema, KindsNameTheirElementsAndTheFirstKindSticks)
{
    struct Case {
        elementType kind;
        const wchar_t* element;
        size_t attributes;
    } cases[] = {
        {kNotSet, L"Pages", 5}, {kPages, L"Pages", 5},         {kPage, L"Page", 5},       {kGroupPage, L"GroupPage", 4},
        {kTabPage, L"Tab", 1},  {kContainer, L"Container", 5}, {kControl, L"Control", 7},
    };
    for (const Case& c : cases) {
        // A fresh builder for each case, since a kind once set is not replaced by a later one.
        CAttibuteBuild build;
        build.SetType(c.kind);
        // The names are appended: the two already there stay in front, so a Tab with its one
        // attribute gives 3.
        std::vector<CString> names{L"x", L"y"};
        build.GetAttibute(names);
        EXPECT_EQ(names.size(), 2 + c.attributes) << c.element;
        EXPECT_EQ(names[0], L"x");
        EXPECT_EQ(build.GetNode(), c.element);
    }
    CAttibuteBuild control;
    control.SetType(kControl);
    EXPECT_EQ(control.GetNode(), L"Control");
    control.SetType(kTabPage);
    EXPECT_EQ(control.GetNode(), L"Control");
    CAttibuteBuild copy(control);
    CAttibuteBuild assigned;
    assigned = copy;
    EXPECT_EQ(copy.GetNode(), L"Control");
    EXPECT_EQ(assigned.GetNode(), L"Control");
}

TEST(XmlTemplate, RegistersEachLoadAndGivesTheDesignRectangle)
{
    LayoutFolder folder;
    CString path = folder.Write("d.xml", LayoutFolder::Dialog("width=\"50%\" height=\"200\"", "<Page/>"));
    CXmlTemplate before;
    EXPECT_EQ(before.GetDlgRect().Width(), 0);
    auto first = std::make_unique<CXmlTemplate>();
    CXmlTemplate second;
    first->SetXmlRes(path);
    second.SetXmlRes(path);
    first->LoadTemplate();
    second.LoadTemplate();
    // Ids count up by one per load, so nothing else may be loaded between the two.
    EXPECT_EQ(second.GetID(), first->GetID() + 1);
    // The number is taken as it stands and the percent sign dropped: 50% gives 50, not half of
    // some width.
    EXPECT_EQ(second.GetDlgRect().right, 50);
    EXPECT_EQ(second.GetDlgRect().bottom, 200);
    EXPECT_EQ(second.GetDialogTemplate(), second.GetDialogTemplate());
    ASSERT_NE(FindBuildRecord(second.GetID()), nullptr);
    // Saved before the reset, which destroys the object and takes its template and build record
    // out of the registries; second keeps its own.
    unsigned firstId = first->GetID();
    first.reset();
    EXPECT_EQ(Root(firstId), nullptr);
    EXPECT_EQ(FindBuildRecord(firstId), nullptr);
    EXPECT_NE(second.GetDialogTemplate()->GetRootHandle(), 0u);
}

namespace {

// Records the nodes a walk visits, by identity, in order.
struct Walk : CTemplateXmlVisitor {
    std::vector<CString> seen;
    void VisitContainer(CUIContaint* node) override { seen.push_back(node->GetIdentity()); }
    void VisitControl(CUIControl* node) override { seen.push_back(node->GetIdentity()); }
};

}  // namespace

// A control keeps no style and no space; containers without margins all share one block of four empty
// texts; a walk over a tab control visits it, then each tab page with its content; the start node of a
// search has no parent.
TEST(LayoutModel, ControlsKeepNoSpaceEmptyMarginsAreSharedAndWalksEnterTabPages)
{
    LayoutFolder folder;
    const unsigned id = folder.Load(
        "m.xml", LayoutFolder::Dialog("identity=\"root\"",
                                      "<Page identity=\"page\"><Container identity=\"box\">"
                                      "<Control type=\"tabctrl\" identity=\"tabs\">"
                                      "<Tab identity=\"t1\"><Control type=\"button\" identity=\"b1\"/></Tab>"
                                      "<Tab identity=\"t2\"><Control type=\"edit\" identity=\"e2\"/></Tab>"
                                      "</Control><Control type=\"text\" identity=\"after\"/></Container>"
                                      "<Container identity=\"other\"/></Page>"));
    CAutoUIBase* root = Root(id);
    ASSERT_NE(root, nullptr);
    CAutoUIBase* button = FindByIdentity(root, L"b1").node;
    ASSERT_NE(button, nullptr);
    button->SetStyle(L"DT_Left");
    button->SetSpace(L"5");
    EXPECT_EQ(button->GetStyle(), L"");
    EXPECT_EQ(button->GetSpace(), L"");

    // Addresses are compared, not texts: two separate empty blocks would read the same.
    const Margins& box = FindByIdentity(root, L"box").node->GetMargins();
    const Margins& other = FindByIdentity(root, L"other").node->GetMargins();
    EXPECT_EQ(&box, &other) << "one shared block";
    for (const CString* text : {&box.left, &box.top, &box.right, &box.bottom}) EXPECT_EQ(*text, L"");

    Walk walk;
    // Starting at box leaves out root, page and other; after comes last because the tab control is
    // finished with both its pages first.
    FindByIdentity(root, L"box").node->Accept(walk);
    EXPECT_EQ(walk.seen, (std::vector<CString>{L"box", L"tabs", L"t1", L"b1", L"t2", L"e2", L"after"}));

    const FoundNode self = FindByHandle(root, root->GetNodeHandle());
    EXPECT_EQ(self.node, root);
    EXPECT_EQ(self.parent, nullptr);
    EXPECT_EQ(FindByHandle(root, FindByIdentity(root, L"page").node->GetNodeHandle()).parent, root);
}
