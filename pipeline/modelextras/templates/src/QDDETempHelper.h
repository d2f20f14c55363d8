#pragma once

#include <memory>
#include <vector>

#include "ModelExtras/KVXPublicFile.h"
#include "os/CString.h"

class CTemplateXml;

namespace modelextras {

// The bill and norm item template a public-files folder names in its "QDDE.conf", read once and
// flattened into two lists of valid items with their libraries.
class CQDDETempHelper {
public:
    CQDDETempHelper(const CString& folder, const CString& projectGuid);
    ~CQDDETempHelper();
    // True when the helper may be used: with the template, or with none because the folder names none.
    bool Load();
    const std::vector<QDDETempItem>& BillList() const { return m_billList; }
    const std::vector<QDDETempItem>& NormList() const { return m_normList; }

private:
    bool LoadHeld();
    bool ReadLibInfo();
    void BuildItemLists();

    CString m_folder;
    CString m_billLibName;
    CString m_normLibName;
    CString m_projectGuid;
    std::unique_ptr<CTemplateXml> m_template;
    std::vector<QDDETempItem> m_billList;
    std::vector<QDDETempItem> m_normList;
    CString m_billLibIssuer;
    CString m_normLibRegion;
    CString m_normLibYear;
    CString m_billLibGuid;
    CString m_normLibGuid;
};

}  // namespace modelextras
