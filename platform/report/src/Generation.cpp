/*
 * Turns a loaded template and the records its event sinks supply into a Generated: columns,
 * captions, rows of cell texts and band snapshots. Generate empties the recordset, raises the
 * initialise and fetch events so that sinks can fill it, posts a record left open, and calls
 * Build. Build fixes the columns first, then formats the records one by one, and takes the bands
 * last. The recordset's current index is the shared state: it is set before each format event and
 * decides which record sinks and field boxes read. Sinks may replace the template at any event, so
 * the grid is checked again after each one.
 */
#include "Generation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "os/TextCodec.h"

namespace report::detail {
namespace {

std::string U(const CString& text) { return os::text::ToUtf8(text); }

void Raise(ReportNode& r, int event, const EventArgs& args)
{
    auto sinks = r.sinks;  // a sink may unadvise while it runs
    for (auto& [cookie, sink] : sinks)
        if (sink) sink->Invoke(event, args);
}

// "0.00" gives two decimals, a "," groups thousands; other texts show the number as it is.
std::string FormatNumber(double value, const CString& format, const std::string& fallback)
{
    if (format.empty()) return fallback;
    size_t dot = format.find(L'.');
    // Decimals are counted as the characters behind the first point, so "#,##0.00" gives 2 and "0"
    // gives none.
    int decimals = dot == CString::npos ? 0 : static_cast<int>(format.size() - dot - 1);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text = buf;
    // Rounding can leave a signed zero: -0.004 with two decimals prints as "-0.00" and loses its
    // sign here, while "-0.05" contains another digit and keeps it.
    if (text == "-0" || text.rfind("-0.", 0) == 0) {
        bool zero = text.find_first_not_of("-0.") == std::string::npos;
        if (zero) text.erase(0, 1);
    }
    if (format.find(L',') != CString::npos) {
        size_t start = text[0] == '-' ? 1 : 0;
        size_t end = text.find('.');
        if (end == std::string::npos) end = text.size();
        // Commas go in from the right, so an insertion does not shift the places still to come:
        // "1234567.50" becomes "1234,567.50", then "1,234,567.50". The bound of start + 3 keeps a
        // comma from landing in front of the first digit, as in "-123".
        for (size_t i = end; i > start + 3; i -= 3) text.insert(i - 3, ",");
    }
    return text;
}

std::string CellText(const FieldView& v, const CString& format)
{
    if (v.isNull) return std::string();
    // The fallback can be empty because FormatNumber is reached only with a format. Text values
    // ignore the format altogether.
    if (v.isNumber) return format.empty() ? NumberText(v.number) : FormatNumber(v.number, format, std::string());
    return std::string(v.utf8);
}

int FieldIndex(const RecordsetNode& rs, const CString& name)
{
    for (size_t i = 0; i < rs.fields.size(); ++i)
        if (rs.fields[i]->name == name) return static_cast<int>(i);
    // An unknown name gives -1, which ValueAt answers with a default FieldView, so a template that
    // names a missing field does not stop the run here.
    return -1;
}

FieldView ValueAt(const RecordsetNode& rs, int record, int field)
{
    if (field < 0 || record < 0) return FieldView{};
    return rs.records.View(static_cast<size_t>(record), static_cast<size_t>(field));
}

double NumberOf(const FieldView& v)
{
    if (v.isNull) return 0;
    // Text is read from its start as far as it forms a number: "12 kg" counts as 12 and "abc" as
    // 0.
    return v.isNumber ? v.number : std::wcstod(os::text::FromUtf8(v.utf8).c_str(), nullptr);
}

// "[#Name#]" becomes the parameter's text; other names stay for the layout (page numbers).
std::string Resolve(const ReportNode& r, const CString& text)
{
    std::string out = U(text);
    for (const auto& p : r.parameters) {
        std::string key = "[#" + U(p->name) + "#]";
        std::string value = U(p->text);
        // Searching on behind the inserted value lets a parameter's text contain its own key
        // without looping forever. Parameters are applied in list order, so a key that arrives
        // inside one value is still replaced if its parameter comes later in the list.
        for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + value.size()))
            out.replace(at, key.size(), value);
    }
    return out;
}

paint::FontSpec FontOf(const ReportNode& r, const ControlNode& c)
{
    // Name and size fall back to the report's font one by one, a size of 0 or less meaning unset;
    // bold comes from the control alone.
    return paint::FontSpec{U(c.fontName.empty() ? r.fontName : c.fontName), c.fontSize > 0 ? c.fontSize : r.fontSize,
                           c.bold};
}

