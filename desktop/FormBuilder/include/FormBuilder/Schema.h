#pragma once

#include <memory>
#include <vector>

#include "FormBuilder/Model.h"
#include "os/CString.h"
#include "os/Export.h"

// Element names and editable attributes per element kind, and the attribute bag.
namespace AutoUI {

// Accessor bits of the attribute bag's mask.
enum AttributeBits : int {
    kAttrCaption = 1,
    kAttrWidth = 2,
    kAttrHeight = 4,
    kAttrType = 8,
    kAttrSpace = 16,
    kAttrStyle = 32,
    kAttrHandle = 64,
    kAttrData = 128,
    kAttrIdentity = 512,
    kAttrLeftOff = 2048,
    kAttrTopOff = 4096,
    kAttrRightOff = 8192,
    kAttrBottomOff = 16384,
};
constexpr int kContainerMask = 1599;
constexpr int kControlMask = 1743;
constexpr int kMarginMask = 30720;
constexpr int kTabPageMask = 1;
// What a new tab or group page takes from its bag.
constexpr int kNewPageMask = 0x263F;

// The record callers fill or receive through the template operations.
struct KVX_API AttributeBag {
    int mask = 0;
    CString identity, caption, width, height, type, space, style, handle, data;
    CString left_off, right_off, top_off, bottom_off;
    int kind = 0;

    // The bag's own text of an attribute name, null for other names.
    CString* Text(const CString& name);
};

// Writes the masked attributes of the bag to the node, reads them into the bag (and its kind).
KVX_API void ApplyBag(CAutoUIBase& node, AttributeBag& bag);
KVX_API void FillBag(const CAutoUIBase& node, AttributeBag& bag);

class KVX_API CProperty {
public:
    virtual ~CProperty();
    virtual void AppendAttributes(std::vector<CString>& names) const = 0;
    virtual CString ElementName() const = 0;
    virtual int AttributeMask() const = 0;
    virtual std::unique_ptr<CProperty> Clone() const = 0;
};

class KVX_API CPropertyContainer : public CProperty {
public:
    void AppendAttributes(std::vector<CString>& names) const override;
    CString ElementName() const override { return L"Container"; }
    int AttributeMask() const override { return kContainerMask; }
    std::unique_ptr<CProperty> Clone() const override { return std::make_unique<CPropertyContainer>(*this); }
};

class KVX_API CPropertyXmlPages : public CPropertyContainer {
public:
    CString ElementName() const override { return L"Pages"; }
    std::unique_ptr<CProperty> Clone() const override { return std::make_unique<CPropertyXmlPages>(*this); }
};

class KVX_API CPropertyXmlPage : public CPropertyContainer {
public:
    CString ElementName() const override { return L"Page"; }
    std::unique_ptr<CProperty> Clone() const override { return std::make_unique<CPropertyXmlPage>(*this); }
};

class KVX_API CPropertyTabContainer : public CProperty {
public:
    void AppendAttributes(std::vector<CString>& names) const override;
    CString ElementName() const override { return L"Tab"; }
    int AttributeMask() const override { return kTabPageMask; }
    std::unique_ptr<CProperty> Clone() const override { return std::make_unique<CPropertyTabContainer>(*this); }
};

class KVX_API CPropertyGroupContainer : public CProperty {
public:
    void AppendAttributes(std::vector<CString>& names) const override;
    CString ElementName() const override { return L"GroupPage"; }
    int AttributeMask() const override { return kMarginMask; }
    std::unique_ptr<CProperty> Clone() const override { return std::make_unique<CPropertyGroupContainer>(*this); }
};

class KVX_API CPropertyCtrl : public CProperty {
public:
    void AppendAttributes(std::vector<CString>& names) const override;
    CString ElementName() const override { return L"Control"; }
    int AttributeMask() const override { return kControlMask; }
    std::unique_ptr<CProperty> Clone() const override { return std::make_unique<CPropertyCtrl>(*this); }
};

// The schema of one element kind. The property object is chosen from the kind at its first use
// and kept; a copy owns a copy of it.
class KVX_API CAttibuteBuild {
public:
    CAttibuteBuild();
    ~CAttibuteBuild();
    CAttibuteBuild(const CAttibuteBuild& other);
    CAttibuteBuild& operator=(const CAttibuteBuild& other);

    void SetType(elementType kind) { m_kind = kind; }
    void GetAttibute(std::vector<CString>& names);
    CString GetNode();

private:
    CProperty* GetProperty();

    elementType m_kind = kNotSet;
    std::unique_ptr<CProperty> m_property;
};

}  // namespace AutoUI
