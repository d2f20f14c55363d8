/*
 * Shows the candidate lists as a grid whose columns, rows and sections depend on the kind of data.
 * LoadKind sets up the columns, and FillRows then empties the grid and calls the fill for the
 * kind, which sorts where needed, filters by the search text and adds rows. Sections are created
 * when the first passing item needs them, so a search leaves no empty ones. Rows from record lists
 * carry the record's pointer, so those records must outlive the rows. Whether a row is chosen is
 * kept in its cells' background colour, which MarkRow sets and the two query methods read.
 */
#include "LensGrid.h"

#include <algorithm>
#include <initializer_list>

#include "CommonKit/StringUtils.h"
#include "KeyTexts.h"
#include "KindOrder.h"
#include "SortAssist.h"
#include "uikit/Popup.h"

namespace lens {

using uikit::GridRow;
using uikit::GridValue;

namespace {

// Stands between the levels of a chapter path, as in "chapterφsection".
const wchar_t* const kChapterSeparator = L"φ";

// A record passes when one of its searched texts is non-empty and holds the filter (any, when empty).
bool Passes(const CString& filter, std::initializer_list<std::wstring> texts)
{
    for (const std::wstring& text : texts)
        if (!text.empty() && (filter.empty() || text.find(filter) != std::wstring::npos)) return true;
    // A record whose searched texts are all empty ends here, even when there is no filter.
    return false;
}

// Gives the text the search sees for a diameter: 12 becomes "12" and 12.5 becomes "12.5", so the
// filter "12" finds both.
CString Number(double value) { return CString::Formatted(L"%g", value); }

// The key is made anew for each comparison in the installation sort; nothing is kept between
// calls.
CString SortKey(const CString& text)
{
    CSortAssist assist;
    assist.Split(text);
    return assist.GetKey();
}

}  // namespace

// Draws a grade and diameter cell as the grade's glyph followed by the diameter. The cell's value
// stays the plain text from GradeDiameterText, such as "3-12", and is split again at each drawing.
void CSteelGradeDiaItem::OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect)
{
    int grade = 0;
    CString diameter;
    SplitGradeText(GetValue().GetText(), grade, diameter);
    const int half = rect.Width() / 2;
    // The glyph box starts 16 left of the middle, or at the left edge in a narrow cell: width 80
    // gives left + 24, width 30 gives left.
    const int x = half >= 16 ? rect.left + (half - 16) : rect.left;
    // The glyph centred in its box (x, top, x + height + 4, bottom); the diameter right of the box.
    const int glyphRight = x + rect.Height() + 4;
    // A grade without a picture still gets its diameter, at the same place. The max calls keep a
    // glyph larger than the box from starting outside it.
    if (const uikit::Picture* glyph = GlyphStrip().Get(GlyphIndex(grade)))
        painter.DrawPicture(*glyph, uikit::Point{x + std::max(0, (glyphRight - x - glyph->width) / 2),
                                                 rect.top + std::max(0, (rect.Height() - glyph->height) / 2)});
    painter.DrawText(uikit::Rect{glyphRight, rect.top, rect.right, rect.bottom}, diameter, painter.GetTextColour(),
                     false);
}

CLensGrid::CLensGrid(int id) : GridCtrl(id)
{
    SetDefaultItemFactory([] { return std::make_unique<uikit::CBorderGridItem>(); });
}

void CLensGrid::SetRowHeight()
{
    // The text height plus a DPI-scaled margin of 2 above and below.
    const int h = GetTextHeight() + 2 * uikit::ScaleByDPI(2);
    SetRowMetrics(h, h + 10);
}

bool CLensGrid::PreTranslateDblClk(int row, int column)
{
    (void)column;
    if (!IsSectionRow(GetRow(row))) return false;
    // Posted rather than sent, so the parent handles it after this call has returned and may then
    // change the rows.
    if (uikit::Window* parent = GetParent()) parent->PostMessage(uikit::WM_GRID_ITEM_DBLCLICK, 0, 0);
    return true;
}

// The columns must be in place before the rows are filled, because NewRow takes its number of
// cells from the column count. m_kind is set first since both steps switch on it. The candidate
// lists are read as they stand, so they have to be loaded before this call.
void CLensGrid::LoadKind(int kind, int showSections, const CString& text, int numbering)
{
    m_kind = kind;
    SetupColumns();
    FillRows(text, showSections, numbering);
    AdjustLayout();
}

