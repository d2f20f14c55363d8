// The result feed's own scenario (pipeline/resultfeed/tests) with PrepTJ's main logic as the observer:
// the blocks it writes carry the records of the feed's golden dump, field for field as the block
// records map them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FeedScenario.h"
#include "MainLogic.h"
#include "RecordingTool.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

using namespace PrepTJ;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
        fields.push_back(line.substr(at, bar - at));
    fields.push_back(line.substr(at));
    return fields;
}

std::string U(const CString& s)
{
    std::string text = os::text::ToUtf8(s);
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\\r\\n");
    return text;
}

// The dump's component fields a block record carries: item type/kind, kind, floor, quality floor,
// quantity, formula, attribute name, component key (lower case), axis, bill number, name, unit and
// features, norm code, name and unit, region, category, the three relation texts, the sub-type flag.
// The component's GUID and the bill code are not in the record; the feed leaves the category to the
// preprocessing, which gives 其它类别 without section categories.
std::string ComponentOfDump(const std::vector<std::string>& f)
{
    std::string key = f[7];
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string category = f[19].empty() ? "其它类别" : f[19];
    std::string out = f[0];
    for (const std::string& t : {f[1],  f[2],  f[3],  f[4],  f[5],  f[6],     key,   f[9],  f[11], f[12], f[13],
                                 f[14], f[15], f[16], f[17], f[18], category, f[20], f[21], f[22], f[23]})
        out += "|" + t;
    return out;
}

std::string ComponentOfBlock(const TJ_V7_1::blockInfo& b, const TJ_V7_1::CalResultRec& r)
{
    std::string out = std::to_string(r.nCalcItemId) + "/" + std::to_string(r.nItemKind);
    for (const CString& t :
         {b.strKindKey, b.strFloorKey, r.strText2,    r.strQuantity, r.strFormula, r.strText5,  r.strText6,
          r.strText8,   r.strQD2,      r.strQD3,      r.strQD4,      r.strQD5,     r.strDE1,    r.strDE2,
          r.strDE3,     r.strRegion,   r.strCategory, r.strText19,   r.strText20,  r.strText21, r.strText22})
        out += "|" + U(t);
    return out;
}

// Other items: kind, quantity, formula, item, axis, bill number, name, unit, features, norm code,
// name, unit, region (the kind is "Other", the floor the block's).
std::string OtherOfDump(const std::vector<std::string>& f)
{
    const std::string kind = f[0].substr(f[0].find('/') + 1);
    std::string out = kind + "|" + f[2];
    for (const std::string& t : {f[4], f[5], f[6], f[9], f[11], f[12], f[13], f[14], f[15], f[16], f[17], f[18]})
        out += "|" + t;
    return out;
}

std::string OtherOfBlock(const TJ_V7_1::blockInfo& b, const TJ_V7_1::QTXMRec& q)
{
    std::string out = std::to_string(q.nItemKind) + "|" + U(b.strFloorKey);
    for (const CString& t : {q.strText3, q.strText4, q.strText5, q.strText8, q.strQD2, q.strQD3, q.strQD4, q.strQD5,
                             q.strDE1, q.strDE2, q.strDE3, q.strRegion})
        out += "|" + U(t);
    return out;
}

}  // namespace

TEST(PrepTJFeedScenario, BlocksCarryTheFeedsGoldenRecords)
{
    std::map<int, std::vector<std::string>> components, others, variables;
    {
        std::istringstream golden(TestKit::FileBytes(std::string(RESULTFEED_TEST_DATA) + "/ProjectDump.golden"));
        int mode = 0;
        for (std::string line; std::getline(golden, line);) {
            if (line.rfind("== mode ", 0) == 0) mode = std::stoi(line.substr(8));
            if (line.rfind("component ", 0) == 0) components[mode].push_back(ComponentOfDump(Split(line.substr(10))));
            if (line.rfind("other ", 0) == 0) others[mode].push_back(OtherOfDump(Split(line.substr(6))));
            if (line.rfind("variable ", 0) == 0) {
                const auto f = Split(line.substr(9));  // name|expression|unit|floor|kind|value
                variables[mode].push_back(f[3] + "|" + f[4] + "|" + f[0] + "|" + f[1] + "|" + f[2] + "|" + f[5]);
            }
        }
    }
    ASSERT_EQ(components.size(), 2u);

    auto entry = reinterpret_cast<RESULTFEEDTJ::IResultFeedTJ* (*)()>(
        os::FindSymbol(os::LoadModule(L"ResultFeedTJ.dll"), "GetResultFeedTJIF"));
    ASSERT_NE(entry, nullptr);
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        TestKit::TempFolder dir("preptj-feed");
        const CString folder = os::text::FromUtf8(dir.Path() + "project/");
        fs::create_directories(dir.Path() + "project");
        FeedScenario::WriteProject(folder);
        RecordingTool tool;
        tool.info.strWorkPath = os::text::FromUtf8(dir.Path());
        tool.info.strProjKey = L"feed";
        tool.info.nProjId = 1;
        CMainLogic logic;
        logic.SetTool(&tool);
        logic.UseResultFolder(folder, mode);
        logic.SetBillLibName(L"-1");
        logic.SetQuotaLibName(L"-1");
        RESULTFEEDTJ::IResultFeedTJ* feed = entry();
        feed->SetObserver(&logic);
        ASSERT_EQ(feed->TransFloorResults(L"1，2F"), 0);
        ASSERT_EQ(feed->TransOtherItems(), 1);
        ASSERT_EQ(feed->TransSysVariables(), 1);
        ASSERT_EQ(logic.Data()->Serialize(), 1);

        std::vector<std::string> gotComponents, gotOthers, gotVariables;
        const fs::path blocks = dir.Path() + "feed-1/blocksfile-" + std::to_string(tool.info.nBlockFolderNo);
        for (int i = 1; fs::exists(blocks / (std::to_string(i) + ".block")); ++i) {
            TJ_V7_1::blockdata block;
            ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(blocks / (std::to_string(i) + ".block")), block));
            const auto& info = block.stBlockInfo;
            for (const auto& r : block.vecCalResult) gotComponents.push_back(ComponentOfBlock(info, r));
            for (const auto& q : block.vecQTXM) gotOthers.push_back(OtherOfBlock(info, q));
            for (const auto& v : block.vecSysVar)
                gotVariables.push_back(U(info.strFloorKey) + "|" + U(info.strKindKey) + "|" + U(v.strVarName) + "|" +
                                       U(v.strVarExpression) + "|" + U(v.strUnit) + "|" +
                                       os::text::ToUtf8(CString::Formatted(L"%g", v.dVarValue)));
        }
        for (auto* list :
             {&gotComponents, &gotOthers, &gotVariables, &components[mode], &others[mode], &variables[mode]})
            std::sort(list->begin(), list->end());
        EXPECT_EQ(gotComponents, components[mode]);
        EXPECT_EQ(gotOthers, others[mode]);
        EXPECT_EQ(gotVariables, variables[mode]);
    }
}