// The columns the reader sees, in order; a cross-tab repeats its value column once per value.
struct ShownColumn {
    std::shared_ptr<ColumnNode> node;
    std::string title;
    int crossValue = -1;  // index into the cross-tab's column values
};

struct CrossTabData {
    std::vector<std::string> columnValues;     // distinct colField texts in colSort order
    std::vector<std::vector<int>> rowRecords;  // records of each row, rows in rowSort order
};

// Makes one pass over the records, collecting the distinct column texts and grouping the records
// whose row fields all have equal texts, then sorts both sets. It reads the whole store, so the
// records must all be posted before.
CrossTabData BuildCrossTab(const RecordsetNode& rs, const CrossTab& x)
{
    CrossTabData d;
    int colField = FieldIndex(rs, x.colField), colSort = FieldIndex(rs, x.colSort), rowSort = FieldIndex(rs, x.rowSort);
    std::vector<int> rowFields;
    for (const auto& f : x.rowFields) rowFields.push_back(FieldIndex(rs, f));
    // The sort number and index of the record in which a column text or row key first appeared.
    // The index breaks ties, since the maps below would otherwise yield equal sort numbers in text
    // order.
    struct Key {
        double sort;
        size_t first;
    };
    std::map<std::string, Key> columns;
    std::map<std::vector<std::string>, std::pair<Key, std::vector<int>>> rows;
    for (size_t i = 0; i < rs.records.Size(); ++i) {
        int rec = static_cast<int>(i);
        std::string col = ValueAt(rs, rec, colField).Text();
        // emplace leaves an existing entry alone, so the first record decides the sort number:
        // ("Feb", 2), ("Jan", 1), ("Feb", 9) keeps 2 for "Feb" and gives the order "Jan", "Feb".
        columns.emplace(col, Key{NumberOf(ValueAt(rs, rec, colSort)), i});
        std::vector<std::string> rowKey;
        for (int f : rowFields) rowKey.push_back(ValueAt(rs, rec, f).Text());
        auto [it, added] =
            rows.emplace(rowKey, std::make_pair(Key{NumberOf(ValueAt(rs, rec, rowSort)), i}, std::vector<int>()));
        // Whether the row is new or known, the record joins it, so no row is empty and its records
        // stay in store order. Build relies on this when it reads the front record of a row.
        it->second.second.push_back(rec);
    }
    // If the sort field does not exist, the numbers are all equal and the order of first
    // appearance decides.
    auto before = [](const Key& a, const Key& b) { return a.sort != b.sort ? a.sort < b.sort : a.first < b.first; };
    std::vector<std::pair<Key, std::string>> colOrder;
    for (const auto& [text, key] : columns) colOrder.emplace_back(key, text);
    std::sort(colOrder.begin(), colOrder.end(), [&](const auto& a, const auto& b) { return before(a.first, b.first); });
    for (const auto& c : colOrder) d.columnValues.push_back(c.second);
    std::vector<std::pair<Key, std::vector<int>>> rowOrder;
    for (const auto& [key, row] : rows) rowOrder.push_back(row);
    std::sort(rowOrder.begin(), rowOrder.end(), [&](const auto& a, const auto& b) { return before(a.first, b.first); });
    for (auto& r : rowOrder) d.rowRecords.push_back(std::move(r.second));
    return d;
}

std::vector<ShownColumn> ShownColumns(const DetailGridNode& g, const CrossTabData* cross)
{
    std::vector<ShownColumn> out;
    for (const auto& c : g.columns) {
        if (!c->visible) continue;
        // The value column is replaced by one entry per distinct value, titled with that value;
        // with no records it vanishes. `cross` may be given only for a grid that has a crossTab,
        // since that is read here.
        if (cross && c->name == g.crossTab->valueColumn) {
            for (size_t i = 0; i < cross->columnValues.size(); ++i)
                out.push_back(ShownColumn{c, cross->columnValues[i], static_cast<int>(i)});
        } else {
            out.push_back(ShownColumn{c, U(c->title->text), -1});
        }
    }
    return out;
}