void CLensGrid::SetupColumns()
{
    DeleteAllColumns();
    struct Column {
        const wchar_t* name;
        int width;
        bool centred;
    };
    static const Column kConsumption[] = {{L"序号", 40, false},      {L"编号", 80, false}, {L"名称", 150, false},
                                          {L"型号规格", 120, false}, {L"类型", 40, true},  {L"单位", 40, true}};
    static const Column kSummary[] = {{L"序号", 40, false}, {L"规格直径", 40, true}, {L"单位", 40, true}};
    static const Column kJoints[] = {{L"序号", 40, false}, {L"接头类型", 60, true}, {L"单位", 40, true}};
    static const Column kInstall[] = {{L"序号", 70, false}, {L"构件信息", 200, false}, {L"单位", 60, true}};
    static const Column kPhysical[] = {
        {L"序号", 40, false}, {L"名称", 200, false}, {L"单位", 30, true}, {L"规格", 60, true}};
    static const Column kItems[] = {{L"序号", 50, false},      {L"编码", 70, false}, {L"类别", 30, true},
                                    {L"项目名称", 180, false}, {L"单位", 30, true},  {L"", 0, false}};
    // The six item columns are the default; they serve the bill and norm kinds, and a kind not
    // named in the switch gets them too.
    std::pair<const Column*, size_t> table{kItems, 6};
    switch (m_kind) {
    case 5: table = {kConsumption, 6}; break;
    case 8: table = {kSummary, 3}; break;
    case 9: table = {kJoints, 3}; break;
    case 12:
    case 13:
    case 14: table = {kInstall, 3}; break;
    case 17:
    case 18: table = {kPhysical, 4}; break;
    default: break;
    }
    const std::vector<Column> columns(table.first, table.first + table.second);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int c = InsertColumn(static_cast<int>(i), columns[i].name, columns[i].width);
        if (columns[i].centred) SetColumnAlign(c, uikit::HDF_CENTER);
        SetHeaderAlign(c, uikit::HDF_CENTER);
    }
    // The sixth column holds a section's path key, never shown.
    if (columns.size() == 6 && m_kind != 5) SetColumnVisible(5, false);
    // Sized to the grid's width: every shown column grows by the same share.
    int total = 0;
    for (int c = 0; c < GetColumnCount(); ++c) total += GetColumnVisible(c) ? GetColumnWidth(c) : 0;
    // The scroll bar's width is kept free whether or not one is showing, so its appearance does
    // not push the last column out of view.
    const int room = GetClientSize().cx - uikit::GetScreenMetrics().vScrollWidth - 2;
    // Columns grow into spare room but are not shrunk: in a grid that is too narrow they keep
    // their widths.
    if (total > 0 && room > total) {
        int given = 0, last = -1;
        for (int c = 0; c < GetColumnCount(); ++c) {
            if (!GetColumnVisible(c)) continue;
            // The division rounds down. Widths 40, 40, 40 in a room of 400 become 133 each, 399
            // together.
            const int width = GetColumnWidth(c) * room / total;
            SetColumnWidth(c, width);
            given += width;
            last = c;
        }
        // The last shown column takes the rest lost by rounding, here 1, so the widths add up to
        // `room`. `last` is set, because a total above 0 means at least one shown column.
        SetColumnWidth(last, GetColumnWidth(last) + room - given);
    }
    if (m_kind == 8 || m_kind == 9) (void)GlyphStrip();
    SetWholeRowSel(true);
    SetSingleSel(false);
    SetReadOnly(true);
    EnableHeader(true, 0);
    SetRowHeight();
    m_coloursPending = false;
}

void CLensGrid::FillRows(const CString& text, int showSections, int numbering)
{
    // The fills read the filter, numbering and section switch from these members, so they are set
    // before the switch below.
    m_filter = text;
    m_numbering = numbering;
    m_showSections = showSections;
    // The map points at rows that RemoveAll takes away; without this a fill could hang new rows
    // under old sections.
    m_sectionsByPath.clear();
    RemoveAll();
    // Restarts the section numbers, so each fill begins again with A1.
    m_letterCounters.clear();
    switch (m_kind) {
    case 3: FillStdItems(true); break;
    case 4: FillStdItems(false); break;
    case 5: FillConsumption(); break;
    case 6:
    case 7:
    case 10:
    case 11:
    case 15:
    case 16: FillItems(m_kind); break;
    case 8: FillRebarSummary(); break;
    case 9: FillRebarJoints(); break;
    case 12:
    case 13:
    case 14: FillInstallation(m_kind); break;
    case 17:
    case 18: FillPhysical(); break;
    default: break;
    }
    // The numbering request holds for this one fill.
    m_numbering = 0;
}

