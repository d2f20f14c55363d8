#include "AttrValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "AttrKeyTable.h"
#include "AttributeMng.h"
#include "CommonKit/StringUtils.h"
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
        if (name == value) raw.names.emplace(name->second, value->second);
        else raw.names.emplace(std::move(name->second), std::move(value->second));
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

std::wstring* OwnAttributes::Find(std::wstring_view key)
{
    const auto it = std::lower_bound(entries.begin(), entries.end(), key, [](const Entry& e, std::wstring_view k) {
        return os::text::CompareUtf16(*e.key, k) < 0;
    });
    return it != entries.end() && it->key->compare(key) == 0 ? it->value : nullptr;
}

namespace {

// The table's keys compare by their places in key order; user attributes' names by their texts, in
// UTF-16 unit order (the table's keys are ASCII: both orders agree on them).
bool KeyBefore(const OwnAttributes::Entry& a, const OwnAttributes::Entry& b)
{
    return a.rank >= 0 && b.rank >= 0 ? a.rank < b.rank : os::text::CompareUtf16(*a.key, *b.key) < 0;
}
bool SameKey(const OwnAttributes::Entry& a, const OwnAttributes::Entry& b)
{
    return a.rank >= 0 && b.rank >= 0 ? a.rank == b.rank : *a.key == *b.key;
}

// In key order, the first entry of a key kept (the entries came in the order whose first wins). A
// component has a few: sorted by insertion in place, without the buffer a stable sort takes.
void SortKeepingFirst(std::vector<OwnAttributes::Entry>& entries, size_t from = 0)
{
    for (size_t i = from + 1; i < entries.size(); ++i) {
        const OwnAttributes::Entry entry = entries[i];
        size_t at = i;
        for (; at > from && KeyBefore(entry, entries[at - 1]); --at) entries[at] = entries[at - 1];
        entries[at] = entry;
    }
    entries.erase(std::unique(entries.begin() + static_cast<std::ptrdiff_t>(from), entries.end(), SameKey),
                  entries.end());
}

}  // namespace

OwnAttributes CollectOwnAttributes(const CAttributeMng& catalogue, IQVIMComponent& component)
{
    OwnAttributes own;
    CollectOwnAttributes(catalogue, component, own);
    return own;
}

void CollectOwnAttributes(const CAttributeMng& catalogue, IQVIMComponent& component, OwnAttributes& own)
{
    own.entries.clear();
    own.used = 0;
    own.users.clear();
    IQVIMAttributeSet* set = component.GetAttributeSet(1);
    if (!set) return;
    // As ReadAttributeSet and ToAttributeMap read them: the numbers in number order (a number the
    // discipline has keeps its value), the first number of a key winning; then the user
    // attributes' names, the first of a name winning, where the numbers did not give the key.
    std::vector<OwnAttributes::Entry>& entries = own.entries;
    VisitAttributeValues(*set, catalogue.DisciplineCode(), [&](int number, std::string_view utf8) {
        const AttrKeyName* key = FindAttrKey(number);
        if (!key) return;
        if (own.used == own.values.size()) own.values.emplace_back();
        os::text::FromUtf8(utf8, own.values[own.used++]);
        entries.push_back({&key->key, &key->gbk, key->rank, nullptr});
    });
    // The values stay where they are from here on.
    for (size_t i = 0; i < entries.size(); ++i) entries[i].value = &own.values[i];
    SortKeepingFirst(entries);

    own.users = set->GetUserAttributes();
    if (!own.users.empty()) {
        const size_t numbers = entries.size();
        for (auto& user : own.users) {
            const auto name = user.find(kComponentNameField);
            const auto value = user.find(1);
            if (name == user.end() || value == user.end() || name->second.empty()) continue;
            entries.push_back({&name->second, nullptr, -1, &value->second});
        }
        SortKeepingFirst(entries, numbers);
        // A name the numbers gave keeps their value; the rest merge in.
        const auto names = entries.begin() + static_cast<std::ptrdiff_t>(numbers);
        std::vector<OwnAttributes::Entry> merged;
        merged.reserve(entries.size());
        auto n = entries.begin();
        for (auto name = names; name != entries.end(); ++name) {
            for (; n != names && KeyBefore(*n, *name); ++n) merged.push_back(*n);
            if (n == names || KeyBefore(*name, *n)) merged.push_back(*name);
        }
        for (; n != names; ++n) merged.push_back(*n);
        entries.swap(merged);
    }
    if (!own.empty()) ApplyDisciplineFixes(own, catalogue.DisciplineCode());
}