// Copies a section as it stands after its format event, so what sinks do to it later does not
// reach the result. It reads the recordset through r.grid, which must still be set.
GeneratedBand Snapshot(const ReportNode& r, const SectionNode& s, const char* kind,
                       const std::vector<GeneratedColumn>& columns)
{
    GeneratedBand band;
    band.kind = kind;
    band.height = s.height;
    band.backColor = s.backColor;
    const RecordsetNode& rs = *r.grid->recordset;
    for (const auto& c : s.controls) {
        GeneratedBox box;
        box.name = U(c->name);
        box.text = Resolve(r, c->text);
        if (!c->field.empty()) {
            // Without a current record the last one is used; in an empty store that is -1 again,
            // which ValueAt accepts.
            int current = rs.current >= 0 ? rs.current : static_cast<int>(rs.records.Size()) - 1;
            box.text = CellText(ValueAt(rs, current, FieldIndex(rs, c->field)), L"");
        }
        box.width = c->width;
        if (!c->alignColumn.empty()) {
            double x = 0;
            bool found = false;
            for (const auto& col : columns) {
                // The names compared are those of the generated columns, so a cross-tab's value
                // columns match only as "column.value". The box's x is the sum of the widths
                // before the match: columns 2 and 3 cm wide put a box on the third at 5.
                if (col.name == U(c->alignColumn)) {
                    found = true;
                    box.x = x;
                    // A box aligned to one side keeps its own width unless that is 0.
                    if (c->alignSide == kAlignSideBoth || box.width == 0) box.width = col.width;
                    break;
                }
                x += col.width;
            }
            if (!found) continue;  // its column is hidden: so is the box
        }
        box.align = c->align;
        box.wordWrap = c->wordWrap;
        box.font = FontOf(r, *c);
        box.border = c->styleCode == kStyleFourSideBorder;
        box.lineColor = c->lineColor;
        band.boxes.push_back(std::move(box));
    }
    return band;
}

constexpr const char* kTemplateWentAway = "the report template went away while the report was made";

// A sink may load or reset the template while it formats a section; the run cannot go on with it.
void FormatSection(ReportNode& r, const std::shared_ptr<SectionNode>& s, const std::shared_ptr<DetailGridNode>& grid)
{
    // The sink gets a handle on the node itself, so its changes are there when the caller reads
    // the section next. A hidden or missing section raises no event.
    if (s && s->visible) Raise(r, kEventSectionFormat, EventArgs{Object(Section(s)), 0, CString(), false});
    // Comparing with the grid the run began with catches a reloaded template as well as one that
    // was removed.
    if (r.grid != grid) throw Error(kTemplateWentAway);
}

