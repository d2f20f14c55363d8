// kvx-package: the client packages the launcher installs.
//
//   kvx-package client <program folder> <file list> <version> <package.zip>
//       The files the list names (a line ending in "/" names a folder, taken whole), relative to
//       the program folder, with config/Product.ini's [Product] version set to <version>. A line
//       "<path>TAB<source>" names a file the build copies from a source: the package takes the
//       source's bytes, so nothing a run wrote into the program folder's copy ships; a folder
//       "<path>/TAB<source folder>" ships each file the source folder has with the source's bytes.
//   kvx-package delta <base.zip> <full.zip> <package.zip>
//       The entries of the full package that the base package lacks or holds with other bytes: what
//       upgrades a client installed from the base to the full package's version.
//   kvx-package launcher <launcher folder> <version> <package.zip>
//       The launcher's files for its upgrader, with shconfig/shellversion.ini's version set; what a
//       user's run writes there (log, downloads, the other settings) left out.
//
// Entries are deflated (level 6), named by their UTF-8 paths with "/", and carry Unix modes (0755 for a file
// its owner may run, else 0644), so the installed programs run.
#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "os/ToolOptions.h"

namespace fs = std::filesystem;

namespace {

const os::ProgramUsage kUsage{"kvx-package",
                              "usage: kvx-package client <program folder> <file list> <version> <package.zip>\n"
                              "       kvx-package delta <base.zip> <full.zip> <package.zip>\n"
                              "       kvx-package launcher <launcher folder> <version> <package.zip>\n"};

int Fail(const std::string& what)
{
    std::fprintf(stderr, "kvx-package: %s\n", what.c_str());
    return 1;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An ini text with the keys of one section ("[Product]") set, each where it stands, a missing one at
// the end of the section (the section added when missing); every other line as it is, CR LF.
std::string WithKeys(const std::string& ini, const std::string& section,
                     const std::vector<std::pair<std::string, std::string>>& keys)
{
    std::string out;
    bool inSection = false, seenSection = false;
    std::vector<bool> written(keys.size(), false);
    const auto put = [&](const std::string& line) { out += line + "\r\n"; };
    const auto putMissing = [&] {
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (!written[k]) put(keys[k].first + "=" + keys[k].second), written[k] = true;
    };
    std::size_t start = 0;
    while (start < ini.size()) {
        std::size_t end = ini.find('\n', start);
        if (end == std::string::npos) end = ini.size();
        std::string line = ini.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            if (inSection) putMissing();
            inSection = line == section;
            seenSection = seenSection || inSection;
        }
        bool replaced = false;
        for (std::size_t k = 0; inSection && k < keys.size() && !replaced; ++k) {
            if (line.rfind(keys[k].first + "=", 0) == 0) {
                put(keys[k].first + "=" + keys[k].second);
                written[k] = replaced = true;
            }
        }
        if (!replaced) put(line);
    }
    if (!seenSection) put(section);
    putMissing();
    return out;
}

// The product file with CURVERSION_QX (and the "V" form beside it) set to the version.
std::string WithVersion(const std::string& ini, const std::string& version)
{
    return WithKeys(ini, "[Product]", {{"CURVERSION_QX", version}, {"CURVERSIONWITHV_QX", "V" + version}});
}

// zlib's own default level (libzip's is its best, 9): the client package packs four times faster and
// is under 1 % larger (README).
constexpr zip_uint32_t kDeflateLevel = 6;

class Writer {
public:
    explicit Writer(const std::string& path)
    {
        int error = 0;
        zip_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    }
    ~Writer()
    {
        if (zip_) zip_discard(zip_);
    }
    bool Ok() const { return zip_ != nullptr; }
    bool Add(const std::string& name, std::string bytes, bool executable)
    {
        held_.push_back(std::move(bytes));
        const std::string& kept = held_.back();
        zip_source_t* source = zip_source_buffer(zip_, kept.data(), kept.size(), 0);
        if (!source) return false;
        const zip_int64_t at = zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (at < 0) {
            zip_source_free(source);
            return false;
        }
        const zip_uint32_t mode = S_IFREG | (executable ? 0755 : 0644);
        return zip_set_file_compression(zip_, static_cast<zip_uint64_t>(at), ZIP_CM_DEFLATE, kDeflateLevel) == 0 &&
               zip_file_set_external_attributes(zip_, static_cast<zip_uint64_t>(at), 0, ZIP_OPSYS_UNIX, mode << 16) ==
                   0;
    }
    bool Close()
    {
        const bool ok = zip_close(zip_) == 0;
        if (ok) zip_ = nullptr;
        return ok;
    }

private:
    zip_t* zip_ = nullptr;
    std::list<std::string> held_;  // libzip reads the buffers when the archive is closed: never moved
};

struct Entry {
    std::string bytes;
    bool executable = false;
};

bool ReadPackage(const std::string& path, std::map<std::string, Entry>& entries)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip) return false;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    bool ok = true;
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(zip, index, 0, &st) != 0) {
            ok = false;
            break;
        }
        const std::string name = st.name;
        if (!name.empty() && name.back() == '/') continue;
        Entry entry;
        entry.bytes.resize(static_cast<std::size_t>(st.size));
        zip_file_t* file = zip_fopen_index(zip, index, 0);
        ok = file && zip_fread(file, entry.bytes.data(), st.size) == static_cast<zip_int64_t>(st.size);
        if (file) zip_fclose(file);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX)
            entry.executable = ((attributes >> 16) & S_IXUSR) != 0;
        entries[name] = std::move(entry);
    }
    zip_discard(zip);
    return ok;
}

