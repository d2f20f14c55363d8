#pragma once

#include <map>
#include <utility>

#include "Reservoir/IIntake.h"

// The import views' data types and import status through the common add-in.
class CIntake : public IIntake {
public:
    bool SetSLProjInverseStatus(const InverseStatusRecord& status, bool& bResult) override;
    bool GetSLProjInverseStatus(const std::vector<int>& projIds, std::vector<InverseStatusRecord>& statuses) override;
    bool GetSLProjDataType(int nProjId, const CString& strAttr, std::vector<CString>& texts) override;
    bool GetProjInverseStatus(const InverseStatusRecord& query, std::vector<InverseStatusRecord>& statuses) override;
    bool CheckInverseStatus(int nProjId, const CString& strAttr, bool& bHeld) override;

private:
    // Data-type code → (group, display text), filled on first use.
    std::map<CString, std::pair<int, CString>> m_dataTypes;
};
