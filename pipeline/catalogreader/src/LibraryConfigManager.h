#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "ConfigVisitors.h"
#include "LibraryDirectoryVisitor.h"
#include "LibraryGlobalConfigVisitor.h"

namespace CatalogReader {

class ConfigXml;

// The reader's one manager, made when the library is loaded and destroyed when it is unloaded: the
// visitor caches keyed by the exact path text (each with its own lock), the directory visitor, the
// product kind, the library tree's path rules and the material lists of LibraryVisitor.config.
class LibraryConfigManager {
public:
    static LibraryConfigManager& Instance();
    static void ReleaseInstance();

    CLibraryGlobalConfigVisitor* GetLibraryGlobalConfigVisitor(const CString& path);
    CBillCatalogReader* GetBillCatalogReader(const CString& path);
    CEnterpriseBillCatalogReader* GetEnterpriseBillCatalogReader(const CString& path);
    CMaterialConfigVisitor* GetMaterialConfigVisitor(const CString& path);
    void FreeLibraryGlobalConfigVisitor(LibraryVisitor::ILibraryGlobalConfigVisitor* visitor);
    void FreeBillCatalogReader(LibraryVisitor::IBillCatalogReader* visitor);
    void FreeEnterpriseBillCatalogReader(LibraryVisitor::IEnterpriseBillCatalogReader* visitor);
    void FreeMaterialConfigVisitor(LibraryVisitor::IMaterialConfigVisitor* visitor);
    CLibraryDirectoryVisitor* GetLibraryDirectoryVisitor();

    void SetSupportProduct(int32_t product) { m_supportProduct = product; }
    int32_t GetSupportProduct() const { return m_supportProduct; }
    static CString GetProductTypeCode(int32_t product) { return product ? L"ZJ" : L"SL"; }

    // Folders and file paths of the library tree.
    void GetAreas(std::vector<CString>& areas);
    void GetYearsByArea(std::vector<CString>& years, const CString& region);
    CString GetLibraryGlobalConfigFilePath(const CString& region, const CString& year);
    CString GetBillLibraryConfigFilePath(const CString& region, const CString& year, const CString& billLibraryName);
    CString GetEnterpriseBillLibraryDirectory(const CString& enterpriseCode);
    CString GetEnterpriseLibraryConfigFilePath(const CString& enterpriseCode);
    CString GetEnterpriseBillLibraryFilePath(const CString& enterpriseCode, const CString& guid);
    CString GetQuotaLibraryFilePath(const CString& region, const CString& year, const CString& guid);
    CString GetMaterialLibraryFilePath(const CString& region, const CString& year, const CString& guid);

    // The material lists of LibraryVisitor.config, read once while they hold entries.
    bool GetMaterialUnits(std::vector<CString>& units);
    bool GetBigMaterialTypes(std::vector<CString>& types);
    bool GetMaterialTypes(std::vector<CString>& types, int32_t flags);

private:
    LibraryConfigManager() = default;
    ~LibraryConfigManager();
    LibraryConfigManager(const LibraryConfigManager&) = delete;
    LibraryConfigManager& operator=(const LibraryConfigManager&) = delete;

    template <class Visitor>
    struct Cache {
        std::map<CString, Visitor*> visitors;
        std::mutex lock;
    };
    template <class Visitor, class Load>
    Visitor* GetVisitor(Cache<Visitor>& cache, const CString& path, const wchar_t* operation,
                        const wchar_t* const texts[5], Load load);
    template <class Visitor>
    void FreeVisitor(Cache<Visitor>& cache, Visitor* visitor);
    template <class Visitor>
    void ClearCache(Cache<Visitor>& cache, const wchar_t* operation, const wchar_t* message);
    void ClearData();

    // The directory visitor asked for as the path rules ask for it; null after the failure line.
    CLibraryDirectoryVisitor* AskDirectoryVisitor(const wchar_t* operation, const wchar_t* asking,
                                                  const wchar_t* failed, const wchar_t* succeeded);
    CString LibraryFilePath(const CString& region, const CString& year, const CString& guid, int32_t group);
    bool LoadLibraryConfigFile(ConfigXml& xml);
    template <class Reader>
    bool GetMaterialList(bool cached, const wchar_t* operation, const wchar_t* opening, const wchar_t* failure,
                         Reader read);

    Cache<CLibraryGlobalConfigVisitor> m_global;
    Cache<CBillCatalogReader> m_bill;
    Cache<CEnterpriseBillCatalogReader> m_enterpriseBill;
    Cache<CMaterialConfigVisitor> m_material;
    std::map<CString, std::vector<CString>> m_materialTypes;
    std::vector<CString> m_materialUnits;
    std::vector<CString> m_bigMaterialTypes;
    CLibraryDirectoryVisitor* m_directoryVisitor = nullptr;
    std::mutex m_directoryLock;
    int32_t m_supportProduct = 0;
};

}  // namespace CatalogReader
