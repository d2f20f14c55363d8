#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "FeedScenario.h"
#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "QVResultTestKit/ResultObjects.h"
#include "ResultFeedTJ/ResultFeedTJ.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

using namespace RESULTFEEDTJ;

namespace {

// Writes down everything the feed tells it, one line per call.
class RecordingObserver : public IResultFeedTJOb {
public:
    void Log(const CString& line) override
    {
        dump += L"log " + line + L"\n";
        logs.push_back(line);
    }
    CString GetProjectPath() override { return folder; }
    int GetCalcMode() override { return mode; }
    CString GetBillLibName() override { return L"-1"; }
    CString GetQuotaLibName() override { return L"-1"; }
    void SetBillLibName(const CString&) override { ADD_FAILURE() << "SetBillLibName"; }
    void SetQuotaLibName(const CString&) override { ADD_FAILURE() << "SetQuotaLibName"; }
    CString GetVersionText() override
    {
        ADD_FAILURE() << "GetVersionText";
        return CString();
    }
    bool IsPaused() override { return ++pauseChecks == pauseAt; }
    void AddComponent(StResultRecord* record) override
    {
        records.emplace_back(record);
        if (detailed) dump += L"component " + Text(*record) + L"\n";
    }
    int AddComponentEx(StResultRecord* record) override
    {
        records.emplace_back(record);
        dump += L"other " + Text(*record) + L"\n";
        return 0;
    }
    void AddCalResult(StResultRecord* record, int attrId, std::vector<StAttrPair>* pairs) override
    {
        if (!detailed) return;
        CString line = CString::Formatted(L"result %d", attrId);
        for (const auto& p : *pairs) line += L" " + p.m_strName + L"=" + p.m_strValue;
        dump += line + L" region=" + record->m_strRegion + L"\n";
    }
    void AddSysVariable(StSysVariable* v) override
    {
        dump += CString::Formatted(L"variable %s|%s|%s|%s|%s|%g\n", v->m_strName.c_str(), v->m_strExpression.c_str(),
                                   v->m_strUnit.c_str(), v->m_strFloor.c_str(), v->m_strKind.c_str(), v->m_dValue);
    }

    static CString Text(const StResultRecord& r)
    {
        const CString* texts[] = {&r.m_strCompKind,     &r.m_strFloor,      &r.m_strQualityFloor, &r.m_strQuantity,
                                  &r.m_strFormula,      &r.m_strAttrName,   &r.m_strCompKey,      &r.m_strCompGUID,
                                  &r.m_strAxisPosition, &r.m_strQdCode,     &r.m_strQdNumber,     &r.m_strQdName,
                                  &r.m_strQdUnit,       &r.m_strQdFeatures, &r.m_strDeCode,       &r.m_strDeName,
                                  &r.m_strDeUnit,       &r.m_strRegion,     &r.m_strCategory,     &r.m_strRelText3,
                                  &r.m_strRelText4,     &r.m_strRelText1,   &r.m_strHasSubType};
        CString line = CString::Formatted(L"%d/%d", r.m_nItemType, r.m_nItemKind);
        for (auto* t : texts) line += L"|" + *t;
        line.Replace(L"\r\n", L"\\r\\n");
        return line;
    }

    CString folder;
    int mode = 1;
    int pauseAt = -1;
    int pauseChecks = 0;
    bool detailed = true;
    CString dump;
    std::vector<CString> logs;
    std::vector<std::unique_ptr<StResultRecord>> records;
};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ResultFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        feed_ = GetResultFeedTJIF();
        ASSERT_EQ(feed_, GetResultFeedTJIF());
        observer_.folder = CString(os::text::FromUtf8(dir_.Path()));
        feed_->SetObserver(&observer_);
    }
    void MakeDatabase(const std::function<CalResultSet()>& make)
    {
        FeedScenario::WriteResultDatabase(observer_.folder, make);
    }

    TestKit::TempFolder dir_{"resultfeed"};
    RecordingObserver observer_;
    IResultFeedTJ* feed_ = nullptr;
};

}  // namespace

TEST_F(ResultFeedTest, WithoutResultDatabase)
{
    EXPECT_EQ(feed_->TransFloorResults(L"1F"), 0);
    EXPECT_EQ(observer_.logs, (std::vector<CString>{L"开始抽取楼层1F计算结果数据!", L"此工程没有计算结果数据文件!"}));
    EXPECT_EQ(feed_->TransSysVariables(), 1);
    DoorWindowTable table;
    EXPECT_EQ(feed_->TransDoorWindowTable(&table), 1);
    EXPECT_EQ(observer_.logs.back(), L"开始抽取门窗表信息!");
    EXPECT_EQ(feed_->TransOtherItems(), 1);
    EXPECT_EQ(observer_.logs.back(), L"其它项目文件不存在!");
}