std::shared_ptr<Generated> Build(ReportNode& r, const RowSink& rowSink)
{
    auto g = std::make_shared<Generated>();
    g->paperWidth = r.landscape ? r.paperHeight : r.paperWidth;
    g->paperHeight = r.landscape ? r.paperWidth : r.paperHeight;
    g->marginLeft = r.margins[0];
    g->marginTop = r.margins[1];
    g->marginRight = r.margins[2];
    g->marginBottom = r.margins[3];
    g->font = paint::FontSpec{U(r.fontName), r.fontSize, false};
    g->fitToWidth = r.option == kOptionFitColumnsToWidth;
    auto keepGrid = r.grid;  // a sink may load another template while its rows are formatted
    DetailGridNode& grid = *keepGrid;
    RecordsetNode& rs = *grid.recordset;
    SectionNode& content = *grid.contentRow;

    std::optional<CrossTabData> cross;
    if (grid.crossTab) cross = BuildCrossTab(rs, *grid.crossTab);
    std::vector<ShownColumn> shown = ShownColumns(grid, cross ? &*cross : nullptr);
    // Finds the font of a box by its name, in the title row before the content row. With no name
    // or no match it gives nullopt and the column gets no font of its own.
    auto rowBoxFont = [&](const CString& name) -> std::optional<paint::FontSpec> {
        if (name.empty()) return std::nullopt;
        for (const auto& row : {grid.titleRow, grid.contentRow})
            for (const auto& box : row->controls)
                if (box->name == name) return FontOf(r, *box);
        return std::nullopt;
    };
    for (const auto& s : shown) {
        const ColumnNode& c = *s.node;
        // The value's text in the name keeps the value columns apart: "Qty" becomes "Qty.Jan",
        // "Qty.Feb" and so on.
        GeneratedColumn col{s.crossValue >= 0 ? U(c.name) + "." + s.title : U(c.name),
                            s.title,
                            c.width,
                            c.title->align,
                            c.content->align,
                            c.title->wordWrap,
                            c.content->wordWrap,
                            c.content->canGrow,
                            std::nullopt,
                            std::nullopt,
                            std::nullopt};
        col.font = rowBoxFont(c.fontBox);
        col.titleBackColor = c.title->backColor;
        if (s.crossValue >= 0) col.titleFont = rowBoxFont(grid.crossTab->colTitle);
        g->columns.push_back(std::move(col));
    }
    for (const auto& tg : grid.titleGroups) {
        if (!tg->visible) continue;
        // A caption runs from the first to the last shown column of its group and also covers
        // columns in between that the group does not list: with A, B, C shown and A and C listed,
        // it starts at 0 and spans 3. A group whose columns are all hidden gets no caption.
        int first = -1, last = -1;
        for (size_t i = 0; i < shown.size(); ++i)
            for (const auto& name : tg->columns)
                if (shown[i].node->name == name) {
                    if (first < 0) first = static_cast<int>(i);
                    last = static_cast<int>(i);
                }
        if (first >= 0)
            g->captions.push_back(
                GeneratedCaption{U(tg->name), U(tg->cell.text), first, last - first + 1, tg->height, tg->cell.align});
    }
    if (cross) {
        // The value columns of a cross-tab share one caption: the value column's title.
        int first = -1, count = 0;
        // ShownColumns puts the entries of the value column side by side, so the first index and a
        // count describe the caption's range.
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].crossValue >= 0) {
                if (first < 0) first = static_cast<int>(i);
                ++count;
            }
        if (count > 0) {
            const ColumnNode& vc = *shown[first].node;
            g->captions.push_back(GeneratedCaption{U(vc.name), U(vc.title->text), first, count,
                                                   grid.titleRow->height / 2, vc.title->align});
        }
    }
    // These title and line settings must be in place before the first row is emitted, since a
    // streaming sink is handed `*g` along with each row.
    g->titleRowHeight = grid.titleRow->height;
    g->titleBackColor = grid.titleRow->backColor.value_or(0xFFFFFF);
    g->repeatTitle = grid.titleRow->repeat;
    g->contentRowHeight = content.height;
    g->lineColor = grid.lineColorInner;
    g->lineWidth = grid.lineWidthInner;

    // Makes one record current and lets sinks format it. The template colour is put back first, or
    // a colour set for one record would carry over to the next; the row's colour and cells are
    // read only afterwards, so they show what the sink did.
    auto formatRecord = [&](int record) {
        rs.current = record;
        content.backColor = content.templateBackColor;
        FormatSection(r, grid.contentRow, keepGrid);
    };
    // The rows of a long report go to the caller's sink as they are made; a short one, or a
    // cross-tab (which reads every record for every row), is held whole in the result.
    const bool stream = rowSink && !cross && rs.records.Size() > kStreamedAbove;
    auto emit = [&](GeneratedRow&& row) {
        if (stream) rowSink(*g, std::move(row));
        else g->rows.push_back(std::move(row));
    };
    if (!cross) {
        // The count is taken once, so records added by a sink during formatting get no row of
        // their own.
        const size_t count = rs.records.Size();
        for (size_t i = 0; i < count; ++i) {
            formatRecord(static_cast<int>(i));
            GeneratedRow row;
            row.backColor = content.backColor.value_or(0xFFFFFF);
            row.cells.reserve(shown.size());
            for (const auto& s : shown)
                row.cells.push_back(
                    CellText(ValueAt(rs, rs.current, FieldIndex(rs, s.node->dataField)), s.node->format));
            emit(std::move(row));
            // A streamed report reads a record once; the group's bands read the first and the last.
            if (stream && i != 0 && i + 1 != count) rs.records.Release(i);
        }
    } else {
        const CrossTab& x = *grid.crossTab;
        int colField = FieldIndex(rs, x.colField), value = FieldIndex(rs, x.value);
        for (const auto& records : cross->rowRecords) {
            // All records of the row are formatted before one is summed, so values written by a
            // sink enter the totals. The colour left by the last of them becomes the row's.
            for (int rec : records) formatRecord(rec);
            GeneratedRow row;
            row.backColor = content.backColor.value_or(0xFFFFFF);
            // Adds up a field over the row's records, or, given a column value, over those that
            // carry it. With Jan 5, Feb 7 and Jan 3, the "Jan" cell gets 8, "Feb" 7 and the total
            // column 15.
            auto sum = [&](int field, const std::string* colValue) {
                double total = 0;
                for (int rec : records)
                    if (!colValue || ValueAt(rs, rec, colField).Text() == *colValue)
                        total += NumberOf(ValueAt(rs, rec, field));
                return total;
            };
            for (const auto& s : shown) {
                const ColumnNode& c = *s.node;
                const CString& format = c.format;
                std::string text;
                if (s.crossValue >= 0) {
                    const std::string& cv = cross->columnValues[s.crossValue];
                    bool any = false;
                    // Keeps a combination without records apart from one that adds up to zero: the
                    // former stays blank.
                    for (int rec : records) any = any || ValueAt(rs, rec, colField).Text() == cv;
                    if (any) text = FormatNumber(sum(value, &cv), format, std::string());
                } else if (c.name == x.total) {
                    text = FormatNumber(sum(value, nullptr), format, std::string());
                } else {
                    bool isTotal = false;
                    for (const auto& [column, field] : x.rowTotals)
                        if (column == c.name) {
                            text = FormatNumber(sum(FieldIndex(rs, field), nullptr), format, std::string());
                            isTotal = true;
                        }
                    // Other columns show the row's first record. For the row fields its text is
                    // that of the whole row; for other fields the remaining records are not looked
                    // at.
                    if (!isTotal) text = CellText(ValueAt(rs, records.front(), FieldIndex(rs, c.dataField)), c.format);
                }
                row.cells.push_back(std::move(text));
            }
            emit(std::move(row));
        }
    }
    // Takes off the colour a sink gave the last record, so the template's own colour is back in
    // the section.
    content.backColor = content.templateBackColor;

    // Bands: a group's header sees the first record, its footer and the report headers the last.
    rs.current = rs.records.Empty() ? -1 : 0;
    // Visibility is tested before the event. The result holds one group header, so with several
    // visible ones the last is kept; the footers below work alike.
    for (const auto& group : grid.groups) {
        if (group->header && group->header->visible) {
            FormatSection(r, group->header, keepGrid);
            g->groupHeader = Snapshot(r, *group->header, "groupHeader", g->columns);
        }
    }
    // In an empty store this is -1, the mark for no current record.
    rs.current = static_cast<int>(rs.records.Size()) - 1;
    for (const auto& group : grid.groups) {
        if (group->footer && group->footer->visible) {
            FormatSection(r, group->footer, keepGrid);
            g->groupFooter = Snapshot(r, *group->footer, "groupFooter", g->columns);
        }
    }
    // The loop runs over a copy, so a sink that changes the report's header list does not disturb
    // it.
    auto headers = r.headers;
    for (const auto& h : headers) {
        if (!h->visible) continue;
        FormatSection(r, h, keepGrid);
        g->headers.push_back(Snapshot(r, *h, "header", g->columns));
    }
    // The page footer is copied without a format event; its page number fields stay in the text,
    // since Resolve replaces parameter names only.
    if (r.pageFooter && r.pageFooter->visible) g->pageFooter = Snapshot(r, *r.pageFooter, "pageFooter", g->columns);
    return g;
}

}  // namespace

