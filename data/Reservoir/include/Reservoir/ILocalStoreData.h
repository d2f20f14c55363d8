#pragma once

#include <vector>

#include "Reservoir/ProjectRecords.h"
#include "os/Export.h"

namespace TavrelKVX_DATA {

// The local project store's view of the project cache.
class KVX_API ILocalStoreData {
public:
    virtual ~ILocalStoreData() = default;
    // Removes the versions on the server and from the cache: 1, or 0 after a warning box with the
    // server's message.
    virtual int RemoveLocalProjects(const std::vector<int>& projIds, bool bKeepTrees) = 0;
    // Records an uploaded or changed version and takes the record over (it frees it when only the
    // cached version's status and upload date change): 1, 0 for null.
    virtual int UpdateProject(ProjectRecord* pRecord) = 0;
    // The server has processed the series' version of this digest ("处理成功" from the processing-result
    // poll): the cached version counts as processed from now on, with its 3-D file record as the server
    // has it. 1, 0 when the cache holds no such version.
    virtual int VersionProcessed(int nProxyId, const CString& strMd5) = 0;
};

}  // namespace TavrelKVX_DATA

KVX_API TavrelKVX_DATA::ILocalStoreData* GetLocalStoreDataObj();
