/*
 * Exercises the import feature from the inside out: the condition caches of the disciplines fed
 * with hand-built state records, the combo box's item drawing, the dialog with its popups, the
 * module command that runs it, and the popups on their own. Services, panel and import window are
 * recorders whose answers a test changes through plain members, while a scripted prompter plays
 * the user inside a modal run. The factory hands out the same cache object on each request, so
 * what one test leaves in it can reach the next within a run; tests therefore reset a cache or
 * fill it themselves before they check it.
 */
#include <gtest/gtest.h>

#include "AddinHost/CmdContexts.h"
#include "ArborTestKit/PanelStandIn.h"
#include "Intake/IntakeShow.h"
#include "im/AddinHostIntake.h"
#include "im/ConditionCache.h"
#include "im/ImportObjDlg.h"
#include "im/RangePopups.h"
#include "os/TextCodec.h"
#include "uikit/ItemPaint.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace IntakeModule;

namespace {

// A kept tree state written by hand. The check number is the tree's state image: 1 unchecked, 2
// partly checked, 3 checked. The path starts below the root, as GatherStates writes it, so its
// length is the item's level.
NodeStateRecord Rec(std::vector<CString> path, int check, const wchar_t* key = L"", bool expanded = false)
{
    NodeStateRecord record;
    record.path = std::move(path);
    record.checkState = check;
    record.key = key;
    record.expanded = expanded;
    return record;
}

// The import window's lists as the caches hand them over, and the order of its calls.
struct RecordingShow : IIntakeShow {
    // Each setter replaces its list and appends its own digit here, so the lists show the last
    // hand-over while this one keeps growing over several. GetParamList2 only reads and leaves no
    // trace.
    std::vector<CString> calls;
    std::vector<CString> list0, list2, list4, list5;
    std::vector<std::pair<CString, CString>> list1;
    std::vector<intake::StConditionFc> list3;
    bool ShowImportDlg() override
    {
        calls.push_back(L"show");
        return true;
    }
    void LoadImportData() override { calls.push_back(L"load"); }
    void SetParamList0(const std::vector<CString>& l) override { list0 = l, calls.push_back(L"0"); }
    void SetParamList2(const std::vector<CString>& l) override { list2 = l, calls.push_back(L"2"); }
    void SetParamList1(const std::vector<std::pair<CString, CString>>& l) override { list1 = l, calls.push_back(L"1"); }
    void SetParamList3(const std::vector<intake::StConditionFc>& l) override { list3 = l, calls.push_back(L"3"); }
    void SetParamList4(const std::vector<CString>& l) override { list4 = l, calls.push_back(L"4"); }
    void SetParamList5(const std::vector<CString>& l) override { list5 = l, calls.push_back(L"5"); }
    void GetParamList2(std::vector<CString>& l) override { l = list2; }
};

// The user's click on "确定".
void PressOk(uikit::Dialog& dialog)
{
    // A dialog without such a button is left as it is, and the test then fails on the outcome it
    // expects instead of on a null pointer.
    if (auto* ok = dynamic_cast<uikit::Button*>(dialog.GetDlgItem(uikit::IDOK))) ok->Click();
}

// Flattens the cache's filters to one line each so that names, order and values are compared in
// one go: a filter TJ_Proj with mode == and the value 12 becomes "TJ_Proj ==: 12" and a line
// break. No filters give an empty string.
CString Filters(CCondtionBase& cache)
{
    std::vector<ConditionFilter> filters;
    cache.GetConditions(filters);
    CString text;
    for (const ConditionFilter& f : filters) {
        text += f.name + L" " + f.mode + L":";
        for (const CString& v : f.values) text += L" " + v;
        text += L"\n";
    }
    return text;
}

CString RangeText(CCondtionBase& cache)
{
    CString text;
    cache.GetRangeText(text);
    return text;
}

}  // namespace

TEST(IntakeConditionCaches, AfterAResetNothingIsChosenInAnyDiscipline)
{
    RecordingShow show;
    for (Discipline d : {kCivil, kRebar, kInstall}) {
        CCondtionBase& cache = *CCondtionFactory::Instance().GetCache(d);
        // Asking twice must give the same object: the popups write their states into it and the
        // dialog reads them from there.
        EXPECT_EQ(&cache, CCondtionFactory::Instance().GetCache(d));
        // Both lists and the mode are filled first, so that the empty results after Reset come
        // from the reset and not from a cache that was new.
        cache.list1 = {Rec({L"1层"}, 3, L"9&1")};
        cache.list2 = {Rec({L"A区"}, 3, L"9&A")};
        cache.mode = kPartRange;
        cache.SetModelId(9);
        cache.Reset();
        EXPECT_EQ(cache.mode, kNothingChosen);
        // The model id outlives the reset; only the choice made within the model is dropped.
        EXPECT_EQ(cache.modelId, 9);
        EXPECT_EQ(Filters(cache), CString());
        EXPECT_EQ(RangeText(cache), CString());
        EXPECT_FALSE(cache.IsComplete());
    }
    // Callers have to expect null here; CRangePopup checks its cache pointer before it restores or
    // stores anything.
    EXPECT_EQ(CCondtionFactory::Instance().GetCache(kNoDiscipline), nullptr);
}

// In whole-model mode the single filter carries the model id, and the checked floor put into list1
// stays out of it. Completeness is a separate question: rebar is satisfied by the mode alone,
// civil and installation are not.
TEST(IntakeConditionCaches, TheWholeModelGivesOnlyTheModelFieldAndCompletenessStillAsksForPartitions)
{
    struct Case {
        Discipline discipline;
        const wchar_t* filters;
        bool completeWithoutPartitions;
    };
    for (const Case& c : {Case{kCivil, L"TJ_Proj ==: 12\n", false}, Case{kRebar, L"gj_ppid ==: 12\n", true},
                          Case{kInstall, L"azprojid ==: 12\n", false}}) {
        SCOPED_TRACE(c.filters);
        CCondtionBase& cache = *CCondtionFactory::Instance().GetCache(c.discipline);
        cache.Reset();
        cache.SetModelId(12);
        cache.mode = kWholeModel;
        cache.list1 = {Rec({L"1层"}, 3, L"12&F1")};
        EXPECT_EQ(Filters(cache), CString(c.filters));
        EXPECT_EQ(cache.IsComplete(), c.completeWithoutPartitions);
    }
    // This is the object the loop has already put in whole-model mode, so one checked partition is
    // the only thing that changes and is enough to complete it.
    CCondtionBase& civil = *CCondtionFactory::Instance().GetCache(kCivil);
    civil.list2 = {Rec({L"A区"}, 3, L"12&A")};
    EXPECT_TRUE(civil.IsComplete());
}

