#include <gtest/gtest.h>

#include "PropertyModuleDlg.h"
#include "PropertyModuleShow.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

// The data layer as the dialog sees it: analysis data by attribute code, the attribute names, the
// deletions and the log entries.
struct PropertyWorld {
    std::vector<CString> dataTypes{L"CB", L"MX", L"JS"};
    std::vector<AttrNickNameRecord> names{{1, 1, L"MX", L"模型", L"模型"}, {2, 1, L"CB", L"合同", L"合同数据"},
                                          {3, 1, L"JS", L"结算", L"结算数据"}, {4, 1, L"YS", L"预算", L"预算数据"}};
    bool deleteOk = true;
    CString deleteMessage;
    std::vector<CString> deletions;  // "id|kind|code"
    std::vector<CString> logs;       // "function|projId|detail"
    std::vector<CString> uses;       // "group|function"
    ProjectRecord unit;
};

class Fakes : public IProjMng, public IProjMngExt, public IPropertyModule, public IActionLog, public IQXFunctionLogMgr {
public:
    explicit Fakes(PropertyWorld& w) : w(w)
    {
        for (auto& n : w.names) m_names.push_back(&n);
        PropertyEnv& env = GetPropertyEnv();
        m_saved = env;
        env.projMng = [this] { return static_cast<IProjMng*>(this); };
        env.projMngExt = [this] { return static_cast<IProjMngExt*>(this); };
        env.property = [this] { return static_cast<IPropertyModule*>(this); };
        env.actionLog = [this] { return static_cast<IActionLog*>(this); };
        env.functionLog = [this] { return static_cast<IQXFunctionLogMgr*>(this); };
    }
    ~Fakes() override { GetPropertyEnv() = m_saved; }
    // IProjMng
    ProjectRecord* FindProjById(int) override { return nullptr; }
    ProjectRecord* FindProjBySerial(int) override { return nullptr; }
    ProjectRecord* FindProcessedUnitProj(int id) override { return id == w.unit.ProxyId ? &w.unit : nullptr; }
    bool LoadProjAttrNickNames(std::vector<AttrNickNameRecord*>& names) override
    {
        names = m_names;
        return true;
    }
    bool GetProjStatus(const std::vector<int>&, std::vector<StProjStateInfo>&) override { return false; }
    bool FindSLUnitModel(int, UnitModelRefRecord&) override { return false; }
    bool FindZjUnitRecord(const CString&, ZjModelRefRecord&) override { return false; }
    // IProjMngExt
    bool GetSLProjAnalysisInfo(const std::vector<int>& ids, std::vector<StSLProjAnalysisInfo>& infos) override
    {
        if (ids != std::vector<int>{42}) return false;
        for (const auto& type : w.dataTypes) {
            StSLProjAnalysisInfo info;
            info.strProjAttr = type;
            infos.push_back(info);
        }
        return true;
    }
    bool GetZJDataType(const std::vector<CString>&, std::vector<CString>&) override { return false; }
    bool IsExtSupported(int, int, int, int) override { return true; }
    bool GetProcessedUnitProjs(int, std::vector<int>&) override { return true; }
    // IPropertyModule
    void GetAttrNames(std::vector<CString>&) override {}
    void GetAttrNames2(std::vector<CString>&) override {}
    CString GetAttrNickName(const CString&) override { return {}; }
    CString GetAttrName(const CString&) override { return {}; }
    int* GetAttrMap(const CString&) override { return nullptr; }
    void ClearAttrs() override {}
    void CopyAttrMap(const std::map<CString, int>&) override {}
    int FindAttrValue(const CString&) override { return 1; }
    bool DeleteProjectAttr(int id, const CString& kind, const std::vector<CString>& codes) override
    {
        CString all;
        for (const auto& c : codes) all += c;
        w.deletions.push_back(CString::Formatted(L"%d|", id) + kind + L"|" + all);
        return w.deleteOk;
    }
    CString GetAttrTitle() override { return w.deleteMessage; }
    // IActionLog
    bool AddOperLogByProjList(const CString&, const std::vector<int>&) override { return false; }
    bool AddOperLogByProjIds(const CString&, const std::vector<std::pair<int, int>>&) override { return false; }
    bool AddOperLogByUnitProj(int, const CString&) override { return false; }
    bool AddOperLogByModel(int, bool) override { return false; }
    bool AddOperLogByProject(const CString&, int, int) override { return false; }
    bool AddOperLogByNode(const CString&, const StProjInfo&) override { return false; }
    bool GetOperLog(const std::vector<StOperLogFilter>&, int, StOperLogPage&) override { return false; }
    int GetPageSize() override { return 50; }
    bool AddOperLogWithDetail(const CString&, const std::vector<std::pair<int, int>>&, const CString&, const CString&) override
    {
        return false;
    }
    bool AddOperLogByProjectDetail(int, const CString&, const CString&) override { return false; }
    bool AddOperLogByNodeDetail(const CString& function, const StProjInfo& record, const CString& detail) override
    {
        w.logs.push_back(function + CString::Formatted(L"|%d|", record.projId) + detail);
        return true;
    }
    // IQXFunctionLogMgr
    void AddFunctionLog(const FunctionUseRecord& use) override { w.uses.push_back(CString(use.functionGroup) + L"|" + CString(use.function)); }

private:
    PropertyWorld& w;
    std::vector<AttrNickNameRecord*> m_names;
    PropertyEnv m_saved;
};

