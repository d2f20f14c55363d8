#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "BlockCipher.h"
#include "ItemTemplates/EncryptionDecryption.h"
#include "ItemTemplates/LibrarySettings.h"
#include "ItemTemplates/PackageAndUnpackTmp.h"
#include "ItemTemplates/TemplateXml.h"
#include "TemplateKeys.h"
#include "TemplateTestSupport.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace itemtemplates::test;

namespace {

// Tests read what they append to the program folder's conversion log: in a program folder of their own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

const wchar_t* const kTooNew = L"当前数据版本比程序版本高，无法解析";

std::string Template(const std::string& rootAttributes, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Template " + rootAttributes + ">" + body + "</Template>\n";
}

class TemplateXmlTest : public ::testing::Test {
protected:
    TestKit::TempFolder dir{"itemtpl-xml"};
    std::string P(const std::string& name) const { return dir.Path() + name; }

    // Loads a plain template text into a new document.
    std::unique_ptr<CTemplateXml> Load(const std::string& xml)
    {
        Write(P("t.xml"), xml);
        auto doc = std::make_unique<CTemplateXml>();
        doc->SetTemplateName(W(P("t.xml")), false, false);
        return doc;
    }
};

TEST_F(TemplateXmlTest, VersionsCompareAsNumbers)
{
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool atLeast;
    } cases[] = {
        {L"4.0.0", L"4.0", true},     {L"4.0", L"4.0.0", true},    {L"10.0.0", L"9.9.9", true},
        {L"4.0.0", L"4.0.0.0", true}, {L"4.0", L"4.0.1", false},   {L"4.0.0", L"4.0.0.1", false},
        {L"4.0.0", L"", true},        {L"4.0.0", L"5.0.0", false}, {L"4.0.0", L"4.1", false},
        {L"", L"0.0", true},          {L"4.", L"4.0", true},       {L".4", L"0.4", true},
    };
    for (const auto& c : cases) EXPECT_EQ(CTemplateXml::CompareVersion(c.a, c.b), c.atLeast) << c.a << " vs " << c.b;
}

TEST_F(TemplateXmlTest, NewerVersionsAreRefusedThroughThePrompter)
{
    const struct {
        const char* version;  // null: no element
        bool read;
    } cases[] = {{"5.0.0", false}, {"4.1", false}, {"4.0.0.1", false}, {"4.0", true}, {"4.0.0", true}, {nullptr, true}};
    itemtemplates::GetLibrarySettings();  // its one-time check comes before the script
    for (const auto& c : cases) {
        uikit::ScriptedPrompter prompter;
        if (!c.read) prompter.ExpectBox(kTooNew, uikit::IDOK);
        const std::string version = c.version ? std::string("<Version>") + c.version + "</Version>" : "";
        auto doc =
            Load(Template("Mode=\"1\" InventoryName=\"库\"", version + "<Inventory Name=\"a\">010101</Inventory>"));
        EXPECT_EQ(doc->GetInitState(), c.read) << (c.version ? c.version : "none");
        EXPECT_TRUE(prompter.AllAnswered()) << (c.version ? c.version : "none");
        EXPECT_TRUE(prompter.Failures().empty());
    }
}

TEST_F(TemplateXmlTest, ItemAttributesAsTheyAreRead)
{
    const struct {
        const char* attributes;
        bool valid;
        const wchar_t* units;
    } cases[] = {
        {"IsValid=\"0\" Units=\"T\"", false, L"t"},
        {"IsValid=\"false\" Units=\"KG\"", true, L"kg"},
        {"IsValid=\"00\" Units=\"Kg\"", true, L"kg"},
        {"IsValid=\"\" Units=\"kG\"", true, L"kg"},
        {"Units=\"Kgs\"", true, L"Kgs"},
        {"Units=\"TON\"", true, L"TON"},
        {"Units=\"kg\"", true, L"kg"},
    };
    for (const auto& c : cases) {
        auto doc = Load(Template("Mode=\"1\"", std::string("<Version>4.0.0</Version><Inventory GUID=\"g\" ") +
                                                   c.attributes + ">  010101  </Inventory>"));
        std::vector<RCIPtr<TagList>> bills;
        doc->GetListVector(bills);
        ASSERT_EQ(bills.size(), 1u) << c.attributes;
        EXPECT_EQ(bills[0]->bIsValid, c.valid) << c.attributes;
        EXPECT_EQ(bills[0]->strUnits, CString(c.units)) << c.attributes;
        EXPECT_EQ(bills[0]->strComponent1, CString(L"所有构件"));
    }
}