std::unique_ptr<GridRow> CLensGrid::NewRow() { return MakeRow(GetColumnCount()); }

// A null parent puts the row at the top level.
void CLensGrid::Add(GridRow* parent, std::unique_ptr<GridRow> row) { AddSubRow(parent, std::move(row), false); }

// The count belongs to the letter and runs through the whole grid, not per parent: if A1 holds B1
// and B2, the first subsection of A2 is B3.
CString CLensGrid::SectionNumber(wchar_t letter)
{
    return CString(1, letter) + CString::Formatted(L"%d", ++m_letterCounters[letter]);
}

// Makes a section row, adds it below `parent` and returns it for its own children. The cells fill
// the columns from the second on, and those beyond the row's last column are dropped. The pointer
// stays usable until the rows are removed.
GridRow* CLensGrid::Section(const CString& number, const std::vector<GridValue>& cells, GridRow* parent)
{
    std::unique_ptr<GridRow> row = NewRow();
    row->GetItem(0)->SetValue(number, false);
    for (size_t i = 0; i < cells.size() && static_cast<int>(i) + 1 < row->GetItemCount(); ++i)
        row->GetItem(static_cast<int>(i) + 1)->SetValue(cells[i], false);
    row->AllowSubItems();
    // Taken before the move, after which `row` no longer holds the row.
    GridRow* raw = row.get();
    Add(parent, std::move(row));
    return raw;
}

// Fills the cost bill or norm items in the order of their list, below their chapter sections when
// these are switched on. The row numbers run on across sections.
void CLensGrid::FillStdItems(bool bill)
{
    std::vector<UnitProjStdEntry>& list = bill ? zjQD : zjDE;
    int running = 0;
    // The section of a list of levels by its key (each name followed by "$"), made with those above.
    std::function<GridRow*(size_t, const std::vector<CString>&)> section =
        [&](size_t count, const std::vector<CString>& levels) -> GridRow* {
        // The key covers the path from the top, so "a$c$" and "b$c$" stay two sections although
        // both are shown as c.
        CString key;
        for (size_t i = 0; i < count; ++i) key += levels[i] + L"$";
        const auto found = m_sectionsByPath.find(key);
        if (found != m_sectionsByPath.end()) return found->second;
        // Makes or finds the section above first; the recursion ends at the first level, which has
        // no parent.
        GridRow* parent = count > 1 ? section(count - 1, levels) : nullptr;
        // The depth picks the letter: one level gives A, two give B.
        GridRow* row = Section(SectionNumber(static_cast<wchar_t>(L'A' + (count - 1))),
                               {CString(), CString(L"部"), levels[count - 1], CString()}, parent);
        m_sectionsByPath[key] = row;
        return row;
    };
    for (const UnitProjStdEntry& item : list) {
        // Tested before the section is looked up, so an item that is filtered out creates none.
        if (!Passes(m_filter, {item.stdLabel, item.stdName})) continue;
        GridRow* parent = nullptr;
        if (m_showSections) {
            std::vector<CString> levels;
            TKVX_TOOLBOX::SplitCString(item.lvInfo, kChapterSeparator, levels);
            if (!levels.empty()) parent = section(levels.size(), levels);
        }
        // Entries of these two lists are values, not records of their own, so the row gets texts
        // and no data pointer.
        std::unique_ptr<GridRow> row = NewRow();
        row->GetItem(0)->SetValue(++running, false);
        row->GetItem(1)->SetValue(item.stdLabel, false);
        row->GetItem(2)->SetValue(CString(bill ? L"清" : L"定"), false);
        row->GetItem(3)->SetValue(item.stdName, false);
        row->GetItem(4)->SetValue(item.stdUnit, false);
        Add(parent, std::move(row));
    }
}

