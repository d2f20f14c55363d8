#pragma once

#include <string>
#include <vector>

#include "ItemVault/LibraryWriter.h"
#include "os/Export.h"

// The demo item libraries and the installed library tree the library readers are tested on. One root
// holds both layouts: the catalog reader's (below "地区库", as the shipped "LibraryVisitor.config"
// describes it) and the library fetcher's quota and bill folders (below the series number).
namespace ItemVaultGen {

constexpr int kSeries = 1;  // the demo libraries' big version, the "#series#" level's name

// The two demo libraries the platform server also hands out for download: the civil-works project's,
// with the settings and items of the fixture story's table (ModelStory/CivilLibraries.h).
KVX_API extern const wchar_t* const kBillGuid;
KVX_API extern const wchar_t* const kBillName;  // file name without ".qdk"
KVX_API extern const wchar_t* const kQuotaGuid;
KVX_API extern const wchar_t* const kQuotaName;  // file name without ".dek"
// A material library of the tree only, and the installation project's bill and norm library
// (ModelStory/InstallLibraries.h, settings and items), which the catalogue offers to the cost product
// alone ("ZJ"); the fetcher's tree files the bill library, the platform server hands out both.
KVX_API extern const wchar_t* const kMaterialGuid;
KVX_API extern const wchar_t* const kMaterialName;
KVX_API extern const wchar_t* const kInstallBillGuid;
KVX_API extern const wchar_t* const kInstallBillName;
KVX_API extern const wchar_t* const kInstallQuotaName;
// The installation quota library's Guid differs per year: "<prefix><year>".
KVX_API std::wstring InstallQuotaGuid(const std::wstring& year);

KVX_API extern const wchar_t* const kEnterpriseCode;
KVX_API extern const wchar_t* const kEnterpriseName;
KVX_API const std::vector<std::wstring>& Regions();    // "北京", "上海"
KVX_API const std::vector<std::wstring>& Years();      // "2013", "2017"
KVX_API extern const wchar_t* const kSpecialtyFolder;  // the fetcher's quota and bill folder name: "土建"
constexpr int kQuotaFolderNumber = 1;

// Library contents: a bill library with code length 12 and serial length 3 (two chapter sets), a
// quota library and a material library, each with a three-level chapter chain.
KVX_API ItemVault::LibraryContent BillLibrary();
KVX_API ItemVault::LibraryContent QuotaLibrary();
KVX_API ItemVault::LibraryContent MaterialLibrary();
// The installation project's bill and norm library: the items of ModelStory/InstallLibraries.h.
KVX_API ItemVault::LibraryContent InstallBillLibrary();
KVX_API ItemVault::LibraryContent InstallQuotaLibrary();

// Folders of the tree below `root` (with a trailing '/').
KVX_API std::string CatalogYearFolder(const std::string& root, const std::wstring& region, const std::wstring& year);
KVX_API std::string EnterpriseFolder(const std::string& root);
KVX_API std::string FetchQuotaFolder(const std::string& root);  // <root>/1/土建/1/定额库/
KVX_API std::string FetchBillFolder(const std::string& root);   // <root>/1/清单库/土建/
// The installation project's bill library (the installation norm library is on the server only).
KVX_API std::string FetchInstallBillFolder(const std::string& root);  // <root>/1/清单库/安装/

// Writes the whole tree below `root` (created when missing). False with `error` set on failure.
KVX_API bool WriteInstalledTree(const std::string& root, std::string& error);

}  // namespace ItemVaultGen
