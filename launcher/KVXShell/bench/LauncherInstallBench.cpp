// Installing a client package (staging unpack, sync, rename, list save) beside a plain libzip
// extraction loop that writes and syncs the same files into a fresh folder, in the same run. The
// package holds the launcher folder's programs and libraries (real binaries of this build). Prints
// both times and their ratio.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Archiver/FaceZip.h"
#include "KVXShell/ClientInstall.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

using namespace kvxshell;
namespace fs = std::filesystem;

namespace {

double Seconds(const std::function<void()>& prepare, const std::function<void()>& work, int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool SyncPath(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The peer: every entry read and written with libzip and POSIX calls, each file and folder synced.
bool PlainExtract(const std::string& zipPath, const std::string& target)
{
    int error = 0;
    zip_t* zip = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (!zip) return false;
    std::vector<char> buffer(64 * 1024);
    std::vector<std::string> folders{target};
    fs::create_directories(target);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        const std::string path = target + "/" + name;
        if (!name.empty() && name.back() == '/') {
            fs::create_directories(path);
            folders.push_back(path);
            continue;
        }
        fs::create_directories(fs::path(path).parent_path());
        zip_file_t* in = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (zip_int64_t n; (n = zip_fread(in, buffer.data(), buffer.size())) > 0;)
            if (::write(out, buffer.data(), static_cast<size_t>(n)) != n) return false;
        ::fsync(out);
        ::close(out);
        zip_fclose(in);
    }
    zip_discard(zip);
    for (const std::string& folder : folders) SyncPath(folder, O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TestKit::TempFolder work("kvx-install-bench");
    const std::string shellDir = fs::path(KVX_BIN_DIR).parent_path().parent_path() / "shell";
    const std::string source = work.Path() + "source";
    fs::create_directories(source);
    std::uintmax_t bytes = 0;
    for (const auto& e : fs::directory_iterator(shellDir)) {
        if (!e.is_regular_file()) continue;
        fs::copy_file(e.path(), source + "/" + e.path().filename().string());
        bytes += e.file_size();
    }
    const std::string package = work.Path() + "1.0.1.zip";
    if (!PACKER_NS::CFaceZip::Zip(os::text::FromUtf8(source), os::text::FromUtf8(package))) return 1;

    const std::string root = work.Path() + "tree/";
    const CShellWaypoints paths(os::text::FromUtf8(root + "shell"));
    const auto fresh = [&] {
        fs::remove_all(root);
        fs::create_directories(root + "shell");
    };
    const double ours = Seconds(
        fresh,
        [&] {
            CClientMng clients(paths);
            clients.Load();
            CString line;
            benchmark::DoNotOptimize(
                CClientInstall(paths, clients)
                    .Install({os::text::FromUtf8(package), L"1.0.1", L"0.0.0", false, false}, line));
        },
        7);
    const double plain = Seconds(
        fresh, [&] { benchmark::DoNotOptimize(PlainExtract(package, root + "plain")); }, 7);
    std::printf(
        "client package of %.1f MiB: install %.3f s, plain libzip extraction with the same syncs %.3f s, ratio %.2f\n",
        static_cast<double>(bytes) / (1024 * 1024), ours, plain, ours / plain);
    return 0;
}
