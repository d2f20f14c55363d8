// The list and look-up exports: libraries of a region offered to the running product, their files,
// Guids and the attributes of every Library.config.
#include <memory>

#include "CatalogReader/CatalogReader.h"
#include "LibraryConfigManager.h"
#include "ModuleState.h"

using CatalogReader::Contains;
using CatalogReader::FileExists;
using CatalogReader::LibraryConfigManager;
using LibraryVisitor::LibraryInfo;

namespace {

// The file name up to the extension, or the whole name.
CString NameOf(const CString& fileName, const wchar_t* extension)
{
    const int at = fileName.Find(extension);
    return at < 0 ? fileName : fileName.Left(at);
}

CString ProductCode()
{
    return LibraryConfigManager::GetProductTypeCode(LibraryConfigManager::Instance().GetSupportProduct());
}

CString ProductName() { return LibraryConfigManager::Instance().GetSupportProduct() == 1 ? L"造价软件" : L"算量软件"; }

// The year argument alone, or every year folder of the region; empty names are skipped.
std::vector<CString> YearsOf(const CString& region, const CString& year)
{
    std::vector<CString> years;
    if (!year.IsEmpty()) years.push_back(year);
    else LibraryConfigManager::Instance().GetYearsByArea(years, region);
    std::vector<CString> named;
    for (const CString& y : years)
        if (!y.IsEmpty()) named.push_back(y);
    return named;
}

CatalogReader::CLibraryGlobalConfigVisitor* GlobalVisitor(const CString& region, const CString& year)
{
    return static_cast<CatalogReader::CLibraryGlobalConfigVisitor*>(GetLibraryGlobalConfigVisitor(region, year));
}

}  // namespace

bool GetBillLibraryInformation(const wchar_t* enterpriseCodeText, const wchar_t* guidText, LibraryInfo* info)
{
    const wchar_t* op = L"GetBillLibraryInformation";
    const CString enterpriseCode = CatalogReader::OrEmpty(enterpriseCodeText), guid = CatalogReader::OrEmpty(guidText);
    CatalogReader::TraceExport(L"开始执行函数...", op);
    const CString echo = L"企业序列号:" + enterpriseCode + L"\t清单库Guid:" + guid;
    if (enterpriseCode.IsEmpty() || guid.IsEmpty() || !info) {
        CatalogReader::TraceExport(L"企业编码或清单库Guid为空!" + echo, op);
        return false;
    }
    CatalogReader::TraceExport(L"参数验证无误!" + echo, op);
    LibraryVisitor::IEnterpriseBillCatalogReader* visitor = GetEnterpriseBillCatalogReader(enterpriseCode);
    if (!visitor) {
        CatalogReader::TraceExport(L"获取IEnterpriseBillCatalogReader对象指针失败!", op);
        return false;
    }
    CatalogReader::TraceExport(L"获取IEnterpriseBillCatalogReader对象指针成功!", op);
    const LibraryVisitor::EnterpriseBillLibrary* library = visitor->FindLibraryByGuid(guid);
    if (!library) {
        CatalogReader::TraceExport(L"获取指定Guid的清单配置信息失败!", op);
        return false;
    }
    CatalogReader::TraceExport(L"获取指定Guid的清单配置信息成功!", op);
    if (!Contains(library->SupportProducts, ProductCode())) {
        CatalogReader::TraceExport(L"指定清单不支持" + ProductName(), op);
        return false;
    }
    info->Guid = guid;
    info->FileName = library->Name;
    info->Name = NameOf(info->FileName, L".qdk");
    info->Path = LibraryConfigManager::Instance().GetEnterpriseBillLibraryFilePath(enterpriseCode, guid);
    CatalogReader::TraceExport(
        L"清单库Guid:" + guid + L"\t清单库名称:" + info->FileName + L"\t清单库路径:" + info->Path, op);
    if (FileExists(info->Path)) {
        CatalogReader::TraceExport(L"函数执行完毕!", op);
        return true;
    }
    CatalogReader::TraceExport(L"清单库文件不存在,文件路径为:" + info->Path, op);
    return false;
}