TEST_F(TemplateXmlTest, ModesDecideWhatIsReadAndWritten)
{
    const std::string items =
        "<Version>4.0.0</Version><Inventory GUID=\"B1\">0101</Inventory>"
        "<Quota GUID=\"Q1\" RefList=\"B1\">1-1</Quota><Quota GUID=\"Q2\">1-2</Quota>";
    const std::string libs = "InventoryName=\"清单库\" QuotaName=\"定额库\"";
    const struct {
        int mode;
        size_t bills;
        size_t looseNorms;  // in the document's own list after loading
        bool billLibWritten;
        bool normLibWritten;
        bool refListWritten;
    } cases[] = {
        {1, 1, 1, true, false, true},
        {2, 1, 0, true, true, true},  // the item without RefList is dropped
        {3, 0, 2, false, true, false},
    };
    for (const auto& c : cases) {
        auto doc = Load(Template("Mode=\"" + std::to_string(c.mode) + "\" " + libs, items));
        ASSERT_TRUE(doc->GetInitState()) << c.mode;
        std::vector<RCIPtr<TagList>> bills;
        std::vector<RCIPtr<TagQuota>> loose;
        doc->GetListVector(bills);
        doc->GetQuotaVector(loose);
        EXPECT_EQ(bills.size(), c.bills) << c.mode;
        EXPECT_EQ(loose.size(), c.looseNorms) << c.mode;

        tagXmlInfo info;
        ASSERT_TRUE(doc->GetXMLInfo(info));
        info.strFolder = W(dir.Path());
        info.strFileName = L"saved.xml";
        doc->SetXMLInfo(info);
        doc->SaveToXml(false, false);
        const std::string saved = Read(P("saved.xml"));
        EXPECT_EQ(saved.find("InventoryName") != std::string::npos, c.billLibWritten) << c.mode;
        EXPECT_EQ(saved.find("QuotaName") != std::string::npos, c.normLibWritten) << c.mode;
        EXPECT_EQ(saved.find("RefList") != std::string::npos, c.refListWritten) << c.mode;
        EXPECT_NE(saved.find("<Quota"), std::string::npos) << c.mode;
        doc->SaveToXml(false, false);
        EXPECT_EQ(Read(P("saved.xml")), saved) << "saving twice, mode " << c.mode;
    }
}

TEST_F(TemplateXmlTest, GuidsAreReadFromVersionTwoOn)
{
    const struct {
        const char* version;
        bool guidRead;
    } cases[] = {{"<Version>1.0.0</Version>", false},
                 {"<Version>2.0</Version>", true},
                 {"<Version>2.0.0</Version>", true},
                 {"<Version>4.0.0</Version>", true},
                 {"", false}};
    for (const auto& c : cases) {
        auto doc = Load(Template("Mode=\"3\"", std::string(c.version) + "<Quota GUID=\"QG\">1-1</Quota>"));
        std::vector<RCIPtr<TagQuota>> loose;
        doc->GetQuotaVector(loose);
        ASSERT_EQ(loose.size(), 1u) << c.version;
        EXPECT_EQ(loose[0]->strGUID == L"QG", c.guidRead) << c.version;
    }
}

