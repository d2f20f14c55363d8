/*
 * Drives the resource analysis module with recording doubles and checks what the user, the
 * analyzer, the report window and the operation log receive. ResourceModuleFixture feeds the
 * module through Sources(), whose lambdas read and write the fixture's members, so a test sets its
 * data first and then calls Execute, which hands the opened dialog to the test's driver.
 * HistoryManagement does the same for the history dialog over temporary folders. Dialogs and boxes
 * are answered from a script, so an answer has to be queued before the call that raises it. An
 * analysis runs on a worker thread, and tests wait for its end before reading what it left.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <unistd.h>
#include "AddinHost/CmdContexts.h"
#include "ArborTestKit/PanelStandIn.h"
#include "Report/ReportShow.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "sa/AddinHostSA.h"
#include "sa/AnalysisHisMngDlg.h"
#include "sa/DataTypes.h"
#include "sa/DimSelectDlg.h"
#include "sa/ProjAttrSelectDlg.h"

#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace ResourceModule;

// Each case is checked three ways: name and discipline to code, code to its text, and discipline
// and name to the analysis kind. One name has several codes: 清单 is 1 under 造价工程 but 10 under 钢筋预算.
// A pair outside the tables, such as 消耗量 under 土建预算, gives code 0, an empty text and kind 0.
TEST(ResourceDataTypes, LookupsFollowTheTablesAndAnswerNothingOutsideThem)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* discipline;
        int code;
        const wchar_t* codeText;
        int kind;
    };
    const Case cases[] = {
        {L"清单", L"造价工程", 1, L"ZJQD", 3},
        {L"消耗量", L"造价工程", 3, L"ZJXHL", 5},
        {L"实物量(清单)", L"土建预算", 6, L"TJQDSWL", 17},
        {L"实物量(接头)", L"钢筋预算", 9, L"GJJTSWL", 9},
        {L"清单", L"钢筋预算", 10, L"GJQD", 6},
        {L"实物量(超高)", L"安装预算", 16, L"AZCGSWL", 14},
        {L"消耗量", L"土建预算", 0, L"", 0},
        {L"清单", L"", 0, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.name) + L"/" + c.discipline);
        // DataTypeCode takes the name first, AnalysisKind the discipline first. Both parameters
        // are texts, so a swapped call would still compile.
        EXPECT_EQ(DataTypeCode(c.name, c.discipline), c.code);
        EXPECT_EQ(DataTypeCodeText(c.code), CString(c.codeText));
        EXPECT_EQ(AnalysisKind(c.discipline, c.name), c.kind);
    }
    EXPECT_EQ(DataTypeName(7), CString(L"实物量(定额)"));
    EXPECT_EQ(DataTypeName(0), CString());
    // 17 lies just above the highest code in the cases, 16, and -1 below the lowest: both ends
    // have to answer with an empty text instead of reading past the table.
    EXPECT_EQ(DataTypeCodeText(17), CString());
    EXPECT_EQ(DataTypeCodeText(-1), CString());
}

TEST(ResourceDataTypes, NamesTakeTheFixedRankAndTheSelectionTextIsCutAfter1000)
{
    // Six names go in and five come out: the repeated 定额 is merged, and 其他 moves from second place
    // to the end, behind the names that have a rank.
    const std::vector<CString> ranked =
        RankDataTypeNames({L"实物量(汇总)", L"其他", L"定额", L"清单", L"定额", L"实物量(清单)"});
    EXPECT_EQ(ranked, (std::vector<CString>{L"清单", L"定额", L"实物量(清单)", L"实物量(汇总)", L"其他"}));
    // The limit itself passes unchanged. At 1001 characters the first 1000 stay and three dots
    // follow, so the cut text is 1003 long.
    const CString exact(1000, L'a');
    EXPECT_EQ(CutSelectionText(exact), exact);
    EXPECT_EQ(CutSelectionText(CString(1001, L'a')), exact + L"...");
}

namespace {

using ArborTestKit::PanelStandIn;

// Fills only the three fields the tests' service supplies. The discipline and the positions stay
// unset until LoadAnalysisInfo completes the record from the checked models.
StSLProjAnalysisInfo Info(const wchar_t* model, const wchar_t* property, int dataType)
{
    StSLProjAnalysisInfo info;
    info.strProjxyId = model;
    info.strProjAttr = property;
    info.nDataType = dataType;
    return info;
}

AttrNickNameRecord NickName(const wchar_t* key, const wchar_t* name)
{
    AttrNickNameRecord record;
    record.ProjAttr = key;
    record.NickName = name;
    return record;
}

// An analyzer that records its calls and reads the inputs as the real one does, on the caller's thread.
// Held, a run keeps its answer back until Release, as a server holding its reply does.
struct RecordingAnalyzer : TavrelKVX_DA::IAnalyzer {
    // 1 is the code of a finished analysis; a test sets another value to make the run fail.
    int answer = 1;
    std::vector<StSLProjAnalysisInfo> infos;
    std::vector<CString> keys;
    // Stays -1 until a run gets here, which lets a test prove that a refused run never reached the
    // analyzer.
    int kind = -1;
    std::vector<StDimFilter> time;
    // The conditions an input read before the dialog's own left in the list.
    std::vector<StDimFilter> before;
    void SetAnalysisInfo(const std::vector<StSLProjAnalysisInfo>& given) override { infos = given; }
    // The recorded members are written before the lock is taken. A test may read them once the run
    // has ended, or after WaitUntilHeld, whose lock orders these writes before its return.
    int RunAnalysis(const std::vector<TavrelKVX_DA::IDAInput*>& inputs,
                    const std::vector<TavrelKVX_DA::IProjAreaInput*>&, int k,
                    const std::vector<CString>& given) override
    {
        kind = k;
        keys = given;
        // Starting from the preset conditions drops those of an earlier run. Inputs then append in
        // list order: one Area condition preset and one time condition from the dialog make two
        // entries, Area first.
        time = before;
        for (TavrelKVX_DA::IDAInput* input : inputs)
            if (input) input->GetSelectedItems(time);
        std::unique_lock<std::mutex> hold(lock);
        // Copying held means that a run nobody holds back does not report itself as waiting.
        waiting = held;
        changed.notify_all();
        // The wait gives up the mutex while it blocks, so Release can take it. The predicate lets
        // an unheld run pass at once and sends a spurious wakeup back to waiting.
        changed.wait(hold, [this] { return !held; });
        waiting = false;
        return answer;
    }

    // Takes no lock, so it has to be called before a run starts.
    void Hold() { held = true; }
    // Until a held run waits for its answer (at most ten seconds).
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> hold(lock);
        // False after ten seconds without a held run, so a run that never starts fails the test
        // instead of hanging it.
        return changed.wait_for(hold, std::chrono::seconds(10), [this] { return waiting; });
    }
    // Can stay true for a moment after Release, until the worker has woken and cleared the flag. A
    // test that relies on false waits for the run's end first.
    bool Waiting()
    {
        std::lock_guard<std::mutex> hold(lock);
        return waiting;
    }
    void Release()
    {
        // The flag changes under the lock, so the worker cannot miss it between testing its
        // predicate and going to sleep. A call with nothing held back changes nothing.
        std::lock_guard<std::mutex> hold(lock);
        held = false;
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, waiting = false;
};

// The report window: records each new analysis shown, with what the run had logged by then.
struct RecordingReport : IReportShow {
    // Runs inside ShowNewAnalysis, so a test can look at the dialog and the log at exactly that
    // moment. Left empty, it is skipped.
    std::function<void()> onNew;
    int shown = 0;
    bool Create(uikit::Window*) override { return true; }
    int Resize() override { return 0; }
    int ShowNewAnalysis() override
    {
        ++shown;
        if (onNew) onNew();
        return 1;
    }
    int ShowSavedAnalysis(const CString&) override { return 0; }
    void ClearViews() override {}
    int SelectView(int) override { return 0; }
    void RefreshDetail() override {}
    int ShowLastReport() override { return 0; }
    void SaveLastReport() override {}
    bool IsReady() override { return false; }
};

// By default the service answers and three nicknames are known. The checked models or cost nodes,
// the records and the cost types are for each test to set.
class ResourceModuleFixture : public ::testing::Test {
protected:
    // The lambdas from Sources() capture this and touch the other members. The module is declared
    // last, so those members exist before it is built and are still there while it is destroyed.
    ResourceModuleFixture() : module(Sources()) {}

    SASources Sources()
    {
        SASources s;
        s.logUse = [this](const CString& operation) { uses.push_back(operation); };
        s.nickNames = [this](std::vector<AttrNickNameRecord>& names) {
            names = nicks;
            return true;
        };
        s.analysisInfo = [this](const std::vector<int>& ids, std::vector<StSLProjAnalysisInfo>& out) {
            // Noted ahead of the failure check, so a test can see which ids were asked for even
            // when the call fails.
            askedIds = ids;
            if (!serviceUp) return false;
            out = infos;
            return true;
        };
        s.costDataTypes = [this](const std::vector<CString>& keys, std::vector<CString>& types) {
            askedKeys = keys;
            // Only the returned value follows serviceUp; the types are handed over either way.
            types = costTypes;
            return serviceUp;
        };
        s.historyFolders = [this] { return folders; };
        s.analyzer = [this] {
            // The count shows whether the dialog keeps the analyzer between runs or fetches it for
            // each.
            ++analyzerFetches;
            return &analyzer;
        };
        s.findCostUnit = [](const CString& nodeId, ZjModelRefRecord& record) {
            // U1 is the single node known here. Another one, such as U9 in the cost run, is not
            // found and must drop out of the log.
            if (nodeId != L"U1") return false;
            record.nDeptId = 3;
            // The negative id has to arrive in the logged pair with its sign: (3, -12).
            record.nProxyId = -12;
            record.strProjName = L"商业楼";
            record.strNodeName = L"土建";
            return true;
        };
        // Both log functions add to logTexts, so its size counts the entries written either way,
        // while logPairs and logIds tell which of the two was used.
        s.logByProjIds = [this](const CString& text, const std::vector<std::pair<int, int>>& pairs) {
            logTexts.push_back(text);
            logPairs = pairs;
        };
        s.logByProjList = [this](const CString& text, const std::vector<int>& ids) {
            logTexts.push_back(text);
            logIds = ids;
        };
        return s;
    }

    // Runs the command; the dialog, when it opens, is handed to the driver.
    int Execute(std::function<void(CDimSelectDlg&)> driver = {})
    {
        // Local to the call, so each Execute starts with an empty script. The failures are copied
        // out below, before the prompter goes.
        uikit::ScriptedPrompter prompter;
        // Without a driver no dialog is scripted, which suits the commands that are refused before
        // one opens.
        if (driver)
            prompter.ExpectDialog([&](uikit::Dialog& d) {
                // The cast to a reference throws when the opened dialog is of another class, so a
                // driver cannot work on the wrong one.
                driver(dynamic_cast<CDimSelectDlg&>(d));
                // The answer is IDCANCEL whatever the driver did. The command still returns 1 once
                // its dialog was shown, so a test reads a run's outcome from the doubles and not
                // from the result.
                return uikit::IDCANCEL;
            });
        // The list is not cleared afterwards: a test that calls Execute again has to set the boxes
        // it expects anew.
        for (const CString& box : boxes) prompter.ExpectBox(box, uikit::IDOK);
        SACmdContext context{&panel, &report, nullptr};
        const int result = module.ExecuteCommand(kCode, &context);
        // Holds for refused commands too: with a context and the right code, the module hands
        // itself out even when no dialog opens.
        EXPECT_EQ(context.out, static_cast<KVX_ADDIN_SA::IAnalysisDlgCtrl*>(&module));
        failures = prompter.Failures();
        return result;
    }

    std::vector<CString> Texts(uikit::ComboBox& combo)
    {
        std::vector<CString> texts;
        for (int i = 0; i < combo.GetCount(); ++i) texts.push_back(combo.GetLBText(i));
        return texts;
    }

    // The civil discipline chosen in the dialog's list, its bill data type with it.
    void ChooseCivil(CDimSelectDlg& dialog)
    {
        // Found by text, as the list can begin with an empty discipline. The records must include
        // data type 4 for a checked model of 土建预算: it reads 清单 there, ranks first and is therefore
        // the type selected.
        const std::vector<CString> disciplines = Texts(dialog.Discipline());
        const auto civil = std::find(disciplines.begin(), disciplines.end(), CString(L"土建预算"));
        EXPECT_NE(civil, disciplines.end());
        dialog.Discipline().Choose(static_cast<int>(civil - disciplines.begin()));
        EXPECT_EQ(dialog.DataType().GetLBText(dialog.DataType().GetCurSel()), L"清单");
    }

    std::vector<CString> uses, costTypes, boxes, askedKeys, failures;
    std::vector<int> askedIds;
    std::vector<StSLProjAnalysisInfo> infos;
    std::vector<AttrNickNameRecord> nicks = {NickName(L"CB", L"成本"), NickName(L"ZB", L"中标"),
                                             NickName(L"YS", L"预算")};
    bool serviceUp = true;
    RecordingAnalyzer analyzer;
    int analyzerFetches = 0;
    std::vector<CString> logTexts;
    std::vector<std::pair<int, int>> logPairs;
    std::vector<int> logIds;
    TestKit::TempFolder history{"kvx-sa-history"}, templates{"kvx-sa-templates"};
    // Built from the paths of the two folders above, so it has to stay declared after them. The
    // tests append file names directly to Path(), which therefore ends in a separator.
    HistoryFolders folders{CString(os::text::FromUtf8(history.Path())), CString(os::text::FromUtf8(templates.Path()))};
    PanelStandIn panel;
    RecordingReport report;
    CAddinHost_SA module;
};

}  // namespace

// Before registration both calls return 1 and yet add nothing. Once the registry has marked the
// command as registered, the same calls give one entry each.
TEST_F(ResourceModuleFixture, EntriesFollowTheRegistration)
{
    std::list<KVX_AUTHMNG::StCmdNavInfo*> nav;
    std::list<KVX_AUTHMNG::StCmdInfo*> panelEntries;
    EXPECT_EQ(module.GetNavEntries(nav), 1);
    EXPECT_EQ(module.GetPanelEntries(panelEntries), 1);
    EXPECT_TRUE(nav.empty() && panelEntries.empty());
    struct Registry : KVX_AUTHMNG::IAuthCmdReg {
        int RegisterCommand(int moduleId, KVX_AUTHMNG::StCmdInfo* command) override
        {
            EXPECT_EQ(moduleId, 2);
            // The registry writes into the command it is handed. The navigation entry read later
            // carries this 40, so the module has to keep what was written.
            command->id = 40;
            command->registered = true;
            return 1;
        }
    } registry;
    EXPECT_EQ(module.RegisterCommands(&registry), 1);
    module.GetNavEntries(nav);
    module.GetPanelEntries(panelEntries);
    // ASSERT stops the test here when a list is empty, since front() on an empty list is
    // undefined.
    ASSERT_EQ(nav.size(), 1u);
    ASSERT_EQ(panelEntries.size(), 1u);
    EXPECT_EQ(nav.front()->order, 2);
    EXPECT_EQ(nav.front()->id, 40);
    EXPECT_EQ(nav.front()->code, L"01002002");
    EXPECT_EQ(panelEntries.front()->caption, L"资源分析");
    EXPECT_EQ(module.Reserved5(), 0);
}

// The first call lacks a context, the second brings another command's code. Both return 0, and out
// stays null, unlike a refusal that comes after these checks. The use is logged regardless, hence
// two entries.
TEST_F(ResourceModuleFixture, AForeignCodeOrNoContextIsRefusedButStillRecorded)
{
    EXPECT_EQ(module.ExecuteCommand(kCode, nullptr), 0);
    SACmdContext context;
    EXPECT_EQ(module.ExecuteCommand(L"01002001", &context), 0);
    EXPECT_EQ(context.out, nullptr);
    EXPECT_EQ(uses, (std::vector<CString>{L"资源分析", L"资源分析"}));
}

// The first run has no checked model; the second has model 7 and a failing service. Each shows its
// own box and returns 0 without a dialog.
TEST_F(ResourceModuleFixture, NothingCheckedOrAFailedServiceStopsBeforeTheDialog)
{
    boxes = {L"请选择待分析工程!"};
    EXPECT_EQ(Execute(), 0);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();

    panel.models = {{7, L"预算模型", L"土建预算", L"1号楼"}};
    serviceUp = false;
    boxes = {L"获取工程数据类型失败!"};
    EXPECT_EQ(Execute(), 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    // Proves that the second run got as far as asking the service, and for the checked model
    // alone.
    EXPECT_EQ(askedIds, std::vector<int>{7});
}

TEST_F(ResourceModuleFixture, QuantityModeOffersTheCheckedModelsPropertiesDisciplinesAndDataTypes)
{
    panel.models = {{7, L"预算模型", L"土建预算", L"1号楼"}, {9, L"安装模型", L"安装预算", L"1号楼"}};
    // For model 7 the codes 6, 4 and 5 read 实物量(清单), 清单 and 定额, given out of rank on purpose to
    // test the order of the list. Model 9 adds 14 and 12, which give 清单 and 实物量(汇总) between them.
    // Model 8 is not checked.
    infos = {Info(L"7", L"ZB", 6),  Info(L"7", L"CB", 4),  Info(L"7", L"CB", 5),
             Info(L"9", L"CB", 14), Info(L"9", L"CB", 12), Info(L"8", L"CB", 4)};
    bool opened = false;
    EXPECT_EQ(Execute([&](CDimSelectDlg& dialog) {
                  opened = true;
                  // Nicknames in list order; a property no record carries stays out.
                  EXPECT_EQ(dialog.PropertyText().GetWindowText(), CString(L"成本;中标"));
                  // 不限 is ticked at opening, and as long as it is, the start date cannot be
                  // edited. The click at the driver's end enables it.
                  EXPECT_EQ(dialog.NoLimit().GetCheck(), 1);
                  EXPECT_FALSE(dialog.StartDate().IsWindowEnabled());
                  // The record of a model that is not checked has no discipline.
                  // Ascending by character code: 土 before 安.
                  EXPECT_EQ(Texts(dialog.Discipline()), (std::vector<CString>{L"", L"土建预算", L"安装预算"}));
                  // Index 1 is 土建预算, because the empty discipline of model 8's record takes index
                  // 0.
                  dialog.Discipline().Choose(1);
                  EXPECT_EQ(Texts(dialog.DataType()), (std::vector<CString>{L"清单", L"定额", L"实物量(清单)"}));
                  EXPECT_EQ(dialog.DataType().GetCurSel(), 0);
                  // Another discipline keeps the object text; another data type clears it.
                  dialog.ObjectText().SetWindowText(L"1号楼");
                  dialog.Discipline().Choose(2);
                  EXPECT_EQ(Texts(dialog.DataType()), (std::vector<CString>{L"清单", L"实物量(汇总)"}));
                  EXPECT_EQ(dialog.DataType().GetCurSel(), 0);
                  EXPECT_EQ(dialog.ObjectText().GetWindowText(), CString(L"1号楼"));
                  dialog.DataType().Choose(1);
                  EXPECT_EQ(dialog.ObjectText().GetWindowText(), CString());
                  dialog.NoLimit().Click();
                  EXPECT_TRUE(dialog.StartDate().IsWindowEnabled());
              }),
              1);
    // If the dialog never opened, every expectation in the driver would be skipped in silence;
    // this flag catches that.
    EXPECT_TRUE(opened);
    EXPECT_EQ(module.Dialog().GetMode(), kQuantityMode);
    // All six records are still there, the unchecked model's among them; completing the records
    // removes none.
    const auto& completed = module.Dialog().AnalysisInfos();
    ASSERT_EQ(completed.size(), 6u);
    // Record 3 belongs to model 9, which is second among the checked models: it takes that model's
    // discipline, and nReserved1 is 1.
    EXPECT_EQ(completed[3].strReserved, L"安装预算");
    EXPECT_EQ(completed[3].nReserved1, 1);
    EXPECT_EQ(completed[0].nReserved2, 1);
}

// The decisions without the dialog: what a choice covers, each model and property once, and what a
// taken run asks the analyzer.
TEST_F(ResourceModuleFixture, TheSelectionDecidesWithoutItsDialog)
{
    // A selection of its own beside the one the module holds, so neither a dialog nor a worker
    // takes part and each call can be checked directly.
    CDimSelection selection(Sources());
    selection.models = {{7, L"预算模型", L"土建预算", L"1号楼"}, {9, L"安装模型", L"安装预算", L"1号楼"}};
    infos = {Info(L"7", L"ZB", 4), Info(L"7", L"CB", 4), Info(L"7", L"CB", 5), Info(L"9", L"CB", 12)};
    // The models have to be set before this call, as the ids asked for and the disciplines filled
    // in come from them. The rest of the test works on the completed records, hence ASSERT.
    ASSERT_TRUE(selection.LoadAnalysisInfo());
    EXPECT_EQ(selection.SelectStartingProperties(), CString(L"成本;中标"));
    EXPECT_EQ(selection.Disciplines(), (std::set<CString>{L"土建预算", L"安装预算"}));
    EXPECT_EQ(selection.DataTypeNames(L"土建预算"), (std::vector<CString>{L"清单", L"定额"}));

    // The first two records match, both of model 7 and type 4. The model is listed once, and the
    // keys keep the order of the records, ZB before CB.
    const CDimSelection::Objects objects = selection.ObjectsFor(L"土建预算", L"清单");
    EXPECT_EQ(objects.ids, std::vector<std::wstring>{L"7"});
    EXPECT_EQ(objects.keys, (std::vector<CString>{L"ZB", L"CB"}));
    // A choice of one property narrows what is offered.
    EXPECT_EQ(selection.TakeProperties({{L"CB", L"成本"}}), CString(L"成本"));
    EXPECT_EQ(selection.ObjectsFor(L"土建预算", L"清单").keys, std::vector<CString>{L"CB"});

    // The values follow the member order: properties, records, kind, discipline, data type, timed,
    // start, end. Taken after the choice was narrowed, the properties hold CB alone.
    selection.TakeConditions({selection.SelectedProperties(), selection.AnalysisInfos(), 15, L"土建预算", L"清单", true,
                              L"2024-01-01", L"2024-06-30"});
    // Both dates travel in one filter, as its two values, and not as two filters.
    ASSERT_EQ(selection.TimeFilters().size(), 1u);
    EXPECT_EQ(selection.TimeFilters()[0].values, (std::vector<CString>{L"2024-01-01", L"2024-06-30"}));
    // The input lists can be empty, since the records and keys come from the taken conditions. Of
    // the four records only the second has property CB, 土建预算 and type 4, so a single one reaches
    // the analyzer.
    EXPECT_EQ(selection.Analyse(analyzer, {}, {}), 1);
    EXPECT_EQ(analyzer.kind, 15);
    EXPECT_EQ(analyzer.keys, std::vector<CString>{L"CB"});
    ASSERT_EQ(analyzer.infos.size(), 1u);
    EXPECT_EQ(analyzer.infos[0].strProjAttr, L"CB");
    EXPECT_EQ(CDimSelection::ResultText(3), CString(L"网络连接失败，请检查本地网络连接!"));
}

// The service names ZJXHL before ZJQD, yet the dialog lists 清单 before 消耗量, so the service's order
// does not decide. The nodes are asked for as checked, U2 then U1, while the property text shows
// 成本 before 预算.
TEST_F(ResourceModuleFixture, CostModeOffersTheCostDataTypesTheServiceReturnsInTheirOrder)
{
    panel.kind = 1;
    panel.costNodes = {{L"U2", L"预算"}, {L"U1", L"成本"}};
    costTypes = {L"ZJXHL", L"ZJQD"};
    EXPECT_EQ(Execute([&](CDimSelectDlg& dialog) {
                  // In cost mode the properties are the kinds of the checked nodes, so there is
                  // nothing to choose and the button is hidden.
                  EXPECT_FALSE(dialog.PropertyButton().IsWindowVisible());
                  EXPECT_EQ(dialog.PropertyText().GetWindowText(), CString(L"成本;预算"));
                  EXPECT_EQ(Texts(dialog.Discipline()), std::vector<CString>{L"造价工程"});
                  EXPECT_EQ(Texts(dialog.DataType()), (std::vector<CString>{L"清单", L"消耗量"}));
              }),
              1);
    EXPECT_EQ(askedKeys, (std::vector<CString>{L"U2", L"U1"}));
    EXPECT_EQ(module.Dialog().GetMode(), kCostMode);
}

TEST(ResourceHistory, OnlyPlainFileNamesAreSafe)
{
    // A dot inside a name is accepted, as in a.b. The third name, ...x, begins with dots and has
    // to be refused; the comparison on the right turns its expected answer into false.
    for (const wchar_t* name : {L"演示分析", L"a.b", L"...x"})
        EXPECT_EQ(IsSafeAnalysisName(name), CString(name) != L"...x") << CString(name);
    // A name becomes part of a path in the history folder, so a separator or a step to the parent
    // would lead outside it. Both kinds of slash count, on every platform.
    for (const wchar_t* name : {L"", L".", L"..", L"a/b", L"a\\b", L"../x", L"a\tb"})
        EXPECT_FALSE(IsSafeAnalysisName(name)) << CString(name);
}

// Saved names reach the dialog's list in the order saved, a repeat kept; an unsafe name in the file
// stays out; without the list file or its template the list is left as it was.
TEST_F(ResourceModuleFixture, SavedAnalysesFillTheHistoryListFromTheListFile)
{
    panel.kind = 0;
    module.Dialog().SetMode(kCostMode);
    costTypes = {L"ZJQD"};
    std::vector<CString> shown;
    // Each run replaces the texts with those of the dialog it opened, so a check after it sees the
    // list as it then stood on disk.
    const auto run = [&] { Execute([&](CDimSelectDlg& dialog) { shown = Texts(dialog.History()); }); };
    // Neither the list file nor its template exists yet, so this name is not kept: it does not
    // turn up after the template has been written.
    module.AddHistoryReport(L"一季度");
    run();
    EXPECT_TRUE(shown.empty());

    // From here on names can be saved. Of the four added next, ../外面 is refused and the other
    // three are kept, 一季度 twice.
    std::ofstream(templates.Path() + "AHConfigTmpl.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DisplayReports/>\n";
    module.AddHistoryReport(L"一季度");
    module.AddHistoryReport(L"../外面");
    module.AddHistoryReport(L"二季度");
    module.AddHistoryReport(L"一季度");
    run();
    EXPECT_EQ(shown, (std::vector<CString>{L"一季度", L"二季度", L"一季度"}));

    // Replaces the list with one written by hand, to show that names are checked on reading as
    // well as on adding: the entry .. is left out, and 三季度 comes through with its extra attribute.
    std::ofstream(history.Path() + "config.xml", std::ios::trunc)
        << "<?xml version=\"1.0\"?>\n<DisplayReports><File name=\"..\"/><File name=\"三季度\" "
           "spec=\"x\"/></DisplayReports>\n";
    run();
    EXPECT_EQ(shown, std::vector<CString>{L"三季度"});
}

namespace {

// Item 0 of a row is its tick and item 1 its name, the columns CProjAttrSelectDlg sets up. Both
// are read in row order, so one comparison covers rows, order and ticks.
std::vector<std::pair<bool, CString>> Rows(uikit::HeaderSelGridCtrl& grid)
{
    std::vector<std::pair<bool, CString>> rows;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        rows.emplace_back(grid.GetRow(r)->GetItem(0)->GetValue().GetBool(),
                          grid.GetRow(r)->GetItem(1)->GetValue().GetText());
    return rows;
}

}  // namespace

// The property button: rows in nickname order for the candidates only, ticked as chosen before (all
// on first use); a name two properties share confirms as the first; nothing ticked is refused; the
// confirmed choice narrows the property text and the disciplines.
TEST_F(ResourceModuleFixture, ThePropertyDialogTicksAndConfirmsAsChosenBefore)
{
    // CB2 shares the name 成本 with CB, which comes earlier among the nicknames, and no record
    // carries CB itself. The row therefore stems from CB2 but confirms as CB.
    nicks.push_back(NickName(L"CB2", L"成本"));
    panel.models = {{7, L"预算模型", L"土建预算", L"1号楼"}, {9, L"安装模型", L"安装预算", L"1号楼"}};
    infos = {Info(L"7", L"ZB", 6), Info(L"9", L"CB2", 12), Info(L"9", L"YS", 13)};
    std::map<CString, CString> result;
    EXPECT_EQ(Execute([&](CDimSelectDlg& dialog) {
                  EXPECT_EQ(dialog.PropertyText().GetWindowText(), CString(L"中标;预算;成本"));
                  // The property dialog opens while the outer dialog is still running, so it gets
                  // a script of its own inside the driver.
                  uikit::ScriptedPrompter inner;
                  inner.ExpectDialog([&](uikit::Dialog& d) {
                      auto& select = dynamic_cast<CProjAttrSelectDlg&>(d);
                      // The previous names 中标, 预算, 成本: every row ticked.
                      EXPECT_EQ(Rows(select.Grid()), (std::vector<std::pair<bool, CString>>{
                                                         {true, L"中标"}, {true, L"预算"}, {true, L"成本"}}));
                      select.UnSelectAll();
                      // Queued ahead of the click, because the click does not return before the
                      // box has been answered.
                      inner.ExpectBox(L"请至少选择一项性质！", uikit::IDOK);
                      select.ConfirmButton().Click();
                      EXPECT_FALSE(select.IsEnded());
                      // The third row is 成本. It is ticked directly in the grid, so the confirm
                      // that follows sees exactly one tick.
                      select.Grid().GetRow(2)->GetItem(0)->SetValue(uikit::GridValue(true), false);
                      select.ConfirmButton().Click();
                      // Result() refers to a map inside the dialog, so it is copied while that
                      // dialog still exists.
                      result = select.Result();
                      // Passes on the code the confirm ended the dialog with. A fixed IDCANCEL
                      // here would make the caller drop the choice.
                      return select.GetEndCode();
                  });
                  dialog.PropertyButton().Click();
                  EXPECT_TRUE(inner.Failures().empty());
                  // "成本" is CB's name first: CB2's records no longer count.
                  EXPECT_EQ(dialog.PropertyText().GetWindowText(), CString(L"成本"));
                  EXPECT_EQ(Texts(dialog.Discipline()), std::vector<CString>{});
              }),
              1);
    EXPECT_EQ(result, (std::map<CString, CString>{{L"CB", L"成本"}}));
    EXPECT_TRUE(failures.empty());
}

TEST(ResourcePropertyDialog, FirstUseTicksAllAndStaleNamesAreIgnored)
{
    const auto names = [](std::vector<AttrNickNameRecord>& out) {
        out = {NickName(L"CB", L"成本"), NickName(L"ZB", L"中标"), NickName(L"YS", L"预算")};
        return true;
    };
    struct Case {
        std::set<CString> previous;
        std::vector<std::pair<bool, CString>> rows;
    };
    // The candidates are YS, CB and XX. Rows follow the nicknames, 成本 then 预算, and XX has no
    // nickname and so no row. With 预算 and 旧名 chosen before, only 预算 is ticked, since no row bears
    // the other name.
    const Case cases[] = {
        {{}, {{true, L"成本"}, {true, L"预算"}}},
        {{L"预算", L"旧名"}, {{false, L"成本"}, {true, L"预算"}}},
    };
    for (const Case& c : cases) {
        CProjAttrSelectDlg dialog(names);
        // Both fields are set before DoModal because the rows are made from them while the dialog
        // opens.
        dialog.candidates = {L"YS", L"CB", L"XX"};
        dialog.previousNames = c.previous;
        uikit::ScriptedPrompter prompter;
        prompter.ExpectDialog([&](uikit::Dialog&) {
            EXPECT_EQ(Rows(dialog.Grid()), c.rows);
            // The header click is tried from the mixed state only, with one of the two rows
            // ticked.
            if (c.previous.empty()) return uikit::IDCANCEL;
            // Some rows ticked: the header's click unticks them all.
            dialog.Grid().ClickHeader(0);
            EXPECT_EQ(Rows(dialog.Grid()), (std::vector<std::pair<bool, CString>>{{false, L"成本"}, {false, L"预算"}}));
            // Image 0 is the header's picture for no row ticked; it has to follow the rows that
            // the click has just cleared.
            EXPECT_EQ(dialog.Grid().GetHeaderImage(0), 0);
            return uikit::IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), uikit::IDCANCEL);
    }
}

namespace {

// Serves the UI thread until the run under way is over (the button back or the dialog ended), for at
// most ten seconds.
void WaitForRunEnd(CDimSelectDlg& dialog)
{
    // 1000 rounds of 10 ms make the ten seconds. The pending tasks are served in each round
    // because the end of a run is handled on the UI thread, which this loop keeps busy; a plain
    // sleep would wait in vain.
    for (int i = 0; i < 1000 && (dialog.IsWorking() || (!dialog.RunButton().IsWindowEnabled() && !dialog.IsEnded()));
         ++i) {
        uikit::RunPendingUiTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The worker may have queued a last task just before it finished. Joining first makes sure
    // that task is in the queue when it is served once more.
    dialog.JoinWorker();
    uikit::RunPendingUiTasks();
}

// Presses "开始分析>>" and waits for the run's end.
void RunAndWait(CDimSelectDlg& dialog)
{
    // A refused run starts no work and leaves the button enabled, so the wait returns at once and
    // this serves both outcomes.
    dialog.RunButton().Click();
    WaitForRunEnd(dialog);
}

}  // namespace

// The run over two civil models: reversed dates and no objects are refused before anything runs; a
// failed run leaves the dialog open; kind 13 drops the time condition; a
// successful run hands the analyzer the matching records and keys and writes one log entry.
TEST_F(ResourceModuleFixture, TheRunChecksItsConditionsAndLogsTheAnalysedModels)
{
    panel.models = {{7, L"预算模型", L"土建预算", L"1号楼"}, {9, L"预算模型", L"土建预算", L"2号楼"}};
    // The first three records have type 4, 清单 under 土建预算. The last has type 6 and must not reach
    // the analyzer, which is why three records are expected there.
    infos = {Info(L"9", L"ZB", 4), Info(L"7", L"CB", 4), Info(L"7", L"ZB", 4), Info(L"7", L"CB", 6)};
    bool ended = false;
    EXPECT_EQ(Execute([&](CDimSelectDlg& dialog) {
                  uikit::ScriptedPrompter inner;
                  dialog.NoLimit().Click();
                  dialog.StartDate().SetTime(COleDateTime(2016, 3, 2, 0, 0, 0));
                  dialog.EndDate().SetTime(COleDateTime(2016, 3, 1, 0, 0, 0));
                  inner.ExpectBox(L"时间范围错误(开始时间大于结束时间)，请重新输入！", uikit::IDOK);
                  RunAndWait(dialog);
                  // 2 March to 1 April is a valid range, so the next attempt gets past the dates
                  // and is stopped by the empty object text.
                  dialog.EndDate().SetTime(COleDateTime(2016, 4, 1, 0, 0, 0));
                  inner.ExpectBox(L"请选择分析对象！", uikit::IDOK);
                  RunAndWait(dialog);
                  // Still the initial value: neither refused attempt reached the analyzer.
                  EXPECT_EQ(analyzer.kind, -1);

                  // What the object library would have left.
                  dialog.ObjectText().SetWindowText(L"1号楼");
                  dialog.SetAnalysisKind(15);
                  // (Codes 2 to 9 add the worker's box, which a headless run cannot show while the
                  // dialog's modal run holds the kit.)
                  analyzer.answer = 10;
                  // The dialog's time condition goes after what the inputs before it gave.
                  analyzer.before = {StDimFilter{L"Area", L"=", {L"1"}}};
                  RunAndWait(dialog);
                  EXPECT_FALSE(dialog.IsEnded());
                  EXPECT_TRUE(dialog.RunButton().IsWindowEnabled());
                  // A failed ASSERT leaves the driver only; the expectations after Execute still
                  // run.
                  ASSERT_EQ(analyzer.time.size(), 2u);
                  EXPECT_EQ(analyzer.time[0].name, L"Area");
                  EXPECT_EQ(analyzer.time[1].name, L"TimePt");
                  EXPECT_EQ(analyzer.time[1].mode, L"<>");
                  EXPECT_EQ(analyzer.time[1].values, (std::vector<CString>{L"2016-03-02", L"2016-04-01"}));
                  analyzer.before.clear();

                  // 不限 is still unticked and the range still valid, and the preset condition was
                  // cleared above. An empty list after this run can therefore come only from kind
                  // 13.
                  dialog.SetAnalysisKind(13);
                  // Another failing code: the dialog stays open, and nothing is written to the
                  // log.
                  analyzer.answer = 0;
                  RunAndWait(dialog);
                  EXPECT_TRUE(analyzer.time.empty());
                  EXPECT_FALSE(dialog.IsEnded());
                  EXPECT_TRUE(logTexts.empty());

                  dialog.SetAnalysisKind(15);
                  analyzer.answer = 1;
                  // The new analysis is shown while the dialog is still open, before the log entry.
                  report.onNew = [&] {
                      EXPECT_FALSE(dialog.IsEnded());
                      EXPECT_TRUE(logTexts.empty());
                  };
                  RunAndWait(dialog);
                  // Noted inside the driver and checked outside it, so the test also fails when
                  // the driver stopped early at an ASSERT.
                  ended = dialog.IsEnded();
                  EXPECT_TRUE(inner.Failures().empty()) << inner.Failures().front();
              }),
              1);
    EXPECT_TRUE(ended);
    EXPECT_EQ(report.shown, 1);
    // Three runs, one fetch of the analyzer.
    EXPECT_EQ(analyzerFetches, 1);
    EXPECT_EQ(analyzer.kind, 15);
    ASSERT_EQ(analyzer.infos.size(), 3u);
    EXPECT_EQ(analyzer.keys, (std::vector<CString>{L"CB", L"ZB"}));
    // Properties in key order (CB 成本, ZB 中标), records in list order.
    EXPECT_EQ(logTexts,
              std::vector<CString>{L"土建—1号楼(预算模型—成本)；土建—2号楼(预算模型—中标)；土建—1号楼(预算模型—中标)"});
    // One id for each logged record, repeats kept: CB gives 7, ZB gives 9 and then 7.
    EXPECT_EQ(logIds, (std::vector<int>{7, 9, 7}));
}

// Both nodes are of kind 成本, but the unit lookup knows only U1, so U9 appears neither in the text
// nor among the pairs. A cost run hands the analyzer no records and no keys, and its entry is
// logged by pairs, not by project ids.
TEST_F(ResourceModuleFixture, ACostRunLogsTheFoundUnitProjectsByTheirPairs)
{
    panel.kind = 1;
    panel.costNodes = {{L"U1", L"成本"}, {L"U9", L"成本"}};
    costTypes = {L"ZJQD"};
    EXPECT_EQ(Execute([&](CDimSelectDlg& dialog) {
                  dialog.ObjectText().SetWindowText(L"商业楼");
                  // "不限" checked: the dates, even reversed, are neither compared nor sent.
                  EXPECT_EQ(dialog.NoLimit().GetCheck(), 1);
                  dialog.StartDate().SetTime(COleDateTime(2016, 3, 2, 0, 0, 0));
                  dialog.EndDate().SetTime(COleDateTime(2016, 3, 1, 0, 0, 0));
                  // The analyzer answers with its default 1, so this run succeeds and closes the
                  // dialog by itself.
                  RunAndWait(dialog);
                  EXPECT_TRUE(dialog.IsEnded());
                  EXPECT_TRUE(analyzer.time.empty());
              }),
              1);
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : os::text::ToUtf8(failures[0]));
    EXPECT_TRUE(analyzer.infos.empty());
    EXPECT_TRUE(analyzer.keys.empty());
    EXPECT_EQ(logTexts, std::vector<CString>{L"造价—商业楼(土建)"});
    EXPECT_EQ(logPairs, (std::vector<std::pair<int, int>>{{3, -12}}));
}

// The object button opens the analysis-object dialog of the library built beside the module, in the
// mode of the chosen discipline and data type; a cancelled choice keeps the object text.
TEST_F(ResourceModuleFixture, TheObjectButtonRunsTheObjectLibrarysDialog)
{
    panel.models = {{7, L"预算模型", L"土建预算", L"1号楼"}};
    infos = {Info(L"7", L"CB", 4)};
    uikit::ScriptedPrompter prompter;
    std::vector<CString> shown;
    // The dialogs are scripted in the order they open: the module's own first, then the object
    // library's, which the click in this driver raises.
    prompter.ExpectDialog([&](uikit::Dialog& d) {
        auto& dialog = dynamic_cast<CDimSelectDlg&>(d);
        ChooseCivil(dialog);
        // A text no choice would produce, so that it shows whether the cancelled dialog wrote
        // anything.
        dialog.ObjectText().SetWindowText(L"旧的对象");
        static_cast<uikit::Button*>(dialog.GetDlgItem(CDimSelectDlg::IDC_CHOOSE_OBJECTS))->Click();
        EXPECT_EQ(dialog.ObjectText().GetWindowText(), L"旧的对象");
        return uikit::IDCANCEL;
    });
    prompter.ExpectDialog([&](uikit::Dialog& lens) {
        EXPECT_EQ(lens.GetWindowText(), L"分析对象");
        return uikit::IDCANCEL;
    });
    // No report window is given, since this test starts no analysis.
    SACmdContext context{&panel, nullptr, nullptr};
    EXPECT_EQ(module.ExecuteCommand(kCode, &context), 1);
    EXPECT_TRUE(prompter.AllAnswered());
    for (const CString& f : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    // The numbers are the dialog ids in opening order; the object library's dialog came second,
    // while the module's was still open.
    EXPECT_EQ(prompter.Shown(), (std::vector<CString>{L"dialog:10000", L"dialog:5008"}));
    // Searched for instead of compared whole, because opening the command leaves an entry of its
    // own.
    EXPECT_NE(std::find(uses.begin(), uses.end(), CString(L"选择对象")), uses.end());
}

// While a run is under way its worker asks the object library's services (the libraries and item lists
// of the analysed kind) through the same service objects that the object library's dialog asks, and it
// reads the object input that dialog's choice rewrites: the object button opens the dialog only once
// the run has answered.
TEST_F(ResourceModuleFixture, TheObjectButtonWaitsForTheRunUnderWay)
{
    panel.models = {{7, L"预算模型", L"土建预算", L"1号楼"}};
    infos = {Info(L"7", L"CB", 4)};
    analyzer.answer = 10;  // a failure without a box: the dialog stays open for another attempt
    // Held before the command runs, so the first run is certain to block in the analyzer.
    analyzer.Hold();
    uikit::ScriptedPrompter prompter;
    prompter.ExpectDialog([&](uikit::Dialog& d) {
        auto& dialog = dynamic_cast<CDimSelectDlg&>(d);
        ChooseCivil(dialog);
        dialog.ObjectText().SetWindowText(L"1号楼");
        dialog.SetAnalysisKind(15);
        auto* objects = static_cast<uikit::Button*>(dialog.GetDlgItem(CDimSelectDlg::IDC_CHOOSE_OBJECTS));
        // The click returns while the worker is still at work. Waiting until the run is held makes
        // sure that the next click falls within it and not ahead of it.
        dialog.RunButton().Click();
        EXPECT_TRUE(analyzer.WaitUntilHeld());
        // Pressed in the middle of the run. The list of shown dialogs at the end allows one object
        // dialog for both clicks, and that dialog's driver checks that no run is waiting when it
        // opens.
        objects->Click();
        analyzer.Release();
        // The run has to be over before the second click, as the analyzer's waiting flag clears
        // only once the worker wakes.
        WaitForRunEnd(dialog);
        EXPECT_FALSE(dialog.IsEnded());
        objects->Click();
        return uikit::IDCANCEL;
    });
    prompter.ExpectDialog([&](uikit::Dialog&) {
        EXPECT_FALSE(analyzer.Waiting()) << "the object library's dialog opened beside the run under way";
        return uikit::IDCANCEL;
    });
    SACmdContext context{&panel, &report, nullptr};
    EXPECT_EQ(module.ExecuteCommand(kCode, &context), 1);
    // Had the driver not reached its own Release, the worker would still be blocked and the join
    // below would never return. A second release changes nothing.
    analyzer.Release();
    // The worker writes the analyzer's members, so it is joined before the last check reads them.
    module.Dialog().JoinWorker();
    EXPECT_TRUE(prompter.AllAnswered());
    for (const CString& f : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    EXPECT_EQ(prompter.Shown(), (std::vector<CString>{L"dialog:10000", L"dialog:5008"}));
    EXPECT_EQ(analyzer.kind, 15);
}

namespace {

// A history folder of saved analyses "分析01" … with save times a minute apart (the first oldest).
class HistoryManagement : public ::testing::Test {
protected:
    HistoryManagement()
    {
        // A name is added to the list file only when this template is there, so the tests that
        // show analyses depend on it.
        std::ofstream(templates.Path() + "AHConfigTmpl.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DisplayReports/>\n";
    }
    // Files written in quick succession could share a save time, so each gets its own: 分析01 lies
    // 999 minutes back, 分析02 998. Oldest first is then the order of the numbers, which the page
    // tests count on. A count of 0 writes nothing.
    void Save(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const std::string path = history.Path() + Name(i) + ".kvxrpt";
            std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AnalysisHistory><Head desc=\"说明" << i
                                << "\"/></AnalysisHistory>\n";
            std::filesystem::last_write_time(
                path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1000 - i));
        }
    }
    // Pads to two digits, so 3 gives 分析03 and 45 gives 分析45.
    static std::string Name(int i) { return (i < 10 ? "分析0" : "分析") + std::to_string(i); }
    // Runs the dialog with the driver; the boxes it expects come after it.
    int Run(std::function<void(CAnalysisHisMngDlg&)> driver, std::vector<std::pair<CString, int>> boxes = {})
    {
        uikit::ScriptedPrompter prompts;
        prompts.ExpectDialog([&](uikit::Dialog& d) {
            driver(static_cast<CAnalysisHisMngDlg&>(d));
            // The answer is IDCANCEL whatever the driver did, so the tests look at the dialog from
            // within the driver, or at the files after it, and not at the code.
            return uikit::IDCANCEL;
        });
        for (const auto& box : boxes) prompts.ExpectBox(box.first, box.second);
        CAnalysisHisMngDlg dialog(folders, [this](const CString& line) { logLines.push_back(line); });
        const int code = dialog.DoModal();
        failures = prompts.Failures();
        return code;
    }
    // Covers the rows of the page on view, at most twenty, and not all records.
    static std::vector<CString> Names(CAnalysisHisMngDlg& d)
    {
        std::vector<CString> names;
        for (int r = 0; r < d.Grid().GetRowCount(); ++r) names.push_back(d.Grid().RecordOf(r).name);
        return names;
    }
    static void Press(CAnalysisHisMngDlg& d, int id)
    {
        // An id without a button behind it presses nothing; the test notices through the state it
        // checks next.
        if (auto* button = dynamic_cast<uikit::Button*>(d.GetDlgItem(id))) button->Click();
    }
    // Gives an empty text when the file does not exist, as reading a stream that failed to open
    // ends at once.
    std::string ListFile() const
    {
        std::ifstream in(history.Path() + "config.xml");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TestKit::TempFolder history{"kvx-sa-history"}, templates{"kvx-sa-templates"};
    // Declared after the two folders because it is built from their paths.
    HistoryFolders folders{CString(os::text::FromUtf8(history.Path())), CString(os::text::FromUtf8(templates.Path()))};
    std::vector<CString> logLines, failures;
};

}  // namespace

// 2016-01-27 shortens to 160127, the weekday follows, here a Wednesday, and the time is kept as it
// stands. The other dates try a leap day and a Sunday, which reads 周日. A text that is no time
// comes back unchanged.
TEST(ResourceHistory, SaveTimesShowTheShortDateTheWeekdayAndTheTime)
{
    EXPECT_EQ(ShortSaveTime(L"2016-01-27 15:04:40"), CString(L"160127周三15:04:40"));
    EXPECT_EQ(ShortSaveTime(L"2024-02-29 00:00:01"), CString(L"240229周四00:00:01"));
    EXPECT_EQ(ShortSaveTime(L"2023-01-01 23:59:59"), CString(L"230101周日23:59:59"));
    EXPECT_EQ(ShortSaveTime(L"unknown"), CString(L"unknown"));
}

// A file written before 1900 shows the save time of the time value 0. The disk's file system keeps no
// time before 1901, so the file lies in the memory file system.
TEST(ResourceHistory, AFileTimeBefore1900GivesTheTimeValue0)
{
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder = "/dev/shm/kvx-sa-old-" + std::to_string(::getpid());
    std::error_code error;
    if (!std::filesystem::create_directories(folder, error)) GTEST_SKIP() << "no memory file system";
    const std::filesystem::path file = folder / "分析.kvxrpt";
    std::ofstream(file) << "<AnalysisHistory/>";
    // The file clock may count from another start than the system clock, so an age is measured on
    // the system clock and then taken off the file clock's present. 125 times 365 days before 1970
    // falls early in 1845.
    const auto ago = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(0) +
                     std::chrono::hours(24 * 365 * 125);  // before 1846
    const auto written = std::filesystem::file_time_type::clock::now() - ago;
    std::filesystem::last_write_time(file, written);
    // Read back because a file system may clamp or round a time it cannot hold. The check below
    // would then look at some other time, so the test is skipped instead.
    if (std::filesystem::last_write_time(file) != written) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "the memory file system keeps no such time";
    }
    const char* zone = std::getenv("TZ");
    // Copied before setenv, which may invalidate the text that getenv pointed to.
    const std::string was = zone ? zone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Time value 0 reads 1970-01-01 00:00:00 only in UTC, hence the change of zone. EXPECT instead
    // of ASSERT lets the zone and the folder be put back after a failure too.
    EXPECT_EQ(FileSaveTime(CString(os::text::FromUtf8(file.string()))), CString(L"1970-01-01 00:00:00"));
    // A zone that was unset is removed again and not set to an empty text, which would be another
    // state for the tests that follow.
    if (zone) ::setenv("TZ", was.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
    std::filesystem::remove_all(folder);
}

TEST_F(HistoryManagement, PagesOfTwentyAndTheirControls)
{
    struct Case {
        int records;
        const wchar_t* label;
        int lastRows;
        bool paging;   // 首页, 上页, 转到 and the page edit enabled
        bool forward;  // 下页 and 末页 enabled on page 1
    };
    // The page count is the records divided by twenty, rounded up. 20 fill one page and leave
    // nothing to go forward to; 21 open a second page with one row; 45 make three, the last with
    // 45 - 40 = 5 rows.
    const Case cases[] = {{0, L"第0/0页", 0, false, false},
                          {20, L"第1/1页", 20, true, false},
                          {21, L"第1/2页", 1, true, true},
                          {45, L"第1/3页", 5, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        Save(c.records);
        Run([&](CAnalysisHisMngDlg& d) {
            EXPECT_EQ(d.PageLabel().GetWindowText(), CString(c.label));
            EXPECT_EQ(d.Grid().GetRowCount(), std::min(c.records, 20));
            EXPECT_EQ(d.GetDlgItem(CAnalysisHisMngDlg::IDC_GO)->IsWindowEnabled(), c.paging);
            EXPECT_EQ(d.GetDlgItem(CAnalysisHisMngDlg::IDC_PAGE)->IsWindowEnabled(), c.paging);
            EXPECT_EQ(d.GetDlgItem(CAnalysisHisMngDlg::IDC_NEXT)->IsWindowEnabled(), c.forward);
            EXPECT_EQ(d.GetDlgItem(CAnalysisHisMngDlg::IDC_LAST)->IsWindowEnabled(), c.forward);
            // Without records there is no first row to read and no last page to go to.
            if (c.records == 0) return;
            // Oldest first; the texts of a row.
            const uikit::GridRow* first = d.Grid().GetRow(0);
            EXPECT_EQ(first->GetItem(HistoryReportGridCtrl::kName)->GetValue().GetText(), CString(L"分析01"));
            EXPECT_EQ(first->GetItem(HistoryReportGridCtrl::kState)->GetValue().GetText(), CString(L"不显示"));
            EXPECT_EQ(first->GetItem(HistoryReportGridCtrl::kDescription)->GetValue().GetText(), CString(L"说明1"));
            // The save time depends on when the test runs, so it is compared with the record's own
            // time in its short form.
            EXPECT_EQ(first->GetItem(HistoryReportGridCtrl::kSaveTime)->GetValue().GetText(),
                      ShortSaveTime(d.Records()[0].saveTime));
            Press(d, CAnalysisHisMngDlg::IDC_LAST);
            EXPECT_EQ(d.Grid().GetRowCount(), c.lastRows);
            EXPECT_FALSE(d.GetDlgItem(CAnalysisHisMngDlg::IDC_NEXT)->IsWindowEnabled());
        });
        EXPECT_TRUE(failures.empty());
        // The folder lasts for the whole test, so each case removes its files or the next would
        // count them too.
        for (int i = 1; i <= c.records; ++i) std::filesystem::remove(history.Path() + Name(i) + ".kvxrpt");
    }
}

TEST_F(HistoryManagement, TheGoButtonRefusesPagesOutsideTheCountAndMovesWithin)
{
    Save(45);
    Run(
        [&](CAnalysisHisMngDlg& d) {
            // 0 and -1 lie below the first page and 4 just above the third. Each raises the same
            // box, which is why three are scripted, and the view stays on page 1.
            for (const wchar_t* page : {L"0", L"-1", L"4"}) {
                d.PageEdit().SetWindowText(page);
                Press(d, CAnalysisHisMngDlg::IDC_GO);
                EXPECT_EQ(d.GetCurrentPage(), 1);
            }
            d.PageEdit().SetWindowText(L"2");
            Press(d, CAnalysisHisMngDlg::IDC_GO);
            EXPECT_EQ(d.PageLabel().GetWindowText(), CString(L"第2/3页"));
            // Page 1 holds records 1 to 20, so page 2 starts with the 21st.
            EXPECT_EQ(Names(d).front(), CString(L"分析21"));
            Press(d, CAnalysisHisMngDlg::IDC_PREVIOUS);
            // The first press goes from page 2 to page 1; this one finds no earlier page and
            // stays.
            Press(d, CAnalysisHisMngDlg::IDC_PREVIOUS);
            EXPECT_EQ(d.GetCurrentPage(), 1);
            Press(d, CAnalysisHisMngDlg::IDC_NEXT);
            Press(d, CAnalysisHisMngDlg::IDC_FIRST);
            EXPECT_EQ(d.PageLabel().GetWindowText(), CString(L"第1/3页"));
        },
        {{L"跳转的页码大于总页数!", uikit::IDOK},
         {L"跳转的页码大于总页数!", uikit::IDOK},
         {L"跳转的页码大于总页数!", uikit::IDOK}});
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : os::text::ToUtf8(failures[0]));
}

TEST_F(HistoryManagement, DeletingOnTheLastPageStaysThereOrMovesBackWhenItEmpties)
{
    struct Case {
        int ticked;
        const wchar_t* label;
        int rows;
    };
    // 45 records put five on page 3. Deleting one leaves 44 and four rows there; deleting all five
    // leaves 40, so page 3 is gone and the view moves back to a full page 2.
    for (const Case& c : {Case{1, L"第3/3页", 4}, Case{5, L"第2/2页", 20}}) {
        SCOPED_TRACE(c.ticked);
        // Writes all 45 files again, which brings back those the case before deleted.
        Save(45);
        logLines.clear();
        Run(
            [&](CAnalysisHisMngDlg& d) {
                Press(d, CAnalysisHisMngDlg::IDC_LAST);
                // A cancelled question deletes nothing.
                d.Grid().ClickCell(0, HistoryReportGridCtrl::kCheck);
                // This first question is answered with IDCANCEL. Row 0 keeps its tick, so the loop
                // further down starts at row 1 and the second question counts the ticked number.
                Press(d, CAnalysisHisMngDlg::IDC_DELETE);
                EXPECT_EQ(d.Records().size(), 45u);
                for (int r = 1; r < c.ticked; ++r) d.Grid().ClickCell(r, HistoryReportGridCtrl::kCheck);
                Press(d, CAnalysisHisMngDlg::IDC_DELETE);
                EXPECT_EQ(d.Records().size(), static_cast<size_t>(45 - c.ticked));
                EXPECT_EQ(d.PageLabel().GetWindowText(), CString(c.label));
                EXPECT_EQ(d.Grid().GetRowCount(), c.rows);
            },
            {{L"您确定在删除1条记录吗?", uikit::IDCANCEL},
             {CString::Formatted(L"您确定在删除%d条记录吗?", c.ticked), uikit::IDOK}});
        EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : os::text::ToUtf8(failures[0]));
        // One line is expected for each deleted file. ASSERT guards the read of the first line
        // below.
        ASSERT_EQ(logLines.size(), static_cast<size_t>(c.ticked));
        // The first row of page 3 is record 41. The last one of page 2, 分析40, was not ticked and
        // has to survive.
        EXPECT_EQ(logLines[0], L"删除文件：" + folders.history + L"分析41.kvxrpt");
        EXPECT_FALSE(std::filesystem::exists(history.Path() + "分析41.kvxrpt"));
        EXPECT_TRUE(std::filesystem::exists(history.Path() + "分析40.kvxrpt"));
    }
}

TEST_F(HistoryManagement, TheCloseBoxWritesTheShownNamesOnceAndEscLeavesTheList)
{
    Save(3);
    // Shown twice through the report view, and once for an analysis deleted outside the program.
    for (const wchar_t* name : {L"分析02", L"分析02", L"已删除"}) ASSERT_TRUE(AddShownName(folders, name));
    const std::string before = ListFile();
    // Both runs make the same changes and differ only in how the dialog is closed, so a difference
    // in the list file afterwards comes from that alone.
    const auto tickAndShow = [](CAnalysisHisMngDlg& d) {
        EXPECT_EQ(d.Grid().GetRow(1)->GetItem(HistoryReportGridCtrl::kState)->GetValue().GetText(), CString(L"显示"));
        // The header ticks the page; the second row's tick goes again; hiding 1 and 3, showing 2 kept.
        d.Grid().ClickHeader(HistoryReportGridCtrl::kCheck);
        // The header shows image 2 with every row of the page ticked and image 1 with only some of
        // them.
        EXPECT_EQ(d.Grid().GetHeaderImage(HistoryReportGridCtrl::kCheck), 2);
        d.Grid().ClickCell(1, HistoryReportGridCtrl::kCheck);
        EXPECT_EQ(d.Grid().GetHeaderImage(HistoryReportGridCtrl::kCheck), 1);
        // The flags add up as 0 or 1: rows 1 and 3 ticked and row 2 not gives 2.
        EXPECT_EQ(d.Records()[0].checked + d.Records()[1].checked + d.Records()[2].checked, 2);
        Press(d, CAnalysisHisMngDlg::IDC_SHOW);
        EXPECT_EQ(d.Grid().GetRow(2)->GetItem(HistoryReportGridCtrl::kState)->GetValue().GetText(), CString(L"显示"));
    };
    Run([&](CAnalysisHisMngDlg& d) {
        tickAndShow(d);
        d.PressKey(uikit::VK_ESCAPE);
    });
    EXPECT_EQ(ListFile(), before);
    Run([&](CAnalysisHisMngDlg& d) {
        tickAndShow(d);
        // Unlike the Escape key above, this way out writes the list file.
        d.Close();
    });
    std::vector<CString> names;
    ASSERT_TRUE(ReadShownNames(folders, names));
    // Each analysis on view is written once, in the order of the records: the repeated 分析02 is
    // merged, and 已删除 drops out because no file stands behind it.
    EXPECT_EQ(names, (std::vector<CString>{L"分析01", L"分析02", L"分析03"}));
    EXPECT_NE(ListFile().find("spec=\"说明2\""), std::string::npos) << ListFile();
}

TEST(ResourceHistory, TheHistoryGroupPaintsTheKitsFrameWithItsCaptionInBlue)
{
    CMyBCGPGroup group(1121, L"分析历史");
    uikit::GroupBox plain(1, L"分析历史");
    // Keeps only the texts and their colours, so the two captions can be compared without regard
    // to the rest of the drawing.
    const auto texts = [](const std::vector<uikit::PaintOp>& ops) {
        std::vector<std::pair<CString, uikit::Colour>> out;
        for (const uikit::PaintOp& op : ops)
            if (op.kind == uikit::PaintOp::Text) out.emplace_back(op.text, op.colour);
        return out;
    };
    const auto ours = group.Paint(uikit::Size{300, 40});
    const auto kits = plain.Paint(uikit::Size{300, 40});
    EXPECT_EQ(texts(ours),
              (std::vector<std::pair<CString, uikit::Colour>>{{L"分析历史", CMyBCGPGroup::kCaptionColour}}));
    EXPECT_EQ(texts(kits), (std::vector<std::pair<CString, uikit::Colour>>{{L"分析历史", uikit::Rgb(0, 0, 0)}}));
    // The same frame: every fill of the kit's drawing is in ours.
    ASSERT_EQ(ours.size(), kits.size());
    // Both drawings are read at the same index, which the equal sizes asserted above make
    // possible. For the fills it is the right edge that has to agree.
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i].kind == uikit::PaintOp::Fill) {
            EXPECT_EQ(ours[i].rect.right, kits[i].rect.right) << i;
        }
    }
}