// Bill and quota mode over one project folder, against the golden dump.
TEST_F(ResultFeedTest, ProjectDump)
{
    FeedScenario::WriteProject(observer_.folder);

    CString dump;
    for (int mode : {1, 2}) {
        observer_.mode = mode;
        observer_.dump = CString::Formatted(L"== mode %d\n", mode);
        EXPECT_EQ(feed_->TransFloorResults(L"1，2F"), 0);
        EXPECT_EQ(feed_->TransOtherItems(), 1);
        EXPECT_EQ(feed_->TransSysVariables(), 1);
        DoorWindowTable table;
        EXPECT_EQ(feed_->TransDoorWindowTable(&table), 1);
        for (const auto& t : table)
            for (const auto& e : t.second)
                observer_.dump += CString::Formatted(L"door %s: %d|%s|%s|%s|%d\n", t.first.c_str(), e.m_nCompType,
                                                     e.m_strFloors.c_str(), e.m_strAttrName.c_str(),
                                                     e.m_strSection.c_str(), e.m_nCount);
        dump += observer_.dump;
    }
    const std::string text = os::text::ToUtf8(dump);
    const std::string golden = std::string(RESULTFEED_TEST_DATA) + "/ProjectDump.golden";
    if (std::getenv("KVX_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
    EXPECT_EQ(text, ReadBytes(golden));
}

// A bill's features are its XMTZ text, for its own record and its quotas'; "默认" there, or no text
// at all, stands for its list of features.
TEST_F(ResultFeedTest, OtherItemFeatureTexts)
{
    struct Case {
        const wchar_t* xmtz;
        std::vector<QTXMNameValue> features;
        const wchar_t* text;
    } cases[] = {{L"材质:C30\r\n做法:现浇", {{L"土类", L"一类"}}, L"材质:C30\r\n做法:现浇"},
                 {L"详见图纸", {}, L"详见图纸"},
                 {L"默认", {{L"材质", L"1##C30"}, {L"做法", L"0##a"}}, L"材质:C30\r\n做法:0##a"},
                 {L"", {{L"土类", L"一类"}}, L"土类:一类"}};
    std::vector<QTXMItemRec> bills;
    for (const auto& c : cases) {
        QTXMItemRec bill;
        bill.ElementName = CString::Formatted(L"A%d", static_cast<int>(bills.size()) + 1);
        bill.ItemIndex = L"010101001";
        bill.ItemName = L"平整场地";
        bill.Unit = L"m2";
        bill.XMTZ = c.xmtz;
        bill.Features = c.features;
        QTXMItemRec quota;
        quota.QDMODE = false;
        quota.ElementName = L"B1";
        quota.ItemIndex = L"1-1";
        bill.SubItems = {quota};
        bills.push_back(bill);
    }
    FeedScenario::SaveOtherItems(observer_.folder, L"1F", bills, true);

    EXPECT_EQ(feed_->TransOtherItems(), 1);
    ASSERT_EQ(observer_.records.size(), 2 * std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(observer_.records[2 * i]->m_strQdFeatures, cases[i].text) << cases[i].xmtz;
        EXPECT_EQ(observer_.records[2 * i + 1]->m_strQdFeatures, cases[i].text) << cases[i].xmtz;
        EXPECT_EQ(observer_.records[2 * i + 1]->m_strDeCode, L"1-1");
        // A bill without features is in no number map: its code is its number.
        if (cases[i].features.empty()) {
            EXPECT_EQ(observer_.records[2 * i]->m_strQdNumber, L"010101001");
            EXPECT_EQ(observer_.records[2 * i + 1]->m_strQdNumber, L"010101001");
        }
    }
}

namespace {

// One floor, one component, one result.
CalResultSet OneResult()
{
    QVResultTestKit::GeneratorOptions options;
    options.floors = 1;
    options.componentsPerFloor = 1;
    options.attrsPerComponent = 1;
    options.recordsPerAttr = 1;
    options.resultsPerRecord = 1;
    return QVResultTestKit::GenerateResultSet(options);
}

}  // namespace

// A result's regions come in UTF-16 code-unit order, once each, then the result as a whole: a region
// name above U+FFFF (a surrogate pair) comes before one in U+E000..U+FFFF.
TEST_F(ResultFeedTest, RegionsInCodeUnitOrder)
{
    MakeDatabase([] {
        CalResultSet set = OneResult();
        for (const wchar_t* name : {L"\uE000", L"\U00010000", L"\uE000"})
            set.Results[0]->ResultItems.push_back({3, name, L"", 1});
        return set;
    });
    observer_.mode = 2;
    EXPECT_EQ(feed_->TransFloorResults(L"1F"), 0);
    std::vector<CString> regions;
    for (const auto& r : observer_.records) regions.push_back(r->m_strRegion);
    EXPECT_EQ(regions, (std::vector<CString>{L"\U00010000", L"\uE000", L"未分区"}));
}

// A component of type 74, 75, 78 or 79, or an attribute of a sub-type, is keyed by the upper-case MD5
// of its lower-cased identity parts joined by "#"; any other by its GUID.
TEST_F(ResultFeedTest, TheComponentKeyIsTheIdentitysDigestOrTheGuid)
{
    const CString digest = L"78BBCFAC03E79CD28CB37C33D94C1A6B";  // of the seven bytes abc#def
    const struct {
        int compType;
        int subCompType;
        bool keyed;
    } cases[] = {{74, -1, true},  {75, -1, true},  {78, -1, true}, {79, -1, true},
                 {73, -1, false}, {76, -1, false}, {73, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.compType << " " << c.subCompType);
        MakeDatabase([&c] {
            CalResultSet set = OneResult();
            set.Components[0].CompType = c.compType;
            set.Attrs[0].SubCompType = c.subCompType;
            set.Attrs[0].Identity.Part1 = L"Abc";
            set.Attrs[0].Identity.Part2 = L"Def";
            return set;
        });
        observer_.records.clear();
        EXPECT_EQ(feed_->TransFloorResults(L"1F"), 0);
        ASSERT_EQ(observer_.records.size(), 1u);
        const StResultRecord& record = *observer_.records[0];
        EXPECT_EQ(record.m_strCompKey, c.keyed ? digest : record.m_strCompGUID);
        EXPECT_EQ(record.m_strHasSubType, c.subCompType == -1 ? L"0" : L"1");
    }
}

// A post-pour strip's grade result comes first among its pairs; a strip without one gets no such pair.
TEST_F(ResultFeedTest, AStripsGradeIsItsFirstPair)
{
    for (const bool graded : {true, false}) {
        SCOPED_TRACE(graded ? "graded" : "without a grade");
        MakeDatabase([graded] {
            CalResultSet set = OneResult();
            set.Components[0].CompType = 1010;
            auto& items = set.Results[0]->ResultItems;
            for (auto& item : items)
                if (item.Kind == 0) item.Expression = graded ? L"C40" : L"";
            return set;
        });
        observer_.dump.Empty();
        observer_.records.clear();
        EXPECT_EQ(feed_->TransFloorResults(L"1F"), 0);
        ASSERT_EQ(observer_.records.size(), 1u);
        EXPECT_EQ(observer_.records[0]->m_strCompKind, L"LX\\JCHJD");
        const std::string dump = os::text::ToUtf8(observer_.dump);
        // The result's line: "result <attribute id>", then its pairs; the attribute's own come after.
        const std::size_t line = dump.find("result ");
        ASSERT_NE(line, std::string::npos);
        const std::string pairs = dump.substr(dump.find(' ', line + 7), dump.find(" region=", line) - line);
        EXPECT_EQ(pairs.rfind(" ConcreteGrade=C40 ", 0) == 0, graded) << pairs;
        std::size_t grades = 0;
        for (std::size_t at = pairs.find("ConcreteGrade="); at != std::string::npos;
             at = pairs.find("ConcreteGrade=", at + 1))
            ++grades;
        EXPECT_EQ(grades, graded ? 2u : 1u) << pairs;
    }
}

// A result the user edited takes its ten texts (indexed from 0) over: [0] the attribute name, [1] the
// unit, [3] the axis position, [4] the code (and a bill's number), [5] the name, [7] the quality floor;
// quantity and formula are the strategy's, from [2] and [8].
TEST_F(ResultFeedTest, AnEditedResultTakesItsTextsOver)
{
    const struct {
        int mode;
        bool isQD;
        int kind;
    } cases[] = {{1, true, 1}, {1, false, 3}, {2, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " kind " << c.kind);
        MakeDatabase([&c] {
            CalResultSet set = OneResult();
            set.Results[0]->IsQD = c.isQD;
            auto& texts = set.Results[0]->UserEditResult;
            for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = CString::Formatted(L"e%d", static_cast<int>(i));
            texts[2] = L"12.5";
            return set;
        });
        observer_.mode = c.mode;
        observer_.records.clear();
        EXPECT_EQ(feed_->TransFloorResults(L"1F"), 0);
        ASSERT_EQ(observer_.records.size(), 1u);
        const StResultRecord& r = *observer_.records[0];
        EXPECT_EQ(r.m_nItemKind, c.kind);
        EXPECT_EQ(r.m_strQuantity, L"12.500000");
        EXPECT_EQ(r.m_strFormula, L"e8");
        EXPECT_EQ(r.m_strAttrName, L"e0");
        EXPECT_EQ(r.m_strAxisPosition, L"e3");
        EXPECT_EQ(r.m_strQualityFloor, L"e7");
        const CString* code = c.kind == 1 ? &r.m_strQdCode : &r.m_strDeCode;
        const CString* name = c.kind == 1 ? &r.m_strQdName : &r.m_strDeName;
        const CString* unit = c.kind == 1 ? &r.m_strQdUnit : &r.m_strDeUnit;
        EXPECT_EQ(*code, L"e4");
        EXPECT_EQ(*name, L"e5");
        EXPECT_EQ(*unit, L"e1");
        if (c.kind == 1) {
            EXPECT_EQ(r.m_strQdNumber, L"e4");
        }
    }
}

// A quantity is read back from its value text as the design's _wtof reads one, a leading decimal:
// an infinite result ("inf") reads as 0, as does a hexadecimal text.
TEST_F(ResultFeedTest, QuantitiesReadTheirLeadingDecimal)
{
    MakeDatabase([] {
        CalResultSet set = OneResult();
        set.Results[0]->CalResultType = 1;
        set.Results[0]->ResultItems = {{4, L"", L"1e308*10", HUGE_VAL}};
        return set;
    });
    observer_.mode = 2;
    EXPECT_EQ(feed_->TransFloorResults(L"1F"), 0);
    ASSERT_FALSE(observer_.records.empty());
    for (const auto& r : observer_.records)
        EXPECT_EQ(r->m_strQuantity, L"0.000000") << os::text::ToUtf8(r->m_strFormula);
}

// The door and window table orders its floor lists as the design's wide texts compare: by UTF-16 code
// unit, so a floor list above U+FFFF (a surrogate pair) comes before one in U+E000..U+FFFF.
TEST_F(ResultFeedTest, DoorWindowFloorsInCodeUnitOrder)
{
    MakeDatabase(OneResult);
    {
        auto db = QVResultTestKit::OpenResultDatabase(observer_.folder + L"CalResult.mdb", true);
        ASSERT_TRUE(db);
        ASSERT_TRUE(
            db->SaveObjectNums({{37, L"\uE000", L"M1021", L"A", L"门"}, {37, L"\U00010000", L"M1021", L"A", L"门"}}));
    }
    EXPECT_EQ(feed_->TransFloorResults(L"1F"), 0);
    DoorWindowTable table;
    EXPECT_EQ(feed_->TransDoorWindowTable(&table), 1);
    std::vector<CString> floors;
    for (const auto& t : table) floors.push_back(t.first);
    EXPECT_EQ(floors, (std::vector<CString>{L"1,2", L"\U00010000", L"\uE000"}));  // "1,2" from the scenario
}

TEST_F(ResultFeedTest, ProgressAndPause)
{
    QVResultTestKit::GeneratorOptions options;
    options.floors = 1;
    options.componentsPerFloor = 100;
    options.attrsPerComponent = 2;
    options.recordsPerAttr = 2;
    options.resultsPerRecord = 3;
    ASSERT_EQ(QVResultTestKit::GenerateResultSet(options).Entries.size(), 1200u);
    MakeDatabase([&] { return QVResultTestKit::GenerateResultSet(options); });
    observer_.detailed = false;
    EXPECT_EQ(feed_->TransFloorResults(L"1F"), 0);
    EXPECT_EQ(observer_.logs,
              (std::vector<CString>{L"开始抽取楼层1F计算结果数据!", L"楼层1F共1200条计算结果数据!",
                                    L"楼层1F正在处理第500条计算结果数据!", L"楼层1F正在处理第1000条计算结果数据!"}));
    observer_.logs.clear();
    observer_.pauseChecks = 0;
    observer_.pauseAt = 2;  // the check after the load passes, the one at row 500 stops
    EXPECT_EQ(feed_->TransFloorResults(L"1F"), 2);
    EXPECT_EQ(observer_.logs.back(), L"楼层1F正在处理第500条计算结果数据!");
}

TEST(ResultFeedLibrary, LoadsByItsDesignName)
{
    os::ModuleHandle module = os::LoadModule(L"ResultFeedTJ.dll");
    ASSERT_TRUE(module) << os::text::ToUtf8(os::LastModuleError());
    auto get = reinterpret_cast<IResultFeedTJ* (*)()>(os::FindSymbol(module, "GetResultFeedTJIF"));
    ASSERT_TRUE(get);
    EXPECT_EQ(get(), get());
}

// Before any floor there is no results database to read: the system variables and the door and window
// table give 0, although the feed has not learnt that the project lacks one. The older feed's library,
// built from the same sources, is a feed no floor has reached in this process.
TEST(ResultFeedLibrary, BeforeAnyFloorTheOtherTransfersFindNoDatabase)
{
    os::ModuleHandle module = os::LoadModule(L"ResultFeedTJ1.dll");
    ASSERT_TRUE(module) << os::text::ToUtf8(os::LastModuleError());
    auto get = reinterpret_cast<IResultFeedTJ* (*)()>(os::FindSymbol(module, "GetResultFeedTJIF"));
    ASSERT_TRUE(get);
    IResultFeedTJ* feed = get();
    RecordingObserver observer;
    feed->SetObserver(&observer);
    EXPECT_EQ(feed->TransSysVariables(), 0);
    DoorWindowTable table;
    EXPECT_EQ(feed->TransDoorWindowTable(&table), 0);
    EXPECT_TRUE(table.empty());
    feed->SetObserver(nullptr);
}

// In quota mode the floor reads the bill numbers of the bill library "0"; a bill of the other items'
// quota section takes its number from them.
TEST_F(ResultFeedTest, QuotaModeReadsTheNumbersOfBillLibraryZero)
{
    FeedScenario::WriteProject(observer_.folder);
    auto prices = QVResultTestKit::PriceFiles(observer_.folder);
    ASSERT_TRUE(prices->SetQdPrice({L"0", L"-1"}, {{QdItemKey{L"010101001", L"平整场地", L"m2", L"土类:一类", {}},
                                                    NumPriceValue{L"5", L"5", L""}}}));
    QTXMItemRec bill;
    bill.ElementName = L"A1";
    bill.ItemIndex = L"010101001";
    bill.ItemName = L"平整场地";
    bill.Unit = L"m2";
    bill.Features = {{L"土类", L"一类"}};
    FeedScenario::SaveOtherItems(observer_.folder, L"1F", {bill}, false);
    observer_.mode = 2;
    observer_.detailed = false;
    EXPECT_EQ(feed_->TransFloorResults(L"1，2F"), 0);
    observer_.records.clear();
    EXPECT_EQ(feed_->TransOtherItems(), 1);
    ASSERT_EQ(observer_.records.size(), 1u);
    EXPECT_EQ(observer_.records[0]->m_strQdCode, L"010101001");
    EXPECT_EQ(observer_.records[0]->m_strQdNumber, L"55");  // "99" under the library "-1"
}

// The floors of a project read its results database and its bill prices once; a file changed between
// two floors is read again, and the next floor sees what it now holds.
TEST_F(ResultFeedTest, FilesChangedBetweenFloorsAreReadAgain)
{
    FeedScenario::WriteProject(observer_.folder);
    auto floor = [&] {
        observer_.records.clear();
        EXPECT_EQ(feed_->TransFloorResults(L"1，2F"), 0);
        std::set<CString> numbers;
        for (const auto& r : observer_.records) numbers.insert(r->m_strQdNumber);
        return std::make_pair(observer_.records.size(), numbers);
    };
    const auto first = floor();
    ASSERT_EQ(first.second.count(L"01002"), 1u);
    EXPECT_EQ(floor(), first);

    auto prices = QVResultTestKit::PriceFiles(observer_.folder);
    ASSERT_TRUE(prices->SetQdPrice(
        {L"-1", L"-1"}, {{QdItemKey{L"001", L"混凝土", L"m3", L"综合", {}}, NumPriceValue{L"07", L"007", L""}}}));
    const auto repriced = floor();
    EXPECT_EQ(repriced.first, first.first);
    EXPECT_EQ(repriced.second.count(L"07007"), 1u);
    EXPECT_EQ(repriced.second.count(L"01002"), 0u);

    MakeDatabase(OneResult);
    observer_.records.clear();
    EXPECT_EQ(feed_->TransFloorResults(L"1F"), 0);
    EXPECT_EQ(observer_.records.size(), 1u);
}

namespace {

// Two components, each with one bill of the code 001 (混凝土, m3, features 综合) leading a group of one
// quota, whose code is the component's entry of `quotaCodes`; the two bills differ in their quotas only.
CalResultSet TwoBillsWithQuotas(const std::vector<CString>& quotaCodes)
{
    QVResultTestKit::GeneratorOptions options;
    options.floors = 1;
    options.componentsPerFloor = static_cast<int>(quotaCodes.size());
    options.attrsPerComponent = 1;
    options.recordsPerAttr = 1;
    options.resultsPerRecord = 2;  // the bill and its quota
    CalResultSet set = QVResultTestKit::GenerateResultSet(options);
    for (std::size_t i = 0; i < set.Entries.size(); i += 2) {
        CalResultEntry& bill = set.Entries[i];
        CalResultEntry& quota = set.Entries[i + 1];
        ResultRow& billResult = *set.Results[bill.ResultIndex];
        billResult.Category = {};
        billResult.Category.Single = true;
        billResult.Category.Text = L"综合";
        set.Results[quota.ResultIndex]->NormCategory = {{L"材质", L"混凝土", L"C30"}};
        AttrRecordRow record = set.AttrRecords[quota.AttrRecordIndex];
        record.Index = quotaCodes[i / 2];
        record.Name = L"浇筑";
        record.RefGUID += L"-Q";  // a record of its own: a save keeps the first record of a GUID
        set.AttrRecords.push_back(record);
        quota.AttrRecordIndex = static_cast<int>(set.AttrRecords.size() - 1);
        // The quota of the bill's engineering row, so that the load groups it under the bill.
        quota.EngIndex = bill.EngIndex;
    }
    return set;
}

}  // namespace

// Unless the project's ProjInfo.ini says otherwise ("OwnerDeSame" other than 1), a bill's number is
// looked up without its quotas: two bills that differ in their quotas only get one number.
TEST_F(ResultFeedTest, BillsDifferingInTheirQuotasOnlyShareANumberUnlessTheProjectSaysOtherwise)
{
    MakeDatabase([] { return TwoBillsWithQuotas({L"A4-1", L"A4-2"}); });
    const auto key = [](std::vector<DeItemKey> quotas) {
        return QdItemKey{L"001", L"混凝土", L"m3", L"综合", std::move(quotas)};
    };
    auto prices = QVResultTestKit::PriceFiles(observer_.folder);
    ASSERT_TRUE(prices->SetQdPrice({L"-1", L"-1"}, {{key({}), NumPriceValue{L"01", L"002", L""}},
                                                    {key({{L"A4-1", L"浇筑", L"m3", L"C30"}}), {L"11", L"1", L""}},
                                                    {key({{L"A4-2", L"浇筑", L"m3", L"C30"}}), {L"22", L"2", L""}}}));
    const CString ini = observer_.folder + L"ProjInfo.ini";
    const CString bill1 = L"G-0000-000000", bill2 = L"G-0000-000001";  // the components' GUIDs
    const struct {
        const wchar_t* ownerDeSame;                    // null: no ProjInfo.ini
        std::map<CString, std::set<CString>> numbers;  // by component, of the bill's and its quota's records
    } cases[] = {{L"1", {{bill1, {L"01002"}}, {bill2, {L"01002"}}}},
                 {nullptr, {{bill1, {L"01002"}}, {bill2, {L"01002"}}}},
                 {L"0", {{bill1, {L"111"}}, {bill2, {L"222"}}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ownerDeSame ? os::text::ToUtf8(c.ownerDeSame) : "no ProjInfo.ini");
        os::DeleteFile(ini);
        if (c.ownerDeSame) os::WritePrivateProfileString(L"QdMergeConfig", L"OwnerDeSame", c.ownerDeSame, ini);
        observer_.records.clear();
        EXPECT_EQ(feed_->TransFloorResults(L"1F"), 0);
        ASSERT_EQ(observer_.records.size(), 4u);
        std::map<CString, std::set<CString>> numbers;
        for (const auto& r : observer_.records) numbers[r->m_strCompGUID].insert(r->m_strQdNumber);
        EXPECT_EQ(numbers, c.numbers);
    }
}