namespace {

// The discipline's repairs over a look-up of a value by key (null for none).
template <class Find>
void FixValues(int discipline, Find find)
{
    if (discipline == kRebar) {
        const std::wstring* type = find(L"SlopingType");
        std::wstring* value = find(L"SlopingValue");
        if (type && value) {
            const size_t at = value->find(L'@');
            if (at != std::wstring::npos)
                *value = *type == L"按放坡角度" ? value->substr(0, at) : value->substr(at + 1);
        }
        if (std::wstring* cut = find(L"CutCloumnHatBySlabEdge")) *cut = *cut == L"0" || *cut == L"否" ? L"否" : L"是";
    } else if (discipline == kInstall) {
        std::wstring* press = find(L"ConduitPress");
        std::wstring* protection = find(L"ThicknessOfProtection");
        if (press && protection && !press->empty() && !protection->empty() && press->find(L'.') == std::wstring::npos)
            press->swap(*protection);
    }
}

}  // namespace

void ApplyDisciplineFixes(AttributeMap& map, int discipline)
{
    FixValues(discipline, [&](const wchar_t* key) -> std::wstring* {
        const auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    });
}

void ApplyDisciplineFixes(OwnAttributes& own, int discipline)
{
    FixValues(discipline, [&](const wchar_t* key) { return own.Find(key); });
}

namespace {

// The model's name of a component type; empty for none. The names are the type catalogue's, made
// once for the process (every component asks).
const std::wstring& AssociatedName(int type)
{
    static const std::unordered_map<int, std::wstring> names = [] {
        std::unordered_map<int, std::wstring> map;
        for (const Product::QVIMComponentTypeInfo& info : Product::GetComponentTypeCatalogue()) {
            std::wstring name;
            if (QVIM::Interface::GetQVIMCompAssociatedName(info.type, name)) map.emplace(info.type, std::move(name));
        }
        return map;
    }();
    static const std::wstring none;
    const auto it = names.find(type);
    return it == names.end() ? none : it->second;
}

}  // namespace

const std::wstring& GetComponentTypeName(const CAttributeMng& catalogue, IQVIMComponent& component)
{
    static const std::wstring none;
    const int type = component.GetType();
    if (type != Product::QVIM_COMP_TEMPLATE_INSTANCE) return AssociatedName(type);
    int domain = 0, templateType = 0;
    if (!catalogue.Templates().FindType(component.GetReferenceText(), domain, templateType)) return none;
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
    IQVIMComponent* host = component.IsDependent() ? component.GetHost() : nullptr;
    return GetComponentNames(catalogue, type, component.GetDomain(), host ? host->GetType() : kNoHost);
}

std::pair<std::string, std::string> GetComponentNames(const CAttributeMng& catalogue, int type, int domain,
                                                      int hostType)
{
    std::string domainName = GetDomainImportName(domain);
    std::string componentName = GetCompImportName(type);
    if (hostType != kNoHost) componentName += "-" + GetCompImportName(hostType);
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

double LeadingNumber(const std::wstring& text) { return TKVX_TOOLBOX::LeadingDecimal(text); }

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
    // Without a unit a value is only normalised, whatever its number.
    if (unit < 0 || unit >= static_cast<int>(std::size(kUnits))) {
        NormaliseZero(value);
        return;
    }
    double number = LeadingNumber(value);
    if (number > -0.00001 && number < 0.00001) {
        NormaliseZero(value);
        return;
    }
    const double divisor = kUnits[unit].divisor;
    if (divisor == 0) number = std::trunc(number + (number < 0 ? -0.5 : 0.5));
    else number /= divisor;
    std::string text = os::FormatNumber("%.2f", number);
    const size_t point = text.find('.');
    if (point != std::string::npos && text.compare(point, std::string::npos, ".00") == 0) text.resize(point);
    value = os::text::FromUtf8(text);
    NormaliseZero(value);
}

namespace {

// A component's records by definition number; the first attribute (in name order) of a number
// wins. A component has a few dozen: a sorted list of pointers at the definitions and values. A
// value is converted where it lies, the component's own (its own is used once) or a copy of a
// template's in `copies`, whose room is kept from text to text.
class CatalogueRecords {
public:
    using Record = OwnAttributes::Record;
    CatalogueRecords(const AttrDefGroup& group, std::vector<Record>& records, std::vector<std::wstring>& copies,
                     size_t count)
        : group_(group), records_(records), copies_(copies)
    {
        records_.clear();
        records_.reserve(count);
        // Copies stay where they are once made.
        copies_.reserve(count);
    }

    // An attribute by its GBK name; `rank` its place in the key table's key order, -1 for a name
    // the table does not have. The own value is taken, the other copied.
    void Add(int rank, const std::string& gbkName, std::wstring& own) { Add(rank, gbkName, &own, nullptr); }
    void AddCopy(int rank, const std::string& gbkName, const std::wstring& value)
    {
        Add(rank, gbkName, nullptr, &value);
    }

