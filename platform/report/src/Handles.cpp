/*
 * Implements the handles through which callers and event sinks read and change a report's nodes.
 * Setters write straight to the node, so a later generation, or the section being formatted, sees
 * the change. Look-ups by name or index return an empty handle when nothing matches, whereas
 * adding or removing through a collection without its parent throws. Field values take a longer
 * way: SlotOf picks the record being appended or the current one, and a change to a posted record
 * is stored back.
 */
#include <cwchar>

#include "Model.h"
#include "os/TextCodec.h"

// The operations of the small handles: each reads or writes its node; rules that span the report
// (look-ups, generation) live in Report.cpp and Generation.cpp.
namespace report {

using namespace detail;

namespace {

// A field of the record being appended, or of the current record; a value written to a posted
// record goes back to the store with `Stored`.
struct FieldSlot {
    // Holds the recordset while the slot is in use. `value` refers into a record, so a slot is
    // meant for immediate use, before records are added, cleared or released.
    std::shared_ptr<RecordsetNode> rs;
    FieldValue& value;
    bool posted;
    void Stored() const
    {
        // The pending record needs no storing, since Post adds it as a whole.
        if (posted) rs->records.Store(static_cast<size_t>(rs->current));
    }
};

FieldSlot SlotOf(const FieldNode& field)
{
    auto rs = field.owner.lock();
    // Fields::RemoveAll cuts the owner link, so a handle kept from before ends here instead of
    // reaching into another field's values.
    if (!rs) throw Error("the field \"" + os::text::ToUtf8(field.name) + "\" was removed");
    // The position is looked up by the node's address on each access; values are kept in the order
    // of the fields.
    size_t index = 0;
    while (index < rs->fields.size() && rs->fields[index].get() != &field) ++index;
    std::vector<FieldValue>* record = nullptr;
    // An open append wins over the current record, so a sink that appends reads and writes the new
    // record until it is posted.
    if (rs->appending) record = &rs->pending;
    else if (rs->current >= 0 && rs->current < static_cast<int>(rs->records.Size()))
        record = &rs->records.Load(static_cast<size_t>(rs->current));
    if (!record) throw Error("the field \"" + os::text::ToUtf8(field.name) + "\" is used with no current record");
    // A record can be older than a field: with 2 values stored and a third field added, index 2
    // makes it grow to 3.
    if (record->size() <= index) record->resize(rs->fields.size());
    // Read before `rs` is moved into the slot; afterwards the pointer would be empty.
    const bool posted = !rs->appending;
    return FieldSlot{std::move(rs), (*record)[index], posted};
}

// The slot ends with this call, so the reference is good only while others hold the recordset and
// the record stays loaded. The getters below read from it at once.
const FieldValue& ValueOf(const FieldNode& field) { return SlotOf(field).value; }

void Assign(const FieldNode& field, FieldValue value)
{
    FieldSlot slot = SlotOf(field);
    slot.value = std::move(value);
    // Comes after the assignment, so that the store receives the new value.
    slot.Stored();
}

CString NumberValueText(double value) { return CString(os::text::FromUtf8(NumberText(value))); }

}  // namespace

// Font and text box: both views of a control.
CString Font::GetName() const { return N().fontName; }
void Font::SetName(const CString& name) { N().fontName = name; }
double Font::GetSize() const { return N().fontSize; }
void Font::SetSize(double points) { N().fontSize = points; }
void Font::SetStyleFlag(int flag, bool on)
{
    // Flags other than bold are ignored.
    if (flag & kFontStyleBold) N().bold = on;
}

CString TextBox::GetName() const { return N().name; }
CString TextBox::GetText() const { return N().text; }
void TextBox::SetText(const CString& text) { N().text = text; }
void TextBox::SetTextAlign(int align) { N().align = align; }
void TextBox::SetWordWrap(bool on) { N().wordWrap = on; }

CString Control::GetName() const { return N().name; }
int Control::GetKind() const { return N().kind; }
// The font handle shares the control's node, so a change made through it is a change to the
// control.
report::Font Control::Font() const { return report::Font(node_); }
void Control::SetHeight(double cm) { N().height = cm; }
void Control::SetWidth(double cm) { N().width = cm; }
void Control::SetStyleCode(int code) { N().styleCode = code; }
void Control::SetLineColor(std::uint32_t colorRef) { N().lineColor = colorRef; }
void Control::SetAlignColumn(const CString& column) { N().alignColumn = column; }
void Control::SetAlignColumnSide(int side) { N().alignSide = side; }
// A control of another kind gives an empty handle rather than an error.
TextBox Control::AsTextBox() const { return N().kind == kControlTextBox ? TextBox(node_) : TextBox(); }

Control Controls::Add(int kind)
{
    if (!section_) throw Error("the section does not exist");
    // Only text boxes can be made; another kind adds nothing and returns an empty handle.
    if (kind != kControlTextBox) return Control();
    auto c = std::make_shared<ControlNode>();
    section_->controls.push_back(c);
    return Control(c);
}
void Controls::RemoveAll()
{
    if (!section_) throw Error("the section does not exist");
    section_->controls.clear();
}
int Controls::Count() const { return section_ ? static_cast<int>(section_->controls.size()) : 0; }
Control Controls::Item(const CString& name) const
{
    if (section_)
        for (const auto& c : section_->controls)
            if (c->name == name) return Control(c);
    return Control();
}
Control Controls::At(int index) const
{
    if (!section_ || index < 0 || index >= Count()) return Control();
    return Control(section_->controls[index]);
}

bool Section::GetVisible() const { return N().visible; }
void Section::SetVisible(bool on) { N().visible = on; }
double Section::GetHeight() const { return N().height; }
void Section::SetHeight(double cm) { N().height = cm; }
// A section without a colour of its own reads as 0xFFFFFF, the same value Build uses for rows.
std::uint32_t Section::GetBackColor() const { return N().backColor.value_or(0xFFFFFF); }
// Set on the content row in a format event, the colour holds for that record: Build puts the
// template's colour back before the next one.
void Section::SetBackColor(std::uint32_t colorRef) { N().backColor = colorRef; }
void Section::SetOption(int option, bool on)
{
    if (option == kSectionOptionRepeat) N().repeat = on;
}
report::Controls Section::Controls() const { return report::Controls(node_); }

CString Cell::GetText() const { return N().text; }
void Cell::SetText(const CString& text) { N().text = text; }
int Cell::GetTextAlign() const { return N().align; }
void Cell::SetTextAlign(int align) { N().align = align; }
void Cell::SetWordWrap(bool on) { N().wordWrap = on; }
void Cell::SetCanGrow(bool on) { N().canGrow = on; }
void Cell::SetCanShrink(bool on) { N().canShrink = on; }
std::uint32_t Cell::GetBackColor() const { return N().backColor.value_or(0xFFFFFF); }
void Cell::SetBackColor(std::uint32_t colorRef) { N().backColor = colorRef; }
CString Cell::GetColumnName() const { return N().columnName; }

CString Column::GetName() const { return N().name; }
int Column::GetVisible() const { return N().visible ? -1 : 0; }
// Only the low 16 bits count: -1 and 1 show the column, 0 and 0x10000 hide it.
void Column::SetVisible(int visible) { N().visible = (visible & 0xFFFF) != 0; }
double Column::GetWidth() const { return N().width; }
void Column::SetWidth(double cm) { N().width = cm; }
Cell Column::TitleCell() const { return Cell(N().title); }
Cell Column::ContentCell() const { return Cell(N().content); }

Column Columns::Item(const CString& name) const
{
    if (grid_)
        for (const auto& c : grid_->columns)
            if (c->name == name) return Column(c);
    return Column();
}
Column Columns::At(int index) const
{
    if (!grid_ || index < 0 || index >= Count()) return Column();
    return Column(grid_->columns[index]);
}
int Columns::Count() const { return grid_ ? static_cast<int>(grid_->columns.size()) : 0; }
void Columns::RemoveAll()
{
    if (!grid_) throw Error("the detail grid does not exist");
    grid_->columns.clear();
    // Title groups refer to columns by name, so they go together with the columns.
    grid_->titleGroups.clear();
}

CString TitleGroup::GetName() const { return N().name; }
CString TitleGroup::GetText() const { return N().cell.text; }
void TitleGroup::SetText(const CString& text) { N().cell.text = text; }
bool TitleGroup::GetVisible() const { return N().visible; }
void TitleGroup::SetVisible(bool on) { N().visible = on; }
double TitleGroup::GetHeight() const { return N().height; }
void TitleGroup::SetHeight(double cm) { N().height = cm; }
void TitleGroup::SetTextAlign(int align) { N().cell.align = align; }
void TitleGroup::SetWordWrap(bool on) { N().cell.wordWrap = on; }
// The name is not checked here. Build matches it against the shown columns, and one that fits none
// has no effect.
void TitleGroup::EncloseColumn(const CString& column) { N().columns.push_back(column); }

CString Field::GetName() const { return N().name; }
CString Field::GetAsString() const { return ValueOf(N()).text; }
double Field::GetAsFloat() const
{
    const FieldValue& v = ValueOf(N());
    // Text is converted as far as it starts with a number, so "12.5 kg" gives 12.5 and a word
    // gives 0.
    return v.isNumber ? v.number : std::wcstod(v.text.c_str(), nullptr);
}
// The value is marked as text even if it looks like a number, so a column format leaves it alone:
// "5" under "0.00" still shows "5".
void Field::SetAsString(const CString& value) { Assign(N(), FieldValue{value, false, false, 0}); }
void Field::SetAsFloat(double value) { Assign(N(), FieldValue{NumberValueText(value), false, true, value}); }
void Field::SetAsInteger(long long value)
{
    // The number is kept as a double, exact for whole numbers up to 9007199254740992;
    // 9007199254740993 is stored as the former.
    Assign(N(), FieldValue{NumberValueText(static_cast<double>(value)), false, true, static_cast<double>(value)});
}
bool Field::IsNull() const { return ValueOf(N()).isNull; }

Field Fields::Item(const CString& name) const
{
    if (rs_)
        for (const auto& f : rs_->fields)
            if (f->name == name) return Field(f);
    return Field();
}
Field Fields::At(int index) const
{
    if (!rs_ || index < 0 || index >= Count()) return Field();
    return Field(rs_->fields[index]);
}
int Fields::Count() const { return rs_ ? static_cast<int>(rs_->fields.size()) : 0; }
void Fields::RemoveAll()
{
    if (!rs_) throw Error("the recordset does not exist");
    // The links are cut while the list still names the fields; callers may hold handles to these
    // nodes after the list is emptied.
    for (auto& f : rs_->fields) f->owner.reset();
    rs_->fields.clear();
    // Stored values are found by field position alone, so they mean nothing without the fields,
    // and the half-made record goes too.
    rs_->records.Clear();
    rs_->pending.clear();
    rs_->appending = false;
}

report::Fields Recordset::Fields() const { return report::Fields(node_); }
Field Recordset::AddField(const CString& name, int type)
{
    RecordsetNode& rs = N();
    // Adding a known name returns the existing field and leaves its type as it was, so a caller
    // can set up its fields repeatedly.
    for (const auto& f : rs.fields)
        if (f->name == name) return Field(f);
    auto f = std::make_shared<FieldNode>();
    f->name = name;
    f->type = type;
    f->owner = node_;
    rs.fields.push_back(f);
    return Field(f);
}
void Recordset::Append()
{
    RecordsetNode& rs = N();
    // A record still open is posted first, so successive calls to Append lose nothing.
    if (rs.appending) Post();
    rs.pending.assign(rs.fields.size(), FieldValue{});
    rs.appending = true;
}
void Recordset::Post()
{
    RecordsetNode& rs = N();
    // Does nothing without an open record, which lets Append and Generate call it freely.
    if (!rs.appending) return;
    // Fields added since Append get a default value, so the record has one value per field when it
    // is stored.
    rs.pending.resize(rs.fields.size());
    rs.records.Add(rs.pending);
    rs.pending.clear();
    rs.appending = false;
}
int Recordset::RecordCount() const { return static_cast<int>(N().records.Size()); }

CString Group::GetName() const { return N().name; }
Section Group::Header() const { return Section(N().header); }
Section Group::Footer() const { return Section(N().footer); }

Group Groups::Item(const CString& name) const
{
    if (grid_)
        for (const auto& g : grid_->groups)
            if (g->name == name) return Group(g);
    return Group();
}
int Groups::Count() const { return grid_ ? static_cast<int>(grid_->groups.size()) : 0; }

void DetailGrid::SetLineColors(std::uint32_t inner, std::uint32_t outer)
{
    N().lineColorInner = inner;
    N().lineColorOuter = outer;
}
void DetailGrid::SetLineWidths(double inner, double outer)
{
    N().lineWidthInner = inner;
    N().lineWidthOuter = outer;
}
Section DetailGrid::TitleRow() const { return Section(N().titleRow); }
Section DetailGrid::ContentRow() const { return Section(N().contentRow); }
report::Columns DetailGrid::Columns() const { return report::Columns(node_); }
report::Groups DetailGrid::Groups() const { return report::Groups(node_); }
report::Recordset DetailGrid::Recordset() const { return report::Recordset(N().recordset); }
Column DetailGrid::AddColumn(const CString& name, const CString& title, const CString& dataField, double width)
{
    DetailGridNode& g = N();
    // A name already in use yields an empty handle and changes nothing, unlike AddField, which
    // hands back the existing one.
    for (const auto& c : g.columns)
        if (c->name == name) return Column();
    auto c = std::make_shared<ColumnNode>();
    c->name = name;
    c->dataField = dataField;
    c->width = width;
    c->title->text = title;
    c->title->align = 0x22;
    c->title->wordWrap = true;
    // Both cells carry the column's name, so code holding only a cell can tell its column through
    // GetColumnName.
    c->title->columnName = c->content->columnName = name;
    g.columns.push_back(c);
    return Column(c);
}
TitleGroup DetailGrid::AddTitleGroup(const CString& name, const CString& text)
{
    auto tg = std::make_shared<TitleGroupNode>();
    tg->name = name;
    tg->cell.text = text;
    tg->cell.align = 0x22;
    // Names are not checked for duplicates: a second group of the same name still gets its caption
    // in Build, but TitleGroupByName finds the first.
    N().titleGroups.push_back(tg);
    return TitleGroup(tg);
}
TitleGroup DetailGrid::TitleGroupByName(const CString& name) const
{
    for (const auto& tg : N().titleGroups)
        if (tg->name == name) return TitleGroup(tg);
    return TitleGroup();
}

CString Parameter::GetName() const { return N().name; }
CString Parameter::GetText() const { return N().text; }
// The text is put into bands when they are copied, so a change made by a sink reaches those copied
// later in the run.
void Parameter::SetText(const CString& text) { N().text = text; }

}  // namespace report
