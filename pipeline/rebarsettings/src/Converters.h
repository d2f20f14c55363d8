#pragma once

#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/CStringArray.h"

namespace PLATFORM_SWITCH {

// One setting that the two schemes name or encode differently. The value operations get the
// pair's value and the whole table, which they may read, append to or mark pairs removed in.
class ICompatibleCalcSettingVal {
public:
    ICompatibleCalcSettingVal(const CString& sgName, const CString& ysName) : m_sgName(sgName), m_ysName(ysName) {}
    virtual const CString& GetSGName() const { return m_sgName; }
    virtual const CString& GetYSName() const { return m_ysName; }
    virtual CString ConvertValue(const CString& value, CStringArray& table) const;
    virtual CString SGToYSValue(const CString& value, CStringArray& table) const = 0;
    virtual CString YSToSGValue(const CString& value, CStringArray& table) const = 0;
    virtual ~ICompatibleCalcSettingVal() = default;

private:
    CString m_sgName;
    CString m_ysName;
};

// The converters of one beam kind, in the order they are looked up (the first match wins).
class CompatibleCalcSettingValHandler {
public:
    virtual void InitSettingVals() = 0;
    virtual ~CompatibleCalcSettingValHandler() = default;
    const ICompatibleCalcSettingVal* FindBySGName(const CString& name) const;
    const ICompatibleCalcSettingVal* FindByYSName(const CString& name) const;

protected:
    std::vector<std::unique_ptr<ICompatibleCalcSettingVal>> m_vals;
};

class CompatibleCalcSettingValHandlerForLCKJL : public CompatibleCalcSettingValHandler {
public:
    void InitSettingVals() override;
};
class CompatibleCalcSettingValHandlerForWMKJL : public CompatibleCalcSettingValHandler {
public:
    void InitSettingVals() override;
};
class CompatibleCalcSettingValHandlerForCL : public CompatibleCalcSettingValHandler {
public:
    void InitSettingVals() override;
};

// The handler of the beam kind, filled; null for any other text.
std::unique_ptr<CompatibleCalcSettingValHandler> CreateCalcSettingValHandler(const CString& beamKind);

}  // namespace PLATFORM_SWITCH
