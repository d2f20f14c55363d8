#pragma once

#include <vector>

#include "CatalogReader/LibraryVisitor.h"
#include "os/CString.h"
#include "os/Export.h"

// The catalog reader's exports, bound by name ("CatalogReader.dll"). Wide texts are the caller's; a
// null text stands for an empty one unless stated. InitializationSupportProduct comes first after
// every load: every load starts afresh.
extern "C" {

KVX_API void InitializationSupportProduct(const wchar_t* moduleFolder, int productKind);
KVX_API void InitializationCatalogReaderLogFilePath(const wchar_t* logFilePath);

KVX_API LibraryVisitor::ILibraryDirectoryVisitor* GetLibraryDirectoryVisitor();
KVX_API LibraryVisitor::ILibraryGlobalConfigVisitor* GetLibraryGlobalConfigVisitor(const wchar_t* region,
                                                                                   const wchar_t* year);
KVX_API LibraryVisitor::IBillCatalogReader* GetBillCatalogReader(const wchar_t* region, const wchar_t* year,
                                                                 const wchar_t* billLibraryName);
KVX_API LibraryVisitor::IEnterpriseBillCatalogReader* GetEnterpriseBillCatalogReader(const wchar_t* enterpriseCode);
KVX_API LibraryVisitor::IMaterialConfigVisitor* GetMaterialConfigVisitor(const wchar_t* materialLibraryPath);
KVX_API void FreeLibraryGlobalConfigVisitor(LibraryVisitor::ILibraryGlobalConfigVisitor* visitor);
KVX_API void FreeBillCatalogReader(LibraryVisitor::IBillCatalogReader* visitor);
KVX_API void FreeEnterpriseBillCatalogReader(LibraryVisitor::IEnterpriseBillCatalogReader* visitor);
KVX_API void FreeMaterialConfigVisitor(LibraryVisitor::IMaterialConfigVisitor* visitor);

KVX_API int GetLibrarySeries();
KVX_API bool GetMaterialUnits(std::vector<CString>* units);
// Flags: 1 the detail codes of type "C", 2 those of "J" ("C" first).
KVX_API bool GetMaterialTypes(std::vector<CString>* types, int flags);
KVX_API bool GetBigMaterialTypes(std::vector<CString>* types);

KVX_API bool GetBillLibraryInformation(const wchar_t* enterpriseCode, const wchar_t* guid,
                                       LibraryVisitor::LibraryInfo* info);
KVX_API bool GetQuotaLibraryInformation(const wchar_t* region, const wchar_t* year, const wchar_t* guid,
                                        LibraryVisitor::LibraryInfo* info);
KVX_API bool GetBillIndexLibraryPath(CString* path, const wchar_t* region, const wchar_t* year,
                                     const wchar_t* enterpriseCode, const wchar_t* guid);
KVX_API bool GetLibraryAttributes(std::vector<LibraryVisitor::LibraryAttributes*>* attributes);
// `fileName` is lower-cased in place; on success `guid`, `region` and `year` name the library.
KVX_API bool GetQuotaLibraryGuid(CString* guid, CString* region, CString* year, CString* fileName);
// `year` (and `specialty`) may be null: every year folder of the region.
KVX_API bool GetBillLibraryList(std::vector<LibraryVisitor::LibraryInfo*>* list, const wchar_t* region,
                                const wchar_t* year);
KVX_API bool GetQuotaLibraryList(std::vector<LibraryVisitor::LibraryInfo*>* list, const wchar_t* region,
                                 const wchar_t* year, const wchar_t* specialty);
KVX_API bool GetMaterialLibraryList(std::vector<LibraryVisitor::LibraryInfo*>* list, const wchar_t* region,
                                    const wchar_t* year);
KVX_API void FreeLibraryList(std::vector<LibraryVisitor::LibraryInfo*>* list);
KVX_API void FreeLibraryAttributes(std::vector<LibraryVisitor::LibraryAttributes*>* attributes);
}