// Levels are told apart by path length: 1 is the floor, 2 and 3 are groupings, 4 is the single
// component. A checked floor swallows its whole branch, which keeps the filter short, while a
// partly checked one leaves its descendants to speak for themselves.
TEST(IntakeConditionCaches, ACheckedFloorStandsForItsComponentsWhileLevelsTwoAndThreeKeepTheirs)
{
    CTJCondtionCache cache;
    cache.mode = kPartRange;
    cache.list1 = {
        // Floor 1 whole: nothing below it shows.
        Rec({L"1层"}, 3, L"7&F1"),
        Rec({L"1层", L"墙"}, 3, L"7&F1&W"),
        Rec({L"1层", L"墙", L"内墙"}, 3, L"7&F1&W&N"),
        Rec({L"1层", L"墙", L"内墙", L"Q1"}, 3, L"7&F1&W&N&Q1"),
        // Floor 2 partly: a checked level 2 and 3 suppress nothing.
        Rec({L"2层"}, 2, L"7&F2"),
        Rec({L"2层", L"柱"}, 3, L"7&F2&Z"),
        Rec({L"2层", L"柱", L"框柱"}, 3, L"7&F2&Z&K"),
        Rec({L"2层", L"柱", L"框柱", L"KZ1"}, 3, L"7&F2&Z&K&1"),
        Rec({L"2层", L"柱", L"角柱"}, 3, L""),
        // A fourth-level record under an unchecked floor stands on its own.
        Rec({L"3层", L"梁", L"框梁", L"KL1"}, 3, L"7&F3&L&K&1"),
    };
    cache.list2 = {Rec({L"A区"}, 2, L"7&A"), Rec({L"A区", L"A1"}, 3, L"7&A&1"), Rec({L"B区"}, 1, L"7&B")};
    // Under 2层 the level 3 key 7&F2&Z&K and its child's key both appear, but the level 2 key
    // 7&F2&Z does not, and 角柱 is left out because its key is empty. Of the partitions only A1 has
    // state 3; A区 is at 2 and B区 at 1.
    EXPECT_EQ(Filters(cache), CString(L"TJ_Floor ==: 7&F1\n"
                                      L"TJ_Meta ==: 7&F2&Z&K 7&F2&Z&K&1 7&F3&L&K&1\n"
                                      L"Partition ==: 7&A&1\n"));
    EXPECT_TRUE(cache.IsComplete());
    cache.list2.clear();
    // Checked floors alone do not complete a partial range; the partitions are needed beside them.
    EXPECT_FALSE(cache.IsComplete());
}

TEST(IntakeConditionCaches, RebarAndInstallationConditionsTakeWholeKeysInTheirListOrder)
{
    CGJCondtionCache rebar;
    rebar.mode = kPartRange;
    // Only the first record qualifies: the second is partly checked and the third is checked but
    // has no key to filter by.
    rebar.list1 = {Rec({L"1层"}, 3, L"5&D1"), Rec({L"2层"}, 2, L"5&D2"), Rec({L"3层"}, 3)};
    rebar.list2 = {Rec({L"A区"}, 3, L"5&P1")};
    EXPECT_EQ(Filters(rebar), CString(L"gj_projtreedim ==: 5&D1\ngj_partition ==: 5&P1\n"));
    EXPECT_TRUE(rebar.IsComplete());

    CAZCondtionCache install;
    install.mode = kPartRange;
    install.list1 = {Rec({L"给排水"}, 3, L"8&GPS")};
    install.list2 = {Rec({L"A区"}, 3, L"8&A")};
    install.list3 = {Rec({L"1层"}, 3, L"8&F1")};
    // The filters come in the order list2, list1, list3, not by list number. The empty list4 adds
    // no filter, yet it is what keeps the range incomplete on the next line.
    EXPECT_EQ(Filters(install), CString(L"Partition ==: 8&A\nazprof ==: 8&GPS\nazfloor ==: 8&F1\n"));
    EXPECT_FALSE(install.IsComplete());
    install.list4 = {Rec({L"给水系统"}, 3, L"8&S1")};
    EXPECT_TRUE(install.IsComplete());
    // Whole-model mode does not lift the demand for systems: with list4 emptied again the
    // installation range is incomplete, although the other three lists are still filled.
    install.mode = kWholeModel;
    install.list4.clear();
    EXPECT_FALSE(install.IsComplete());
}

TEST(IntakeConditionCaches, RangeTextsNameCheckedPartitionsOnce)
{
    // The text is built from the first name of each path, so A1 and A2 both stand for A区. C区 is
    // only partly checked and appears in none of the texts. The last A区 follows B区, which sets a
    // repeat of the name just before apart from a repeat further back.
    const NodeStateList partitions = {Rec({L"A区", L"A1"}, 3), Rec({L"A区", L"A2"}, 3), Rec({L"AB区"}, 3),
                                      Rec({L"B区"}, 3),        Rec({L"C区"}, 2),        Rec({L"A区"}, 3)};
    CTJCondtionCache civil;
    CAZCondtionCache install;
    CGJCondtionCache rebar;
    civil.list2 = install.list2 = rebar.list2 = partitions;
    // Civil and installation drop a name the text holds already, also as part of another ("B区" in
    // "AB区"); rebar drops only a repeat of the name before.
    EXPECT_EQ(RangeText(civil), CString(L"A区;AB区"));
    EXPECT_EQ(RangeText(install), CString(L"A区;AB区"));
    // B区 stays because it differs from AB区 before it, and the closing A区 returns because it
    // differs from B区.
    EXPECT_EQ(RangeText(rebar), CString(L"A区;AB区;B区;A区"));
}

