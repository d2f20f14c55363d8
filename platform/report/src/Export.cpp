#include <cwctype>
#include <mutex>

#include "Generation.h"
#include "Model.h"
#include "Paging.h"
#include "ReportKit/Output.h"
#include "os/TextCodec.h"

// The output operations: export options, export, print and preview. Print, preview and the export
// dialog reach the user through the handlers ReportView installs.
namespace report {

using namespace detail;

namespace {

std::mutex g_outputLock;
OutputHandlers g_output;

OutputHandlers Handlers()
{
    std::lock_guard<std::mutex> lock(g_outputLock);
    return g_output;
}

bool EndsWithNoCase(const CString& text, const wchar_t* tail)
{
    size_t n = std::wcslen(tail);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::towlower(text[text.size() - n + i]) != std::towlower(tail[i])) return false;
    return true;
}

// The extension each export type writes and the design's older one in its place: no library of the
// system writes the older binary formats, so the names say what is written.
struct ExportFile {
    int type;
    const wchar_t* extension;
    const wchar_t* older;
};
constexpr ExportFile kExportFiles[] = {
    {kExportWorkbook, L".xlsx", L".xls"}, {kExportRichText, L".rtf", L".doc"}, {kExportPdf, L".pdf", nullptr}};

const ExportFile* FileOf(int type)
{
    for (const ExportFile& f : kExportFiles)
        if (f.type == type) return &f;
    return nullptr;
}

// The name with the type's older extension replaced by the one written.
CString WithoutOlderExtension(int type, const CString& path)
{
    const ExportFile* f = FileOf(type);
    if (!f || !f->older || !EndsWithNoCase(path, f->older)) return path;
    return CString(path.substr(0, path.size() - std::wcslen(f->older))) + f->extension;
}

// Fails the report's operation: the text is its LastError and goes to the message handler.
bool Fail(ReportNode& r, const CString& message)
{
    r.lastError = message;
    Announce(message);
    return false;
}

bool Fail(ReportNode& r, const std::string& message) { return Fail(r, CString(os::text::FromUtf8(message))); }

}  // namespace

OutputHandlers SetOutputHandlers(OutputHandlers handlers)
{
    std::lock_guard<std::mutex> lock(g_outputLock);
    std::swap(g_output, handlers);
    return handlers;
}

void FormatOptions::SetSwitch1(bool on) { N().switches[0] = on; }
void FormatOptions::SetSwitch2(bool on) { N().switches[1] = on; }
void FormatOptions::SetSwitch3(bool on) { N().switches[2] = on; }
void FormatOptions::SetSwitch4(bool on) { N().switches[3] = on; }
bool FormatOptions::Switch(int n) const { return n >= 1 && n <= 4 && N().switches[n - 1]; }

int ExportOptions::Type() const { return N().type; }

void ExportOptions::SetFileName(const CString& path)
{
    ExportNode& e = N();
    e.fileName = WithoutOlderExtension(e.type, path);
}

CString ExportFileName(int type, const CString& chosen)
{
    const ExportFile* f = FileOf(type);
    if (!f || chosen.empty() || EndsWithNoCase(chosen, f->extension)) return chosen;
    const CString renamed = WithoutOlderExtension(type, chosen);
    return renamed != chosen ? renamed : chosen + f->extension;
}

CString ExportOptions::GetFileName() const { return N().fileName; }
FormatOptions ExportOptions::ExcelOptions() const { return FormatOptions(N().sheet); }
FormatOptions ExportOptions::WordOptions() const { return FormatOptions(N().word); }

bool ExportOptions::ShowDialog()
{
    N();
    auto dialog = Handlers().exportDialog;
    return dialog ? dialog(*this) : true;
}

ExportOptions Report::PrepareExport(int type)
{
    ReportNode& r = N();
    if (type != kExportWorkbook && type != kExportRichText && type != kExportPdf) return ExportOptions();
    r.exporting = std::make_shared<ExportNode>();
    r.exporting->type = type;
    return ExportOptions(r.exporting);
}

void Report::UnprepareExport() { N().exporting.reset(); }

bool Report::Export(bool /*showProgress*/)
{
    ReportNode& r = N();
    auto e = r.exporting;
    if (!e) return Fail(r, CString(L"there is no export to write: PrepareExport comes first"));
    if (e->fileName.empty()) return Fail(r, CString(L"the export has no file name"));
    const std::string path = os::text::ToUtf8(e->fileName);
    std::string error;
    if (e->type == kExportPdf) {
        // A long report's PDF is drawn as its rows come and is not held: the report keeps no
        // result (the viewer makes its own); a short one is the report's result, as after Start.
        r.result.reset();
        MeasuredRows rows;
        auto g = Generate(r, true, [&](const Generated& made, GeneratedRow&& row) { rows.Add(made, row); });
        if (!g) return false;  // said already
        if (rows.Queue().Size() == 0) {
            r.result = g;
            return WritePdf(*g, path, error) || Fail(r, error);
        }
        return WritePdfRows(*g, rows.Queue(), rows.Measurer(), path, error) || Fail(r, error);
    }
    if (!Generate(r, true)) return false;  // said already
    auto g = r.result;
    const bool* sw = e->type == kExportWorkbook ? e->sheet->switches : e->word->switches;
    bool ok = false;
    switch (e->type) {
    case kExportWorkbook: ok = WriteWorkbook(*g, path, WorkbookSwitches{sw[0], sw[1], sw[2], sw[3]}, error); break;
    case kExportRichText: ok = WriteRichText(*g, path, RichTextSwitches{sw[0], sw[1], sw[2]}, error); break;
    }
    return ok || Fail(r, error);
}

bool Report::Print(bool showDialog)
{
    ReportNode& r = N();
    auto print = Handlers().print;
    if (!print) return Fail(r, CString(L"cannot print: no printing is set up in this program"));
    if (!Generate(r, true)) return false;
    OutputOutcome outcome = print(r.result, showDialog);
    if (!outcome.done && !outcome.error.empty()) return Fail(r, outcome.error);
    return outcome.done;
}

bool Report::PrintPreview(int mode, bool modal, bool printButton)
{
    ReportNode& r = N();
    auto preview = Handlers().preview;
    if (!preview) return Fail(r, CString(L"cannot preview: no preview is set up in this program"));
    if (!Generate(r, true)) return false;
    OutputOutcome outcome = preview(r.result, mode, modal, printButton);
    if (!outcome.done && !outcome.error.empty()) return Fail(r, outcome.error);
    return outcome.done;
}

}  // namespace report
