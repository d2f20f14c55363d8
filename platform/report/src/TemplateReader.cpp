/*
 * Turns a parsed template tree into the report model and stops with an Error at the first thing it
 * cannot accept. BuildFromTemplate checks the root, then walks its children in document order;
 * ReadSection and ReadRow build bands from the controls ReadBox returns, and ReadGrid builds the
 * recordset, columns, groups and cross tab. Attributes of an element are read through an
 * Attributes object, which rejects unlisted names before a value is used. Names that refer to
 * fields, columns or row boxes are checked only once their targets have been read, so a template
 * may use a name above its declaration.
 */
#include "TemplateReader.h"

#include <charconv>
#include <cstdlib>
#include <set>
#include <sstream>

#include "os/TextCodec.h"

namespace report::detail {
namespace {

CString W(const std::string& utf8) { return CString(os::text::FromUtf8(utf8)); }

// Being noreturn, it lets callers use a value straight after the check that guards it, as Required
// does with *v.
[[noreturn]] void Fail(const TemplateElement& e, const std::string& what) { throw Error(e.where + ": " + what); }

// The attributes of one element: each read once; whatever is left unread is unknown.
class Attributes {
public:
    // The whole list is checked up front, so a misspelt optional attribute fails instead of
    // silently falling back to its default. A new attribute must therefore be added to the list as
    // well as read. Only a reference to the element is kept, so the element must outlive this
    // object.
    Attributes(const TemplateElement& e, std::initializer_list<const char*> allowed) : e_(e)
    {
        std::set<std::string> names(allowed.begin(), allowed.end());
        for (const auto& [n, v] : e.attributes)
            if (!names.count(n)) Fail(e, "unknown attribute \"" + n + "\"");
    }

    // The pointer leads into the element and is null when the attribute is absent. Present but
    // empty is a different case: Text then returns the empty string and not the fallback, while
    // Required refuses both.
    const std::string* Find(const char* name) const
    {
        for (const auto& [n, v] : e_.attributes)
            if (n == name) return &v;
        return nullptr;
    }
    std::string Text(const char* name, const std::string& fallback = {}) const
    {
        const std::string* v = Find(name);
        return v ? *v : fallback;
    }
    CString WText(const char* name, const std::string& fallback = {}) const { return W(Text(name, fallback)); }
    CString Required(const char* name) const
    {
        const std::string* v = Find(name);
        if (!v || v->empty()) Fail(e_, std::string("attribute \"") + name + "\" is missing");
        return W(*v);
    }
    // Accepts a plain decimal from 0 to 1000. from_chars ignores the locale and skips no blanks,
    // and the end check refuses trailing text, so "2.5" passes while "2,5", " 2.5", "2.5cm" and ""
    // fail. The fallback is returned without a range check.
    double Number(const char* name, double fallback) const
    {
        const std::string* v = Find(name);
        if (!v) return fallback;
        double d = 0;
        auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), d);
        // Written so that "nan" fails too.
        if (ec != std::errc() || end != v->data() + v->size() || !(d >= 0 && d <= 1000))
            Fail(e_, std::string("attribute \"") + name + "\" is not a length: \"" + *v + "\"");
        return d;
    }
    // Decimal or 0x-hex; codes and colours.
    long Integer(const char* name, long fallback) const
    {
        const std::string* v = Find(name);
        if (!v) return fallback;
        char* end = nullptr;
        // Base 0 takes the base from the prefix: "33" and "0x21" both give 33, and "010" is octal
        // and gives 8. On overflow strtol returns the largest or smallest long, which the range
        // test refuses.
        long n = std::strtol(v->c_str(), &end, 0);
        // Empty text needs its own test: strtol leaves end at the terminator, which would
        // otherwise look like a complete number.
        if (v->empty() || *end != '\0' || n < 0 || n > 0xFFFFFF)
            Fail(e_, std::string("attribute \"") + name + "\" is not a number: \"" + *v + "\"");
        return n;
    }
    bool Switch(const char* name, bool fallback) const { return Integer(name, fallback ? 1 : 0) != 0; }
    // Keeps "no colour" apart from black: a missing attribute gives nullopt, "0" gives colour 0.
    std::optional<std::uint32_t> Color(const char* name) const
    {
        if (!Find(name)) return std::nullopt;
        return static_cast<std::uint32_t>(Integer(name, 0));
    }

private:
    const TemplateElement& e_;
};

