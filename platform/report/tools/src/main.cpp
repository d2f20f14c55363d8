// report-render --template NAME --data FILE.json [--pdf F] [--png F] [--dump F]
//
// Generates a report from one of the templates (by name, in the program folder's common/rpttempl/,
// or a path to a .grf file) and a JSON data file; writes the PDF, the first page as PNG and the
// text dump. Exit status 0 on success, 1 on a bad template or data, 2 on bad arguments.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <utility>
#include <vector>

#include "JsonDataSink.h"
#include "ReportKit/Generated.h"
#include "ReportKit/Output.h"
#include "os/Module.h"
#include "os/TextCodec.h"
#include "os/ToolOptions.h"

namespace {

const os::ProgramUsage kUsage{
    "report-render", "usage: report-render --template NAME --data FILE.json [--pdf FILE] [--png FILE] [--dump FILE]\n"};

std::string TemplatePath(const std::string& name)
{
    if (name.find('/') != std::string::npos) return name;
    return os::text::ToUtf8(os::GetProgramFolder()) + "common/rpttempl/" + name + ".grf";
}

// The usage and the templates of the program folder, by name.
void PrintHelp()
{
    kUsage.Help();
    std::cout << "templates (common/rpttempl/ of the program folder; or a path to a .grf file):\n";
    std::vector<std::string> names;
    std::error_code ec;
    const std::filesystem::path folder = os::text::ToUtf8(os::GetProgramFolder()) + "common/rpttempl";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".grf") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) std::cout << "  " << name << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (os::AsksForHelp(argc, argv)) {
        PrintHelp();
        return 0;
    }
    os::ToolOptions options = os::ParseToolOptions(argc, argv, {"template", "data", "pdf", "png", "dump"});
    if (!options.ok) return kUsage.Refuse(options.error);
    std::map<std::string, std::string>& args = options.values;
    if (!args.count("template") || !args.count("data")) return kUsage.Refuse("--template and --data are needed");
    report::SetMessageHandler([](const CString& m) { std::cerr << os::text::ToUtf8(m) << "\n"; });

    JsonDataFile data;
    {
        std::string errors;
        if (!data.Open(args["data"], errors) || !data.IsObject()) {
            std::cerr << "report-render: " << args["data"] << ": " << (errors.empty() ? "not a JSON object" : errors)
                      << "\n";
            return 1;
        }
    }
    report::Report r = report::Report::Create();
    if (!r.LoadFromFile(CString(os::text::FromUtf8(TemplatePath(args["template"]))))) return 1;
    r.Advise(std::make_shared<JsonDataSink>(r, std::move(data)));
    // The dump and the first page need the whole report; the PDF is drawn as its rows are made,
    // so a report of any length fits in memory (the engine says why it fails).
    if (args.count("dump") || args.count("png")) {
        if (!r.Start()) return 1;
        const report::Generated& g = *r.Result();
        std::string error;
        if (args.count("dump")) {
            std::ofstream out(args["dump"], std::ios::binary);
            out << report::Dump(g);
            if (!out) {
                std::cerr << args["dump"] << ": cannot be written\n";
                return 1;
            }
        }
        if (args.count("png") && !report::WritePng(g, 0, 96, args["png"], error)) {
            std::cerr << error << "\n";
            return 1;
        }
    }
    if (args.count("pdf")) {
        report::ExportOptions pdf = r.PrepareExport(report::kExportPdf);
        pdf.SetFileName(CString(os::text::FromUtf8(args["pdf"])));
        if (!r.Export(true)) return 1;
    }
    return 0;
}