TEST_F(TemplateXmlTest, BillsTakeTheFirstRunOfTheirNormItems)
{
    auto doc =
        Load(Template("Mode=\"1\"",
                      "<Version>4.0.0</Version>"
                      "<Inventory GUID=\"A\">a</Inventory><Inventory GUID=\"B\">b</Inventory>"
                      "<Inventory GUID=\"A\">a2</Inventory>"
                      "<Quota RefList=\"X\">x</Quota><Quota RefList=\"A\">1</Quota><Quota RefList=\"A\">2</Quota>"
                      "<Quota RefList=\"B\">3</Quota><Quota RefList=\"A\">4</Quota>"));
    std::vector<RCIPtr<TagList>> bills;
    std::vector<RCIPtr<TagQuota>> loose;
    doc->GetListVector(bills);
    doc->GetQuotaVector(loose);
    auto codes = [](const std::vector<RCIPtr<TagQuota>>& items) {
        CString s;
        for (const auto& i : items) s += i->strCode + L",";
        return s;
    };
    ASSERT_EQ(bills.size(), 3u);
    EXPECT_EQ(codes(bills[0]->vecQuota), CString(L"1,2,"));
    EXPECT_EQ(codes(bills[1]->vecQuota), CString(L"3,"));
    EXPECT_EQ(codes(bills[2]->vecQuota), CString(L"4,"));
    EXPECT_EQ(codes(loose), CString(L"x,"));

    // One bill whose items are parted by another's: the later run stays in the document's own list.
    auto parted = Load(Template("Mode=\"1\"",
                                "<Version>4.0.0</Version><Inventory GUID=\"A\">a</Inventory>"
                                "<Quota RefList=\"A\">1</Quota><Quota RefList=\"B\">3</Quota>"
                                "<Quota RefList=\"A\">4</Quota>"));
    bills.clear();
    loose.clear();
    parted->GetListVector(bills);
    parted->GetQuotaVector(loose);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(codes(bills[0]->vecQuota), CString(L"1,"));
    EXPECT_EQ(codes(loose), CString(L"3,4,"));
}

TEST_F(TemplateXmlTest, PackageAndEncryptedSavesComeBack)
{
    CTemplateXml doc;
    tagXmlInfo info;
    info.nMode = 2;
    info.strInventoryName = L"清单库";
    info.strQuotaName = L"定额库";
    info.strVersion = L"4.0.0";
    info.strFolder = W(dir.Path());
    info.strFileName = L"tpl.qdde";
    doc.SetXMLInfo(info);
    RCIPtr<TagList> bill(new TagList);
    bill->strGUID = L"B";
    bill->strCode = L"010101001";
    bill->bIsValid = false;
    RCIPtr<TagQuota> norm(new TagQuota);
    norm->strGUID = L"N";
    norm->strCode = L"1-1";
    norm->strRefList = L"B";
    bill->vecQuota.push_back(norm);
    doc.SetListVector({bill});

    // Both flags: a package, never an encrypted file, and no XML left beside it.
    doc.SaveToXml(true, true);
    EXPECT_FALSE(os::PathExists(W(P("tpl.tmp"))));
    CTemplateXml packaged;
    packaged.SetTemplateName(W(P("tpl.qdde")), true, true);
    ASSERT_TRUE(packaged.GetInitState());
    EXPECT_FALSE(os::PathExists(W(P("tpl.tmp"))));
    std::vector<RCIPtr<TagList>> bills;
    packaged.GetListVector(bills);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_FALSE(bills[0]->bIsValid);
    ASSERT_EQ(bills[0]->vecQuota.size(), 1u);
    EXPECT_EQ(bills[0]->vecQuota[0]->strCode, CString(L"1-1"));
    EXPECT_EQ(packaged.TransTypeToString(), CString(L"清单模式"));

    info.strFileName = L"tpl.xml";
    doc.SetXMLInfo(info);
    doc.SetGUID(W(kGuid));
    doc.SaveToXml(false, true);
    CTemplateXml plainRead;
    plainRead.SetTemplateName(W(P("tpl.xml")), false, false);
    EXPECT_FALSE(plainRead.GetInitState());
    CTemplateXml wrongProject;
    wrongProject.SetGUID(L"00000000-0000-0000-0000-000000000000");
    wrongProject.SetTemplateName(W(P("tpl.xml")), false, true);
    EXPECT_FALSE(wrongProject.GetInitState());
    CTemplateXml coded;
    coded.SetGUID(W(kGuid));
    coded.SetTemplateName(W(P("tpl.xml")), false, true);
    ASSERT_TRUE(coded.GetInitState());
    tagXmlInfo read;
    ASSERT_TRUE(coded.GetXMLInfo(read));
    EXPECT_EQ(read.strQuotaName, CString(L"定额库"));
    EXPECT_EQ(CTemplateXml::GetTmpRefProject(W(P("tpl.xml")), L"", W(kGuid), false, true), CString(L""));
}