// The import window wants partitions as pairs of first and second level names, and floors as
// records that gather the checked components of one third-level group.
TEST(IntakeConditionCaches, CivilHandsOverSecondLevelPartitionsAndFloorRecords)
{
    CTJCondtionCache cache;
    // B区 is checked while its only second-level record is unchecked. The expected list holds no
    // pair for it, so a second-level record matters even when it is not chosen.
    cache.list2 = {Rec({L"A区"}, 3), Rec({L"A区", L"A1"}, 3), Rec({L"B区"}, 3), Rec({L"B区", L"B1"}, 1)};
    cache.list1 = {
        Rec({L"1层"}, 2, L"7&F1"),
        Rec({L"1层", L"墙"}, 2, L"7&F1&W"),
        Rec({L"1层", L"墙", L"内墙"}, 2, L"7&F1&W&N"),
        Rec({L"1层", L"墙", L"内墙", L"Q1"}, 3, L"7&F1&W&N&Q1"),
        Rec({L"1层", L"墙", L"内墙", L"Q2"}, 1, L"7&F1&W&N&Q2"),
        Rec({L"1层", L"墙", L"外墙"}, 3, L"7&F1&W&WQ"),
        Rec({L"1层", L"墙", L"幕墙"}, 2, L"7&F1&W&M", true),
        Rec({L"1层", L"墙", L"空"}, 3, L""),
    };
    RecordingShow show;
    cache.ApplyToImport(&show);
    EXPECT_EQ(show.list1, (std::vector<std::pair<CString, CString>>{{L"A区", L"A1"}}));
    // Four third-level groups leave two records. 内墙 is partly checked and gives one with its
    // checked child Q1, without Q2; 外墙 is checked and gives its own code WQ with no subs. 幕墙 is
    // partly checked but has no checked child, and 空 has no key.
    ASSERT_EQ(show.list3.size(), 2u);
    EXPECT_EQ(show.list3[0].first, CString(L"1"));
    EXPECT_EQ(show.list3[0].second, CString());
    EXPECT_EQ(show.list3[0].subs, std::vector<CString>{L"Q1"});
    EXPECT_EQ(show.list3[1].second, CString(L"WQ"));
    EXPECT_TRUE(show.list3[1].subs.empty());

    // Without second-level choices the first-level pairs go; a second run replaces the lists.
    cache.list2 = {Rec({L"A区"}, 3), Rec({L"B区"}, 1)};
    // The same show object is used again, so an emptied floor list has to be handed over as an
    // empty list; otherwise the two records from before would still be there.
    cache.list1.clear();
    cache.ApplyToImport(&show);
    EXPECT_EQ(show.list1, (std::vector<std::pair<CString, CString>>{{L"A区", L""}}));
    EXPECT_TRUE(show.list3.empty());

    // A partition without a second level keeps its first-level pair beside the second-level ones of
    // the others (the demo model's 未分区 beside A区 住宅 and B区 商业): its rows are imported too.
    cache.list2 = {Rec({L"A区"}, 3), Rec({L"A区", L"住宅"}, 3), Rec({L"B区"}, 3), Rec({L"B区", L"商业"}, 3),
                   Rec({L"未分区"}, 3)};
    // A区 and B区 are represented by their second levels alone, so their rows are not asked for
    // twice, while 未分区 has no second-level record and goes with an empty second name.
    cache.ApplyToImport(&show);
    EXPECT_EQ(show.list1,
              (std::vector<std::pair<CString, CString>>{{L"A区", L"住宅"}, {L"B区", L"商业"}, {L"未分区", L""}}));
}

TEST(IntakeConditionCaches, RebarAndInstallationHandOverKeyParts)
{
    RecordingShow show;
    CGJCondtionCache rebar;
    rebar.list2 = {Rec({L"A区"}, 3, L"5&P1"), Rec({L"B区"}, 3, L"P2"), Rec({L"C区"}, 2, L"5&P3")};
    rebar.list1 = {Rec({L"1层"}, 3, L"5&D&1"), Rec({L"2层"}, 3)};
    rebar.ApplyToImport(&show);
    // The model id before the first & is cut off, so 5&P1 becomes P1; P2 has no & and goes as it
    // stands. C区 is only partly checked and is left out.
    EXPECT_EQ(show.list2, (std::vector<CString>{L"P1", L"P2"}));
    // From 5&D&1 only the last part remains. The second floor is checked but has no key. This has
    // to be looked at now, because the installation cache below writes list5 again.
    EXPECT_EQ(show.list5, std::vector<CString>{L"1"});

    CAZCondtionCache install;
    install.list2 = {Rec({L"A区"}, 3, L"8&A"), Rec({L"A区", L"A1"}, 3, L"8&A&A1"), Rec({L"X"}, 3, L"X"),
                     Rec({L"深"}, 3, L"8&A&B&C")};
    install.list3 = {Rec({L"1层"}, 3, L"8&F1")};
    install.list1 = {Rec({L"给排水"}, 3, L"8&GPS")};
    install.list4 = {Rec({L"给水"}, 3, L"8&S&1"), Rec({L"无"}, 3, L"S2")};
    install.ApplyToImport(&show);
    // The last two parts of a key form the pair once the model id is out of the way: 8&A gives A
    // alone, 8&A&A1 gives A with A1, and 8&A&B&C gives B with C. The key X has no & and yields
    // nothing.
    EXPECT_EQ(show.list1, (std::vector<std::pair<CString, CString>>{{L"A", L""}, {L"A", L"A1"}, {L"B", L"C"}}));
    EXPECT_EQ(show.list0, std::vector<CString>{L"F1"});
    EXPECT_EQ(show.list5, std::vector<CString>{L"GPS"});
    // Here everything after the first & is kept, so 8&S&1 becomes S&1, and S2 without an & is
    // dropped, unlike the rebar partition P2 above.
    EXPECT_EQ(show.list4, std::vector<CString>{L"S&1"});
    // The first two calls are the rebar ones, the other four belong to installation. The sequence
    // is pinned as well as the contents.
    EXPECT_EQ(show.calls, (std::vector<CString>{L"2", L"5", L"1", L"0", L"5", L"4"}));
}

// The record of a function use names the group and the operation; the project id goes in the first
// list of ints only when there is one (0 before a first checked project), and nothing else is filled.
TEST(IntakeFunctionUse, TheProjectIdGoesInTheFirstListOnlyWhenItIsNotZero)
{
    for (const int projectId : {41, 0}) {
        SCOPED_TRACE(projectId);
        const FunctionUseRecord record = FunctionUseOf(L"选择范围", projectId);
        EXPECT_EQ(record.functionGroup, CString(L"数据导入"));
        EXPECT_EQ(record.function, CString(L"选择范围"));
        EXPECT_EQ(record.operDeptIds, projectId ? std::vector<int>{projectId} : std::vector<int>{});
        EXPECT_TRUE(record.ppids.empty());
        EXPECT_TRUE(record.extendInfos.empty());
    }
}

TEST(IntakeComboBox, AMarkedItemIsFollowedByTheRedProcessingMark)
{
    CQVComboBox combo(9000);
    combo.AddItem(L"预算");
    combo.AddItem(L"中标");
    combo.SetMarked({L"中标"});
    // PaintItem returns the drawing steps in order: the background first, then the text, and for a
    // marked item the mark as a third step. Two steps therefore prove that an unmarked item gets
    // no mark.
    const auto plain = combo.PaintItem(0, uikit::Size{200, 20}, true);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].colour, CQVComboBox::kSelectedBack);
    EXPECT_EQ(plain[1].text, CString(L"预算"));
    EXPECT_EQ(plain[1].colour, uikit::Rgb(255, 255, 255));
    EXPECT_EQ(plain[1].rect.left, 5);
    const auto marked = combo.PaintItem(1, uikit::Size{200, 20}, false);
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(marked[1].colour, uikit::Rgb(0, 0, 0));
    EXPECT_EQ(marked[2].text, CString(L"(正在处理)"));
    EXPECT_EQ(marked[2].colour, uikit::Rgb(255, 0, 0));
    // The mark's place follows from the text's own width: indent 5, the measured text, then a gap
    // of 10.
    EXPECT_EQ(marked[2].rect.left, 5 + uikit::PlainTextWidth(L"中标") + 10);
    // Too long for the width: cut with "...".
    combo.AddItem(L"一个很长很长很长的性质名称");
    const auto cut = combo.PaintItem(2, uikit::Size{80, 20}, false);
    EXPECT_EQ(cut[1].text.Right(3), CString(L"..."));
    // The row is 80 wide and the text starts 5 in, which leaves 75 for text and dots together.
    EXPECT_LE(uikit::PlainTextWidth(cut[1].text), 75);
}