bool GetQuotaLibraryInformation(const wchar_t* regionText, const wchar_t* yearText, const wchar_t* guidText,
                                LibraryInfo* info)
{
    const wchar_t* op = L"GetQuotaLibraryInformation";
    const CString region = CatalogReader::OrEmpty(regionText), year = CatalogReader::OrEmpty(yearText),
                  guid = CatalogReader::OrEmpty(guidText);
    CatalogReader::TraceExport(L"开始执行函数...", op);
    const CString echo = L"地区:" + region + L"\t年份:" + year + L"定额库Guid:" + guid;
    if (region.IsEmpty() || year.IsEmpty() || guid.IsEmpty() || !info) {
        CatalogReader::TraceExport(L"地区、年份或定额库名称为空!" + echo, op);
        return false;
    }
    CatalogReader::TraceExport(L"参数验证无误!" + echo, op);
    auto* visitor = GlobalVisitor(region, year);
    if (!visitor) {
        CatalogReader::TraceExport(L"获取ILibraryGlobalConfigVisitor对象指针失败!", op);
        return false;
    }
    CatalogReader::TraceExport(L"获取ILibraryGlobalConfigVisitor对象指针成功", op);
    const LibraryVisitor::LibraryEntry* entry = visitor->FindLibraryByGuid(guid, LibraryVisitor::kQuotaGroup);
    if (!entry) {
        CatalogReader::TraceExport(L"获取指定Guid的定额库配置信息失败!", op);
        return false;
    }
    CatalogReader::TraceExport(L"获取指定Guid的定额库配置信息成功!", op);
    if (!Contains(entry->SupportProducts, ProductCode())) {
        CatalogReader::TraceExport(L"指定定额库不支持" + ProductName(), op);
        return false;
    }
    info->Guid = guid;
    info->FileName = entry->FileName;
    info->Name = NameOf(info->FileName, L".dek");
    info->Path = LibraryConfigManager::Instance().GetQuotaLibraryFilePath(region, year, guid);
    CatalogReader::TraceExport(
        L"定额库Guid:" + guid + L"\t定额库名称:" + info->FileName + L"\t定额库路径:" + info->Path, op);
    if (FileExists(info->Path)) {
        CatalogReader::TraceExport(L"函数执行完毕!", op);
        return true;
    }
    CatalogReader::TraceExport(L"定额库文件不存在,文件路径为:" + info->Path, op);
    return false;
}

bool GetBillIndexLibraryPath(CString* path, const wchar_t* regionText, const wchar_t* yearText,
                             const wchar_t* enterpriseText, const wchar_t* guidText)
{
    const wchar_t* op = L"GetBillIndexLibraryPath";
    if (!path) return false;
    path->Empty();
    const CString region = CatalogReader::OrEmpty(regionText), year = CatalogReader::OrEmpty(yearText),
                  enterprise = CatalogReader::OrEmpty(enterpriseText), guid = CatalogReader::OrEmpty(guidText);
    CatalogReader::TraceExport(L"开始执行函数...", op);
    const CString echo = L"地区:" + region + L"\t年份:" + year + L"\t企业编码:" + enterprise + L"清单库Guid:" + guid;
    if (region.IsEmpty() || year.IsEmpty() || enterprise.IsEmpty() || guid.IsEmpty()) {
        CatalogReader::TraceExport(L"地区、年份、企业编码或清单库Guid为空!" + echo, op);
        return false;
    }
    CatalogReader::TraceExport(L"参数验证无误!" + echo, op);
    LibraryInfo info;
    if (!GetBillLibraryInformation(enterprise, guid, &info)) {
        CatalogReader::TraceExport(L"获取清单指引相关清单库信息失败!", op);
        return false;
    }
    CatalogReader::TraceExport(L"获取清单指引相关清单库信息成功!", op);
    LibraryVisitor::ILibraryDirectoryVisitor* visitor = GetLibraryDirectoryVisitor();
    if (!visitor) {
        CatalogReader::TraceExport(L"获取ILibraryDirectoryVisitor对象指针失败!", op);
        return false;
    }
    CatalogReader::TraceExport(L"获取ILibraryDirectoryVisitor对象指针成功!", op);
    const CString folder = visitor->GetLibraryDirectory({region, year, LibraryVisitor::kBillConfigDirectory});
    if (folder.IsEmpty()) {
        CatalogReader::TraceExport(L"获取清单库关联清单指引库的存储目录失败!", op);
        return false;
    }
    CatalogReader::TraceExport(L"获取清单库关联清单指引库的存储目录成功!", op);
    *path = folder + info.Name + L".drt";
    if (FileExists(*path)) {
        CatalogReader::TraceExport(L"函数执行完毕!", op);
        return true;
    }
    CatalogReader::TraceExport(L"清单指引库文件不存在,文件路径为:" + *path, op);
    return false;
}