TEST_F(TemplateXmlTest, LegacyFilesAreReadWithTheOldKey)
{
    const std::string xml =
        Template("Mode=\"3\" QuotaName=\"老库\"", "<Version>4.0.0</Version><Decoration>参考工程</Decoration>");
    std::string file(16, '\0');
    const uint32_t n = static_cast<uint32_t>(xml.size());
    for (int i = 0; i < 4; ++i) file[static_cast<size_t>(i)] = static_cast<char>(n >> (8 * i));
    const auto des = itemtemplates::BlockCipher::Des(itemtemplates::keys::LegacyKey());
    for (size_t at = 0; at < xml.size(); at += 8) {
        unsigned char block[8] = {};
        std::memcpy(block, xml.data() + at, std::min<size_t>(8, xml.size() - at));
        des->Encrypt(block);
        file.append(reinterpret_cast<const char*>(block), 8);
    }
    Write(P("old.qdde"), file);
    CTemplateXml doc;
    doc.SetTemplateName(W(P("old.qdde")), false, true);
    ASSERT_TRUE(doc.GetInitState());
    EXPECT_EQ(CTemplateXml::GetTmpRefProject(W(P("old.qdde")), L"", L"", false, true), CString(L"参考工程"));
}

TEST_F(TemplateXmlTest, PathsAndIdentifiers)
{
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* file;
    } cases[] = {
        {L"a\\b/c", L"a\\", L"b/c"}, {L"c.xml", L"", L"c.xml"}, {L"/t/x.xml", L"/t/", L"x.xml"}, {L"", L"", L""}};
    for (const auto& c : cases) {
        CString folder = L"x", file = L"y";
        CTemplateXml::SplitPathFile(folder, file, c.path);
        EXPECT_EQ(folder, CString(c.folder)) << c.path;
        EXPECT_EQ(file, CString(c.file)) << c.path;
    }
    CString id;
    ASSERT_TRUE(CTemplateXml::Create16CharString(id));
    EXPECT_EQ(id.GetLength(), 16);
    EXPECT_EQ(id.SpanIncluding(L"0123456789abcdef"), id);
}