// Fills the bill or norm items of one library, sorted by chapter and code, with repeated items
// shown once and chapter sections on request. The sort works on the candidate list itself, so its
// order changes for other readers as well.
void CLensGrid::FillItems(int kind)
{
    std::vector<ItemRecordT*>& list = ItemList(kind);
    const bool bill = kind == 15 || kind == 6 || kind == 10;
    std::sort(list.begin(), list.end(), [bill](const ItemRecordT* a, const ItemRecordT* b) {
        if (a->chapterCode != b->chapterCode) return a->chapterCode < b->chapterCode;
        // Within a chapter, bill codes compare as plain text and norm codes by their numbers: A10
        // comes before A9 for bills and after it for norms.
        return bill ? a->standardCode < b->standardCode : CompareDigitAware(a->standardCode, b->standardCode) < 0;
    });
    const CString kindText = kind == 10 ? L"清" : kind == 11 ? L"定" : L"";
    m_shownKeys.clear();
    int running = 0;
    for (ItemRecordT* item : list) {
        if (!Passes(m_filter, {item->standardName, item->standardCode})) continue;
        // Items alike in code, name, unit and chapter name count as one, and the first in sorted
        // order is shown. The filter runs before this, so hidden items are not entered.
        const CString duplicate = item->standardCode + item->standardName + item->standardUnit + item->chapterName;
        if (!m_shownKeys.insert(duplicate).second) continue;
        GridRow* parent = nullptr;
        // An item without a chapter name stays at the top level.
        if (m_showSections && !item->chapterName.empty()) {
            const std::wstring& path = item->chapterName;
            const std::wstring separator = kChapterSeparator;
            size_t start = 0;
            int level = 0;
            // Walks the path level by level. For "aφb" the first pass has the key "a" and letter
            // A, the second the key "aφb" and letter B; then start is 4, beyond the size of 3, and
            // the loop ends.
            while (start <= path.size()) {
                size_t end = path.find(separator, start);
                if (end == std::wstring::npos) end = path.size();
                // An empty level, as after a separator at the end, makes no section and uses up no
                // letter.
                if (end > start) {
                    const CString key = path.substr(0, end);
                    const auto found = m_sectionsByPath.find(key);
                    if (found != m_sectionsByPath.end()) {
                        // The section found becomes the parent of the next level, and after the
                        // last level the parent of the item's row.
                        parent = found->second;
                    } else {
                        // The fifth cell puts the path key into the hidden sixth column.
                        parent = Section(
                            SectionNumber(static_cast<wchar_t>(L'A' + level)),
                            {CString(), CString(L"部"), CString(path.substr(start, end - start)), CString(), key},
                            parent);
                        m_sectionsByPath[key] = parent;
                    }
                    ++level;
                }
                start = end + separator.size();
            }
        }
        std::unique_ptr<GridRow> row = NewRow();
        // Lets the row lead back to its record; the grid does not own the record.
        row->SetData(reinterpret_cast<uintptr_t>(item));
        row->GetItem(0)->SetValue(++running, false);
        row->GetItem(1)->SetValue(CString(item->standardCode), false);
        row->GetItem(2)->SetValue(kindText, false);
        row->GetItem(3)->SetValue(CString(item->standardName), false);
        row->GetItem(4)->SetValue(CString(item->standardUnit), false);
        Add(parent, std::move(row));
    }
}

// Fills the consumption items as a flat list in their given order; the section switch has no
// effect here.
void CLensGrid::FillConsumption()
{
    for (XHLEntry* item : consumItems) {
        if (!Passes(m_filter, {item->name, item->code})) continue;
        std::unique_ptr<GridRow> row = NewRow();
        row->SetData(reinterpret_cast<uintptr_t>(item));
        // With numbering the rows count up through NextPosition; without it they show the number
        // text stored in the record.
        row->GetItem(0)->SetValue(m_numbering ? GridValue(NextPosition()) : GridValue(CString(item->reservedText)),
                                  false);
        row->GetItem(1)->SetValue(CString(item->code), false);
        row->GetItem(2)->SetValue(CString(item->name), false);
        row->GetItem(3)->SetValue(CString(item->spec), false);
        row->GetItem(4)->SetValue(CString(item->resType), false);
        row->GetItem(5)->SetValue(CString(item->unit), false);
        Add(nullptr, std::move(row));
    }
}

