#include "DemoLibraries.h"

#include <zlib.h>

#include <map>
#include <mutex>

#include "ItemVault/LibraryWriter.h"
#include "ItemVaultGen/InstalledTree.h"

namespace platform_server {

namespace {

// gzip as zlib's gzip reading takes it; no time or name in the header, so the bytes never change.
std::string Gzip(const std::string& bytes)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return done == Z_STREAM_END ? out : std::string();
}

// Made in memory: a server stopped while it makes them leaves no file behind.
std::string WrittenLibrary(const ItemVault::LibraryContent& content)
{
    std::string bytes, error;
    return ItemVault::LibraryBytes(content, bytes, error) ? bytes : std::string();
}

}  // namespace

std::string DemoLibraryBytes(const std::string& name)
{
    const bool bill = name.rfind("lib_QD_", 0) == 0, quota = name.rfind("lib_DE_", 0) == 0;
    if ((!bill && !quota) || name.size() < 4 || name.compare(name.size() - 4, 4, ".qdb") != 0) return {};
    // "lib_QD_AZ_<small>.qdb": the installation project's library.
    const bool install = name.compare(7, 3, "AZ_") == 0;
    static std::mutex s_lock;
    static std::map<std::pair<bool, bool>, std::string> s_made;
    std::lock_guard<std::mutex> hold(s_lock);
    auto it = s_made.find({bill, install});
    if (it == s_made.end()) {
        std::string bytes;
        if (bill) bytes = WrittenLibrary(install ? ItemVaultGen::InstallBillLibrary() : ItemVaultGen::BillLibrary());
        else bytes = Gzip(WrittenLibrary(install ? ItemVaultGen::InstallQuotaLibrary() : ItemVaultGen::QuotaLibrary()));
        if (bytes.empty()) return {};
        it = s_made.emplace(std::make_pair(bill, install), bytes).first;
    }
    return it->second;
}

}  // namespace platform_server
