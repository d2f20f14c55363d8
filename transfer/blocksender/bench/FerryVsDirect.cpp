// One file uploaded to PlatformServer on loopback by the block sender (as the transfer manager runs
// it: its manager, worker, file check and booking) beside the same blocks sent by a plain loop over
// SvcMongoStore's service object and beside `curl -T` of the same file into UploadSink (writes and
// fsyncs), in the same run, for each size and block size. The whole file's MD5 goes before the first
// block (every block carries it), so what an upload can reach is one MD5 pass and then the file at
// the slower of curl -T's pace and one MD5 pass (the server's check of what it stores): `md5sum` of
// the file is timed in every round for that pass. Prints the times, the throughputs, the ratio
// sender/loop, the bound's three parts and, as goal rows, the sender beside the bound (medians).
// scripts/bench.d/ferry-vs-direct.sh runs it; SIZES_MIB (default "100 1024"), BLOCKS (default
// "50k 1M") and RUNS (default 3) override.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CommonKit/Digest.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/UploadSinkPeer.h"
#include "SvcMongoStore/MongoDBServ.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/ProgramRun.h"
#include "UpLTaskMng.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace {

using Clock = std::chrono::steady_clock;

CString W(const std::string& s) { return os::text::FromUtf8(s); }
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// "50k" and "1M" as the block sender reads them.
int BlockBytes(const std::string& text)
{
    const int n = std::atoi(text.c_str());
    const char unit = text.empty() ? 'k' : text.back();
    return unit == 'M' || unit == 'm' ? n * 1048576 : n * 1024;
}

// The plain loop: every block through the service object, each answer's offset the next.
bool PlainLoop(const std::string& base, const std::string& bytes, const CString& md5, const CString& uuid, int block)
{
    auto* serv = GeMDBServGrp()->GetServ(L"direct#" + uuid);
    auto* in = serv->GetInput();
    in->SetFileInfo({L"1001", md5, uuid, L"1", {}, {}});
    const int size = static_cast<int>(bytes.size());
    int offset = 0;
    while (offset < size) {
        const int n = std::min(block, size - offset);
        in->SetData(bytes.data() + offset);
        in->SetSize(n);
        in->SetOffset(CString::Formatted(L"%d", offset));
        in->SetIsOver(offset + n >= size);
        if (serv->Run(W(base)) != 1) return false;
        UploadFileResult result;
        serv->GetOutput()->GetResult(result);
        if (result.offset < offset + n) return false;
        offset = result.offset;
    }
    return true;
}