std::shared_ptr<Generated> Generate(ReportNode& r, bool initialise, const RowSink& rows)
{
    if (!r.grid) {
        // A template that failed to load has said so already; its message stays the report's error.
        if (r.lastError.empty()) {
            r.lastError = L"no report template is loaded";
            Announce(r.lastError);
        }
        return nullptr;
    }
    // Refuses a call made by a sink from within a run, which would clear the records the outer run
    // is reading.
    if (r.generating) {
        r.lastError = L"a report cannot be generated while it is being generated";
        return nullptr;
    }
    r.generating = true;
    r.lastError.clear();
    auto keep = r.grid->recordset;  // a sink may reset the report under us
    RecordsetNode& rs = *keep;
    std::shared_ptr<Generated> result;
    try {
        // Records of an earlier run go, along with a half-appended one; the sinks of the events
        // below supply the new ones.
        rs.records.Clear();
        // A report that may stream reads its records in order, once each.
        rs.records.ReadInOrder(rows && !r.grid->crossTab);
        rs.pending.clear();
        rs.appending = false;
        rs.current = -1;
        if (initialise) Raise(r, kEventInitialize, EventArgs{});
        if (!r.grid) throw Error(kTemplateWentAway);
        Raise(r, kEventFetchRecord, EventArgs{});
        if (!r.grid) throw Error(kTemplateWentAway);
        // Posts the record a sink appended last without posting it; with none open this does
        // nothing. It goes through r.grid because a sink may have loaded another template, whose
        // recordset is the one Build reads.
        Recordset(r.grid->recordset).Post();
        result = Build(r, rows);
    } catch (const std::exception& e) {
        r.lastError = os::text::FromUtf8(e.what());
        Announce(r.lastError);
        result.reset();
    }
    // Reached after success and after a caught exception alike; if `generating` stayed set, later
    // calls would be refused.
    rs.current = -1;
    r.generating = false;
    return result;
}

bool Generate(ReportNode& r, bool initialise)
{
    r.result.reset();
    // With an empty RowSink nothing is streamed, so the result holds all its rows. The old result
    // is dropped beforehand, and a failed run leaves none.
    r.result = Generate(r, initialise, RowSink());
    return r.result != nullptr;
}

}  // namespace report::detail
