#include "ItemVaultGen/InstalledTree.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "ModelStory/CivilLibraries.h"
#include "ModelStory/InstallLibraries.h"
#include "os/TextCodec.h"

namespace ItemVaultGen {

// The two demo libraries are the civil-works project's: their settings and items come from the
// story's table.
const wchar_t* const kBillGuid = ModelFixtureGen::kCivilLibraries.billGuid;
const wchar_t* const kBillName = ModelFixtureGen::kCivilLibraries.billName;
const wchar_t* const kQuotaGuid = ModelFixtureGen::kCivilLibraries.quotaGuid;
const wchar_t* const kQuotaName = ModelFixtureGen::kCivilLibraries.quotaName;
const wchar_t* const kMaterialGuid = L"7D3E2A10-0C4B-4F7A-9B51-RC2013000001";
const wchar_t* const kMaterialName = L"建设工程人材机";
const wchar_t* const kInstallBillGuid = ModelFixtureGen::kInstallLibraries.billGuid;
const wchar_t* const kInstallBillName = ModelFixtureGen::kInstallLibraries.billName;
const wchar_t* const kInstallQuotaName = ModelFixtureGen::kInstallLibraries.quotaName;
const wchar_t* const kEnterpriseCode = L"E1001";
const wchar_t* const kEnterpriseName = L"演示企业";
const wchar_t* const kSpecialtyFolder = ModelFixtureGen::kCivilLibraries.quotaFolder;

std::wstring InstallQuotaGuid(const std::wstring& year) { return L"7D3E2A10-0C4B-4F7A-9B51-DA" + year + L"0000001"; }

const std::vector<std::wstring>& Regions()
{
    static const std::vector<std::wstring> regions{L"北京", L"上海"};
    return regions;
}

const std::vector<std::wstring>& Years()
{
    static const std::vector<std::wstring> years{L"2013", L"2017"};
    return years;
}

using ItemVault::ChapterRecord;
using ItemVault::LibraryContent;
using ItemVault::LibraryKind;

namespace {

// The chapters of the table's library items of one kind: ids in order of first appearance, the main
// set's from 1 below a top of parent 0, the appendix set's from 20 below a top that is its own parent.
// Each item gets the id of its path's last chapter.
template <typename Add>
void TableItems(const std::vector<ModelFixtureGen::CivilItem>& table, bool bill, std::vector<ChapterRecord>& chapters,
                Add add)
{
    std::map<std::pair<int, std::wstring>, int> idOf;  // (set, code) -> id
    int next[2] = {20, 1};
    for (const ModelFixtureGen::CivilItem& item : table) {
        if (item.bill != bill || !item.inLibrary) continue;
        const int set = bill ? item.chapterSet : 1;
        int parent = 0;
        for (const ModelFixtureGen::CivilChapter& chapter : item.path) {
            auto [it, fresh] = idOf.emplace(std::make_pair(set, std::wstring(chapter.code)), next[set]);
            if (fresh) {
                ++next[set];
                chapters.push_back({it->second,
                                    parent ? parent
                                    : set  ? 0
                                           : it->second,
                                    chapter.code, chapter.name, set});
            }
            parent = it->second;
        }
        add(item, parent);
    }
}

}  // namespace

namespace {

LibraryContent BillLibraryOf(const std::vector<ModelFixtureGen::CivilItem>& table)
{
    LibraryContent c;
    c.kind = LibraryKind::Bill;
    c.profile = {12, 3};
    TableItems(table, true, c.chapters, [&c](const ModelFixtureGen::CivilItem& i, int chapter) {
        c.billItems.push_back({i.code, i.name, i.unit, i.features, i.content, chapter});
    });
    return c;
}

LibraryContent QuotaLibraryOf(const std::vector<ModelFixtureGen::CivilItem>& table)
{
    LibraryContent c;
    c.kind = LibraryKind::Quota;
    TableItems(table, false, c.chapters, [&c](const ModelFixtureGen::CivilItem& i, int chapter) {
        c.quotaItems.push_back({0, i.code, i.name, i.unit, L"", L"", 0, chapter});
    });
    return c;
}

}  // namespace

LibraryContent BillLibrary()
{
    LibraryContent c = BillLibraryOf(ModelFixtureGen::CivilItems());
    // A chapter of the appendix set whose id the main set already has: the main set's stays.
    c.chapters.push_back({2, 20, L"A.9", L"不用的章节", 0});
    return c;
}

LibraryContent QuotaLibrary() { return QuotaLibraryOf(ModelFixtureGen::CivilItems()); }

LibraryContent InstallBillLibrary() { return BillLibraryOf(ModelFixtureGen::InstallItems()); }

LibraryContent InstallQuotaLibrary() { return QuotaLibraryOf(ModelFixtureGen::InstallItems()); }

LibraryContent MaterialLibrary()
{
    LibraryContent c;
    c.kind = LibraryKind::Material;
    c.chapters = {
        {1, 0, L"01", L"材料", 1},
        {2, 1, L"0101", L"黑色金属", 1},
        {3, 2, L"010101", L"钢筋", 1},
        {4, 4, L"00", L"人工", 1},
    };
    ItemVault::MaterialItemRecord labour;
    labour.Text1 = L"00010101", labour.Text2 = L"综合工日", labour.Text4 = L"工日", labour.Text5 = L"人工";
    labour.Price = 120, labour.Text9 = L"R", labour.ChapterId = 4;
    ItemVault::MaterialItemRecord steel;
    steel.Text1 = L"01010101", steel.Text2 = L"钢筋", steel.Text3 = L"HPB300 Φ10以内", steel.Text4 = L"t";
    steel.Text5 = L"材料", steel.Price = 4200, steel.Weight = 1000, steel.Text9 = L"C", steel.ChapterId = 3;
    c.materialItems = {labour, steel};
    return c;
}

namespace {

std::string U(const std::wstring& s) { return os::text::ToUtf8(s); }

bool Put(const std::string& path, const std::string& text, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (out.flush()) return true;
    error = "cannot write " + path;
    return false;
}

bool Library(const std::string& path, const LibraryContent& content, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return ItemVault::WriteLibrary(path, content, error);
}

std::string Lib(const std::wstring& name, const std::wstring& guid, const std::wstring& path,
                const std::wstring& specialties, const std::wstring& products)
{
    return "      <Lib Name=\"" + U(name) + "\"><Guid>" + U(guid) + "</Guid><Path>" + U(path) +
           "</Path><SpecialtyCode>" + U(specialties) + "</SpecialtyCode><SupportProduct>" + U(products) +
           "</SupportProduct></Lib>\n";
}

std::string LibraryConfig(const std::wstring& region, const std::wstring& year)
{
    const std::wstring quota = std::wstring(kQuotaName) + L".dek", install = std::wstring(kInstallQuotaName) + L".dek";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n  <Format>1</Format>\n  <LibVersion>" + U(year) +
           ".1</LibVersion>\n  <Enterprise EntCode=\"" + U(kEnterpriseCode) + "\">" + U(kEnterpriseName) +
           "</Enterprise>\n  <Area Code=\"" + (region == L"北京" ? "110000" : "310000") + "\">" + U(region) +
           "</Area>\n  <Year>" + U(year) + "</Year>\n  <LibName>" + U(region + year) +
           "计价依据</LibName>\n  <LibGuid>" + U(region + year) +
           "</LibGuid>\n  <SoftVersion>1.0</SoftVersion>\n  <IsEnterpriceLib>false</IsEnterpriceLib>\n"
           "  <SplitMachine>true</SplitMachine>\n  <LibsInfo>\n    <LibGroup Name=\"清单库\">\n" +
           Lib(kBillName, kBillGuid, L"", L"TJ", L"SL;ZJ") +
           Lib(kInstallBillName, kInstallBillGuid, L"", L"AZ", L"ZJ") +
           "    </LibGroup>\n    <LibGroup Name=\"定额库\">\n" +
           Lib(kQuotaName, kQuotaGuid, L"定额库/" + quota, L"TJ", L"SL;ZJ") +
           Lib(kInstallQuotaName, InstallQuotaGuid(year), L"定额库/" + install, L"AZ", L"ZJ") +
           "    </LibGroup>\n    <LibGroup Name=\"人材机库\">\n" +
           Lib(kMaterialName, kMaterialGuid, L"人材机库/" + std::wstring(kMaterialName) + L".rcj", L"TJ;AZ", L"SL;ZJ") +
           "    </LibGroup>\n  </LibsInfo>\n</Config>\n";
}

std::string BillConfig()
{
    auto lib = [](const std::wstring& name, const std::wstring& guid, const std::wstring& specialty,
                  const std::wstring& products) {
        return "    <Lib Name=\"" + U(name) + ".qdk\"><Guid>" + U(guid) + "</Guid><Version>1</Version><SpecialtyCode>" +
               U(specialty) + "</SpecialtyCode><SupportProduct>" + U(products) + "</SupportProduct></Lib>\n";
    };
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n  <Format>1</Format>\n  <IsEntLib>true</IsEntLib>\n"
           "  <CorpName>" +
           U(kEnterpriseName) + "</CorpName>\n  <CorpCode>" + U(kEnterpriseCode) +
           "</CorpCode>\n"
           "  <LibsInfo>\n" +
           lib(kBillName, kBillGuid, L"TJ", L"SL;ZJ") + lib(kInstallBillName, kInstallBillGuid, L"AZ", L"ZJ") +
           "  </LibsInfo>\n</Config>\n";
}

const char* const kBillRelationConfig =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Bill>\n  <Code Length=\"12\" WaterCode=\"3\"/>\n"
    "  <AutoAddDirect Value=\"True\"/>\n</Bill>\n";

const char* const kMaterialConv =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Material>\n  <Element>\n"
    "    <Item Id=\"1\" Name=\"砂浆配合比\" Type=\"配比\" Code=\"PB01\"/>\n"
    "    <Item Id=\"2\" Name=\"混凝土配合比\" Type=\"配比\" Code=\"PB02\"/>\n  </Element>\n</Material>\n";

}  // namespace

std::string CatalogYearFolder(const std::string& root, const std::wstring& region, const std::wstring& year)
{
    return root + "地区库/" + std::to_string(kSeries) + "/" + U(region) + "/" + U(year) + "/";
}

std::string EnterpriseFolder(const std::string& root) { return root + "地区库/企业库/" + U(kEnterpriseCode) + "/"; }

std::string FetchQuotaFolder(const std::string& root)
{
    return root + std::to_string(kSeries) + "/" + U(kSpecialtyFolder) + "/" + std::to_string(kQuotaFolderNumber) +
           "/定额库/";
}

std::string FetchBillFolder(const std::string& root)
{
    return root + std::to_string(kSeries) + "/清单库/" + U(kSpecialtyFolder) + "/";
}

std::string FetchInstallBillFolder(const std::string& root)
{
    return root + std::to_string(kSeries) + "/清单库/" + U(ModelFixtureGen::kInstallLibraries.billFolder) + "/";
}

bool WriteInstalledTree(const std::string& rootIn, std::string& error)
{
    const std::string root = rootIn.empty() || rootIn.back() == '/' ? rootIn : rootIn + "/";
    const LibraryContent bill = BillLibrary(), quota = QuotaLibrary(), material = MaterialLibrary();
    const LibraryContent installBill = InstallBillLibrary(), installQuota = InstallQuotaLibrary();
    std::error_code ec;
    // The series folder's bill library folder, which is no region.
    std::filesystem::create_directories(root + "地区库/" + std::to_string(kSeries) + "/清单库", ec);
    for (const std::wstring& region : Regions())
        for (const std::wstring& year : Years()) {
            const std::string folder = CatalogYearFolder(root, region, year);
            if (!Put(folder + "Library.config", LibraryConfig(region, year), error) ||
                !Library(folder + "定额库/" + U(kQuotaName) + ".dek", quota, error) ||
                !Library(folder + "定额库/" + U(kInstallQuotaName) + ".dek", installQuota, error) ||
                !Library(folder + "人材机库/" + U(kMaterialName) + ".rcj", material, error) ||
                !Put(folder + "人材机库/" + U(kMaterialName) + ".conv", kMaterialConv, error) ||
                !Put(folder + "清单配置/" + U(kBillName) + ".config", kBillRelationConfig, error) ||
                !Library(folder + "清单配置/" + U(kBillName) + ".drt", bill, error))
                return false;
        }
    const std::string enterprise = EnterpriseFolder(root);
    return Put(enterprise + "bill.config", BillConfig(), error) &&
           Library(enterprise + U(kBillName) + ".qdk", bill, error) &&
           Library(enterprise + U(kInstallBillName) + ".qdk", installBill, error) &&
           Library(FetchQuotaFolder(root) + U(kQuotaName) + ".dek", quota, error) &&
           Library(FetchBillFolder(root) + U(kBillName) + ".qdk", bill, error) &&
           Library(FetchInstallBillFolder(root) + U(kInstallBillName) + ".qdk", installBill, error);
}

}  // namespace ItemVaultGen
