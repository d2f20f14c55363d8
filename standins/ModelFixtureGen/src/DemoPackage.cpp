#include "ModelFixtureGen/DemoPackage.h"

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "Package.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"

namespace ModelFixtureGen {

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The package of the story's project of a kind: every demo version of the kind differs from it only in
// its name (folder and file names) and its "hash.ini" (the rebar project file too, which carries a copy),
// so the archive is written once per kind and process and each version's package is that archive with
// its entries renamed and those files replaced, the other entries' deflated data copied as it is.
struct KindMembers {
    std::string name;                     // the story project's name the members are named after
    std::string archive;                  // the story project's package
    std::map<std::string, double> bills;  // civil works: its bill items' quantities, from its manifest
};

// The bill quantities of a package's manifest summed over its floors and regions, by item.
std::map<std::string, double> BillsOfManifest(const fs::path& manifest)
{
    Json::Value root;
    std::ifstream in(manifest);
    Json::CharReaderBuilder reader;
    std::string errors;
    std::map<std::string, double> bills;
    if (!Json::parseFromStream(reader, in, &root, &errors)) return bills;
    for (const Json::Value& q : root["results"]["quantities"])
        if (q["kind"].asString() == "bill") bills[q["index"].asString()] += q["quantity"].asDouble();
    return bills;
}

bool WriteKindMembers(Kind kind, KindMembers& members, std::string& error)
{
    const Project story = StoryProject(kind, Options{});
    TestKit::TempFolder folder("kvx-demo-package");
    if (!folder.Ok()) {
        error = "no temporary folder for the package";
        return false;
    }
    if (!WriteProjectPackage(story, Options{}, folder.Path(), error)) return false;
    const fs::path tree = fs::path(folder.Path()) / story.code / "tree";
    members.name = story.name;
    if (kind == Kind::TJ) members.bills = BillsOfManifest(fs::path(folder.Path()) / story.code / "manifest.json");
    std::vector<TestKit::ZipEntry> entries;
    for (const auto& e : fs::recursive_directory_iterator(tree))
        if (e.is_regular_file())
            entries.push_back({fs::relative(e.path(), tree).generic_u8string(), ReadAll(e.path())});
    std::sort(entries.begin(), entries.end(),
              [](const TestKit::ZipEntry& a, const TestKit::ZipEntry& b) { return a.name < b.name; });
    const std::string archive = folder.Path() + "package";
    if (!TestKit::WriteZip(archive, entries)) {
        error = story.code + ": the archive could not be written";
        return false;
    }
    members.archive = ReadAll(archive);
    if (members.archive.empty()) error = story.code + ": the package could not be read back";
    return !members.archive.empty();
}

const KindMembers* MembersOf(Kind kind, std::string& error)
{
    static std::mutex lock;
    static std::map<Kind, KindMembers> made;
    std::lock_guard<std::mutex> hold(lock);
    if (const auto it = made.find(kind); it != made.end()) return &it->second;
    KindMembers members;
    if (!WriteKindMembers(kind, members, error)) return nullptr;
    return &made.emplace(kind, std::move(members)).first->second;
}

// A member's path with every part named after `from` ("<name>", "<name>.wkp") named after `to`.
std::string Renamed(const std::string& path, const std::string& from, const std::string& to)
{
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        std::string part = path.substr(start, slash - start);
        if (part == from || (part.rfind(from + ".", 0) == 0)) part = to + part.substr(from.size());
        out += part;
        if (slash == path.size()) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::map<std::string, double> StoryBillQuantities(std::string& error)
{
    const KindMembers* members = MembersOf(Kind::TJ, error);
    if (members && members->bills.empty()) error = "tj: the package's manifest names no bill quantities";
    return members ? members->bills : std::map<std::string, double>{};
}

std::string ProjectPackageBytes(const Project& project, std::string& error)
{
    const KindMembers* members = MembersOf(project.kind, error);
    if (!members) return {};
    TestKit::TempFolder folder("kvx-demo-package");
    if (!folder.Ok()) {
        error = "no temporary folder for the package";
        return {};
    }
    const std::string archive = folder.Path() + "package";
    {
        std::ofstream out(archive, std::ios::binary);
        out << members->archive;
        if (!out.flush()) {
            error = project.code + ": the archive could not be written";
            return {};
        }
    }
    std::string failure;
    const auto rename = [&](const std::string& stored) { return Renamed(stored, members->name, project.name); };
    const auto replace = [&](const std::string& name, std::string& content) {
        if (name == "hash.ini") {
            content = HashIni(project);
            return true;
        }
        // The rebar project file carries its own copy of the project's "hash.ini".
        if (project.kind != Kind::GJ || !EndsWith(name, ".xkb")) return false;
        const std::string xkb = folder.Path() + "project.xkb";
        if (!TestKit::WriteZip(xkb, RebarProjectFileEntries(project))) {
            failure = project.code + ": the rebar project file could not be written";
            return false;
        }
        content = ReadAll(xkb);
        return true;
    };
    if (!TestKit::RewriteZip(archive, rename, replace) || !failure.empty()) {
        error = failure.empty() ? project.code + ": the archive could not be written" : failure;
        return {};
    }
    std::string bytes = ReadAll(archive);
    if (bytes.empty()) error = project.code + ": the package could not be read back";
    return bytes;
}

}  // namespace ModelFixtureGen
