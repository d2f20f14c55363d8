#pragma once

#include <utility>
#include <vector>

#include "os/CString.h"

namespace lens {

// The last selection confirmed in the analysis-object dialog, kept in "LensOperation.xml" of the
// user data folder (copied from "LensOperationTmpl.xml" of the template folder when missing). Every
// failure is silent: nothing read, nothing written.
class CSelectionHistory {
public:
    // The folders (each ending with a separator); the path manager's by default.
    CSelectionHistory();
    CSelectionHistory(const CString& userDataDir, const CString& templateDir);

    void Load();
    void Save();

    const CString& GetFilePath() const { return m_filePath; }
    const CString& GetLibName() const { return m_libName; }
    const CString& GetLibListInfo() const { return m_libListInfo; }
    const std::vector<std::pair<CString, CString>>& GetSelectItems() const { return m_items; }
    const CString& GetProjType() const { return m_projType; }
    const CString& GetModeType() const { return m_modeType; }
    void SetLibName(const CString& name) { m_libName = name; }
    void SetLibListInfo(const CString& info) { m_libListInfo = info; }
    void SetSelectItems(std::vector<std::pair<CString, CString>> items) { m_items = std::move(items); }

private:
    CString m_filePath;
    CString m_projType;
    CString m_modeType;
    CString m_libName;
    CString m_libListInfo;
    std::vector<std::pair<CString, CString>> m_items;
};

}  // namespace lens