void CLensGrid::FillRebarSummary()
{
    // Orders the shared list by grade, then by diameter as a number, so 8 comes before 12.
    std::sort(specItems.begin(), specItems.end(), [](const XKBSpecItem* a, const XKBSpecItem* b) {
        if (a->grade != b->grade) return a->grade < b->grade;
        return a->diameter < b->diameter;
    });
    for (XKBSpecItem* item : specItems) {
        // The search looks at the diameter alone; the grade is not searched.
        if (!Passes(m_filter, {Number(item->diameter)})) continue;
        std::unique_ptr<GridRow> row = NewRow();
        row->SetData(reinterpret_cast<uintptr_t>(item));
        row->GetItem(0)->SetValue(NextPosition(), false);
        // Replaces the default cell by one that draws the grade as a glyph; its value is a text
        // such as "3-12".
        row->ReplaceItem(1, std::make_unique<CSteelGradeDiaItem>(GridValue(GradeDiameterText(*item))));
        row->GetItem(2)->SetValue(CString(L"kg"), false);
        Add(nullptr, std::move(row));
    }
}

void CLensGrid::FillRebarJoints()
{
    for (XKBTieItem* item : tieItems) {
        if (!Passes(m_filter, {item->name})) continue;
        std::unique_ptr<GridRow> row = NewRow();
        row->SetData(reinterpret_cast<uintptr_t>(item));
        // Same choice as for the consumption items: a counted position or the record's own text.
        row->GetItem(0)->SetValue(m_numbering ? GridValue(NextPosition()) : GridValue(CString(item->seqText)), false);
        row->GetItem(1)->SetValue(CString(item->name), false);
        row->GetItem(2)->SetValue(CString(L"个"), false);
        Add(nullptr, std::move(row));
    }
}

namespace {

// The installation records as the grid reads them: group, subgroup, the shown text, unit.
struct InstallRecord {
    // Untyped because two record types share this struct; the grid's kind tells which one it is,
    // 13 for attachItems and 12 or 14 for azConsumItems.
    const void* record;
    CString group, subgroup, text, unit;
};

int SpecialtyPlace(const CString& specialty)
{
    static const wchar_t* const kOrder[] = {L"建筑", L"给排水", L"电气", L"暖通", L"弱电", L"消防"};
    for (int i = 0; i < 6; ++i)
        if (specialty == kOrder[i]) return i;
    // Specialties not in the list share the last place, behind the six named ones.
    return 6;
}

}  // namespace

