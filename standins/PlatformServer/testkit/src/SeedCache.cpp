#include "SeedCache.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "os/Module.h"
#include "os/TextCodec.h"

namespace ServerTestKit {

namespace fs = std::filesystem;

std::string ProgramPath() { return os::text::ToUtf8(os::GetProgramFolder()) + "PlatformServer"; }

std::string SeedFolder()
{
    return (fs::path(ProgramPath()).parent_path().parent_path() / "PlatformServerSeed").string();
}

// What the demo seed depends on, hashed: the build of the server (name, size and modification time of the
// program and of every shared library beside it, where the seed's code and the files it takes sizes and
// digests of live) and the environment it runs in (the time zone turns the seed's local times into the
// stored ones).
std::string SeedKey()
{
    std::vector<std::string> parts;
    for (const char* name : {"TZ", "LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = getenv(name);
        parts.push_back(std::string("=") + name + "=" + (value ? value : ""));
    }
    std::error_code ec;
    const fs::path folder = fs::path(ProgramPath()).parent_path();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name != "PlatformServer" && name.find(".so") == std::string::npos) continue;
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        parts.push_back(name + "|" + std::to_string(st.st_size) + "|" + std::to_string(st.st_mtim.tv_sec) + "." +
                        std::to_string(st.st_mtim.tv_nsec));
    }
    if (ec || std::find_if(parts.begin(), parts.end(),
                           [](const std::string& p) { return p.rfind("PlatformServer|", 0) == 0; }) == parts.end())
        return std::string();
    std::sort(parts.begin(), parts.end());
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::string& part : parts)
        for (unsigned char c : part + "\n") hash = (hash ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

namespace {

std::string SavedName()
{
    const std::string key = SeedKey();
    return key.empty() ? std::string() : SeedFolder() + "/postgresql15-" + key;
}

}  // namespace

std::string SavedPostgresqlData()
{
    const std::string name = SavedName();
    std::error_code ec;
    return !name.empty() && fs::is_directory(name, ec) ? name : std::string();
}

std::string SavedPostgresqlDataBeingMade()
{
    const std::string name = SavedName();
    std::error_code ec;
    if (name.empty() || (!fs::create_directories(SeedFolder(), ec) && ec)) return std::string();
    std::string pattern = name + ".making-XXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    fs::remove(pattern, ec);  // cp makes it
    return pattern;
}

void KeepSavedPostgresqlData(const std::string& making, bool copied)
{
    std::error_code ec;
    if (!copied || (fs::rename(making, SavedName(), ec), ec)) fs::remove_all(making, ec);
    // Earlier builds' folders, and what a program that ended while making one left (after a while).
    const auto now = fs::file_time_type::clock::now();
    const auto built = fs::last_write_time(ProgramPath(), ec);
    for (fs::directory_iterator it(SeedFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("postgresql15-", 0) != 0) continue;
        std::error_code ignored;
        const auto written = fs::last_write_time(it->path(), ignored);
        if (ignored) continue;
        const bool making = name.find(".making-") != std::string::npos;
        if ((making && now - written > std::chrono::minutes(10)) || (!making && written < built))
            fs::remove_all(it->path(), ignored);
    }
}

}  // namespace ServerTestKit
