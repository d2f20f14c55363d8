#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QVIMDB/QVIMProjectObject.h"
#include "os/CString.h"

// From a component's raw attribute values to its catalogue text.
namespace AttrCatalog {

class CAttributeMng;
struct AttrDefEntry;
struct AttrDefGroup;

// Attribute key -> value, keys in UTF-16 unit order as the design's maps of wide texts order them.
using AttributeMap = std::map<std::wstring, std::wstring, os::text::Utf16Less>;

// The markers of a catalogue text.
inline constexpr wchar_t kGroupMarker[] = L"é#$#é";
inline constexpr wchar_t kItemMarker[] = L"é$#$é";
inline constexpr wchar_t kValueMarker[] = L"é*$*é";
inline constexpr wchar_t kEmptyValue[] = L"éEmptyé";

// Which field of a user attribute names it.
inline constexpr int kComponentNameField = 4;
inline constexpr int kTemplateNameField = 0;

struct RawAttributes {
    std::map<int, std::wstring> numbers;  // attribute number -> value
    AttributeMap names;                   // user attribute name -> value
};

RawAttributes ReadAttributeSet(QVIMEXPIMP::Interface::IQVIMAttributeSet& set, int discipline, int nameField);
// Numbers through the key table, then the user attributes (present keys stay).
AttributeMap ToAttributeMap(const CAttributeMng& catalogue, RawAttributes raw);
// A component's own attributes as ToAttributeMap gives them, without a map of their own: one entry
// a key, in key order, the keys pointing into the key table (with their GBK bytes) or at the user
// attributes' names, the values at the set's answers, which the entries keep.
struct OwnAttributes {
    struct Entry {
        const std::wstring* key;
        const std::string* gbk;  // the key's GBK bytes; null for a user attribute's name
        int rank;                // the key's place in the key table's key order; -1 for a user attribute's
        std::wstring* value;
    };
    std::vector<Entry> entries;
    // The numbers' values, decoded; the first `used` are this component's. An OwnAttributes
    // collected into again keeps its texts' room.
    std::vector<std::wstring> values;
    size_t used = 0;
    std::vector<std::map<int, std::wstring>> users;
    // The catalogue text's records and its copies of template values, their room kept likewise.
    struct Record {
        const AttrDefEntry* entry;
        std::wstring* value;
    };
    std::vector<Record> records;
    std::vector<std::wstring> copies;

    bool empty() const { return entries.empty(); }
    // The value of a key; null for none.
    std::wstring* Find(std::wstring_view key);
};
// The component's own attributes, repaired for the discipline.
OwnAttributes CollectOwnAttributes(const CAttributeMng& catalogue, QVIMEXPIMP::Interface::IQVIMComponent& component);
// The same into `own`, which a walk keeps from component to component.
void CollectOwnAttributes(const CAttributeMng& catalogue, QVIMEXPIMP::Interface::IQVIMComponent& component,
                          OwnAttributes& own);
void ApplyDisciplineFixes(AttributeMap& map, int discipline);
void ApplyDisciplineFixes(OwnAttributes& own, int discipline);

// The model's name of the component's type (a template instance's template's type); empty for none.
const std::wstring& GetComponentTypeName(const CAttributeMng& catalogue,
                                         QVIMEXPIMP::Interface::IQVIMComponent& component);
// (domain name, component name), GBK.
std::pair<std::string, std::string> GetComponentNames(const CAttributeMng& catalogue,
                                                      QVIMEXPIMP::Interface::IQVIMComponent& component);
// The same for a component that is no template instance, of its type, domain and, for a dependent
// component with a host, the host's type (kNoHost otherwise): the names depend on nothing else.
inline constexpr int kNoHost = -2147483647 - 1;
std::pair<std::string, std::string> GetComponentNames(const CAttributeMng& catalogue, int type, int domain,
                                                      int hostType);

void NormaliseZero(std::wstring& value);
void ConvertAttributeValue(std::wstring& value, const std::wstring& label);
// The unit a label names, as ConvertAttributeValue reads it: an index of its unit table, or
// kNoUnit. Definitions keep their labels' units, found once at load.
inline constexpr int kNoUnit = -1;
int LabelUnit(const std::wstring& label);
// ConvertAttributeValue with the label's unit already found.
void ConvertAttributeValue(std::wstring& value, int unit);
// The leading decimal number of a text (blanks skipped, optional sign, digits with one point and an
// exponent); 0 without one.
double LeadingNumber(const std::wstring& text);

// The component's text of the attributes in `map` and, for names `map` lacks, in `under` (when
// given): each attribute its definition has, in definition order, grouped.
std::wstring BuildCatalogueText(const CAttributeMng& catalogue, const std::string& componentName,
                                const std::string& domainName, int componentType, const AttributeMap& map,
                                const AttributeMap* under = nullptr);
// The same over a component's own attributes, whose values it takes.
std::wstring BuildCatalogueText(const CAttributeMng& catalogue, const std::string& componentName,
                                const std::string& domainName, int componentType, OwnAttributes&& own,
                                const AttributeMap* under = nullptr);
// The definitions a component's text takes, by its names and type; null for none.
const AttrDefGroup* FindDefinitionGroup(const CAttributeMng& catalogue, const std::string& componentName,
                                        const std::string& domainName, int componentType);
// BuildCatalogueText over the definitions found so.
std::wstring BuildCatalogueText(const AttrDefGroup& group, OwnAttributes&& own, const AttributeMap* under = nullptr);

}  // namespace AttrCatalog