namespace {

// The panel of one unit project's models (project 41), or what a test puts in.
struct PanelStandIn : ArborTestKit::PanelStandIn {
    // The id 41 is what the tests look for in the use records and in the query's project id.
    PanelStandIn() { checkedProjects = {41}; }
};

// The analysis' import side: records the query and reads the dialog's conditions as the real one does.
struct RecordingAnalysis : TavrelKVX_DA::IIntakeAnalysis {
    // The tests treat 1 as a successful query; a 3 makes the dialog report a failed service call.
    // Whether there is any data in the range is answered separately by hasData.
    int answer = 1;
    bool hasData = true;
    TavrelKVX_DA::ImportQueryInfo info;
    int kind = 0;
    std::vector<CString> codes;
    std::vector<StDimFilter> filters;
    int queries = 0;
    void SetQueryInfo(const TavrelKVX_DA::ImportQueryInfo& given) override { info = given; }
    // Calls back into the dialog while the query runs, since the dialog is what supplies the
    // conditions. Filters of several inputs would add up in one list, which is cleared first so
    // that an earlier query leaves nothing behind.
    int Query(const std::vector<TavrelKVX_DA::IDAInput*>& inputs, int k, const std::vector<CString>& given) override
    {
        ++queries;
        kind = k;
        codes = given;
        filters.clear();
        for (TavrelKVX_DA::IDAInput* input : inputs) input->GetSelectedItems(filters);
        return answer;
    }
    bool HasData() override { return hasData; }
};

// A structure tree of TJ nodes: the root, then each path's items under it (parents listed first).
struct NodeForest {
    // The components hold only raw pointers to these nodes, and the popups' tree items keep the
    // same pointers as item data. The forest must therefore outlive every tree built from it.
    // Building again adds nodes and leaves the earlier ones in place.
    std::vector<std::unique_ptr<TavrelQX_Tree::TJTreeNode>> nodes;
    TavrelQX_Tree::NodeTree Build(const wchar_t* rootName,
                                  const std::vector<std::pair<std::vector<CString>, CString>>& items)
    {
        // TJ nodes serve for the other disciplines too: NodeKey tries the three node types in turn
        // and finds the code on this one.
        auto make = [&](const CString& name, const CString& code) {
            nodes.push_back(std::make_unique<TavrelQX_Tree::TJTreeNode>());
            nodes.back()->strName = name;
            nodes.back()->strCode = code;
            return std::make_shared<TavrelQX_Tree::CNodeComponent>(nodes.back().get());
        };
        auto root = make(rootName, L"");
        std::map<std::vector<CString>, std::shared_ptr<TavrelQX_Tree::CNodeComponent>> made;
        for (const auto& item : items) {
            auto component = make(item.first.back(), item.second);
            // The path without its last name is the parent; an empty one means the root. A path
            // needs at least one name, and a parent missing from the map would be a null pointer
            // here, which is why parents come first.
            std::vector<CString> parent(item.first.begin(), item.first.end() - 1);
            (parent.empty() ? root : made[parent])->AddChild(component);
            made[item.first] = component;
        }
        return root;
    }
};

// A dialog on one unit project with the models 11 and 12, a floor tree and a partition tree. Its
// sources answer from the fixture's members at the moment they are called, so a test can change an
// answer before a run or in the middle of one.
class ImportObjectDialog : public ::testing::Test {
public:
    // Sources() runs in the initialiser list, which works because its closures only keep this, and
    // because the dialog is the last member and the others exist by then.
    ImportObjectDialog() : dialog(Sources())
    {
        StAreaNode unit;
        unit.id = 3;
        unit.name = L"1号楼土建";
        unit.kindText = L"土建预算";
        unit.models = {Model(11, L"预算模型"), Model(12, L"施工模型")};
        panel.units = {unit};
        dialog.SetContext(&panel, &show);
        // The numbers are the structure-tree kinds the dialog asks for: 3 for civil floors with
        // components, 4 for civil partitions. The keys begin with the model id, as in the cache
        // tests above.
        trees[3] = forest.Build(L"楼层", {{{L"1层"}, L"11&F1"}, {{L"1层", L"墙"}, L"11&F1&W"}, {{L"2层"}, L"11&F2"}});
        trees[4] = forest.Build(L"分区", {{{L"A区"}, L"11&A"}, {{L"B区"}, L"11&B"}});
    }
    static StAreaItem Model(int id, const wchar_t* name)
    {
        StAreaItem model;
        model.modelId = id;
        model.modelName = name;
        model.kindText = L"土建预算";
        model.unitName = L"1号楼土建";
        return model;
    }
    ImportSources Sources()
    {
        ImportSources s;
        s.logUse = [this](const CString& operation, int projectId) {
            uses.push_back(operation + CString(L"/") + CString(std::to_wstring(projectId)));
        };
        // Handed over by value on each call, so a test changes the offered properties through the
        // member and not through the dialog.
        s.propertyNames = [this](std::vector<CString>& names) { names = propertyNames; };
        s.propertyCode = [](const CString& name) {
            return name == L"预算" ? CString(L"YS") : name == L"中标" ? CString(L"ZB") : CString(L"MX");
        };
        s.propertyName = [](const CString& code) { return code == L"ZB" ? CString(L"中标") : CString(L"预算"); };
        // With no ids at(0) throws, so a status request without a model cannot pass unnoticed.
        // Each request is logged under its first id only.
        s.inverseStatuses = [this](const std::vector<int>& ids, std::vector<InverseStatusRecord>& out) {
            asked.push_back(L"status " + std::to_wstring(ids.at(0)));
            out = statuses;
            return true;
        };
        s.dataTypes = [this](int modelId, const CString& code, std::vector<CString>& names) {
            asked.push_back(CString(L"types ") + CString(std::to_wstring(modelId)) + CString(L" ") + code);
            names = {L"清单", L"定额", L"实物量(清单)"};
            return true;
        };
        // Two answers that lead to different messages: the return value says whether the service
        // could be reached, held says whether someone is working on the property.
        s.checkInverse = [this](int modelId, const CString& code, bool& held) {
            asked.push_back(CString(L"check ") + CString(std::to_wstring(modelId)) + CString(L" ") + code);
            held = editing;
            return checkUp;
        };
        // The call itself succeeds here in any case; a refusal comes through result. The record is
        // kept even when refused.
        s.setInverse = [this](const InverseStatusRecord& status, bool& result) {
            set.push_back(status);
            result = setResult;
            return true;
        };
        // A kind without an entry gives a null tree, which is how a failed fetch looks to the
        // dialog. The model id is logged but does not change the tree, so model 12 would get the
        // one of model 11.
        s.structTree = [this](int kind, int modelId) {
            fetched.emplace_back(kind, modelId);
            return trees[kind];
        };
        // The dialog gets the address of a fixture member, so the test can read what was recorded
        // after the run.
        s.analysis = [this] { return &analysis; };
        return s;
    }
    // Runs the dialog with the driver; the boxes it expects come after it.
    int Run(std::function<int(CImportObjDlg&)> driver, std::vector<CString> boxes = {})
    {
        // The script is set up before DoModal, because the modal run takes its driver and the
        // answers to its message boxes from it. The prompter lasts for this one run; the dialog
        // object is the same in each run of a test.
        uikit::ScriptedPrompter prompts;
        prompts.ExpectDialog([&](uikit::Dialog& d) { return driver(static_cast<CImportObjDlg&>(d)); });
        for (const CString& box : boxes) prompts.ExpectBox(box, uikit::IDOK);
        const int code = dialog.DoModal();
        // Copied out because the prompter goes at the end of this function, while tests look at
        // the failures after it. An empty list means that the expected boxes and nothing else came
        // up.
        failures = prompts.Failures();
        return code;
    }
    // Checks a whole model's partition tree in the open popup and closes it by deactivation.
    static void ChooseInPopup(CImportObjDlg& d, const std::function<void(CRangePopup&)>& choose)
    {
        d.RangeButton().Click();
        // A failed ASSERT leaves only this function, not the test, so the steps after the call
        // still run.
        ASSERT_EQ(d.OpenPopupCount(), 1);
        CRangePopup* popup = d.LastPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(d.FindPopup(popup->GetKey()), popup);
        choose(*popup);
        // Deactivation only queues the close. Running the pending tasks stores the tree states in
        // the cache and destroys the window, and the owner may release the popup at that point, so
        // the pointer is not to be used afterwards.
        popup->Deactivate();
        uikit::RunPendingUiTasks();
    }