void NoChildren(const TemplateElement& e)
{
    // Blames the first child rather than e, so the message leads to the element that has to go.
    if (!e.children.empty()) Fail(e.children.front(), "unknown element");
}

std::shared_ptr<ControlNode> ReadBox(const TemplateElement& e)
{
    Attributes a(e, {"name", "text", "field", "width", "height", "align", "wordWrap", "font", "fontSize", "bold",
                     "styleCode", "lineColor", "alignColumn", "alignColumnSide"});
    NoChildren(e);
    auto c = std::make_shared<ControlNode>();
    c->name = a.WText("name");
    c->text = a.WText("text");
    // A textBox is refused as soon as the attribute exists, even when it is empty. Whether the
    // named field is declared cannot be told here; ReadGrid and BuildFromTemplate check that
    // later.
    if (e.name == "fieldBox") c->field = a.Required("field");
    else if (a.Find("field")) Fail(e, "a text box shows no field");
    // Width 0 stands for "*", which is also what a missing width means. The star must be caught
    // before Number, which would refuse it as no length.
    c->width = a.Text("width", "*") == "*" ? 0 : a.Number("width", 0);
    c->height = a.Number("height", 0);
    // By the bits that StyleOf in the workbook export tests, 0x21 sets none of 0x02, 0x04, 0x10
    // and 0x40, which gives left and vertically centred.
    c->align = static_cast<int>(a.Integer("align", 0x21));
    c->wordWrap = a.Switch("wordWrap", false);
    c->fontName = a.WText("font");
    c->fontSize = a.Number("fontSize", 0);
    c->bold = a.Switch("bold", false);
    c->styleCode = static_cast<int>(a.Integer("styleCode", 0));
    c->lineColor = static_cast<std::uint32_t>(a.Integer("lineColor", 0));
    c->alignColumn = a.WText("alignColumn");
    c->alignSide = static_cast<int>(a.Integer("alignColumnSide", 0));
    return c;
}

// Names used by the boxes are not checked here, because the grid may stand further down the
// template. ReadGrid checks those in group bands, BuildFromTemplate those in report headers and
// the page footer.
std::shared_ptr<SectionNode> ReadSection(const TemplateElement& e, SectionKind kind)
{
    Attributes a(e, {"height", "backColor", "visible"});
    auto s = std::make_shared<SectionNode>();
    s->kind = kind;
    s->height = a.Number("height", 0.6);
    // Both start equal, so changing backColor afterwards still leaves the template's colour at
    // hand.
    s->backColor = s->templateBackColor = a.Color("backColor");
    s->visible = a.Switch("visible", true);
    for (const auto& child : e.children) {
        if (child.name != "textBox" && child.name != "fieldBox") Fail(child, "unknown element");
        s->controls.push_back(ReadBox(child));
    }
    return s;
}

// The rows may hold field boxes that draw nothing themselves: they carry the font of the captions
// or cells that name them (the rebar symbol font).
std::shared_ptr<SectionNode> ReadRow(const TemplateElement& e, SectionKind kind)
{
    Attributes a(e, {"height", "backColor", "repeat", "canGrow"});
    auto s = std::make_shared<SectionNode>();
    s->kind = kind;
    // The defaults depend on the kind, so an element without attributes is enough to build either
    // row. ReadGrid relies on that when the template leaves a row out.
    s->height = a.Number("height", kind == SectionKind::TitleRow ? 0.8 : 0.6);
    s->backColor = s->templateBackColor = a.Color("backColor");
    s->repeat = a.Switch("repeat", kind == SectionKind::TitleRow);
    for (const auto& child : e.children) {
        if (child.name != "fieldBox") Fail(child, "unknown element");
        s->controls.push_back(ReadBox(child));
    }
    return s;
}