std::vector<CString> Rows(CPropertyGridCtrl& grid)
{
    std::vector<CString> rows;
    for (int i = 0; i < grid.GetRowCount(); ++i) rows.push_back(grid.GetRow(i)->GetItem(0)->GetValue().GetText());
    return rows;
}

}  // namespace

TEST(PropertyModule, ListsTheNaturesWithDataButNeverTheModel)
{
    PropertyWorld w;
    Fakes fakes(w);
    StAreaItem item;
    item.modelId = 42;
    item.kindText = L"土建预算";
    ScriptedPrompter prompter;
    prompter.ExpectDialog([](Dialog& d) {
        auto& dlg = dynamic_cast<CPropertyModuleDlg&>(d);
        EXPECT_EQ(dlg.GetWindowText(), CString(L"工程性质"));
        EXPECT_EQ(Rows(dlg.Grid()), (std::vector<CString>{L"合同数据", L"结算数据"}));
        EXPECT_EQ(dlg.Grid().GetColumnName(0), CString(L"性质"));
        EXPECT_EQ(dlg.Grid().GetColumnWidth(1), 50);
        return IDCANCEL;
    });
    CPropertyModuleShow show;
    show.Show(&item);
    // A unit project without data of any listed nature.
    item.modelId = 7;
    prompter.ExpectBox(L"没有对应性质!", IDOK);
    show.Show(&item);
    EXPECT_TRUE(prompter.Failures().empty()) << os::text::ToUtf8(prompter.Failures().front());
    CPropertyModuleShow* first = CPropertyModuleShow::Instance();
    EXPECT_EQ(CPropertyModuleShow::Instance(), first);
    first->Release();
    EXPECT_NE(CPropertyModuleShow::Instance(), nullptr);
}

// Deleting from the icon cell: the question, the service, the row and the log entries.
TEST(PropertyModule, DeletesTheCurrentRowsNatureThroughItsIconCell)
{
    const struct {
        const char* what;
        int answer;
        bool ok;
        const wchar_t* serviceMessage;
        std::vector<const wchar_t*> boxes;
        std::vector<CString> rows;
        size_t deletions;
        size_t logs;
    } cases[] = {
        {"yes", IDYES, true, L"", {L"是否要删除性质：合同数据？", L"删除工程性质:合同数据  成功！"}, {L"结算数据"}, 1, 1},
        {"no", IDNO, true, L"", {L"是否要删除性质：合同数据？"}, {L"合同数据", L"结算数据"}, 0, 0},
        {"refused", IDYES, false, L"性质CB已被引用, CB不能删除", {L"是否要删除性质：合同数据？", L"性质合同数据已被引用, 合同数据不能删除"},
         {L"合同数据", L"结算数据"}, 1, 0},
    };
    for (const auto& c : cases) {
        PropertyWorld w;
        w.deleteOk = c.ok;
        w.deleteMessage = c.serviceMessage;
        w.unit.ProjId = 900;
        w.unit.ProxyId = 42;
        Fakes fakes(w);
        std::vector<StPropertyEntry> entries;
        ASSERT_TRUE(CollectPropertyEntries(42, L"土建预算", entries));
        CPropertyModuleDlg dlg(42, entries);
        dlg.BeginRun();
        ScriptedPrompter prompter;
        prompter.ExpectBox(c.boxes[0], c.answer);
        for (size_t i = 1; i < c.boxes.size(); ++i) prompter.ExpectBox(c.boxes[i], IDOK);
        dlg.Grid().ClickCell(0, 1);
        EXPECT_TRUE(prompter.Failures().empty()) << c.what << ": " << os::text::ToUtf8(prompter.Failures().front());
        EXPECT_EQ(Rows(dlg.Grid()), c.rows) << c.what;
        EXPECT_EQ(w.uses, std::vector<CString>{L"工程性质|删除性质"}) << c.what;
        ASSERT_EQ(w.deletions.size(), c.deletions) << c.what;
        if (c.deletions) EXPECT_EQ(w.deletions[0], CString(L"42|土建预算|CB")) << c.what;
        ASSERT_EQ(w.logs.size(), c.logs) << c.what;
        if (c.logs) EXPECT_EQ(w.logs[0], CString(L"工程性质管理—性质删除|900|合同数据")) << c.what;
    }
}

TEST(PropertyModule, TwoNaturesOfOneNameDeleteTheFirst)
{
    PropertyWorld w;
    w.names[2].NickName = L"合同数据";  // JS shows as 合同数据 too
    Fakes fakes(w);
    std::vector<StPropertyEntry> entries;
    ASSERT_TRUE(CollectPropertyEntries(42, L"安装预算", entries));
    CPropertyModuleDlg dlg(42, entries);
    dlg.BeginRun();
    ScriptedPrompter prompter;
    prompter.ExpectBox(L"是否要删除性质：合同数据？", IDYES).ExpectBox(L"删除工程性质:合同数据  成功！", IDOK);
    dlg.Grid().ClickCell(1, 1);
    EXPECT_EQ(w.deletions, std::vector<CString>{L"42|安装预算|CB"});
    ASSERT_EQ(dlg.Grid().Entries().size(), 1u);
    EXPECT_EQ(dlg.Grid().Entries()[0].code, CString(L"JS"));
    EXPECT_TRUE(prompter.Failures().empty()) << os::text::ToUtf8(prompter.Failures().front());
}
