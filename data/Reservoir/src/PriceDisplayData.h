#pragma once

#include <map>
#include <string>

#include "Reservoir/IDisplayBridgeData.h"
#include "Reservoir/IPriceMng.h"

// Writes edited unit prices back through the call facade.
class CPriceMng : public TavrelKVX_DATA::IPriceMng {
public:
    bool UpdateProjQDPrice(const std::vector<ProjPriceItem>& items) override;
    bool UpdateProjDEPrice(const std::vector<ProjPriceItem>& items) override;
    virtual ~CPriceMng() = default;
};

// The 3-D file names of unit-project keys; a name once known is kept and never asked again.
class CDisplayBridgeData : public TavrelKVX_3D::IDisplayBridgeData {
public:
    bool Get3DFileName(const std::wstring& strUnitProjKey) override;
    bool GetDisplayName(const std::wstring& strUnitProjKey, std::wstring& strFileName) override;

private:
    std::map<std::wstring, std::wstring> m_fileNames;
};