    PanelStandIn panel;
    RecordingShow show;
    RecordingAnalysis analysis;
    NodeForest forest;
    std::map<int, TavrelQX_Tree::NodeTree> trees;
    std::vector<CString> propertyNames{L"预算", L"中标", L"模型"};
    std::vector<InverseStatusRecord> statuses;
    // What happened in order: the recorded uses as operation/project id, the service questions
    // with model and code, and the prompter's complaints from the last run.
    std::vector<CString> uses, asked, failures;
    std::vector<InverseStatusRecord> set;
    std::vector<std::pair<int, int>> fetched;  // structure-tree kind, model id
    // The defaults describe the smooth case: nobody is editing, the check service answers and the
    // hold is granted.
    bool editing = false, checkUp = true, setResult = true;
    // Stays the last member: it is built after everything its sources refer to and is destroyed
    // before it.
    CImportObjDlg dialog;
};

}  // namespace

// Both refusals come while the dialog opens, so the driver meets a dialog that is already over and
// no field has been filled.
TEST_F(ImportObjectDialog, TheCostTreeAndAnythingButOneUnitProjectEndTheDialogBeforeItsFields)
{
    struct Case {
        int kind;
        size_t units;
        const wchar_t* box;
    };
    for (const Case& c :
         {Case{1, 1, L"暂不支持造价工程！"}, Case{2, 2, L"请选择单个单位工程!"}, Case{2, 0, L"请选择单个单位工程!"}}) {
        SCOPED_TRACE(c.box);
        panel.kind = c.kind;
        // Growing from one unit to two copies the first; shrinking to none ignores the fill value.
        // The condition avoids front() on an empty list.
        panel.units.resize(c.units, panel.units.empty() ? StAreaNode() : panel.units.front());
        bool ended = false;
        // The driver answers OK, yet the result is Cancel: the dialog had ended itself before the
        // driver's answer could count.
        EXPECT_EQ(Run([&](CImportObjDlg& d) { return ended = d.IsEnded(), uikit::IDOK; }, {c.box}), uikit::IDCANCEL);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : os::text::ToUtf8(failures[0]));
        EXPECT_EQ(dialog.Models().GetCount(), 0);
        EXPECT_EQ(dialog.ProjectText().GetWindowText(), CString());
    }
}

TEST_F(ImportObjectDialog, OpeningFillsTheListsMarksPropertiesBeingProcessedAndLimitsTheModelProperty)
{
    // One entry has the number 2 and the other 1. Only the first property, 中标, is expected on the
    // marked list, so an entry in the status list does not by itself mean a property is being
    // processed.
    statuses = {InverseStatusRecord{11, L"ZB", L"", L"", 2, L""}, InverseStatusRecord{11, L"YS", L"", L"", 1, L""}};
    Run([&](CImportObjDlg& d) {
        EXPECT_EQ(d.ProjectText().GetWindowText(), CString(L"1号楼土建"));
        EXPECT_EQ(d.Models().GetText(), CString(L"预算模型"));
        EXPECT_EQ(d.Properties().GetText(), CString(L"预算"));
        EXPECT_EQ(d.Properties().GetMarked(), std::vector<CString>{L"中标"});
        EXPECT_EQ(d.DataTypes().GetCount(), 3);
        EXPECT_EQ(d.GetDiscipline(), kCivil);
        EXPECT_EQ(d.GetProjectId(), 41);
        // "模型" offers only the bill and norm types; another property refills only the types.
        d.Properties().Choose(2);
        EXPECT_EQ(d.DataTypes().GetCount(), 2);
        EXPECT_EQ(d.DataTypes().GetLBText(1), CString(L"定额"));
        // The drop-downs each record a use with the project id.
        d.Models().DropDown();
        d.Properties().DropDown();
        d.DataTypes().DropDown();
        return uikit::IDCANCEL;
    });
    // The statuses are asked once for the model, the types once on opening and once after the
    // change of property. Both type questions carry SLMD, whichever property is selected.
    EXPECT_EQ(asked, (std::vector<CString>{L"status 11", L"types 11 SLMD", L"types 11 SLMD"}));
    // Dropping a list down is what counts as a use. The earlier Choose(2) changed the property and
    // recorded nothing.
    EXPECT_EQ(uses, (std::vector<CString>{L"选择模型/41", L"选择性质/41", L"数据类型/41"}));
}

