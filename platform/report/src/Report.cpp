/*
 * A Report is a handle on a shared ReportNode; the calls here load a template into that node, look
 * its parts up by name and start generation. Loading parses the file into a tree, builds the node
 * from it and keeps the tree, so that Reset can rebuild the template without reading the file
 * again. A lookup that finds nothing gives an empty handle. Load errors go to LastError and to one
 * message handler shared by the whole process.
 */
#include <cstdio>
#include <mutex>

#include "Generation.h"
#include "Model.h"
#include "TemplateReader.h"
#include "os/TextCodec.h"

namespace report {

using namespace detail;

namespace {

std::mutex g_handlerLock;
std::function<void(const CString&)> g_handler;

// The first entry with the name wins; later ones of the same name are not reachable through this
// lookup.
template <class H, class List>
H FindNamed(const List& list, const CString& name)
{
    for (const auto& n : list)
        if (n->name == name) return H(n);
    return H();
}

}  // namespace

void SetMessageHandler(std::function<void(const CString&)> handler)
{
    std::lock_guard<std::mutex> lock(g_handlerLock);
    g_handler = std::move(handler);
}

namespace detail {

void Announce(const CString& message)
{
    // The handler is copied under the lock and called after the lock is let go, so a handler that
    // itself calls SetMessageHandler does not deadlock.
    std::function<void(const CString&)> handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerLock);
        handler = g_handler;
    }
    if (handler) handler(message);
    else std::fprintf(stderr, "report: %s\n", os::text::ToUtf8(message).c_str());
}

void ClearTemplate(ReportNode& report)
{
    ReportNode fresh;
    report.paperWidth = fresh.paperWidth;
    report.paperHeight = fresh.paperHeight;
    report.landscape = fresh.landscape;
    std::copy(std::begin(fresh.margins), std::end(fresh.margins), std::begin(report.margins));
    report.fontName = fresh.fontName;
    report.fontSize = fresh.fontSize;
    report.parameters.clear();
    report.headers.clear();
    report.pageFooter.reset();
    // The fields are reached through the grid, so their owner links are cut before the grid is let
    // go.
    if (report.grid)
        for (auto& f : report.grid->recordset->fields) f->owner.reset();
    report.grid.reset();
    report.option = 0;
    report.result.reset();
}

}  // namespace detail

Report Report::Create() { return Report(std::make_shared<ReportNode>()); }

bool Report::LoadFromFile(const CString& path)
{
    ReportNode& r = N();
    ClearTemplate(r);
    // Dropped before reading, so after a failed load Reset finds no tree and leaves the report
    // empty instead of bringing back the former template.
    r.source.reset();
    r.sourcePath = path;
    r.lastError.clear();
    CString error;
    auto tree = ReadTemplateTree(path, error);
    if (tree) {
        try {
            BuildFromTemplate(r, *tree);
            r.source = tree;
            return true;
        } catch (const Error& e) {
            error = os::text::FromUtf8(e.what());
        }
    }
    // BuildFromTemplate may have filled part of the node before it threw.
    ClearTemplate(r);
    r.lastError = path + L": " + error;
    Announce(r.lastError);
    return false;
}

void Report::Reset()
{
    ReportNode& r = N();
    ClearTemplate(r);
    if (r.source) BuildFromTemplate(r, *r.source);
}

CString Report::LastError() const { return N().lastError; }

int Report::Advise(std::shared_ptr<IReportEventSink> sink)
{
    ReportNode& r = N();
    int cookie = r.nextCookie++;
    r.sinks[cookie] = std::move(sink);
    return cookie;
}

void Report::Unadvise(int cookie) { N().sinks.erase(cookie); }

void Report::SetOption(int option) { N().option = option; }
int Report::GetOption() const { return N().option; }

int Report::HeaderCount() const { return static_cast<int>(N().headers.size()); }

Section Report::Header(int index) const
{
    const ReportNode& r = N();
    // Headers count from 1: Header(1) is headers[0], and 0 or anything past HeaderCount gives an
    // empty Section.
    if (index < 1 || index > static_cast<int>(r.headers.size())) return Section();
    return Section(r.headers[index - 1]);
}

report::DetailGrid Report::DetailGrid() const { return report::DetailGrid(N().grid); }

Column Report::ColumnByName(const CString& name) const
{
    return N().grid ? FindNamed<Column>(N().grid->columns, name) : Column();
}

Field Report::FieldByName(const CString& name) const
{
    return N().grid ? FindNamed<Field>(N().grid->recordset->fields, name) : Field();
}

Control Report::ControlByName(const CString& name) const
{
    const ReportNode& r = N();
    // A copy of the pointers, so the footer and grid sections can be added without touching the
    // report. The order decides between controls of the same name: headers first, group sections
    // last.
    std::vector<std::shared_ptr<SectionNode>> sections = r.headers;
    if (r.pageFooter) sections.push_back(r.pageFooter);
    if (r.grid) {
        sections.push_back(r.grid->titleRow);
        sections.push_back(r.grid->contentRow);
    }
    if (r.grid)
        for (const auto& g : r.grid->groups) {
            if (g->header) sections.push_back(g->header);
            if (g->footer) sections.push_back(g->footer);
        }
    for (const auto& s : sections)
        if (Control c = FindNamed<Control>(s->controls, name)) return c;
    return Control();
}

TextItem Report::TextItemByName(const CString& name) const
{
    Control c = ControlByName(name);
    return c ? c.AsTextBox() : TextItem();
}

Parameter Report::ParameterByName(const CString& name) const { return FindNamed<Parameter>(N().parameters, name); }

// 96 pixels to the inch, in centimetres: 48 pixels give 1.27.
double Report::PixelsToUnits(double pixels) { return pixels / 96.0 * 2.54; }

bool Report::Start() { return Generate(N(), true); }
bool Report::Refresh() { return Generate(N(), false); }
std::shared_ptr<const Generated> Report::Result() const { return N().result; }

int Report::CurrentRecordNo() const
{
    const ReportNode& r = N();
    // `current` counts from 0, the result from 1, which leaves 0 to mean that no record is being
    // generated.
    return r.generating && r.grid ? r.grid->recordset->current + 1 : 0;
}

}  // namespace report
