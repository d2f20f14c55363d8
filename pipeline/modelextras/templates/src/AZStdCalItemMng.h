#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "os/CString.h"

namespace modelextras {

// The calculation-item path of each model extension entry of a folder, joined from "PRItem.xml",
// "CalItemMap.xml" and "BIMExtend.xml". Read once per process; the first folder that has all three
// files fixes the answers.
class CAZStdCalItemMng {
public:
    virtual ~CAZStdCalItemMng() = default;
    bool LoadCalItemFiles(const CString& folder);
    // False (output empty) when the files cannot be loaded; true with the path, or empty when unknown.
    bool GetCalItemPath(const CString& folder, const CString& level3Key, const CString& level4Name, CString& itemPath);

private:
    using TextMap = std::map<CString, CString, os::text::Utf16Less>;
    std::mutex m_loadLock;
    TextMap m_result;  // extension key -> item path
};

}  // namespace modelextras