bool GetLibraryAttributes(std::vector<LibraryVisitor::LibraryAttributes*>* attributes)
{
    const wchar_t* op = L"GetLibraryAttributes";
    CatalogReader::TraceExport(L"开始执行函数...!", op);
    if (!GetLibraryDirectoryVisitor() || !attributes) {
        CatalogReader::TraceExport(L"库目录访问接口获取失败!", op);
        return false;
    }
    CatalogReader::TraceExport(L"库目录访问接口获取成功!", op);
    LibraryConfigManager& m = LibraryConfigManager::Instance();
    std::vector<CString> regions;
    m.GetAreas(regions);
    for (const CString& region : regions) {
        std::vector<CString> years;
        m.GetYearsByArea(years, region);
        for (const CString& year : years) {
            auto* visitor = GlobalVisitor(region, year);
            if (!visitor) {
                CatalogReader::TraceExport(L"获取" + region + L"\\" + year + L"下的Library.config配置文件访问接口失败!",
                                           op);
                continue;
            }
            auto record = std::make_unique<LibraryVisitor::LibraryAttributes>();
            record->EnterpriseName = visitor->GetEnterpriseName();
            record->EnterpriseCode = visitor->GetEnterpriseCode();
            record->AreaName = visitor->GetAreaName();
            record->AreaCode = visitor->GetAreaCode();
            record->Year = visitor->GetYear();
            record->LibName = visitor->GetLibName();
            record->IsEnterpriseLib = visitor->IsEnterpriseLib();
            attributes->push_back(record.release());
        }
    }
    CatalogReader::TraceExport(L"函数执行成功!", op);
    return true;
}

bool GetQuotaLibraryGuid(CString* guid, CString* region, CString* year, CString* fileName)
{
    const wchar_t* op = L"GetQuotaLibraryGuid";
    CatalogReader::TraceExport(L"函数开始执行...", op);
    if (!guid || !region || !year || !fileName) return false;
    fileName->MakeLower();
    const CString wanted = fileName->Find(L".dek") >= 0 ? *fileName : *fileName + L".dek";
    LibraryConfigManager& m = LibraryConfigManager::Instance();
    std::vector<CString> regions;
    if (!region->IsEmpty()) regions.push_back(*region);
    else m.GetAreas(regions);
    const CString code = ProductCode();
    for (const CString& r : regions) {
        if (r.IsEmpty()) continue;
        for (const CString& y : YearsOf(r, *year)) {
            auto* visitor = GlobalVisitor(r, y);
            if (!visitor) continue;
            std::map<CString, const LibraryVisitor::LibraryEntry*> entries;
            visitor->GetLibraries(entries, LibraryVisitor::kQuotaGroup);
            for (const auto& [entryGuid, entry] : entries) {
                if (!Contains(entry->SupportProducts, code) || entry->FileName.CompareNoCase(wanted) != 0) continue;
                *guid = entryGuid;
                *region = r;
                *year = y;
                CatalogReader::TraceExport(L"找到指定的定额库Guid,函数执行完毕!", op);
                return true;
            }
        }
    }
    CatalogReader::TraceExport(L"'未找到指定的定额库Guid!", op);
    return false;
}