// Fills the installation items below two levels of sections, specialty and type. Both record types
// are first brought to one form, then grouped, and each subgroup is sorted by its shown text.
// Unlike the chapter fills, this one makes its sections whatever m_showSections says.
void CLensGrid::FillInstallation(int kind)
{
    std::vector<InstallRecord> records;
    if (kind == 13) {
        // Stable, so records with the same specialty and type keep their order. The order here
        // also decides the order of the sections, since groups arise as their records are met.
        std::stable_sort(attachItems.begin(), attachItems.end(),
                         [](const AttachItemRecord* a, const AttachItemRecord* b) {
                             const int pa = SpecialtyPlace(a->strProf), pb = SpecialtyPlace(b->strProf);
                             if (pa != pb) return pa < pb;
                             return a->strType < b->strType;
                         });
        for (const AttachItemRecord* r : attachItems)
            records.push_back({r, r->strProf, r->strType, r->strName, r->strUnit});
    } else {
        // The three texts form the key KindRank looks up; kinds missing from its table rank 0 and
        // come first.
        std::stable_sort(azConsumItems.begin(), azConsumItems.end(),
                         [](const ConsumItemRecord* a, const ConsumItemRecord* b) {
                             return KindRank(a->strMetaClass + L"@" + a->strComClass + L"@" + a->strProf) <
                                    KindRank(b->strMetaClass + L"@" + b->strComClass + L"@" + b->strProf);
                         });
        for (const ConsumItemRecord* r : azConsumItems)
            records.push_back({r, r->strProf, r->strComClass + L"\\" + r->strMetaClass, r->strName, r->strUnit});
    }
    // Groups and subgroups in the order they first occur among the passing records.
    struct Subgroup {
        CString name;
        std::vector<const InstallRecord*> records;
    };
    struct Group {
        CString name;
        std::vector<Subgroup> subgroups;
    };
    // The subgroups point into `records`, so that vector must not grow or be reordered from here
    // on.
    std::vector<Group> groups;
    for (const InstallRecord& r : records) {
        if (!Passes(m_filter, {r.text})) continue;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == r.group; });
        // Takes the iterator insert returns, because growing the vector makes the old one invalid.
        if (group == groups.end()) group = groups.insert(groups.end(), Group{r.group, {}});
        auto sub = std::find_if(group->subgroups.begin(), group->subgroups.end(),
                                [&](const Subgroup& s) { return s.name == r.subgroup; });
        if (sub == group->subgroups.end())
            sub = group->subgroups.insert(group->subgroups.end(), Subgroup{r.subgroup, {}});
        sub->records.push_back(&r);
    }
    int running = 0;
    for (Group& group : groups) {
        // A group without a name gets no section; its contents move up to the top level.
        GridRow* groupRow =
            group.name.empty() ? nullptr : Section(SectionNumber(L'A'), {group.name, CString()}, nullptr);
        for (Subgroup& sub : group.subgroups) {
            // An unnamed subgroup puts its rows directly into the group. That can happen for kind
            // 13 alone, since the other kinds' names contain a backslash.
            GridRow* subRow =
                sub.name.empty() ? groupRow : Section(SectionNumber(L'B'), {sub.name, CString()}, groupRow);
            // Sorts within the subgroup only, so the order of the sections stays; equal keys keep
            // the order from the first sort.
            std::stable_sort(
                sub.records.begin(), sub.records.end(),
                [](const InstallRecord* a, const InstallRecord* b) { return SortKey(a->text) < SortKey(b->text); });
            for (const InstallRecord* r : sub.records) {
                std::unique_ptr<GridRow> row = NewRow();
                row->SetData(reinterpret_cast<uintptr_t>(r->record));
                // Counts on across groups and subgroups.
                row->GetItem(0)->SetValue(++running, false);
                row->GetItem(1)->SetValue(r->text, false);
                row->GetItem(2)->SetValue(r->unit, false);
                Add(subRow, std::move(row));
            }
        }
    }
}

// Fills the civil physical items as a flat list in their given order, numbered through
// NextPosition.
void CLensGrid::FillPhysical()
{
    for (StTJGCLItem* item : physItems) {
        if (!Passes(m_filter, {item->name})) continue;
        std::unique_ptr<GridRow> row = NewRow();
        row->SetData(reinterpret_cast<uintptr_t>(item));
        row->GetItem(0)->SetValue(NextPosition(), false);
        row->GetItem(1)->SetValue(CString(item->name), false);
        row->GetItem(2)->SetValue(CString(item->unit), false);
        row->GetItem(3)->SetValue(CString(item->spec), false);
        Add(nullptr, std::move(row));
    }
}

// Colours the row's cells; the colour itself is the mark, so giving the first cell another
// background elsewhere would unmark the row.
void CLensGrid::MarkRow(GridRow* row, bool mark)
{
    if (!row) return;
    for (int i = 0; i < row->GetItemCount(); ++i)
        if (uikit::GridItem* cell = row->GetItem(i))
            cell->SetBackgroundColour(mark ? kMarkColour : uikit::CLR_DEFAULT, false);
}

bool CLensGrid::IsRowMarked(const GridRow* row)
{
    if (!row) return false;
    if (IsSectionRow(row)) {
        // A section's own colour is not looked at: it counts as marked when no unmarked item row
        // is found below it. A section without item rows is therefore marked.
        for (const GridRow* below : row->GetSubItems(true))
            if (!IsSectionRow(below) && !IsRowMarked(below)) return false;
        return true;
    }
    // The first cell speaks for the row, since MarkRow colours the cells together.
    const uikit::GridItem* first = row->GetItem(0);
    return first && first->GetBackgroundColour() == kMarkColour;
}

bool CLensGrid::AreAllRowsMarked() const
{
    for (int i = 0; i < GetRowCount(); ++i) {
        // Unlike IsRowMarked, this tests section rows by their own colour too, so they must have
        // been marked themselves. A grid without rows gives true.
        const GridRow* row = GetRow(i);
        const uikit::GridItem* first = row ? row->GetItem(0) : nullptr;
        if (!first || first->GetBackgroundColour() != kMarkColour) return false;
    }
    return true;
}

}  // namespace lens