TEST_F(ImportObjectDialog, ThePopupKeepsItsChoiceInTheCacheAndAModelChangeClearsIt)
{
    Run([&](CImportObjDlg& d) {
        ChooseInPopup(d, [](CRangePopup& popup) {
            EXPECT_EQ(popup.GetWindowText(), CString());
            CMutiTreeCtrl& partitions = popup.GetTree(0);
            // A区 checked: the partition tree is partly chosen, the floors not at all.
            partitions.ClickStateIcon(partitions.GetChildItem(partitions.GetRootItem()));
        });
        EXPECT_EQ(d.OpenPopupCount(), 0);
        EXPECT_EQ(d.RangeText().GetWindowText(), CString(L"A区"));
        EXPECT_EQ(d.RangeButton().GetWindowText(), CString(L">>"));
        // Neither root is fully checked, so the closing popup stores a partial range. It is still
        // incomplete because no floor was chosen.
        EXPECT_EQ(d.GetCache()->mode, kPartRange);
        EXPECT_FALSE(d.GetCache()->IsComplete());

        // Opened again: A区 still checked; then the whole model.
        ChooseInPopup(d, [](CRangePopup& popup) {
            CMutiTreeCtrl& partitions = popup.GetTree(0);
            EXPECT_EQ(partitions.GetStateImageIndex(partitions.GetChildItem(partitions.GetRootItem())), 3);
            // The root itself is not among the kept states. Its 2 comes from putting A区 back:
            // SetCheckState lets the ancestors follow, and with A区 checked and B区 not the root is
            // partly checked.
            EXPECT_EQ(partitions.GetStateImageIndex(partitions.GetRootItem()), 2);
            // A click on a partly checked root checks everything under it. Both roots need it,
            // since the whole-model mode is stored only when the root of each tree is checked.
            partitions.ClickStateIcon(partitions.GetRootItem());
            CMutiTreeCtrl& floors = popup.GetTree(1);
            floors.ClickStateIcon(floors.GetRootItem());
        });
        EXPECT_EQ(d.GetCache()->mode, kWholeModel);
        EXPECT_EQ(d.RangeText().GetWindowText(), CString(L"A区;B区"));
        std::vector<StDimFilter> filters;
        d.GetSelectedItems(filters);
        // Two checked trees and still one filter: the model id alone describes a whole model.
        EXPECT_EQ(filters.size(), 1u);

        // Another property refills the types only; the range stays.
        d.Properties().Choose(2);
        EXPECT_EQ(d.DataTypes().GetCount(), 2);
        EXPECT_EQ(d.RangeText().GetWindowText(), CString(L"A区;B区"));
        EXPECT_EQ(d.GetCache()->mode, kWholeModel);

        // Another model takes the first property again, refills the types and clears the range.
        d.Models().Choose(1);
        EXPECT_EQ(d.Properties().GetCurSel(), 0);
        EXPECT_EQ(d.DataTypes().GetCount(), 3);
        EXPECT_EQ(d.RangeText().GetWindowText(), CString());
        EXPECT_EQ(d.GetCache()->mode, kNothingChosen);
        EXPECT_EQ(d.GetCache()->modelId, 12);
        return uikit::IDCANCEL;
    });
    // One use for each of the two times the range button was clicked; choosing another model adds
    // none.
    EXPECT_EQ(std::count(uses.begin(), uses.end(), CString(L"选择范围/41")), 2);
}

