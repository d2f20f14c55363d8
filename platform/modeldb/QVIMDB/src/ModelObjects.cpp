/*
 * Answers reads on components, templates and their attribute, parameter and relation objects from
 * a bound model. Attribute sets use the rows the model has kept and fall back to a query when it
 * has none; parameters, relation records and children are queried on each call. Most related
 * objects come from the model, while a component's relation object and a template's parts are
 * built on first use and owned there. Most calls trace themselves first, so a traced method used
 * by another one here shows up in the recording as well.
 */
#include "BoundModel.h"

#include <algorithm>
#include <iterator>

#include "ModelLog.h"
#include "os/TextCodec.h"

// Components, templates and their attribute, parameter and relation objects.
namespace QVIMEXPIMP::Interface {

namespace {

std::wstring OwnerKind(char kind) { return std::wstring(1, kind); }

// The kept values of one discipline by number, the first row of a number winning (the query's
// rows in rowid order); each value decoded once, in place, and placed at the end when the numbers
// come in order.
void KeptValues(const AttributeRows& rows, long long discipline, std::map<int, std::wstring>& values)
{
    for (const auto& row : rows.values) {
        if (!row.HasDiscipline(discipline)) continue;
        // For numbers 3, 5, 4 the first two go straight to the end; 4 is not above the last
        // number, so lower_bound finds 5 and the new entry lands before it.
        const auto hint = !values.empty() && std::prev(values.end())->first < row.number
                              ? values.end()
                              : values.lower_bound(row.number);
        // The hint is the entry itself when the number is already there. Skipping before the text
        // is decoded keeps the earlier row and saves the conversion.
        if (hint != values.end() && hint->first == row.number) continue;
        os::text::FromUtf8(rows.ValueText(row), values.emplace_hint(hint, row.number, std::wstring())->second);
    }
}

}  // namespace

void IQVIMAttributeSet::VisitValues(int discipline, ValueVisitor visit, void* context)
{
    std::map<int, std::wstring> values = GetDisciplineValues(discipline);
    values.merge(GetCommonValues());  // a number the discipline has keeps its value
    std::string utf8;
    for (const auto& [number, value] : values) {
        utf8 = os::text::ToUtf8(value);
        visit(context, number, utf8);
    }
}

void CAttributeSet::VisitValues(int discipline, ValueVisitor visit, void* context)
{
    Trace("IQVIMAttributeSet::VisitValues", discipline);
    const AttributeRows* rows = model_.KeptAttributeRows(kind_, id_);
    if (!rows) {
        // The base version builds its result from the two map getters, so a recorder sees their
        // calls too, after this one.
        IQVIMAttributeSet::VisitValues(discipline, visit, context);
        return;
    }
    // The rows of either discipline by number, the discipline's before the common ones and each in
    // rowid order, so the first of a number is the one the two maps would keep. An owner has a few
    // rows: ordered by insertion, on the stack while they fit.
    struct Pick {
        int number;
        int rank;  // 0 the discipline's, 1 common
        // Points into the kept rows, so it is good only while they stay unchanged during this
        // call.
        const AttributeRows::Value* row;
    };
    constexpr size_t kOnStack = 64;
    Pick onStack[kOnStack];
    std::vector<Pick> onHeap;
    Pick* picks = onStack;
    // The size is taken before filtering by discipline, so it bounds the number of picks: 64 rows
    // stay on the stack, 65 go to the heap.
    if (rows->values.size() > kOnStack) {
        onHeap.resize(rows->values.size());
        picks = onHeap.data();
    }
    size_t count = 0;
    for (const auto& row : rows->values) {
        int rank;
        // The requested discipline is tested first, so asking for -1 gives every match rank 0 and
        // no row is picked twice.
        if (row.HasDiscipline(discipline)) rank = 0;
        else if (row.HasDiscipline(-1)) rank = 1;
        else continue;
        const Pick pick{row.number, rank, &row};
        // Larger picks shift right until the new one fits. Only strictly larger ones move, which
        // keeps equal number and rank in rowid order. Rows 7 common, 3 common, 7 discipline end up
        // as 3 common, 7 discipline, 7 common.
        size_t at = count++;
        for (; at > 0 && (picks[at - 1].number > pick.number ||
                          (picks[at - 1].number == pick.number && picks[at - 1].rank > pick.rank));
             --at)
            picks[at] = picks[at - 1];
        picks[at] = pick;
    }
    // Equal numbers are neighbours now, so comparing with the previous pick drops all but the
    // first. In the example above, 3 is visited with its common value and 7 with the discipline's.
    for (size_t i = 0; i < count; ++i)
        if (i == 0 || picks[i].number != picks[i - 1].number)
            visit(context, picks[i].number, rows->ValueText(*picks[i].row));
}

std::map<int, std::wstring> CAttributeSet::GetDisciplineValues(int discipline)
{
    Trace("IQVIMAttributeSet::GetDisciplineValues", discipline);
    std::map<int, std::wstring> values;
    if (const AttributeRows* rows = model_.KeptAttributeRows(kind_, id_)) {
        KeptValues(*rows, discipline, values);
        return values;
    }
    // With rowid order and emplace, which leaves an existing entry alone, the first row of a
    // number wins, the same as in KeptValues.
    Stmt stmt(model_.Db(),
              "select number, value from attr_value where owner_kind = ? and owner_id = ? "
              "and discipline = ? order by rowid");
    stmt.Bind(1, OwnerKind(kind_)).Bind(2, id_).Bind(3, static_cast<long long>(discipline));
    while (stmt.Step()) values.emplace(static_cast<int>(stmt.Int(0)), stmt.Text(1));
    return values;
}

std::map<int, std::wstring> CAttributeSet::GetCommonValues()
{
    Trace("IQVIMAttributeSet::GetCommonValues");
    std::map<int, std::wstring> values;
    if (const AttributeRows* rows = model_.KeptAttributeRows(kind_, id_)) {
        // Discipline -1 marks the common values, here and in the query below.
        KeptValues(*rows, -1, values);
        return values;
    }
    Stmt stmt(model_.Db(),
              "select number, value from attr_value where owner_kind = ? and owner_id = ? "
              "and discipline = -1 order by rowid");
    stmt.Bind(1, OwnerKind(kind_)).Bind(2, id_);
    while (stmt.Step()) values.emplace(static_cast<int>(stmt.Int(0)), stmt.Text(1));
    return values;
}

namespace {

// Rows of (seq, entry, value) grouped by seq, in seq order.
std::vector<std::map<int, std::wstring>> Grouped(Stmt& stmt)
{
    std::vector<std::map<int, std::wstring>> list;
    long long seq = 0;
    while (stmt.Step()) {
        // The list is tested as well as seq, because a first group numbered 0 would otherwise
        // match the starting value and have no map to go into. Rows must arrive sorted by seq; a
        // seq that came back later would open a second group.
        if (list.empty() || stmt.Int(0) != seq) {
            list.emplace_back();
            seq = stmt.Int(0);
        }
        // Assignment lets the last row of an entry win, unlike the emplace used for attribute
        // values and the property table.
        list.back()[static_cast<int>(stmt.Int(1))] = stmt.Text(2);
    }
    return list;
}

}  // namespace

std::vector<std::map<int, std::wstring>> CAttributeSet::GetUserAttributes()
{
    Trace("IQVIMAttributeSet::GetUserAttributes");
    if (const AttributeRows* rows = model_.KeptAttributeRows(kind_, id_)) {
        // Grouped by seq as the query's rows are.
        std::vector<std::map<int, std::wstring>> list;
        for (size_t i = 0; i < rows->users.size(); ++i) {
            const auto& row = rows->users[i];
            // Relies on the kept rows being in seq order. Seqs 1, 1, 4 give two maps; the numbers
            // themselves are not returned, so a gap leaves no empty map.
            if (i == 0 || row.seq != rows->users[i - 1].seq) list.emplace_back();
            list.back()[row.field] = os::text::FromUtf8(row.value);
        }
        return list;
    }
    Stmt stmt(model_.Db(),
              "select seq, field, value from user_attr where owner_kind = ? and owner_id = ? "
              "order by seq, rowid");
    stmt.Bind(1, OwnerKind(kind_)).Bind(2, id_);
    return Grouped(stmt);
}

std::map<int, std::pair<std::wstring, std::wstring>> CParameterSet::GetPropertyTable()
{
    Trace("IQVIMParameterSet::GetPropertyTable");
    std::map<int, std::pair<std::wstring, std::wstring>> table;
    // Rowid order matters only when an entry repeats: emplace keeps its first pair of texts.
    Stmt stmt(model_.Db(),
              "select entry, text1, text2 from param_prop where owner_kind = ? and owner_id = ? "
              "order by rowid");
    stmt.Bind(1, OwnerKind(kind_)).Bind(2, id_);
    while (stmt.Step()) table.emplace(static_cast<int>(stmt.Int(0)), std::make_pair(stmt.Text(1), stmt.Text(2)));
    return table;
}

std::vector<std::map<int, std::wstring>> CParameterSet::GetParameterList()
{
    Trace("IQVIMParameterSet::GetParameterList");
    Stmt stmt(model_.Db(),
              "select seq, entry, value from param where owner_kind = ? and owner_id = ? "
              "order by seq, rowid");
    stmt.Bind(1, OwnerKind(kind_)).Bind(2, id_);
    return Grouped(stmt);
}

bool CRelation::GetRecords(int flag, std::set<std::pair<std::wstring, std::wstring>>& records)
{
    Trace("IQVIMRelation::GetRecords", flag);
    Stmt stmt(model_.Db(), "select kind, target_key from relation where comp_key = ? order by seq");
    // On this failure records is left as the caller passed it. A component with no relations is
    // not a failure: it returns true and adds nothing.
    if (!stmt.Ok()) return false;
    // Rows are added to whatever records already holds, and equal kind and key pairs collapse into
    // one. The flag is traced but does not filter.
    stmt.Bind(1, key_);
    while (stmt.Step()) records.emplace(stmt.Text(0), stmt.Text(1));
    return true;
}

int CComponent::GetType()
{
    Trace("IQVIMComponent::GetType");
    return row_.type;
}

int CComponent::GetDomain()
{
    Trace("IQVIMComponent::GetDomain");
    return row_.domain;
}

std::wstring CComponent::GetReferenceText()
{
    Trace("IQVIMComponent::GetReferenceText");
    return std::wstring(row_.Wide(ComponentRow::kRefText));
}

IQVIMComponent* CComponent::GetHost()
{
    Trace("IQVIMComponent::GetHost");
    const std::string_view host = row_.Utf8(ComponentRow::kHostKey);
    // An empty host key means there is no host, and the model is not asked.
    return host.empty() ? nullptr : model_.ComponentByKey(os::text::FromUtf8(host));
}

bool CComponent::IsDependent()
{
    Trace("IQVIMComponent::IsDependent");
    return row_.dependent;
}

IQVIMAttributeSet* CComponent::GetAttributeSet(int load)
{
    Trace("IQVIMComponent::GetAttributeSet", load);
    // The model is also told whether this component has a floor id. The load argument is only
    // traced.
    return model_.ComponentAttributeSet(row_.id, !row_.Utf8(ComponentRow::kFloorId).empty());
}

std::wstring CComponent::GetNameText()
{
    Trace("IQVIMComponent::GetNameText");
    return std::wstring(row_.Wide(ComponentRow::kNameText));
}

std::wstring CComponent::GetPathText()
{
    Trace("IQVIMComponent::GetPathText");
    return os::text::FromUtf8(row_.Utf8(ComponentRow::kPathText));
}

IQVIMRelation* CComponent::GetRelations(int load)
{
    Trace("IQVIMComponent::GetRelations", load);
    if (!relation_) {
        // Looks for a single row first, so a component without relations yields null instead of an
        // empty object. That null is not remembered, and the next call queries again; once
        // created, the object is reused and belongs to this component.
        Stmt stmt(model_.Db(), "select 1 from relation where comp_key = ? limit 1");
        stmt.Bind(1, row_.Key());
        if (!stmt.Step()) return nullptr;
        relation_ = std::make_unique<CRelation>(model_, std::wstring(row_.Key()));
    }
    return relation_.get();
}

bool CComponent::HasChildren()
{
    Trace("IQVIMComponent::HasChildren");
    return model_.HasChildren(row_.Key());
}

std::map<std::wstring, IQVIMComponent*> CComponent::GetChildren()
{
    Trace("IQVIMComponent::GetChildren");
    std::map<std::wstring, IQVIMComponent*> children;
    // The columns are the model's own list because ComponentFromRow reads the row. The map sorts
    // by key, so seq order only decides which child stays if a key repeats.
    Stmt stmt(model_.Db(), (std::string("select ") + CBoundModel::kComponentColumns +
                            " from component where parent_key = ? order by seq")
                               .c_str());
    stmt.Bind(1, row_.Key());
    while (stmt.Step()) {
        CComponent* child = model_.ComponentFromRow(stmt);
        children.emplace(child->Key(), child);
    }
    return children;
}

std::wstring CComponent::GetText()
{
    Trace("IQVIMComponent::GetText");
    return os::text::FromUtf8(row_.Utf8(ComponentRow::kText));
}

std::wstring CComponent::GetTemplateKey()
{
    Trace("IQVIMComponent::GetTemplateKey");
    return os::text::FromUtf8(row_.Utf8(ComponentRow::kTemplateKey));
}

IQVIMParameterSet* CComponent::GetParameterSet(int load)
{
    Trace("IQVIMComponent::GetParameterSet", load);
    // The letter names the kind of owner, 'C' for components and 'T' for templates, because the id
    // is looked up together with it.
    return model_.ParameterSet('C', row_.id);
}

// These three make no Trace call, so uses inside the library, such as GetComponents reading keys,
// stay out of the recording.
std::wstring CComponent::GetKey() { return std::wstring(row_.Key()); }
std::wstring CComponent::GetHandle() { return os::text::FromUtf8(row_.Utf8(ComponentRow::kHandle)); }
std::wstring CComponent::GetFloorId() { return os::text::FromUtf8(row_.Utf8(ComponentRow::kFloorId)); }

std::wstring CTemplatePart::GetName()
{
    Trace("IQVIMTemplatePart::GetName");
    return name_;
}

bool CTemplatePart::GetText(std::wstring& text)
{
    Trace("IQVIMTemplatePart::GetText");
    text = text_;
    return true;
}

int CTemplatePart::GetType()
{
    Trace("IQVIMTemplatePart::GetType");
    return type_;
}

int CTemplatePart::GetDomain()
{
    Trace("IQVIMTemplatePart::GetDomain");
    return domain_;
}

IQVIMAttributeSet* CTemplatePart::GetAttributeSet(int load)
{
    Trace("IQVIMTemplatePart::GetAttributeSet", load);
    return model_.AttributeSet('P', id_);
}

bool CTemplate::HasParts()
{
    Trace("IQVIMTemplate::HasParts");
    // Loads the parts if they are not loaded yet, and a recorder sees the GetParts call too.
    return !GetParts().empty();
}

std::vector<IQVIMTemplatePart*> CTemplate::GetParts()
{
    Trace("IQVIMTemplate::GetParts");
    if (!partsLoaded_) {
        // Set before the query so that a template without parts is not queried again. Parts are
        // read once and later changes in the table do not show.
        partsLoaded_ = true;
        Stmt stmt(model_.Db(),
                  "select id, name, text, type, domain from template_part where template = ? "
                  "order by seq");
        stmt.Bind(1, name_);
        while (stmt.Step())
            parts_.push_back(std::make_unique<CTemplatePart>(model_, stmt.Int(0), stmt.Text(1), stmt.Text(2),
                                                             static_cast<int>(stmt.Int(3)),
                                                             static_cast<int>(stmt.Int(4))));
    }
    // The caller gets a fresh list of plain pointers; the template keeps ownership, so they must
    // not be deleted or outlive it.
    std::vector<IQVIMTemplatePart*> parts;
    for (auto& part : parts_) parts.push_back(part.get());
    return parts;
}

int CTemplate::GetType()
{
    Trace("IQVIMTemplate::GetType");
    return type_;
}

int CTemplate::GetDomain()
{
    Trace("IQVIMTemplate::GetDomain");
    return domain_;
}

IQVIMAttributeSet* CTemplate::GetAttributeSet(int load)
{
    Trace("IQVIMTemplate::GetAttributeSet", load);
    return model_.AttributeSet('T', id_);
}

IQVIMParameterSet* CTemplate::GetParameterSet(int load)
{
    Trace("IQVIMTemplate::GetParameterSet", load);
    return model_.ParameterSet('T', id_);
}

bool CTemplate::LoadParameters(int load)
{
    Trace("IQVIMTemplate::LoadParameters", load);
    // Nothing is loaded ahead: the parameter set's getters run their queries when called.
    return true;
}

std::wstring CTemplate::GetText()
{
    Trace("IQVIMTemplate::GetText");
    return text_;
}

std::map<std::wstring, IQVIMTemplate*> CTemplateSource::GetTemplates()
{
    Trace("IQVIMTemplateSource::GetTemplates");
    return model_.Templates();
}

void CTemplateSource::Finish() { Trace("IQVIMTemplateSource::Finish"); }

void CComponentCollection::SortByKey(std::vector<CComponent*>& list)
{
    const auto byKey = [](const CComponent* a, const CComponent* b) { return a->Key() < b->Key(); };
    if (list.size() < 2 || std::is_sorted(list.begin(), list.end(), byKey)) return;
    // A floor's keys share their first characters: the eight after the common start, packed in two
    // numbers (16 bits a character, 0 past a key's end), decide most comparisons without a call; the
    // whole keys decide equal heads. Keys with a character past 16 bits sort as they are.
    size_t common = list[0]->Key().size();
    // Each pass compares only within the start shared so far, so common can only shrink. Keys
    // F01-A12, F01-A07 and F01-B01 leave 4, the length of "F01-".
    for (const CComponent* component : list) {
        const std::wstring_view first = list[0]->Key().substr(0, common), key = component->Key();
        size_t same = 0;
        while (same < first.size() && same < key.size() && first[same] == key[same]) ++same;
        common = same;
    }
    heads_.clear();
    heads_.reserve(list.size());
    for (CComponent* component : list) {
        const std::wstring_view key = component->Key();
        Head head{{0, 0}, component};
        for (size_t i = 0; i < 8 && common + i < key.size(); ++i) {
            const auto c = static_cast<uint32_t>(key[common + i]);
            // The list has not been touched yet, so it can be sorted directly. The partly filled
            // heads_ is cleared by the next call that needs it.
            if (c > 0xFFFF) {
                std::sort(list.begin(), list.end(), byKey);
                return;
            }
            // The earliest character takes the highest bits, so comparing numbers compares
            // characters in order: i = 0 shifts by 48, i = 3 by 0, and i = 4 starts the second
            // number at 48 again.
            head.head[i / 4] |= static_cast<uint64_t>(c) << (48 - 16 * (i % 4));
        }
        heads_.push_back(head);
    }
    std::sort(heads_.begin(), heads_.end(), [](const Head& a, const Head& b) {
        if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
        // Reached when the eight packed characters agree, as with long keys that differ only
        // further on.
        return a.component->Key() < b.component->Key();
    });
    for (size_t i = 0; i < list.size(); ++i) list[i] = heads_[i].component;
}

std::map<std::wstring, IQVIMComponent*> CComponentCollection::GetComponents()
{
    Trace("IQVIMComponentCollection::GetComponents");
    std::map<std::wstring, IQVIMComponent*> components;
    // picked_, like heads_, is a member whose storage is reused between calls, so one collection
    // must not run this twice at the same time.
    picked_.clear();
    if (model_.KeptFloorComponents(picked_)) {
        // In key order each goes in at the map's end.
        SortByKey(picked_);
        // The hint is right only because of the sort above; a repeated key is still dropped by the
        // map.
        for (CComponent* component : picked_)
            components.emplace_hint(components.end(), std::wstring(component->Key()), component);
        return components;
    }
    // A floor's own condition lets the floor index answer in order; "or" would read every floor.
    std::string sql =
        std::string("select ") + CBoundModel::kComponentColumns + " from component where " +
        (model_.SelectedFloor().empty() ? "parent_key is null and ?1 = ''" : "floor_id = ?1 and parent_key is null");
    const std::vector<int>& domains = model_.SelectedDomains();
    if (!domains.empty()) {
        sql += " and domain in (";
        // Domains 2 and 5 give " and domain in (2,5)". They are integers, so they can be written
        // into the text without binding.
        for (size_t i = 0; i < domains.size(); ++i) sql += (i ? "," : "") + std::to_string(domains[i]);
        sql += ")";
    }
    Stmt stmt(model_.Db(), (sql + " order by seq").c_str());
    // Both forms of the floor condition mention ?1, so this one Bind fits either.
    stmt.Bind(1, model_.SelectedFloor());
    while (stmt.Step()) {
        CComponent* component = model_.ComponentFromRow(stmt);
        // Rows come by seq, so the lowest seq wins if a key repeats; the map itself is ordered by
        // key.
        components.emplace(component->GetKey(), component);
    }
    return components;
}

void CComponentCollection::Finish() { Trace("IQVIMComponentCollection::Finish"); }

}  // namespace QVIMEXPIMP::Interface
