#include "FormBuilder/Schema.h"

#include <array>

#include "FormBuilder/XmlTemplate.h"

namespace AutoUI {

namespace {

using Getter = CString (*)(const CAutoUIBase&);
using Setter = void (CAutoUIBase::*)(const CString&);
using BagText = CString AttributeBag::*;

struct Accessor {
    int bit;
    const wchar_t* name;
    Getter get;  // null for a margin
    Setter set;
    CString Margins::*margin;  // null for a plain attribute
};

// Table order is the order of reading and writing.
const std::array<Accessor, 13> kAccessors = {{
    {kAttrWidth, L"width", [](const CAutoUIBase& n) { return CString(n.GetWidth()); }, &CAutoUIBase::SetWidth, nullptr},
    {kAttrHeight, L"height", [](const CAutoUIBase& n) { return CString(n.GetHeight()); }, &CAutoUIBase::SetHeight,
     nullptr},
    {kAttrCaption, L"caption", [](const CAutoUIBase& n) { return n.GetCaption(); }, &CAutoUIBase::SetCaption, nullptr},
    {kAttrType, L"type", [](const CAutoUIBase& n) { return CString(n.GetType()); }, &CAutoUIBase::SetType, nullptr},
    {kAttrIdentity, L"identity", [](const CAutoUIBase& n) { return n.GetIdentity(); }, &CAutoUIBase::SetIdentity,
     nullptr},
    {kAttrHandle, L"handle", [](const CAutoUIBase& n) { return n.GetHandle(); }, &CAutoUIBase::SetHandle, nullptr},
    {kAttrData, L"data", [](const CAutoUIBase& n) { return n.GetData(); }, &CAutoUIBase::SetData, nullptr},
    {kAttrSpace, L"space", [](const CAutoUIBase& n) { return CString(n.GetSpace()); }, &CAutoUIBase::SetSpace, nullptr},
    {kAttrStyle, L"style", [](const CAutoUIBase& n) { return CString(n.GetStyle()); }, &CAutoUIBase::SetStyle, nullptr},
    {kAttrLeftOff, L"left_off", nullptr, nullptr, &Margins::left},
    {kAttrTopOff, L"top_off", nullptr, nullptr, &Margins::top},
    {kAttrRightOff, L"right_off", nullptr, nullptr, &Margins::right},
    {kAttrBottomOff, L"bottom_off", nullptr, nullptr, &Margins::bottom},
}};

struct BagName {
    const wchar_t* name;
    BagText text;
};

const std::array<BagName, 13> kBagNames = {{
    {L"width", &AttributeBag::width},
    {L"height", &AttributeBag::height},
    {L"identity", &AttributeBag::identity},
    {L"space", &AttributeBag::space},
    {L"type", &AttributeBag::type},
    {L"caption", &AttributeBag::caption},
    {L"handle", &AttributeBag::handle},
    {L"data", &AttributeBag::data},
    {L"style", &AttributeBag::style},
    {L"left_off", &AttributeBag::left_off},
    {L"top_off", &AttributeBag::top_off},
    {L"right_off", &AttributeBag::right_off},
    {L"bottom_off", &AttributeBag::bottom_off},
}};

template <typename Names>
void Append(std::vector<CString>& names, const Names& list)
{
    for (const wchar_t* n : list) names.emplace_back(n);
}
void Append(std::vector<CString>& names, std::initializer_list<const wchar_t*> list) { Append<>(names, list); }

}  // namespace

CString* AttributeBag::Text(const CString& name)
{
    for (const BagName& b : kBagNames)
        if (name == b.name) return &(this->*b.text);
    return nullptr;
}

void ApplyBag(CAutoUIBase& node, AttributeBag& bag)
{
    for (const Accessor& a : kAccessors) {
        if (!(bag.mask & a.bit)) continue;
        const CString* text = bag.Text(a.name);
        CString value = text ? *text : CString();
        if (a.set) {
            (node.*a.set)(value);
        } else {
            // A node without a margin block of its own gets one; the shared empty block stays empty.
            node.MutableMargins().*a.margin = value;
        }
    }
}

void FillBag(const CAutoUIBase& node, AttributeBag& bag)
{
    for (const Accessor& a : kAccessors) {
        if (!(bag.mask & a.bit)) continue;
        CString* text = bag.Text(a.name);
        if (!text) continue;
        *text = a.get ? a.get(node) : node.GetMargins().*a.margin;
    }
    bag.kind = node.GetKind();
}

CProperty::~CProperty() = default;

void CPropertyContainer::AppendAttributes(std::vector<CString>& names) const
{
    Append(names, kContainerAttributeNames);
}

void CPropertyTabContainer::AppendAttributes(std::vector<CString>& names) const { Append(names, {L"caption"}); }

void CPropertyGroupContainer::AppendAttributes(std::vector<CString>& names) const
{
    Append(names, {L"left_off", L"right_off", L"top_off", L"bottom_off"});
}

void CPropertyCtrl::AppendAttributes(std::vector<CString>& names) const { Append(names, kControlAttributeNames); }

CAttibuteBuild::CAttibuteBuild() = default;
CAttibuteBuild::~CAttibuteBuild() = default;

CAttibuteBuild::CAttibuteBuild(const CAttibuteBuild& other)
    : m_kind(other.m_kind), m_property(other.m_property ? other.m_property->Clone() : nullptr)
{}

CAttibuteBuild& CAttibuteBuild::operator=(const CAttibuteBuild& other)
{
    if (this != &other) {
        m_kind = other.m_kind;
        m_property = other.m_property ? other.m_property->Clone() : nullptr;
    }
    return *this;
}

void CAttibuteBuild::GetAttibute(std::vector<CString>& names) { GetProperty()->AppendAttributes(names); }

CString CAttibuteBuild::GetNode() { return GetProperty()->ElementName(); }

CProperty* CAttibuteBuild::GetProperty()
{
    if (!m_property) {
        switch (m_kind) {
        case kPage: m_property = std::make_unique<CPropertyXmlPage>(); break;
        case kGroupPage: m_property = std::make_unique<CPropertyGroupContainer>(); break;
        case kTabPage: m_property = std::make_unique<CPropertyTabContainer>(); break;
        case kContainer: m_property = std::make_unique<CPropertyContainer>(); break;
        case kControl: m_property = std::make_unique<CPropertyCtrl>(); break;
        default: m_property = std::make_unique<CPropertyXmlPages>(); break;
        }
    }
    return m_property.get();
}

}  // namespace AutoUI
