#include "AttrValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <iterator>
#include <vector>

#include "AttributeMng.h"
#include "ImportMaps.h"
#include "QVIMModel/QVIMComponentType.h"
#include "QVIMModel/QVIMInterface.h"
#include "TemplateAttributes.h"
#include "os/NumberFormat.h"
#include "os/TextCodec.h"

namespace AttrCatalog {

using namespace QVIMEXPIMP::Interface;
namespace Product = QVIM::Product;

RawAttributes ReadAttributeSet(IQVIMAttributeSet& set, int discipline, int nameField)
{
    RawAttributes raw;
    raw.numbers = set.GetDisciplineValues(discipline);
    auto common = set.GetCommonValues();
    raw.numbers.merge(common);  // a number the discipline has keeps its value
    for (auto& user : set.GetUserAttributes()) {
        const auto name = user.find(nameField);
        const auto value = user.find(1);
        if (name == user.end() || value == user.end() || name->second.empty()) continue;
        if (name == value)
            raw.names.emplace(name->second, value->second);
        else
            raw.names.emplace(std::move(name->second), std::move(value->second));
    }
    return raw;
}

AttributeMap ToAttributeMap(const CAttributeMng& catalogue, RawAttributes raw)
{
    AttributeMap map;
    for (auto& [number, value] : raw.numbers) {
        const auto key = catalogue.KeyTable().find(number);
        if (key != catalogue.KeyTable().end()) map.emplace(key->second, std::move(value));
    }
    map.merge(raw.names);  // a name the numbers gave keeps its value
    return map;
}

AttributeMap CollectOwnAttributes(const CAttributeMng& catalogue, IQVIMComponent& component)
{
    IQVIMAttributeSet* set = component.GetAttributeSet(1);
    if (!set) return {};
    AttributeMap map =
        ToAttributeMap(catalogue, ReadAttributeSet(*set, catalogue.DisciplineCode(), kComponentNameField));
    if (!map.empty()) ApplyDisciplineFixes(map, catalogue.DisciplineCode());
    return map;
}

void ApplyDisciplineFixes(AttributeMap& map, int discipline)
{
    if (discipline == kRebar) {
        const auto type = map.find(L"SlopingType");
        const auto value = map.find(L"SlopingValue");
        if (type != map.end() && value != map.end()) {
            const size_t at = value->second.find(L'@');
            if (at != std::wstring::npos)
                value->second = type->second == L"按放坡角度" ? value->second.substr(0, at) : value->second.substr(at + 1);
        }
        const auto cut = map.find(L"CutCloumnHatBySlabEdge");
        if (cut != map.end()) cut->second = cut->second == L"0" || cut->second == L"否" ? L"否" : L"是";
    } else if (discipline == kInstall) {
        const auto press = map.find(L"ConduitPress");
        const auto protection = map.find(L"ThicknessOfProtection");
        if (press != map.end() && protection != map.end() && !press->second.empty() && !protection->second.empty() &&
            press->second.find(L'.') == std::wstring::npos)
            press->second.swap(protection->second);
    }
}

namespace {

std::wstring AssociatedName(int type)
{
    std::wstring name;
    return QVIM::Interface::GetQVIMCompAssociatedName(type, name) ? name : std::wstring();
}

}  // namespace

std::wstring GetComponentTypeName(const CAttributeMng& catalogue, IQVIMComponent& component)
{
    const int type = component.GetType();
    if (type != Product::QVIM_COMP_TEMPLATE_INSTANCE) return AssociatedName(type);
    int domain = 0, templateType = 0;
    if (!catalogue.Templates().FindType(component.GetReferenceText(), domain, templateType)) return {};
    return AssociatedName(templateType);
}

std::pair<std::string, std::string> GetComponentNames(const CAttributeMng& catalogue, IQVIMComponent& component)
{
    std::string domainName, componentName;
    const int type = component.GetType();
    if (type == Product::QVIM_COMP_TEMPLATE_INSTANCE) {
        int domain = 0, templateType = 0;
        if (catalogue.Templates().HasTemplates() &&
            catalogue.Templates().FindType(component.GetReferenceText(), domain, templateType)) {
            domainName = GetDomainImportName(domain);
            componentName = GetCompImportName(templateType);
        }
        return {domainName, componentName};
    }
    domainName = GetDomainImportName(component.GetDomain());
    componentName = GetCompImportName(type);
    IQVIMComponent* host = component.GetHost();
    if (host && component.IsDependent()) componentName += "-" + GetCompImportName(host->GetType());
    const int discipline = catalogue.DisciplineCode();
    static const std::string decoration = os::text::ToGbk(L"装饰"), rebar = os::text::ToGbk(L"钢筋"),
                             building = os::text::ToGbk(L"建筑");
    if ((discipline == kCivil && domainName == decoration) || (discipline == kRebar && domainName == rebar))
        domainName = building;
    return {domainName, componentName};
}

void NormaliseZero(std::wstring& value)
{
    if (!value.empty() && value.find_first_not_of(L"-.0") == std::wstring::npos) value = L"0";
}

double LeadingNumber(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
    std::string number;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        if (text[i] == L'-') number += '-';
        ++i;
    }
    const auto digits = [&] {
        size_t n = 0;
        for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, ++n) number += static_cast<char>(text[i]);
        return n;
    };
    size_t mantissa = digits();
    if (i < text.size() && text[i] == L'.') {
        number += '.';
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return 0;
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        const size_t mark = i;
        const size_t kept = number.size();
        number += 'e';
        ++i;
        if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) number += static_cast<char>(text[i++]);
        if (digits() == 0) {
            i = mark;
            number.resize(kept);
        }
    }
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) return number[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return value;
}

