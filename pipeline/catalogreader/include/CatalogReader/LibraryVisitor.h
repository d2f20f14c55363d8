#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The configuration visitors and records the catalog reader hands out. Visitors belong to the
// reader: callers give them back through the Free exports and never delete them. Slot orders are
// part of the contract.
namespace LibraryVisitor {

// Library groups and their folders and file extensions.
constexpr int32_t kBillGroup = 0;      // "清单库", ".qdk"
constexpr int32_t kQuotaGroup = 1;     // "定额库", ".dek"
constexpr int32_t kMaterialGroup = 2;  // "人材机库", ".rcj"

// One Lib element of a Library.config.
struct KVX_API LibraryEntry {
    CString Guid;
    CString FileName;  // the Name attribute with the group's extension
    CString Path;      // relative to the year folder
    std::vector<CString> SupportProducts;
    std::vector<CString> SpecialtyCodes;
};

// One Library.config of a region and year.
class KVX_API ILibraryGlobalConfigVisitor {
public:
    virtual ~ILibraryGlobalConfigVisitor() = default;
    virtual int32_t GetFormat() = 0;
    virtual CString GetLibVersion() = 0;
    virtual CString GetEnterpriseName() = 0;
    virtual CString GetEnterpriseCode() = 0;
    virtual CString GetAreaName() = 0;
    virtual CString GetAreaCode() = 0;
    virtual CString GetYear() = 0;
    virtual CString GetLibName() = 0;
    virtual bool IsEnterpriseLib() = 0;
    virtual bool IsSplitMachine() = 0;
    // `group` -1 searches every group in ascending order. The entry stays the visitor's.
    virtual const LibraryEntry* FindLibraryByFileName(const CString& fileName, int32_t group) = 0;
    virtual const LibraryEntry* FindLibraryByGuid(const CString& guid, int32_t group) = 0;
    // Replaces `libraries` by the group's entries by Guid; group -1 or an empty group leaves it.
    virtual void GetLibraries(std::map<CString, const LibraryEntry*>& libraries, int32_t group) = 0;
};

struct KVX_API BillConfigInfo {
    int32_t Length = 9;
    int32_t WaterCode = 3;
    bool AutoAddDirect = false;
};

// The relation configuration file of one bill library.
class KVX_API IBillCatalogReader {
public:
    virtual ~IBillCatalogReader() = default;
    // A part of 0 (everything) or 1 (the global settings) read the same; another part reads nothing.
    virtual bool LoadBillConfigInfo(int32_t& part) = 0;
    virtual bool GetBillConfigInfo(BillConfigInfo& info) = 0;
};

struct KVX_API EnterpriseBillLibrary {
    CString Name;  // the library's file name in the enterprise folder
    CString Guid;
    CString Version;
    std::vector<CString> SupportProducts;
    std::vector<CString> SpecialtyCodes;
};

// The bill.config of one enterprise.
class KVX_API IEnterpriseBillCatalogReader {
public:
    virtual ~IEnterpriseBillCatalogReader() = default;
    virtual int32_t GetFormat() = 0;
    virtual bool IsEnterpriseLib() = 0;
    virtual CString GetEnterpriseName() = 0;
    virtual CString GetEnterpriseCode() = 0;
    virtual const EnterpriseBillLibrary* FindLibraryByGuid(const CString& guid) = 0;
    virtual const EnterpriseBillLibrary* FindLibraryByName(const CString& name) = 0;
};

struct KVX_API ConvElemInfo {
    int32_t Id = 0;
    CString Name;
    CString Type;
    CString Code;
};

// The ".conv" file of one material library.
class KVX_API IMaterialConfigVisitor {
public:
    virtual ~IMaterialConfigVisitor() = default;
    // Adds the visitor's own records under their codes; a code the map holds keeps its entry.
    virtual bool GetConvElemInfos(std::map<CString, const ConvElemInfo*>& elements) = 0;
};

// Directory codes of LibraryDirectoryQuery (their tags in LibraryVisitor.config).
enum DirectoryCode : int32_t {
    kSeriesDirectory = 0,      // "#series#"
    kRegionDirectory = 1,      // "#region#"
    kYearDirectory = 2,        // "#year#"
    kEnterpriseDirectory = 5,  // "#enterprise#"
    kBillConfigDirectory = 6,  // "#billconfig#"
};

struct KVX_API LibraryDirectoryQuery {
    LibraryDirectoryQuery(const CString& regionOrEnterprise, const CString& year, int32_t directoryCode,
                          const CString& specialty = CString(), const CString& fileName = CString())
        : RegionOrEnterprise(regionOrEnterprise), Year(year), Specialty(specialty), FileName(fileName),
          DirectoryCode(directoryCode)
    {}
    CString RegionOrEnterprise;
    CString Year;
    CString Specialty;
    CString FileName;
    int32_t DirectoryCode;
};

// The library folder tree of LibraryVisitor.config below the registry's library root. Folders end
// in "/".
class KVX_API ILibraryDirectoryVisitor {
public:
    virtual ~ILibraryDirectoryVisitor() = default;
    virtual int32_t GetLibrarySeries() = 0;
    virtual CString GetLibraryDirectory(const LibraryDirectoryQuery& query) = 0;
    virtual CString GetLibraryFilePath(const LibraryDirectoryQuery& query) = 0;
    virtual CString GetSpecialtyCode(const CString& name) = 0;
    virtual CString GetSpecialtyName(const CString& code) = 0;
};

// Records of the list and look-up exports; those in lists are freed with FreeLibraryList and
// FreeLibraryAttributes.
struct KVX_API LibraryInfo {
    CString Name;
    CString FileName;
    CString Guid;
    CString Path;
};

struct KVX_API LibraryAttributes {
    CString EnterpriseName;
    CString EnterpriseCode;
    CString AreaName;
    CString AreaCode;
    CString Year;
    CString LibName;
    bool IsEnterpriseLib = false;
};

}  // namespace LibraryVisitor