// The settings check for "QDDEconfig.ini" at their first use in a process: a program folder without it
// shows the box once. Run in a process of its own (the build's program, which starts in a program
// folder of its own), whose file is removed before any template is read.
TEST(LibrarySettingsTest, AMissingConfigurationIsToldOncePerProcess)
{
    if (std::getenv("KVX_ITEMTPL_NO_CONFIG")) {
        ASSERT_TRUE(os::DeleteFile(itemtemplates::GetProgramFolder() + L"QDDEconfig.ini"));
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(L"缺少配置文件。请与钢筋程序联系。", uikit::IDOK);
        itemtemplates::GetLibrarySettings();
        itemtemplates::GetLibrarySettings();
        EXPECT_EQ(prompter.Shown().size(), 1u);
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_TRUE(prompter.Failures().empty());
        return;
    }
    const TestKit::ProgramRun run = TestKit::RunProgram(
        std::string(KVX_BIN_DIR) + "/ItemTemplatesTests",
        {"--gtest_filter=LibrarySettingsTest.AMissingConfigurationIsToldOncePerProcess"}, {"KVX_ITEMTPL_NO_CONFIG=1"});
    EXPECT_TRUE(run.Succeeded()) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

// The conversion log lives in the program folder's "Logs"; each test reads only what it appended.
class UpgradeTest : public TemplateXmlTest {
protected:
    CString logPath = itemtemplates::GetProgramFolder() + L"Logs/ConvertLog.log";
    size_t logStart = 0;
    void SetUp() override
    {
        os::CreateDirectory(itemtemplates::GetProgramFolder() + L"Logs");
        std::string bytes;
        os::ReadFile(logPath, bytes);
        logStart = bytes.size();
    }
    std::string Logged()
    {
        std::string bytes;
        os::ReadFile(logPath, bytes);
        return os::text::ToUtf8(os::text::FromGbk(bytes.substr(logStart)));
    }
    std::unique_ptr<CTemplateXml> LoadWithMap(const std::string& xml, bool withMap = true)
    {
        Write(P("t.xml"), xml);
        auto doc = std::make_unique<CTemplateXml>(true);
        doc->SetLibUpdatePath(withMap ? CString(W(std::string(KVX_TEST_DATA_DIR) + "/QddeLibmap.xml"))
                                      : CString(W(P("none.xml"))));
        doc->SetTemplateName(W(P("t.xml")), false, false);
        return doc;
    }
};

TEST_F(UpgradeTest, VersionOneGetsGuidsAndEndsAtFour)
{
    auto doc = LoadWithMap(Template("Mode=\"1\"",
                                    "<Version>1.0.0</Version><Inventory GUID=\"ignored\">K1</Inventory>"
                                    "<Quota RefList=\"K1\">1-1</Quota><Quota RefList=\"K1\">1-2</Quota>"),
                           false);
    tagXmlInfo info;
    ASSERT_TRUE(doc->GetXMLInfo(info));
    EXPECT_EQ(info.strVersion, CString(L"4.0.0"));
    std::vector<RCIPtr<TagList>> bills;
    doc->GetListVector(bills);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]->strGUID.GetLength(), 16);
    ASSERT_EQ(bills[0]->vecQuota.size(), 2u);
    EXPECT_EQ(bills[0]->vecQuota[1]->strRefList, bills[0]->strGUID);
    EXPECT_EQ(bills[0]->vecQuota[1]->strGUID.GetLength(), 16);
    EXPECT_EQ(Logged(), "缺少配置文件xml\r\n");
}

TEST_F(UpgradeTest, LibraryMapTable)
{
    const struct {
        const char* name;
        std::string xml;
        bool withMap;
        const wchar_t* version;
        const wchar_t* inventory;  // name|GUID|location
        const wchar_t* quota;      // name|GUID|location|year
        const char* log;
    } cases[] = {
        {"2.0.0 without map",
         Template("Mode=\"2\" InventoryName=\"旧清单库.mdb\" QuotaName=\"旧定额库.mdb\"", "<Version>2.0.0</Version>"),
         false, L"4.0.0", L"旧清单库.mdb||", L"旧定额库.mdb|||", "缺少配置文件xml\r\n"},
        {"3.0.0 without map",
         Template("Mode=\"1\" InventoryName=\"甲\" InventoryGUID=\"B-OLD\"", "<Version>3.0.0</Version>"), false,
         L"3.0.0", L"甲|B-OLD|", L"|||", "缺少配置文件xml\r\n"},
        {"2.0.0 renamed",
         Template("Mode=\"2\" InventoryName=\"旧清单库.mdb\" QuotaName=\"旧定额库.mdb\"", "<Version>2.0.0</Version>"),
         true, L"4.0.0", L"新清单库|B-NEW|住建部", L"新定额库|Q-NEW|北京|2021", ""},
        {"2.0.0 unknown and .MDB",
         Template("Mode=\"2\" InventoryName=\"lib.MDB\" QuotaName=\"无此库.mdb\"", "<Version>2.0.0</Version>"), true,
         L"4.0.0", L"lib.MDB||", L"无此库.mdb|||", "清单 lib.MDB 没有找到配置\r\n定额 无此库.mdb 没有找到配置\r\n"},
        {"3.0.0 corrected",
         Template(
             "Mode=\"2\" InventoryName=\"清单库甲\" InventoryGUID=\"B-OLD\" QuotaName=\"定额库甲\" QuotaGUID=\"Q-OLD\"",
             "<Version>3.0.0</Version>"),
         true, L"4.0.0", L"新清单库|B-NEW|住建部", L"新定额库|Q-NEW|北京|2021",
         "清单名称: 清单库甲,旧的GUID B-OLD， 新的GUID B-NEW\r\n定额名称: 定额库甲,旧的GUID Q-OLD， 新的GUID "
         "Q-NEW\r\n"},
        {"3.0.0 name differs",
         Template("Mode=\"3\" QuotaName=\"定额库乙\" QuotaGUID=\"Q-MISMATCH\"", "<Version>3.0.0</Version>"), true,
         L"4.0.0", L"||", L"定额库乙|Q-MISMATCH||",
         "定额名称: 定额库乙 ,GUID Q-MISMATCH  因为信息没匹配上，没有更新\r\n"},
        {"2.0 untouched", Template("Mode=\"1\" InventoryName=\"旧清单库.mdb\"", "<Version>2.0</Version>"), true, L"2.0",
         L"旧清单库.mdb||", L"|||", ""},
        {"lowercase product ignored", Template("Mode=\"1\" InventoryName=\"旧清单库.mdb\"", "<Version>2.0.0</Version>"),
         true, L"4.0.0", L"新清单库|B-NEW|住建部", L"|||", ""},
    };
    for (const auto& c : cases) {
        SetUp();
        auto doc = LoadWithMap(c.xml, c.withMap);
        tagXmlInfo h;
        ASSERT_TRUE(doc->GetXMLInfo(h)) << c.name;
        EXPECT_EQ(h.strVersion, CString(c.version)) << c.name;
        EXPECT_EQ(h.strInventoryName + L"|" + h.strInventoryGUID + L"|" + h.strInventoryLocation, CString(c.inventory))
            << c.name;
        EXPECT_EQ(h.strQuotaName + L"|" + h.strQuotaGUID + L"|" + h.strQuotaLocation + L"|" + h.strQuotaYear,
                  CString(c.quota))
            << c.name;
        EXPECT_EQ(Logged(), c.log) << c.name;
    }
}