namespace {

// The three list exports: the region checked, then per year the group's entries in Guid order.
template <class PerEntry>
bool ListLibraries(const wchar_t* op, const wchar_t* regionText, const wchar_t* yearText, const wchar_t* emptyRegion,
                   int32_t group, PerEntry perEntry)
{
    CatalogReader::TraceExport(L"函数开始执行...", op);
    const CString region = CatalogReader::OrEmpty(regionText);
    if (region.IsEmpty()) {
        CatalogReader::TraceExport(emptyRegion, op);
        return false;
    }
    CatalogReader::TraceExport(L"参数验证无误!", op);
    for (const CString& year : YearsOf(region, CatalogReader::OrEmpty(yearText))) {
        auto* visitor = GlobalVisitor(region, year);
        if (!visitor) continue;
        std::map<CString, const LibraryVisitor::LibraryEntry*> entries;
        visitor->GetLibraries(entries, group);
        for (const auto& [guid, entry] : entries) perEntry(*visitor, year, *entry);
    }
    CatalogReader::TraceExport(L"函数执行完毕!", op);
    return true;
}

// A new record kept when `fill` accepts it.
template <class Fill>
void AppendIf(std::vector<LibraryInfo*>* list, Fill fill)
{
    auto record = std::make_unique<LibraryInfo>();
    if (fill(record.get())) list->push_back(record.release());
}

}  // namespace

bool GetBillLibraryList(std::vector<LibraryInfo*>* list, const wchar_t* region, const wchar_t* year)
{
    if (!list) return false;
    return ListLibraries(L"GetBillLibraryList", region, year, L"地区或年份为空!", LibraryVisitor::kBillGroup,
                         [&](CatalogReader::CLibraryGlobalConfigVisitor& visitor, const CString&,
                             const LibraryVisitor::LibraryEntry& e) {
                             const CString enterprise = visitor.GetEnterpriseCode();
                             AppendIf(list,
                                      [&](LibraryInfo* r) { return GetBillLibraryInformation(enterprise, e.Guid, r); });
                         });
}

bool GetQuotaLibraryList(std::vector<LibraryInfo*>* list, const wchar_t* region, const wchar_t* year,
                         const wchar_t* specialty)
{
    if (!list) return false;
    CString specialtyCode;
    const bool bySpecialty = specialty != nullptr;
    if (bySpecialty) {
        // Without a directory visitor no specialty has a code: no entry is kept.
        if (LibraryVisitor::ILibraryDirectoryVisitor* directory = GetLibraryDirectoryVisitor())
            specialtyCode = directory->GetSpecialtyCode(specialty);
    }
    return ListLibraries(
        L"GetQuotaLibraryList", region, year, L"地区或年份为空!", LibraryVisitor::kQuotaGroup,
        [&](CatalogReader::CLibraryGlobalConfigVisitor&, const CString& y, const LibraryVisitor::LibraryEntry& e) {
            if (bySpecialty && !Contains(e.SpecialtyCodes, specialtyCode)) return;
            AppendIf(list, [&](LibraryInfo* r) { return GetQuotaLibraryInformation(region, y, e.Guid, r); });
        });
}

bool GetMaterialLibraryList(std::vector<LibraryInfo*>* list, const wchar_t* region, const wchar_t* year)
{
    if (!list) return false;
    return ListLibraries(
        L"GetMaterialLibraryList", region, year, L"地区为空!", LibraryVisitor::kMaterialGroup,
        [&](CatalogReader::CLibraryGlobalConfigVisitor&, const CString& y, const LibraryVisitor::LibraryEntry& e) {
            const CString path = LibraryConfigManager::Instance().GetMaterialLibraryFilePath(region, y, e.Guid);
            if (!FileExists(path)) return;
            list->push_back(new LibraryInfo{NameOf(e.FileName, L".rcj"), e.FileName, e.Guid, path});
        });
}

void FreeLibraryList(std::vector<LibraryInfo*>* list)
{
    if (!list) return;
    for (LibraryInfo*& record : *list) {
        delete record;
        record = nullptr;
    }
    list->clear();
}

void FreeLibraryAttributes(std::vector<LibraryVisitor::LibraryAttributes*>* attributes)
{
    if (!attributes) return;
    for (LibraryVisitor::LibraryAttributes*& record : *attributes) {
        delete record;
        record = nullptr;
    }
    attributes->clear();
}