namespace {

struct Unit {
    const wchar_t* text;
    double divisor;  // 0: millimetres, rounded to whole numbers
};
constexpr Unit kUnits[] = {{L"(mm)", 0}, {L"(m)", 1e3}, {L"(m2)", 1e6}, {L"(m3)", 1e9}};

}  // namespace

int LabelUnit(const std::wstring& label)
{
    std::wstring lower = label;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    const auto* unit = std::find_if(std::begin(kUnits), std::end(kUnits),
                                    [&](const Unit& u) { return lower.find(u.text) != std::wstring::npos; });
    return unit == std::end(kUnits) ? kNoUnit : static_cast<int>(unit - std::begin(kUnits));
}

void ConvertAttributeValue(std::wstring& value, const std::wstring& label)
{
    if (value.empty() || label.empty()) return;
    ConvertAttributeValue(value, LabelUnit(label));
}

void ConvertAttributeValue(std::wstring& value, int unit)
{
    if (value.empty()) return;
    double number = LeadingNumber(value);
    if (number > -0.00001 && number < 0.00001) {
        NormaliseZero(value);
        return;
    }
    if (unit < 0 || unit >= static_cast<int>(std::size(kUnits))) {
        NormaliseZero(value);
        return;
    }
    const double divisor = kUnits[unit].divisor;
    if (divisor == 0)
        number = std::trunc(number + (number < 0 ? -0.5 : 0.5));
    else
        number /= divisor;
    std::string text = os::FormatNumber("%.2f", number);
    const size_t point = text.find('.');
    if (point != std::string::npos && text.compare(point, std::string::npos, ".00") == 0) text.resize(point);
    value = os::text::FromUtf8(text);
    NormaliseZero(value);
}

std::wstring BuildCatalogueText(const CAttributeMng& catalogue, const std::string& componentName,
                                const std::string& domainName, int componentType, const AttributeMap& map,
                                const AttributeMap* under)
{
    AttrDefKey key{domainName, componentName, {}};
    if (catalogue.DisciplineCode() == kRebar && componentType >= Product::QVIM_COMP_REBAR_GEOMETRIC_FIRST &&
        componentType <= Product::QVIM_COMP_REBAR_GEOMETRIC_LAST)
        key.component = os::text::ToGbk(L"几何构件");
    const AttrDefGroup* group = catalogue.Config().FindGroup(key.domain, key.component);
    if (!group) return {};
    struct Record {
        const AttrDefEntry* entry;
        std::wstring value;
    };
    // By definition number; the first attribute (in name order) of a number wins. A component has
    // a few dozen: a sorted vector costs one allocation where a map took one a record.
    std::vector<Record> records;
    records.reserve(map.size() + (under ? under->size() : 0));
    const auto add = [&](const std::wstring& attribute, const std::wstring& raw) {
        const auto found = group->find(os::text::ToGbk(attribute));
        if (found == group->end()) return;
        const AttrDefEntry* entry = found->second;
        if (entry->wideGroup.empty() || entry->wideLabel.empty()) return;
        const auto at = std::lower_bound(records.begin(), records.end(), entry->number,
                                         [](const Record& r, int number) { return r.entry->number < number; });
        if (at != records.end() && at->entry->number == entry->number) return;
        std::wstring& value = records.insert(at, Record{entry, raw})->value;
        ConvertAttributeValue(value, entry->unit);
        if (value.empty()) value = kEmptyValue;
    };
    // The two maps walked as one in name order, the first map's value for a name in both.
    auto own = map.begin();
    if (under) {
        for (auto other = under->begin(); other != under->end();) {
            if (own != map.end() && !(other->first < own->first)) {
                if (!(own->first < other->first)) ++other;
                add(own->first, own->second);
                ++own;
            } else {
                add(other->first, other->second);
                ++other;
            }
        }
    }
    for (; own != map.end(); ++own) add(own->first, own->second);

    std::size_t size = 0;
    for (const Record& record : records)
        size += record.entry->wideGroup.size() + record.entry->wideLabel.size() + record.value.size() + 15;
    std::wstring text;
    text.reserve(size);
    const std::wstring* lastGroup = nullptr;
    for (const Record& record : records) {
        const std::wstring& groupText = record.entry->wideGroup;
        if (!lastGroup || *lastGroup != groupText) text.append(kGroupMarker).append(groupText);
        lastGroup = &groupText;
        text.append(kItemMarker).append(record.entry->wideLabel).append(kValueMarker).append(record.value);
    }
    return text;
}

}  // namespace AttrCatalog
