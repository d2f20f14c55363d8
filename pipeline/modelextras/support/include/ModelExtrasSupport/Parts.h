#pragma once

#include <memory>
#include <vector>

#include "ModelExtras/KVXPublicFile.h"
#include "os/CString.h"

// The two parts of the public-file service that read a public-files folder's own files, each a library
// that libModelExtras.so loads from beside itself at the first query that needs it: a process whose
// modules only ask for the server's item lists (the civil works blocks) loads neither, nor what they
// link (DbLink with ODBC, the item templates, XmlKit with libxml2 and ICU). Each part exports its
// entries by these names.
namespace modelextras {

// libModelExtrasRegions.so: the model extension database ("BIMExtend.mdb") of a folder.
inline constexpr const wchar_t* kRegionsPart = L"libModelExtrasRegions.so";
// `manager` is a new manager over the folder's database, empty when it could not be read; `read` is
// 1 when the database was read, 0 when it is missing, unreadable or of a later version.
inline constexpr const char* kLoadRegionsEntry = "ModelExtrasLoadRegions";
using LoadRegionsEntry = void (*)(const CString& folder, std::shared_ptr<IPubBIMExMng>& manager, int& read);

// libModelExtrasTemplates.so: the bill and norm item template a folder names, and the standard
// calculation-item paths of the installation files.
inline constexpr const wchar_t* kTemplatesPart = L"libModelExtrasTemplates.so";
// True with the template's two lists (empty when the folder names no template); false when it cannot
// be read.
inline constexpr const char* kLoadTemplateEntry = "ModelExtrasLoadTemplate";
using LoadTemplateEntry = bool (*)(const CString& folder, const CString& projectGuid, std::vector<QDDETempItem>& bills,
                                   std::vector<QDDETempItem>& norms);
// IKVXPublicFile::GetStdCalItemPath, over the part's one reader of the process.
inline constexpr const char* kStdCalItemPathEntry = "ModelExtrasStdCalItemPath";
using StdCalItemPathEntry = bool (*)(const CString& folder, const CString& level3Key, const CString& level4Name,
                                     CString& itemPath);

}  // namespace modelextras