// The block sender: a task as the hand-off gives it, polled as the transfer manager polls, until
// the upload is booked (7) or failed (3).
bool Sender(NORQ_BLOCKUPL::IUpLoadMng& m, const Ferry::UpProjXUnit& task)
{
    if (!m.AddTask(&task) || !m.StartTask(task.TaskID)) return false;
    const auto deadline = Clock::now() + std::chrono::minutes(10);
    while (Clock::now() < deadline) {
        m.UpdateStatus(task.TaskID);
        const int status = m.GetStatus(task.TaskID);
        if (status == 7) return m.RemoveTask(task.TaskID), true;
        if (status == 3) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Seconds of one `md5sum` of the file; negative on failure.
double Md5sum(const std::string& file)
{
    const auto start = Clock::now();
    const auto run = TestKit::RunProgram("/usr/bin/md5sum", {file}, {});
    return run.Succeeded() ? Seconds(start) : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main()
{
    const int runs = EnvInt("RUNS", 3);
    const std::string sizes = std::getenv("SIZES_MIB") ? std::getenv("SIZES_MIB") : "100 1024";
    const std::string blocks = std::getenv("BLOCKS") ? std::getenv("BLOCKS") : "50k 1M";
    ServerTestKit::ServerProcess server;
    if (!server.Ok()) {
        std::fprintf(stderr, "PlatformServer: %s\n", server.Error().c_str());
        return 1;
    }
    const std::string work = server.WorkDir() + "/bench-up/";
    os::CreateDirectory(W(work));
    os::CreateDirectory(W(work + "log/"));
    const std::string series = ServerTestKit::QueryStore(
        server.DbPath(),
        "SELECT MIN(s.id) FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001'");
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"estimator123", password);
    const bool curl = ServerTestKit::HaveCurl();

    std::printf("%d rounds each; seconds min / median, MiB/s from the median\n", runs);
    std::istringstream sizeList(sizes);
    int sizeMib = 0, round = 0;
    while (sizeList >> sizeMib) {
        const std::string file = work + "project.kvx";
        std::string bytes(static_cast<std::size_t>(sizeMib) << 20, '\0');
        {
            std::mt19937_64 random(7);
            for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
                const std::uint64_t v = random();
                bytes.replace(i, 8, reinterpret_cast<const char*>(&v), 8);
            }
            std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        const CString md5 = TKVX_TOOLBOX::GetFileMD5Code(file.c_str());
        std::istringstream list(blocks);
        std::string blockText;
        while (list >> blockText) {
            const NORQ_BLOCKUPL::UpLPlaces places{W(work + "setting.ini"), W(work + "log/")};
            os::WritePrivateProfileString(L"upload", L"blocksize", W(blockText), places.settingFile);
            NORQ_BLOCKUPL::CUpLTaskMng manager(places);
            std::vector<double> viaSender, viaLoop, viaCurl, digest, md5Pass;
            for (int r = 0; r < runs; ++r, ++round) {
                // Rounds alternate the three, each upload under a client id of its own, so neither
                // meets the other's stored upload.
                Ferry::UpProjXUnit task;
                task.TaskID = W("sender-" + std::to_string(round));
                task.UUID = task.TaskID;
                task.FilePath = W(file);
                task.ServUrl = W(server.BaseUrl() + "/management");
                task.ProjName = L"bench";
                task.ProjTitle = L"bench.kvx";
                task.ProjType = L"土建预算";
                task.EPID = L"1001";
                task.UsrName = L"estimator";
                task.Password = password;
                task.ProxyID = std::atoi(series.c_str());
                task.MD5 = md5;
                task.CreateDate = L"2026 12 17 12 0 0";
                auto start = Clock::now();
                if (!Sender(manager, task)) {
                    std::fprintf(stderr, "the block sender's upload failed at %s\n", blockText.c_str());
                    return 1;
                }
                viaSender.push_back(Seconds(start));
                start = Clock::now();
                if (!PlainLoop(server.BaseUrl() + "/", bytes, md5, W("loop-" + std::to_string(round)),
                               BlockBytes(blockText))) {
                    std::fprintf(stderr, "the plain loop failed at %s\n", blockText.c_str());
                    return 1;
                }
                viaLoop.push_back(Seconds(start));
                // The two stored copies go, so a run at 1 GiB holds no more than the file and a copy or two.
                std::error_code ignored;
                for (const auto& stored : std::filesystem::directory_iterator(
                         std::filesystem::path(server.StorePath()) / "uploads", ignored))
                    std::filesystem::remove(stored.path(), ignored);
                const double peer = curl ? ServerTestKit::CurlToUploadSink(work, file) : 1;
                if (peer < 0) {
                    std::fprintf(stderr, "the peer failed at %d MiB\n", sizeMib);
                    return 1;
                }
                viaCurl.push_back(peer);
                // The whole file's digest, which the sender makes before its first block (every block
                // carries it), alone.
                start = Clock::now();
                if (TKVX_TOOLBOX::GetFileMD5Code(file.c_str()) != md5) {
                    std::fprintf(stderr, "the file's digest changed at %d MiB\n", sizeMib);
                    return 1;
                }
                digest.push_back(Seconds(start));
                const double pass = Md5sum(file);
                if (pass < 0) {
                    std::fprintf(stderr, "md5sum failed at %d MiB\n", sizeMib);
                    return 1;
                }
                md5Pass.push_back(pass);
            }
            std::sort(digest.begin(), digest.end());
            std::sort(viaSender.begin(), viaSender.end());
            std::sort(viaLoop.begin(), viaLoop.end());
            std::sort(viaCurl.begin(), viaCurl.end());
            std::printf("%d MiB, blocksize %s\n", sizeMib, blockText.c_str());
            std::printf("  BlockSender: %7.3f / %7.3f  %8.1f MiB/s (file check, digest, blocks, booking)\n",
                        viaSender.front(), Median(viaSender), sizeMib / Median(viaSender));
            std::printf(
                "  plain loop:  %7.3f / %7.3f  %8.1f MiB/s (the same blocks one at a time, SvcMongoStore alone)\n",
                viaLoop.front(), Median(viaLoop), sizeMib / Median(viaLoop));
            std::printf("  BlockSender/plain loop throughput: %.2f (min)  %.2f (median)\n",
                        viaLoop.front() / viaSender.front(), Median(viaLoop) / Median(viaSender));
            if (curl) {
                std::printf("  curl -T:     %7.3f / %7.3f  %8.1f MiB/s (to a sink that writes and fsyncs)\n",
                            viaCurl.front(), Median(viaCurl), sizeMib / Median(viaCurl));
                // The bound: one MD5 pass, then the file at the slower of curl -T and one MD5 pass.
                const double pass = Median(md5Pass);
                const double bound = pass + std::max(Median(viaCurl), pass);
                std::printf(
                    "  bound:       %7.3f s = md5sum %.3f + max(curl -T %.3f, md5sum %.3f); the sender's own "
                    "digest alone %.3f (min %.3f)\n",
                    bound, pass, Median(viaCurl), pass, Median(digest), digest.front());
                TestKit::PrintGoalRow("BlockSender beside its bound (md5sum, then the slower of curl -T and md5sum), " +
                                          std::to_string(sizeMib) + " MiB, blocks " + blockText + " (medians)",
                                      sizeMib / Median(viaSender), sizeMib / bound, "MiB/s", ">= 0.9x",
                                      bound >= 0.9 * Median(viaSender));
            }
        }
        os::DeleteFile(W(file));
    }
    return 0;
}