// Two new libraries listing one old name: the first read gives the upgrade.
TEST_F(UpgradeTest, TheFirstNewLibraryOfAnOldNameWins)
{
    Write(P("map.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><LibUpgrade><Product Name=\"GJ\"><Quota>"
          "<NewLib Guid=\"Q-1\" Name=\"一\" Area=\"a\" Year=\"1\"><OldLib Name=\"同名\"/></NewLib>"
          "<NewLib Guid=\"Q-2\" Name=\"二\" Area=\"b\" Year=\"2\"><OldLib Name=\"同名\"/></NewLib>"
          "</Quota></Product></LibUpgrade>");
    Write(P("t.xml"), Template("Mode=\"3\" QuotaName=\"同名.mdb\"", "<Version>2.0.0</Version>"));
    CTemplateXml doc(true);
    doc.SetLibUpdatePath(W(P("map.xml")));
    doc.SetTemplateName(W(P("t.xml")), false, false);
    tagXmlInfo h;
    ASSERT_TRUE(doc.GetXMLInfo(h));
    EXPECT_EQ(h.strQuotaGUID, CString(L"Q-1"));
    EXPECT_EQ(h.strQuotaName, CString(L"一"));
}

TEST_F(UpgradeTest, LogNeedsItsFolder)
{
    TestKit::TempFolder nowhere("itemtpl-log");
    EXPECT_FALSE(itemtemplates::AppendLogLine(W(nowhere.Path() + "Logs/ConvertLog.log"), L"x"));
    EXPECT_FALSE(os::PathExists(W(nowhere.Path() + "Logs")));
    os::CreateDirectory(W(nowhere.Path() + "Logs"));
    Write(nowhere.Path() + "Logs/ConvertLog.log", "earlier\r\n");
    EXPECT_TRUE(itemtemplates::AppendLogLine(W(nowhere.Path() + "Logs/ConvertLog.log"), L"一"));
    EXPECT_TRUE(itemtemplates::AppendLogLine(W(nowhere.Path() + "Logs/ConvertLog.log"), L"二"));
    EXPECT_EQ(os::text::FromGbk(Read(nowhere.Path() + "Logs/ConvertLog.log")),
              std::wstring(L"earlier\r\n一\r\n二\r\n"));
}

}  // namespace
