/*
 * Turns a stored file's uuid into what a client needs to fetch it: its block table, one URL for
 * each mirror and the peer server. The lookup reads the row first, then writes a missing demo file
 * to disk, and only then builds a block table if the row has none, since the table is computed
 * from the file itself. A table built this way is saved to the row, so later lookups skip that
 * work. Demo content comes from an installable maker or else from a generator seeded by the file
 * name.
 */
#include "PlatformServer/StoredFileAddress.h"

#include <atomic>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "PlatformServer/BlockTable.h"
#include "PlatformServer/PasswordHash.h"

namespace platform_server {

std::string UrlEncoded(const std::string& text, bool path)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because std::isalnum is undefined for negative values and the shift below must
    // give an index of 0 to 15. A space (0x20) becomes %20; a slash stays only when `path` is set,
    // otherwise it becomes %2F.
    for (unsigned char c : text) {
        if (std::isalnum(c) || (path && c == '/') || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {
std::atomic<DemoFileMaker> demoFileMaker{nullptr};
}

void SetDemoFileMaker(DemoFileMaker maker) { demoFileMaker = maker; }

std::string DemoFileBytes(const std::string& name, std::int64_t size)
{
    // Loaded once, so the pointer tested is the one called even if another thread replaces it. The
    // maker's result may differ in length from `size`; an empty one falls through to the
    // generator.
    if (const DemoFileMaker maker = demoFileMaker.load()) {
        std::string made = maker(name);
        if (!made.empty()) return made;
    }
    std::uint32_t x = 2166136261u;
    for (unsigned char c : name) x = (x ^ c) * 16777619u;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23, as the low bits of such a generator repeat after short periods.
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

namespace {

// Writes a missing seeded file whole under a temporary name first, so a reader never sees part of it. Its
// folders are made below the store folder only: a store folder that has gone (an unmounted share) is not made
// again, so the health check still finds it gone.
void WriteDemoFile(const std::filesystem::path& storeDir, const std::string& path, std::int64_t size)
{
    std::error_code ec;
    const std::filesystem::path file = storeDir / path;
    if (std::filesystem::exists(file, ec)) return;
    std::filesystem::path folder = storeDir;
    for (const std::filesystem::path& part : std::filesystem::path(path).parent_path()) {
        folder /= part;
        std::filesystem::create_directory(folder, ec);  // fails where the folder above has gone
    }
    // The random part keeps two threads writing the same file apart; staying in the same folder
    // lets the rename replace the name in one step.
    const std::filesystem::path temporary = file.string() + "." + PasswordHash::RandomHex(8) + ".writing";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary);
        const std::string bytes = DemoFileBytes(file.filename().string(), size);
        written = out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && out.flush();
    }
    // The stream was closed by the scope above, before the rename.
    if (written) std::filesystem::rename(temporary, file, ec);
    if (!written || ec) std::filesystem::remove(temporary, ec);
}

}  // namespace

bool FindStoredFileAddress(Store& store, const FileSettings& files, const std::string& peerExchange,
                           const std::string& root, const std::string& uuid, std::int64_t enterprise,
                           StoredFileAddress& address)
{
    std::string path, table;
    std::int64_t size = 0;
    {
        auto use = store.Read();
        Statement s(store,
                    "SELECT path, COALESCE(block_table, ''), size FROM stored_file WHERE uuid = ? AND (? = 0 OR "
                    "enterprise_id = ?)");
        // An `enterprise` of 0 matches a file of any enterprise. On false, `address` is left
        // untouched.
        if (!s.Bind(1, uuid).Bind(2, enterprise).Bind(3, enterprise).Step()) return false;
        path = s.Text(0);
        table = s.Text(1);
        size = s.Int(2);
    }
    if (path.rfind(std::string(kDemoFileFolder) + "/", 0) == 0) WriteDemoFile(files.storeDir, path, size);
    if (table.empty()) {
        if (!BuildBlockTable(std::filesystem::path(files.storeDir) / path, files.blockSize, table)) return false;
        auto use = store.Write();
        Statement keep(store, "UPDATE stored_file SET block_table = ? WHERE uuid = ?");
        keep.Bind(1, table).Bind(2, uuid).Run();
    }
    address.blockInfo = table;
    address.urls.clear();
    // Signed over the unencoded path, once for all mirrors.
    const std::string signature = files.signer ? "?" + files.signer->Query(path, std::time(nullptr)) : std::string();
    for (const std::string& prefix : files.mirrors)
        address.urls.push_back(root + prefix + "/" + UrlEncoded(path, true) + signature);
    address.peerServer = peerExchange;
    return true;
}

}  // namespace platform_server