// Each case passes the refusals before it and trips on its own. The first three leave the range
// unchosen as well, so their boxes also show that the data type and the check service come before
// completeness. The last two fill the cache by hand to get past it and reach the query.
TEST_F(ImportObjectDialog, OkStopsAtEachRefusalInItsOrderAndLeavesTheImportWindowAlone)
{
    struct Case {
        const wchar_t* box;
        std::function<void(ImportObjectDialog&, CImportObjDlg&)> arrange;
    };
    const Case cases[] = {
        {L"数据类型未选择！", [](ImportObjectDialog&, CImportObjDlg& d) { d.DataTypes().ResetItems(); }},
        {L"服务调用失败！", [](ImportObjectDialog& t, CImportObjDlg&) { t.checkUp = false; }},
        {L"此工程性质正在编辑中！", [](ImportObjectDialog& t, CImportObjDlg&) { t.editing = true; }},
        {L"有分类未选择！", [](ImportObjectDialog&, CImportObjDlg&) {}},
        {L"服务调用失败！",
         [](ImportObjectDialog& t, CImportObjDlg& d) {
             t.analysis.answer = 3, d.GetCache()->mode = kWholeModel, d.GetCache()->list2 = {Rec({L"A区"}, 3)};
         }},
        {L"当前选择范围内没有数据，请重新选择！",
         [](ImportObjectDialog& t, CImportObjDlg& d) {
             t.analysis.hasData = false, d.GetCache()->mode = kWholeModel, d.GetCache()->list2 = {Rec({L"A区"}, 3)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // The same fixture serves all the cases, so the answers one case has changed are put back
        // before the next run.
        editing = false, checkUp = true, analysis.answer = 1, analysis.hasData = true;
        bool open = false;
        Run(
            [&](CImportObjDlg& d) {
                c.arrange(*this, d);
                PressOk(d);
                // Looked at inside the driver, while the run is still on: the Cancel returned
                // afterwards ends the dialog and would hide whether OK had already done so.
                open = !d.IsEnded();
                return uikit::IDCANCEL;
            },
            {c.box});
        EXPECT_TRUE(open);
        EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : os::text::ToUtf8(failures[0]));
        // A refusal must leave nothing behind: no hold on the property, no list handed to the
        // import window and no progress bar, even when the query has already run.
        EXPECT_TRUE(set.empty());
        EXPECT_TRUE(show.calls.empty());
        EXPECT_FALSE(uikit::IsProgressBarShown());
    }
}

// The full path of a choice: property and type from the lists, one partition and one floor from
// the popup, then the query, the hand-over and the hold.
TEST_F(ImportObjectDialog, AConfirmedChoiceQueriesHandsOverTheRangeAndHoldsTheProperty)
{
    const int code = Run([&](CImportObjDlg& d) {
        d.Properties().Choose(1);
        d.DataTypes().Choose(1);
        ChooseInPopup(d, [](CRangePopup& popup) {
            CMutiTreeCtrl& partitions = popup.GetTree(0);
            partitions.ClickStateIcon(partitions.GetChildItem(partitions.GetRootItem()));
            CMutiTreeCtrl& floors = popup.GetTree(1);
            floors.ClickStateIcon(floors.GetChildItem(floors.GetRootItem()));
        });
        PressOk(d);
        return uikit::IDCANCEL;
    });
    // The driver returned Cancel, so the OK here can come only from the pressed button.
    EXPECT_EQ(code, uikit::IDOK);
    // The type at index 1, 定额, reaches the analysis as 16, and the property as its code ZB instead
    // of its name.
    EXPECT_EQ(analysis.kind, 16);
    EXPECT_EQ(analysis.codes, std::vector<CString>{L"ZB"});
    EXPECT_EQ(analysis.info.projectId, 41);
    EXPECT_EQ(analysis.info.modelId, 11);
    EXPECT_EQ(analysis.info.unitProjName, CString(L"1号楼土建"));
    EXPECT_EQ(analysis.info.discipline, CString(L"土建预算"));
    EXPECT_EQ(analysis.info.modelName, CString(L"预算模型"));
    ASSERT_EQ(analysis.filters.size(), 2u);
    EXPECT_EQ(analysis.filters[0].name, CString(L"TJ_Floor"));
    // Checking 1层 covers 墙 below it, so only the floor's key is sent and no filter for components
    // is made.
    EXPECT_EQ(analysis.filters[0].values, (std::vector<CString>{L"11&F1"}));
    EXPECT_EQ(analysis.filters[1].values, (std::vector<CString>{L"11&A"}));
    // The dialog hands over partitions and floors but neither loads nor shows the window; that is
    // left to the module once the dialog has returned.
    EXPECT_EQ(show.calls, (std::vector<CString>{L"1", L"3"}));
    ASSERT_EQ(set.size(), 1u);
    // ProjId holds the model's id, 11, and not the project id 41 that the query info carries.
    EXPECT_EQ(set[0].ProjId, 11);
    EXPECT_EQ(set[0].Attr, CString(L"ZB"));
    EXPECT_EQ(set[0].Status, 1);
    EXPECT_TRUE(set[0].UserName.IsEmpty() && set[0].DataType.IsEmpty());
    EXPECT_EQ(asked.back(), CString(L"check 11 ZB"));

    // A refused hold ends the dialog with Cancel after its message.
    setResult = false;
    // The message comes after a query that succeeded, and the driver's OK does not change the
    // result: without the hold the import must not go on.
    EXPECT_EQ(Run(
                  [&](CImportObjDlg& d) {
                      d.GetCache()->mode = kWholeModel;
                      d.GetCache()->list2 = {Rec({L"A区"}, 3)};
                      PressOk(d);
                      return uikit::IDOK;
                  },
                  {L"服务调用失败！"}),
              uikit::IDCANCEL);
    EXPECT_TRUE(failures.empty());
}

TEST_F(ImportObjectDialog, AnEmptyStructureTreeShowsTheDisciplinesMessageAndOpensNoPopup)
{
    // Only the partitions are missing, while the floor tree can still be fetched. One missing tree
    // is enough to keep the popup from opening.
    trees[4] = nullptr;
    Run(
        [&](CImportObjDlg& d) {
            d.RangeButton().Click();
            EXPECT_EQ(d.OpenPopupCount(), 0);
            // A refused opening leaves this caption, whereas a popup that has been opened and
            // closed leaves ">>".
            EXPECT_EQ(d.RangeButton().GetWindowText(), CString(L"<<"));
            return uikit::IDCANCEL;
        },
        {L"土建工程信息获取失败！"});
    EXPECT_TRUE(failures.empty());
}

namespace {

// The user confirms the whole model with a checked partition.
int ConfirmWholeModel(uikit::Dialog& d)
{
    // The prompter passes the base type, so this helper is only for runs in which the import
    // dialog is the one shown. Its Cancel takes effect only if OK did not end the dialog first.
    auto& dlg = static_cast<CImportObjDlg&>(d);
    dlg.GetCache()->mode = kWholeModel;
    dlg.GetCache()->list2 = {Rec({L"A区"}, 3)};
    PressOk(dlg);
    return uikit::IDCANCEL;
}

// Stands for the host's command registry. It writes the outcome into the module's own command
// record through the pointer, besides returning it.
struct Registry : KVX_AUTHMNG::IAuthCmdReg {
    bool admit = true;
    int RegisterCommand(int moduleId, KVX_AUTHMNG::StCmdInfo* command) override
    {
        EXPECT_EQ(moduleId, 7);
        command->registered = admit;
        command->id = admit ? 70 : 0;
        return admit ? 1 : 0;
    }
};

}  // namespace

TEST_F(ImportObjectDialog, TheModuleRunsTheDialogThenLoadsAndShowsTheImportWindow)
{
    auto window = std::make_shared<RecordingShow>();
    // The factory returns one shared window each time, so the test can read the calls the module
    // made on it.
    CAddinHost_Intake module([&] { return window; }, Sources());
    Registry registry;
    std::list<KVX_AUTHMNG::StCmdNavInfo*> nav;
    EXPECT_EQ(module.GetNavEntries(nav), 1);
    // The call succeeds but offers nothing before registration; the entry appears only once the
    // registry has admitted the command.
    EXPECT_TRUE(nav.empty());
    EXPECT_EQ(module.RegisterCommands(&registry), 1);
    EXPECT_EQ(module.GetModuleId(), 7);
    EXPECT_EQ(module.GetNavEntries(nav), 1);
    ASSERT_EQ(nav.size(), 1u);
    EXPECT_EQ(nav.front()->order, 1);
    EXPECT_EQ(nav.front()->caption, L"数据导入");
    EXPECT_EQ(nav.front()->code, L"01002001");
    std::list<KVX_AUTHMNG::StCmdMenuInfo*> menus;
    std::list<KVX_AUTHMNG::StCmdInfo*> panels;
    // The sum of 2 with both lists empty means that having no menu or panel entries is reported as
    // success, not as a failure.
    EXPECT_EQ(module.GetMenuEntries(menus) + module.GetPanelEntries(panels), 2);
    EXPECT_TRUE(menus.empty() && panels.empty());

    IntakeCmdContext context{&panel};
    // An unknown command code and a missing context both return 0, and they do so before a use is
    // recorded.
    EXPECT_EQ(module.ExecuteCommand(L"01002002", &context), 0);
    EXPECT_EQ(module.ExecuteCommand(L"01002001", nullptr), 0);
    EXPECT_TRUE(uses.empty());

    // Cancelled: one use, the window untouched; confirmed: load, then show.
    {
        uikit::ScriptedPrompter prompts;
        // The use is recorded before the dialog shows.
        prompts.ExpectDialog([&](uikit::Dialog&) {
            // The project id is 0 because this use is recorded before a checked project has been
            // read from the panel.
            EXPECT_EQ(uses, std::vector<CString>{L"数据导入/0"});
            return uikit::IDCANCEL;
        });
        EXPECT_EQ(module.ExecuteCommand(L"01002001", &context), 1);
    }
    EXPECT_EQ(uses, std::vector<CString>{L"数据导入/0"});
    EXPECT_TRUE(window->calls.empty());
    {
        uikit::ScriptedPrompter prompts;
        prompts.ExpectDialog(ConfirmWholeModel);
        EXPECT_EQ(module.ExecuteCommand(L"01002001", &context), 1);
        EXPECT_TRUE(prompts.Failures().empty());
    }
    // The digits come from the dialog's hand-over, which has to be finished before the data is
    // loaded with those conditions and the window is shown.
    EXPECT_EQ(window->calls, (std::vector<CString>{L"1", L"3", L"load", L"show"}));
    EXPECT_EQ(std::count(uses.begin(), uses.end(), CString(L"数据导入/0")), 2);

    // Without the import library a confirmed dialog opens nothing.
    CAddinHost_Intake bare([] { return std::shared_ptr<IIntakeShow>(); }, Sources());
    uikit::ScriptedPrompter prompts;
    prompts.ExpectDialog(ConfirmWholeModel);
    // The command still returns 1: the dialog ran and was confirmed, and the missing window is not
    // reported as a failed command.
    EXPECT_EQ(bare.ExecuteCommand(L"01002001", &context), 1);
    EXPECT_EQ(bare.GetShow(), nullptr);
}

// The three disciplines differ in the trees they ask for, the popup template and the name of the
// whole-model filter. The kinds are listed in the order of fetching.
TEST_F(ImportObjectDialog, EachDisciplinesPopupFetchesItsTreesAndKeepsItsWholeChoice)
{
    struct Case {
        const wchar_t* discipline;
        std::vector<int> kinds;
        int templateId;
        const wchar_t* wholeFilter;
    };
    const Case cases[] = {
        {L"土建预算", {3, 4}, CTJTreeDlg::IDD, L"TJ_Proj"},
        {L"钢筋预算", {10, 9}, CGJTreeDlg::IDD, L"gj_ppid"},
        {L"安装预算", {8, 5, 6, 7}, CAZTreeDlg::IDD, L"azprojid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discipline);
        // The unit's kind text is what makes the dialog choose the discipline, so changing it is
        // enough to switch popup and cache.
        panel.units[0].kindText = c.discipline;
        fetched.clear();
        for (int kind : c.kinds) trees[kind] = forest.Build(L"全部", {{{L"甲"}, L"11&J"}, {{L"乙"}, L"11&Y"}});
        Run([&](CImportObjDlg& d) {
            int firstKey = 0;
            ChooseInPopup(d, [&](CRangePopup& popup) {
                EXPECT_EQ(popup.GetTemplateId(), c.templateId);
                ASSERT_EQ(popup.TreeCount(), static_cast<int>(c.kinds.size()));
                // Kept as a number because the popup itself may be gone after it closes; keys
                // count upwards in the process and are not used twice.
                firstKey = popup.GetKey();
                for (int i = 0; i < popup.TreeCount(); ++i)
                    popup.GetTree(i).ClickStateIcon(popup.GetTree(i).GetRootItem());
            });
            EXPECT_EQ(d.GetCache()->mode, kWholeModel);
            std::vector<StDimFilter> filters;
            d.GetSelectedItems(filters);
            EXPECT_EQ(filters.size(), 1u);
            EXPECT_EQ(filters.empty() ? CString() : filters[0].name, CString(c.wholeFilter));
            // Opened again: a new key, every tree as it was left.
            ChooseInPopup(d, [&](CRangePopup& popup) {
                // The roots are checked again although only items below them were stored, since
                // their state follows from their children. For rebar this also shows that the
                // popup was opened for a partial range, the only mode in which it takes states
                // back.
                EXPECT_GT(popup.GetKey(), firstKey);
                for (int i = 0; i < popup.TreeCount(); ++i)
                    EXPECT_EQ(popup.GetTree(i).GetStateImageIndex(popup.GetTree(i).GetRootItem()), 3);
            });
            return uikit::IDCANCEL;
        });
        std::vector<std::pair<int, int>> expected;
        // Each opening fetches the trees again in the same order for model 11; only the states are
        // kept in between.
        for (int run = 0; run < 2; ++run)
            for (int kind : c.kinds) expected.emplace_back(kind, 11);
        EXPECT_EQ(fetched, expected);
    }
}

TEST(IntakeRangePopups, ClosingModesFollowTheRootsAndEmptyTrees)
{
    // Installation: a tree without a root item counts as whole; civil stores nothing then.
    NodeForest forest;
    // A component without a node is not the same as a null tree: InsertNodes stops at the missing
    // node, so the control exists but has no root item.
    TavrelQX_Tree::NodeTree empty = std::make_shared<TavrelQX_Tree::CNodeComponent>(nullptr);
    auto tree = [&] { return forest.Build(L"全部", {{{L"甲"}, L"8&J"}}); };

    // The popups find this shared cache by themselves through their discipline, so it is reset
    // first to make sure that the mode checked later was written here.
    CCondtionBase& install = *CCondtionFactory::Instance().GetCache(kInstall);
    install.Reset();
    auto az = std::make_shared<CAZTreeDlg>();
    az->SetTrees(tree(), empty, tree(), tree());
    // Without an owner nobody is told about the close, and the shared pointer keeps the object
    // alive until the end of the test.
    az->Create(nullptr);
    // Tree 1, the floors, has no root to click. With the other three roots checked the closing
    // mode passes over the empty one and reports the whole model.
    for (int i : {0, 2, 3}) az->GetTree(i).ClickStateIcon(az->GetTree(i).GetRootItem());
    az->Deactivate();
    uikit::RunPendingUiTasks();
    EXPECT_EQ(install.mode, kWholeModel);
    EXPECT_FALSE(install.list1.empty());

    CCondtionBase& civil = *CCondtionFactory::Instance().GetCache(kCivil);
    civil.Reset();
    // Put in beforehand so that an untouched cache can be told from one that was overwritten with
    // empty lists.
    civil.list2 = {Rec({L"甲"}, 3, L"8&J")};
    auto tj = std::make_shared<CTJTreeDlg>();
    tj->SetTrees(tree(), empty);
    tj->Create(nullptr);
    // SetTrees takes the floors first, but the partitions are tree 0 and the floors tree 1. The
    // checked root is therefore the one of the floors, and the empty tree is the partitions.
    tj->GetTree(1).ClickStateIcon(tj->GetTree(1).GetRootItem());
    tj->Deactivate();
    uikit::RunPendingUiTasks();
    // Tree 0 has no root, so civil skips storing altogether: neither the mode nor the list from
    // before has changed, even though a floor tree was fully checked.
    EXPECT_EQ(civil.mode, kNothingChosen);
    EXPECT_EQ(civil.list2.size(), 1u);
}
