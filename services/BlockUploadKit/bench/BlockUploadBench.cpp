// A 64 MiB upload through SvcMongoStore in 51200-byte blocks against PlatformServer, beside its
// peer measured in the same run: the same number of 51200-byte POSTs, one connection each, sent
// by a plain HTTP client to a path the server answers 404. Prints MiB/s of both and the ratio.
#include <chrono>
#include <cstdio>
#include <string>

#include "CommonKit/Digest.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcMongoStore/MongoDBServ.h"
#include "TestHttpClient.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBlock = 51200;
constexpr int kSize = 64 * 1024 * 1024;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

int main()
{
    ServerTestKit::ServerProcess server;
    if (!server.Ok()) {
        std::fprintf(stderr, "PlatformServer: %s\n", server.Error().c_str());
        return 1;
    }
    std::string bytes(kSize, '\0');
    unsigned x = 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    TestKit::TempFolder folder("blockupload-bench");
    const std::string path = folder.Path() + "/f";
    os::WriteFile(os::text::FromUtf8(path), bytes);
    const CString md5 = TKVX_TOOLBOX::GetFileMD5Code(path.c_str());
    const int blocks = (kSize + kBlock - 1) / kBlock;

    auto* serv = GeMDBServGrp()->GetServ(L"bench#1");
    auto* in = serv->GetInput();
    in->SetFileInfo({L"1001", md5, L"bench", L"1"});
    const CString base = os::text::FromUtf8(server.BaseUrl());
    auto start = Clock::now();
    int offset = 0;
    while (offset < kSize) {
        const int n = std::min(kBlock, kSize - offset);
        in->SetData(bytes.data() + offset);
        in->SetSize(n);
        in->SetOffset(CString::Formatted(L"%d", offset));
        in->SetIsOver(offset + n >= kSize);
        if (serv->Run(base) != 1) {
            std::fprintf(stderr, "upload failed at %d\n", offset);
            return 1;
        }
        UploadFileResult result;
        serv->GetOutput()->GetResult(result);
        if (result.offset < offset + n) {
            std::fprintf(stderr, "upload answered %d at %d\n", result.offset, offset);
            return 1;
        }
        offset = result.offset;
    }
    const double upload = Seconds(start);

    const std::string block(kBlock, 'x');
    start = Clock::now();
    for (int i = 0; i < blocks; ++i) {
        test_http::Connection c(server.Port());
        if (c.Request("POST", "/no/such/path", {{"Content-Type", "application/octet-stream"}}, block, false).status != 404) {
            std::fprintf(stderr, "the peer's path was answered\n");
            return 1;
        }
    }
    const double posts = Seconds(start);
    const double mib = kSize / (1024.0 * 1024.0);
    std::printf("SvcMongoStore upload, 64 MiB in %d blocks of 51200 bytes: %.3f s, %.1f MiB/s\n", blocks, upload, mib / upload);
    std::printf("peer: %d POSTs of 51200 bytes to a 404 path, one connection each: %.3f s, %.1f MiB/s\n", blocks, posts, mib / posts);
    std::printf("upload / peer time: %.2f (goal: at most 3)\n", upload / posts);
    return 0;
}
