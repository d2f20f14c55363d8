#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Package.h"
#include "os/ToolOptions.h"

// ModelFixtureGen --kind tj|az|gj|revit|zj|all|config --out DIR [--scale N] [--variant V]...
// Writes the project packages of the fixture story, and the configuration as a program folder holds
// it: the database manager's files and the import maps in DIR/server/config, the attribute
// definitions in DIR/config (with --kind config only that; the build installs it so into the
// program folder). Variants: version=X, version-row=none|empty|literal, decoy, quota-mode,
// fault=<flag>, fresh=<tag> (a new GUID, name and MD5 from the tag),
// md5=<hex> (a new version of the demo project), top-project-file, no-3d, no-drawings, drawing-change=<floor
// name>, no-result-mdb, no-bimextend, no-bill-archive, schema-v0, truncated, escape, changed-row
// (installation), changed-bar and changed-template (rebar).
namespace {

const os::ProgramUsage kUsage{
    "ModelFixtureGen",
    "usage: ModelFixtureGen --kind tj|az|gj|revit|zj|all|config --out DIR [--scale N] [--variant V]...\n"
    "  writes the fixture story's project packages of the kind (config: the program folder's configuration)\n"
    "  into DIR; the variants are listed at the head of standins/ModelFixtureGen/main/ModelFixtureGen.cpp\n"};

}  // namespace

int main(int argc, char** argv)
{
    using namespace ModelFixtureGen;
    std::vector<Kind> kinds;
    std::string out;
    Options options;
    bool configOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (os::IsHelpRequest(arg)) return kUsage.Help();
        if (i + 1 >= argc) return kUsage.Refuse(os::WrongArgument(arg, {"--kind", "--out", "--scale", "--variant"}));
        const std::string value = argv[++i];
        if (arg == "--kind") {
            static const struct {
                const char* name;
                Kind kind;
            } kNames[] = {
                {"tj", Kind::TJ}, {"az", Kind::AZ}, {"gj", Kind::GJ}, {"revit", Kind::Revit}, {"zj", Kind::ZJ}};
            for (const auto& n : kNames)
                if (value == n.name || value == "all") kinds.push_back(n.kind);
            configOnly = value == "config";
            if (kinds.empty() && !configOnly) return kUsage.Refuse("no kind " + value);
        } else if (arg == "--out") {
            out = value;
        } else if (arg == "--scale") {
            options.scale = std::atoi(value.c_str());
            if (options.scale < 1) return kUsage.Refuse("--scale is a whole number from 1: " + value);
        } else if (arg == "--variant") {
            options.variants.push_back(value);
        } else {
            return kUsage.Refuse(os::WrongArgument(arg));
        }
    }
    if ((kinds.empty() && !configOnly) || out.empty()) return kUsage.Refuse("--kind and --out are needed");
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!WriteConfigurationFiles(out, error)) {
        std::fprintf(stderr, "ModelFixtureGen: %s\n", error.c_str());
        return 1;
    }
    for (Kind kind : kinds) {
        const Project project = StoryProject(kind, options);
        if (!WriteProjectPackage(project, options, out, error)) {
            std::fprintf(stderr, "ModelFixtureGen: %s\n", error.c_str());
            return 1;
        }
    }
    if (configOnly) return 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "ModelFixtureGen: %zu package(s) in %.2f s\n", kinds.size(), seconds);
    return 0;
}
