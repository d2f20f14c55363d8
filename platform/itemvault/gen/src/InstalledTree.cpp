/*
 * Lays out a small demo installation on disk: library files made from three fixed contents, and
 * the XML config files that name them. WriteInstalledTree drives it, taking folders from the path
 * functions, config text from the string builders and rows from the content functions, and writes
 * through two helpers that make the parent folders first. The library names serve both as file
 * names and as config entries, so the two must change together. Writing stops at the first
 * failure, with the reason in `error` and the files written so far left in place.
 */
#include "ItemVaultGen/InstalledTree.h"

#include <filesystem>
#include <fstream>

#include "os/TextCodec.h"

namespace ItemVaultGen {

// The guids go into the config texts alone: a library file stores no name or guid, so the same
// rows can stand under several entries.
const wchar_t* const kBillGuid = L"7D3E2A10-0C4B-4F7A-9B51-QD2013000001";
const wchar_t* const kBillName = L"房屋建筑与装饰工程工程量计算规范";
const wchar_t* const kQuotaGuid = L"7D3E2A10-0C4B-4F7A-9B51-DE2013000001";
const wchar_t* const kQuotaName = L"房屋建筑与装饰工程消耗量定额";
const wchar_t* const kMaterialGuid = L"7D3E2A10-0C4B-4F7A-9B51-RC2013000001";
const wchar_t* const kMaterialName = L"建设工程人材机";
const wchar_t* const kInstallBillGuid = L"7D3E2A10-0C4B-4F7A-9B51-QA2013000001";
const wchar_t* const kInstallBillName = L"通用安装工程工程量计算规范";
const wchar_t* const kInstallQuotaName = L"通用安装工程消耗量定额";
const wchar_t* const kEnterpriseCode = L"E1001";
const wchar_t* const kEnterpriseName = L"演示企业";
const wchar_t* const kSpecialtyFolder = L"土建";

// The year is part of this guid, so 2013 and 2017 get different ones while both regions share the
// one of a year. The other quota library keeps kQuotaGuid whatever the year.
std::wstring InstallQuotaGuid(const std::wstring& year) { return L"7D3E2A10-0C4B-4F7A-9B51-DA" + year + L"0000001"; }

const std::vector<std::wstring>& Regions()
{
    // Each region is paired with each year, so two of each give four catalog folders. A region
    // added here also needs its area code in LibraryConfig.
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

LibraryContent BillLibrary()
{
    LibraryContent c;
    c.kind = LibraryKind::Bill;
    // Code length 12 and serial length 3, the same numbers that kBillRelationConfig gives in XML.
    // The item codes below have the remaining 12 - 3 = 9 digits.
    c.profile = {12, 3};
    // Top chapters are marked in both permitted ways: 1 and 3 have parent 0, 20 has itself as
    // parent. Code that walks up the parents must stop at either.
    c.chapters = {
        {1, 0, L"0101", L"土石方工程", 1},
        {2, 1, L"010101", L"土方工程", 1},
        {3, 0, L"0105", L"混凝土及钢筋混凝土工程", 1},
        {4, 3, L"010502", L"现浇混凝土柱", 1},
        {5, 3, L"010503", L"现浇混凝土梁", 1},
        {6, 3, L"010505", L"现浇混凝土板", 1},
        // The second set: its own top chapter; id 2 is already in the first set and stays there.
        {20, 20, L"A", L"附录", 0},
        {21, 20, L"A.1", L"措施项目", 0},
        {2, 20, L"A.9", L"不用的章节", 0},
    };
    // The last number is the chapter id, from either set: the item on chapter 21 finds its chapter
    // only when the set of selector 0 is read too.
    c.billItems = {
        {L"010101001", L"平整场地", L"m2", L"土壤类别", L"场地找平", 2},
        {L"010101002", L"挖一般土方", L"m3", L"挖土深度", L"排地表水", 2},
        {L"010502001", L"矩形柱", L"m3", L"混凝土种类", L"模板及支架", 4},
        {L"010503002", L"矩形梁", L"m3", L"混凝土种类", L"模板及支架", 5},
        {L"010505001", L"有梁板", L"m3", L"混凝土种类", L"模板及支架", 6},
        {L"011701001", L"综合脚手架", L"m2", L"建筑结构形式", L"场内外材料搬运", 21},
    };
    return c;
}

LibraryContent QuotaLibrary()
{
    LibraryContent c;
    c.kind = LibraryKind::Quota;
    c.chapters = {
        {1, 0, L"A", L"建筑工程", 1},
        {2, 1, L"A.1", L"土石方工程", 1},
        {3, 1, L"A.5", L"混凝土及钢筋混凝土工程", 1},
        {4, 3, L"A.5.1", L"现浇混凝土", 1},
    };
    // Each row is kind, five texts, flags and chapter. Items hang on chapters 2 and 4; chapter 3
    // has none of its own, only its child 4.
    c.quotaItems = {
        {0, L"1-1", L"平整场地", L"100m2", L"", L"", 0, 2},
        {0, L"1-2", L"人工挖一般土方", L"10m3", L"", L"", 0, 2},
        {0, L"5-1", L"现浇混凝土 矩形柱", L"10m3", L"", L"", 0, 4},
        {0, L"5-2", L"现浇混凝土 矩形梁", L"10m3", L"", L"", 0, 4},
        {0, L"5-3", L"现浇混凝土 有梁板", L"10m3", L"", L"", 0, 4},
    };
    return c;
}

LibraryContent MaterialLibrary()
{
    LibraryContent c;
    c.kind = LibraryKind::Material;
    // Chapters 1, 2 and 3 form a chain three levels deep, while 4 is a second top chapter that
    // names itself as parent.
    c.chapters = {
        {1, 0, L"01", L"材料", 1},
        {2, 1, L"0101", L"黑色金属", 1},
        {3, 2, L"010101", L"钢筋", 1},
        {4, 4, L"00", L"人工", 1},
    };
    // Fields not set here keep their defaults: labour has no specification (Text3) and a weight of
    // 0.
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
    // A failure here is not reported on its own: without the folder the stream cannot open, and
    // the flush below then fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The text may still sit in the stream's buffer, so the flush is what brings out a write error
    // while it can be returned.
    if (out.flush()) return true;
    error = "cannot write " + path;
    return false;
}

// WriteLibrary makes no folders, so the parents are made first; if that fails, WriteLibrary cannot
// open its file and sets `error`.
bool Library(const std::string& path, const LibraryContent& content, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return ItemVault::WriteLibrary(path, content, error);
}

// Values go in without XML escaping, so names, guids and paths must hold no markup characters or
// quotes.
std::string Lib(const std::wstring& name, const std::wstring& guid, const std::wstring& path, const std::wstring& specialties,
                const std::wstring& products)
{
    return "      <Lib Name=\"" + U(name) + "\"><Guid>" + U(guid) + "</Guid><Path>" + U(path) + "</Path><SpecialtyCode>" +
           U(specialties) + "</SpecialtyCode><SupportProduct>" + U(products) + "</SupportProduct></Lib>\n";
}

std::string LibraryConfig(const std::wstring& region, const std::wstring& year)
{
    const std::wstring quota = std::wstring(kQuotaName) + L".dek", install = std::wstring(kInstallQuotaName) + L".dek";
    // The quota and material paths are relative to the folder of this config and must match the
    // files WriteInstalledTree puts there. The two bill entries have an empty path, as no .qdk
    // file is written in that folder. The area code knows 北京; a different region gets 310000.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n  <Format>1</Format>\n  <LibVersion>" + U(year) +
           ".1</LibVersion>\n  <Enterprise EntCode=\"" + U(kEnterpriseCode) + "\">" + U(kEnterpriseName) +
           "</Enterprise>\n  <Area Code=\"" + (region == L"北京" ? "110000" : "310000") + "\">" + U(region) +
           "</Area>\n  <Year>" + U(year) + "</Year>\n  <LibName>" + U(region + year) + "计价依据</LibName>\n  <LibGuid>" +
           U(region + year) + "</LibGuid>\n  <SoftVersion>1.0</SoftVersion>\n  <IsEnterpriceLib>false</IsEnterpriceLib>\n"
           "  <SplitMachine>true</SplitMachine>\n  <LibsInfo>\n    <LibGroup Name=\"清单库\">\n" +
           Lib(kBillName, kBillGuid, L"", L"TJ", L"SL;ZJ") + Lib(kInstallBillName, kInstallBillGuid, L"", L"AZ", L"ZJ") +
           "    </LibGroup>\n    <LibGroup Name=\"定额库\">\n" + Lib(kQuotaName, kQuotaGuid, L"定额库/" + quota, L"TJ", L"SL;ZJ") +
           Lib(kInstallQuotaName, InstallQuotaGuid(year), L"定额库/" + install, L"AZ", L"ZJ") +
           "    </LibGroup>\n    <LibGroup Name=\"人材机库\">\n" +
           Lib(kMaterialName, kMaterialGuid, L"人材机库/" + std::wstring(kMaterialName) + L".rcj", L"TJ;AZ", L"SL;ZJ") +
           "    </LibGroup>\n  </LibsInfo>\n</Config>\n";
}

std::string BillConfig()
{
    // Unlike Lib, an entry here carries the file name with its .qdk ending and a version, and no
    // path: the files lie beside bill.config.
    auto lib = [](const std::wstring& name, const std::wstring& guid, const std::wstring& specialty, const std::wstring& products) {
        return "    <Lib Name=\"" + U(name) + ".qdk\"><Guid>" + U(guid) + "</Guid><Version>1</Version><SpecialtyCode>" +
               U(specialty) + "</SpecialtyCode><SupportProduct>" + U(products) + "</SupportProduct></Lib>\n";
    };
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n  <Format>1</Format>\n  <IsEntLib>true</IsEntLib>\n"
           "  <CorpName>" + U(kEnterpriseName) + "</CorpName>\n  <CorpCode>" + U(kEnterpriseCode) + "</CorpCode>\n"
           "  <LibsInfo>\n" + lib(kBillName, kBillGuid, L"TJ", L"SL;ZJ") + lib(kInstallBillName, kInstallBillGuid, L"AZ", L"ZJ") +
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

// `root` must already end in a slash, as in the other folder functions: "/x/" with 北京 and 2013
// gives "/x/地区库/", the series number, then "/北京/2013/".
std::string CatalogYearFolder(const std::string& root, const std::wstring& region, const std::wstring& year)
{
    return root + "地区库/" + std::to_string(kSeries) + "/" + U(region) + "/" + U(year) + "/";
}

// Stands beside the series folder, not inside it, so it belongs to no region or year.
std::string EnterpriseFolder(const std::string& root) { return root + "地区库/企业库/" + U(kEnterpriseCode) + "/"; }

// The fetch folders start with the series number straight under the root, outside 地区库.
std::string FetchQuotaFolder(const std::string& root)
{
    return root + std::to_string(kSeries) + "/" + U(kSpecialtyFolder) + "/" + std::to_string(kQuotaFolderNumber) + "/定额库/";
}

std::string FetchBillFolder(const std::string& root)
{
    return root + std::to_string(kSeries) + "/清单库/" + U(kSpecialtyFolder) + "/";
}

bool WriteInstalledTree(const std::string& rootIn, std::string& error)
{
    // An empty root stays empty and means the current directory; adding a slash would turn it into
    // the file system's root.
    const std::string root = rootIn.empty() || rootIn.back() == '/' ? rootIn : rootIn + "/";
    const LibraryContent bill = BillLibrary(), quota = QuotaLibrary(), material = MaterialLibrary();
    std::error_code ec;
    // The series folder's bill library folder, which is no region.
    std::filesystem::create_directories(root + "地区库/" + std::to_string(kSeries) + "/清单库", ec);
    for (const std::wstring& region : Regions())
        for (const std::wstring& year : Years()) {
            const std::string folder = CatalogYearFolder(root, region, year);
            // Seven files per folder, 28 for the four folders. Both quota names get the same rows,
            // and the bill library is stored here with a .drt ending.
            if (!Put(folder + "Library.config", LibraryConfig(region, year), error) ||
                !Library(folder + "定额库/" + U(kQuotaName) + ".dek", quota, error) ||
                !Library(folder + "定额库/" + U(kInstallQuotaName) + ".dek", quota, error) ||
                !Library(folder + "人材机库/" + U(kMaterialName) + ".rcj", material, error) ||
                !Put(folder + "人材机库/" + U(kMaterialName) + ".conv", kMaterialConv, error) ||
                !Put(folder + "清单配置/" + U(kBillName) + ".config", kBillRelationConfig, error) ||
                !Library(folder + "清单配置/" + U(kBillName) + ".drt", bill, error))
                return false;
        }
    const std::string enterprise = EnterpriseFolder(root);
    // The file names here must be those BillConfig lists: each kBillName or kInstallBillName with
    // .qdk. Both hold the same bill rows.
    return Put(enterprise + "bill.config", BillConfig(), error) &&
           Library(enterprise + U(kBillName) + ".qdk", bill, error) &&
           Library(enterprise + U(kInstallBillName) + ".qdk", bill, error) &&
           Library(FetchQuotaFolder(root) + U(kQuotaName) + ".dek", quota, error) &&
           Library(FetchBillFolder(root) + U(kBillName) + ".qdk", bill, error);
}

}  // namespace ItemVaultGen