// Splits at runs of whitespace: "a  b" gives two names, empty or blank text gives none. A name
// containing a blank cannot be listed this way.
std::vector<CString> Words(const std::string& text)
{
    std::vector<CString> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(W(w));
    return out;
}

// Works in two passes. The first creates fields, columns and rows, and queues whatever refers to
// them; the second checks the queued columns and builds title groups, groups and the cross tab,
// when the sets of declared names are complete.
void ReadGrid(ReportNode& report, const TemplateElement& e)
{
    Attributes a(e, {"lineColor", "lineWidth"});
    auto g = std::make_shared<DetailGridNode>();
    g->lineColorInner = g->lineColorOuter = static_cast<std::uint32_t>(a.Integer("lineColor", 0xC0C0C0));
    g->lineWidthInner = g->lineWidthOuter = a.Number("lineWidth", 1);
    std::set<CString> fields, columns;
    std::vector<const TemplateElement*> later;  // read once every column and field is known
    for (const auto& c : e.children) {
        if (c.name == "field") {
            Attributes f(c, {"name", "type"});
            NoChildren(c);
            auto node = std::make_shared<FieldNode>();
            node->name = f.Required("name");
            node->type = static_cast<int>(f.Integer("type", kFieldText));
            // The set serves twice: it refuses a duplicate here and answers needField in the
            // second pass.
            if (!fields.insert(node->name).second) Fail(c, "the field is declared twice");
            node->owner = g->recordset;
            g->recordset->fields.push_back(node);
        } else if (c.name == "column") {
            Attributes f(c, {"name", "title", "dataField", "width", "align", "titleAlign", "wordWrap", "titleWordWrap",
                             "canGrow", "format", "visible", "fontBox"});
            NoChildren(c);
            auto col = std::make_shared<ColumnNode>();
            col->name = f.Required("name");
            col->dataField = f.WText("dataField");
            col->width = f.Number("width", 2);
            col->format = f.WText("format");
            col->fontBox = f.WText("fontBox");
            col->visible = f.Switch("visible", true);
            col->title->text = f.WText("title");
            col->title->align = static_cast<int>(f.Integer("titleAlign", 0x22));
            col->title->wordWrap = f.Switch("titleWordWrap", true);
            col->content->align = static_cast<int>(f.Integer("align", 0x21));
            col->content->wordWrap = f.Switch("wordWrap", false);
            col->content->canGrow = f.Switch("canGrow", false);
            col->title->columnName = col->content->columnName = col->name;
            if (!columns.insert(col->name).second) Fail(c, "the column is declared twice");
            g->columns.push_back(col);
            // The pointer stays valid because e.children is const here and outlives the call.
            // Columns are queued in the order they enter g->columns, which the second pass depends
            // on.
            later.push_back(&c);
        } else if (c.name == "titleRow") {
            g->titleRow = ReadRow(c, SectionKind::TitleRow);
        } else if (c.name == "contentRow") {
            g->contentRow = ReadRow(c, SectionKind::ContentRow);
        } else if (c.name == "titleGroup" || c.name == "group" || c.name == "crossTab") {
            later.push_back(&c);
        } else {
            Fail(c, "unknown element");
        }
    }
    if (!g->titleRow) g->titleRow = ReadRow(TemplateElement{"titleRow", {}, {}, e.where}, SectionKind::TitleRow);
    if (!g->contentRow)
        g->contentRow = ReadRow(TemplateElement{"contentRow", {}, {}, e.where}, SectionKind::ContentRow);
    // An empty name passes, so optional references can be handed in without a test at the call.
    // The first argument only decides which place the message names.
    auto needField = [&](const TemplateElement& at, const CString& name) {
        if (!name.empty() && !fields.count(name))
            Fail(at, "names the field \"" + os::text::ToUtf8(name) + "\", which the grid does not declare");
    };
    auto needColumn = [&](const TemplateElement& at, const CString& name) {
        if (!name.empty() && !columns.count(name))
            Fail(at, "names the column \"" + os::text::ToUtf8(name) + "\", which the grid does not declare");
    };
    auto needRowBox = [&](const TemplateElement& at, const CString& name) {
        if (name.empty()) return;
        for (const auto& row : {g->titleRow, g->contentRow})
            for (const auto& box : row->controls)
                if (box->name == name) return;
        Fail(at, "names the box \"" + os::text::ToUtf8(name) + "\", which neither row holds");
    };
    // The control nodes do not keep their place in the template, so an undeclared field in a row
    // box is reported at the grid.
    for (const auto& row : {g->titleRow, g->contentRow})
        for (const auto& box : row->controls) needField(e, box->field);
    // Advances for columns only, which keeps it in step with g->columns. With column, group,
    // column in the queue, the second column still gets index 1.
    size_t columnIndex = 0;
    for (const TemplateElement* c : later) {
        if (c->name == "column") {
            needField(*c, g->columns[columnIndex]->dataField);
            // The increment belongs in this last use; moved up, the two checks would look at
            // different columns.
            needRowBox(*c, g->columns[columnIndex++]->fontBox);
        } else if (c->name == "titleGroup") {
            Attributes f(*c, {"name", "text", "height", "align", "columns", "visible"});
            NoChildren(*c);
            auto tg = std::make_shared<TitleGroupNode>();
            tg->name = f.Required("name");
            tg->cell.text = f.WText("text");
            tg->cell.align = static_cast<int>(f.Integer("align", 0x22));
            tg->cell.wordWrap = true;
            tg->height = f.Number("height", 0.6);
            tg->visible = f.Switch("visible", true);
            tg->columns = Words(f.Text("columns"));
            for (const auto& col : tg->columns) needColumn(*c, col);
            g->titleGroups.push_back(tg);
        } else if (c->name == "group") {
            Attributes f(*c, {"name", "by"});
            auto group = std::make_shared<GroupNode>();
            group->name = f.Required("name");
            group->by = f.WText("by");
            needField(*c, group->by);
            for (const auto& part : c->children) {
                if (part.name == "header") group->header = ReadSection(part, SectionKind::GroupHeader);
                else if (part.name == "footer") group->footer = ReadSection(part, SectionKind::GroupFooter);
                else Fail(part, "unknown element");
                // Other names have thrown by now, so the part is a header or a footer and the
                // section picked here was set just above.
                for (const auto& box : (part.name == "header" ? group->header : group->footer)->controls) {
                    needColumn(part, box->alignColumn);
                    needField(part, box->field);
                }
            }
            g->groups.push_back(group);
        } else {
            Attributes f(*c, {"colField", "colSort", "rowFields", "rowSort", "value", "valueColumn", "colTitle",
                              "rowTotals", "total"});
            NoChildren(*c);
            CrossTab x;
            x.colField = f.Required("colField");
            x.colSort = f.WText("colSort");
            x.rowFields = Words(f.Text("rowFields"));
            x.rowSort = f.WText("rowSort");
            x.value = f.Required("value");
            x.valueColumn = f.Required("valueColumn");
            x.colTitle = f.WText("colTitle");
            x.total = f.WText("total");
            for (const CString& pair : Words(f.Text("rowTotals"))) {
                // Blanks separate the pairs and the first '=' splits each: "sum=total qty=count"
                // gives (sum, total) and (qty, count), column before field. "sum = total" fails,
                // because its first word has no '='.
                size_t eq = pair.find(L'=');
                if (eq == CString::npos) Fail(*c, "rowTotals wants column=field pairs");
                x.rowTotals.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
            }
            // Fields and columns are separate sets of names, and one may repeat a name of the
            // other. Each reference must therefore be checked against the right kind: these are
            // fields, valueColumn and total are columns, colTitle is a row box.
            for (const CString* name : {&x.colField, &x.colSort, &x.rowSort, &x.value}) needField(*c, *name);
            for (const auto& name : x.rowFields) needField(*c, name);
            needColumn(*c, x.valueColumn);
            for (const auto& [column, field] : x.rowTotals) {
                needColumn(*c, column);
                needField(*c, field);
            }
            needColumn(*c, x.total);
            needRowBox(*c, x.colTitle);
            g->crossTab = x;
        }
    }
    // Assigned only after the last check, so a grid that fails leaves report.grid as it was.
    report.grid = g;
}

}  // namespace