bool AddFile(Writer& out, const fs::path& file, const std::string& name, const std::string& version)
{
    std::error_code error;
    const fs::perms perms = fs::status(file, error).permissions();
    if (error) return false;
    std::string bytes = ReadFile(file);
    if (name == "config/Product.ini") bytes = WithVersion(bytes, version);
    if (name == "shconfig/shellversion.ini") bytes = WithKeys(bytes, "[shell option]", {{"version", version}});
    return out.Add(name, std::move(bytes), (perms & fs::perms::owner_exec) != fs::perms::none);
}

int Client(const fs::path& programDir, const fs::path& listFile, const std::string& version, const std::string& package)
{
    std::ifstream list(listFile);
    if (!list) return Fail("cannot read the file list " + listFile.string());
    Writer out(package);
    if (!out.Ok()) return Fail("cannot write " + package);
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::size_t tab = line.find('\t');
        const std::string listed = line.substr(0, tab);
        const fs::path source = tab == std::string::npos ? fs::path() : fs::path(line.substr(tab + 1));
        const fs::path path = programDir / listed;
        std::error_code error;
        if (listed.back() == '/') {
            if (!fs::is_directory(path)) continue;  // a data folder this build has not made
            for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
                if (!it->is_regular_file() || it->is_symlink()) continue;
                const std::string name = fs::relative(it->path(), programDir).generic_string();
                // The tests' lock files live beside the settings; no installation has them.
                if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".lock") == 0) continue;
                // A folder copied from a source folder ships the source's bytes of each file it has there.
                const fs::path copied = source.empty() ? fs::path() : source / fs::relative(it->path(), path);
                const fs::path from = !copied.empty() && fs::is_regular_file(copied) ? copied : it->path();
                if (!AddFile(out, from, name, version)) return Fail("cannot read " + from.string());
            }
            if (error) return Fail("cannot read " + path.string());
        } else if (!source.empty()) {
            if (!AddFile(out, source, listed, version)) return Fail("cannot read " + source.string());
        } else if (!AddFile(out, path, listed, version)) {
            return Fail("cannot read " + path.string());
        }
    }
    if (!out.Close()) return Fail("cannot write " + package);
    return 0;
}

// What a user's run of the launcher writes into its folder, which no launcher package carries: its
// log, downloads and shared download files, the client list, the login history and the settings (the
// upgrader keeps the installed ones), the tests' lock files.
bool IsUsersFile(const std::string& name)
{
    for (const char* folder : {"log/", "download/", "share/"})
        if (name.rfind(folder, 0) == 0) return true;
    if (name.rfind("shconfig/", 0) == 0 && name != "shconfig/shellversion.ini") return true;
    return name.size() >= 5 && name.compare(name.size() - 5, 5, ".lock") == 0;
}

int Launcher(const fs::path& folder, const std::string& version, const std::string& package)
{
    if (!fs::is_regular_file(folder / "shconfig/shellversion.ini"))
        return Fail("no launcher folder: " + folder.string());
    Writer out(package);
    if (!out.Ok()) return Fail("cannot write " + package);
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file() || it->is_symlink()) continue;  // links are never followed
        const std::string name = fs::relative(it->path(), folder).generic_string();
        if (IsUsersFile(name)) continue;
        if (!AddFile(out, it->path(), name, version)) return Fail("cannot read " + it->path().string());
    }
    if (error) return Fail("cannot read " + folder.string());
    if (!out.Close()) return Fail("cannot write " + package);
    return 0;
}

int Delta(const std::string& basePackage, const std::string& fullPackage, const std::string& package)
{
    std::map<std::string, Entry> base, full;
    if (!ReadPackage(basePackage, base)) return Fail("cannot read " + basePackage);
    if (!ReadPackage(fullPackage, full)) return Fail("cannot read " + fullPackage);
    Writer out(package);
    if (!out.Ok()) return Fail("cannot write " + package);
    for (auto& [name, entry] : full) {
        const auto old = base.find(name);
        if (old != base.end() && old->second.bytes == entry.bytes && old->second.executable == entry.executable)
            continue;
        if (!out.Add(name, std::move(entry.bytes), entry.executable)) return Fail("cannot write " + package);
    }
    if (!out.Close()) return Fail("cannot write " + package);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (os::AsksOnlyForHelp(argc, argv)) return kUsage.Help();
    if (args.size() == 5 && args[0] == "client") return Client(args[1], args[2], args[3], args[4]);
    if (args.size() == 4 && args[0] == "delta") return Delta(args[1], args[2], args[3]);
    if (args.size() == 4 && args[0] == "launcher") return Launcher(args[1], args[2], args[3]);
    // What each form takes after its word.
    static const struct {
        const char* form;
        const char* takes;
    } kForms[] = {{"client", "a program folder, a file list, a version and a package"},
                  {"delta", "a base, a full and a new package"},
                  {"launcher", "a launcher folder, a version and a package"}};
    for (const auto& f : kForms)
        if (!args.empty() && args[0] == f.form) return kUsage.Refuse(std::string(f.form) + " takes " + f.takes);
    return kUsage.Refuse(args.empty()                 ? std::string("client, delta or launcher is needed")
                         : args[0].rfind('-', 0) == 0 ? os::WrongArgument(args[0])
                                                      : "no package kind " + args[0]);
}