    std::wstring Text() const
    {
        std::size_t size = 0;
        for (const Record& record : records_)
            size += record.entry->groupPrefix.size() + record.entry->itemPrefix.size() + record.value->size();
        std::wstring text;
        text.reserve(size);
        int lastGroup = -1;
        for (const Record& record : records_) {
            if (record.entry->groupId != lastGroup) text.append(record.entry->groupPrefix);
            lastGroup = record.entry->groupId;
            text.append(record.entry->itemPrefix).append(*record.value);
        }
        return text;
    }

private:
    void Add(int rank, const std::string& gbkName, std::wstring* own, const std::wstring* other)
    {
        const AttrDefEntry* entry = group_.Find(rank, gbkName);
        if (!entry) return;
        if (entry->wideGroup.empty() || entry->wideLabel.empty()) return;
        const auto at = std::lower_bound(records_.begin(), records_.end(), entry->number,
                                         [](const Record& r, int number) { return r.entry->number < number; });
        if (at != records_.end() && at->entry->number == entry->number) return;
        std::wstring* value = own;
        if (!value) {
            if (used_ == copies_.size()) copies_.emplace_back();
            value = &copies_[used_++];
            *value = *other;
        }
        records_.insert(at, Record{entry, value});
        ConvertAttributeValue(*value, entry->unit);
        if (value->empty()) *value = kEmptyValue;
    }

    const AttrDefGroup& group_;
    std::vector<Record>& records_;
    std::vector<std::wstring>& copies_;
    size_t used_ = 0;
};

}  // namespace

const AttrDefGroup* FindDefinitionGroup(const CAttributeMng& catalogue, const std::string& componentName,
                                        const std::string& domainName, int componentType)
{
    if (catalogue.DisciplineCode() == kRebar && componentType >= Product::QVIM_COMP_REBAR_GEOMETRIC_FIRST &&
        componentType <= Product::QVIM_COMP_REBAR_GEOMETRIC_LAST) {
        static const std::string geometric = os::text::ToGbk(L"几何构件");
        return catalogue.Config().FindGroup(domainName, geometric);
    }
    return catalogue.Config().FindGroup(domainName, componentName);
}

namespace {

// The own attributes [own, ownEnd) (keys by `keyOf`, in name order) and those of `under` walked as
// one in name order, the own value for a name in both.
template <class It, class KeyOf, class AddOwn, class AddUnder>
void WalkInNameOrder(It own, It ownEnd, KeyOf keyOf, const AttributeMap* under, AddOwn addOwn, AddUnder addUnder)
{
    if (under) {
        for (auto other = under->begin(); other != under->end();) {
            if (own != ownEnd && os::text::CompareUtf16(other->first, keyOf(*own)) >= 0) {
                if (os::text::CompareUtf16(keyOf(*own), other->first) >= 0) ++other;
                addOwn(*own);
                ++own;
            } else {
                addUnder(*other);
                ++other;
            }
        }
    }
    for (; own != ownEnd; ++own) addOwn(*own);
}

}  // namespace

std::wstring BuildCatalogueText(const CAttributeMng& catalogue, const std::string& componentName,
                                const std::string& domainName, int componentType, const AttributeMap& map,
                                const AttributeMap* under)
{
    const AttrDefGroup* group = FindDefinitionGroup(catalogue, componentName, domainName, componentType);
    if (!group) return {};
    std::vector<CatalogueRecords::Record> list;
    std::vector<std::wstring> copies;
    CatalogueRecords records(*group, list, copies, map.size() + (under ? under->size() : 0));
    const auto add = [&](const AttributeMap::value_type& attribute) {
        records.AddCopy(-1, os::text::ToGbk(attribute.first), attribute.second);
    };
    WalkInNameOrder(
        map.begin(), map.end(), [](const AttributeMap::value_type& a) -> const std::wstring& { return a.first; }, under,
        add, add);
    return records.Text();
}

std::wstring BuildCatalogueText(const CAttributeMng& catalogue, const std::string& componentName,
                                const std::string& domainName, int componentType, OwnAttributes&& own,
                                const AttributeMap* under)
{
    const AttrDefGroup* group = FindDefinitionGroup(catalogue, componentName, domainName, componentType);
    return group ? BuildCatalogueText(*group, std::move(own), under) : std::wstring();
}

std::wstring BuildCatalogueText(const AttrDefGroup& group, OwnAttributes&& own, const AttributeMap* under)
{
    CatalogueRecords records(group, own.records, own.copies, own.entries.size() + (under ? under->size() : 0));
    WalkInNameOrder(
        own.entries.begin(), own.entries.end(),
        [](const OwnAttributes::Entry& e) -> const std::wstring& { return *e.key; }, under,
        [&](const OwnAttributes::Entry& e) {
            // A user attribute whose name is its value keeps its name.
            if (e.gbk) records.Add(e.rank, *e.gbk, *e.value);
            else if (e.value == e.key) records.AddCopy(-1, os::text::ToGbk(*e.key), *e.value);
            else records.Add(-1, os::text::ToGbk(*e.key), *e.value);
        },
        [&](const AttributeMap::value_type& a) { records.AddCopy(-1, os::text::ToGbk(a.first), a.second); });
    return records.Text();
}

}  // namespace AttrCatalog