// Expects a report without a grid, headers or parameters: a grid already present makes the first
// <detailGrid> fail, and headers and parameters are appended to what is there. An Error can leave
// the report partly filled, since values are stored as they are read.
void BuildFromTemplate(ReportNode& report, const TemplateElement& root)
{
    if (root.name != "report") Fail(root, "the root element must be <report>");
    Attributes a(root, {"version", "unit", "paper", "orientation", "margins", "font", "fontSize"});
    if (a.Text("version", "1") != "1") Fail(root, "version " + a.Text("version") + " is not known");
    if (a.Text("unit", "cm") != "cm") Fail(root, "the unit must be cm");
    std::string paper = a.Text("paper", "A4");
    // The sizes are those of upright paper. Landscape is only recorded as a flag below; width and
    // height are not swapped here.
    if (paper == "A4") report.paperWidth = 21.0, report.paperHeight = 29.7;
    else if (paper == "A3") report.paperWidth = 29.7, report.paperHeight = 42.0;
    else Fail(root, "paper \"" + paper + "\" is not known");
    std::string orientation = a.Text("orientation", "portrait");
    if (orientation != "portrait" && orientation != "landscape")
        Fail(root, "orientation must be portrait or landscape");
    report.landscape = orientation == "landscape";
    std::istringstream margins(a.Text("margins", "1 1 1 1"));
    // A missing or non-numeric value fails the stream: "1 1 1" is refused at the fourth margin.
    // The range test is phrased so that a value that is not a number would fail as well.
    for (double& m : report.margins)
        if (!(margins >> m) || !(m >= 0 && m <= 10)) Fail(root, "margins must be four lengths");
    // The fallback passes through FromUtf8 like a template value, so this literal must reach the
    // compiler as UTF-8.
    report.fontName = a.WText("font", "宋体");
    report.fontSize = a.Number("fontSize", 9);
    std::set<CString> parameters;
    for (const auto& c : root.children) {
        if (c.name == "parameter") {
            Attributes p(c, {"name", "text"});
            NoChildren(c);
            auto node = std::make_shared<ParameterNode>();
            node->name = p.Required("name");
            node->text = p.WText("text");
            if (!parameters.insert(node->name).second) Fail(c, "the parameter is declared twice");
            report.parameters.push_back(node);
        } else if (c.name == "reportHeader") {
            report.headers.push_back(ReadSection(c, SectionKind::ReportHeader));
        } else if (c.name == "pageFooter") {
            report.pageFooter = ReadSection(c, SectionKind::PageFooter);
        } else if (c.name == "detailGrid") {
            if (report.grid) Fail(c, "a report has one detail grid");
            ReadGrid(report, c);
        } else {
            Fail(c, "unknown element");
        }
    }
    if (!report.grid) Fail(root, "the report has no <detailGrid>");
    // A copy of the pointer list, so that adding the page footer does not make it a report header
    // too.
    std::vector<std::shared_ptr<SectionNode>> sections = report.headers;
    if (report.pageFooter) sections.push_back(report.pageFooter);
    for (const auto& section : sections)
        for (const auto& box : section->controls) {
            // An empty name refers to nothing and counts as known. The lookups go through the
            // finished grid because the name sets ended with ReadGrid.
            bool fieldKnown = box->field.empty();
            for (const auto& f : report.grid->recordset->fields) fieldKnown = fieldKnown || f->name == box->field;
            bool columnKnown = box->alignColumn.empty();
            for (const auto& c : report.grid->columns) columnKnown = columnKnown || c->name == box->alignColumn;
            if (!fieldKnown || !columnKnown)
                Fail(root, "the box \"" + os::text::ToUtf8(box->name) +
                               "\" names a field or column the grid does not declare");
        }
}

}  // namespace report::detail
