// The civil-works preprocessing and dimension stages as a worker runs them, from the program folder
// of an installation tree: PrepTJ over a package, then DimsTJ over its "input.pubdata". Prints
// name=value lines; the progress lines and the result text go to files of <out folder>.
//   DimsChainProbe <platform address> <package tree> <work folder> <out folder> <agent id> <key> [cut|wait]
// With "wait" it writes <out folder>/prepped after PrepTJ and goes on once <out folder>/go exists
// (at most a minute), so a test can change the world between the two stages. "batches" counts the
// PdfBatch processes of this process still running after the stages.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "CommonKit/Digest.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "SvcExtract/ExtractServices.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/TextCodec.h"

namespace {

// This process's children that run PdfBatch (the parent's id is the fourth field of /proc's "stat").
int BatchChildren()
{
    int count = 0;
    for (os::process::ProcessId pid : os::process::FindByName(L"PdfBatch")) {
        std::string stat;
        os::ReadFile(os::text::FromUtf8("/proc/" + std::to_string(pid) + "/stat"), stat);
        const std::size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 4 < stat.size() &&
            std::atoi(stat.c_str() + close + 4) == os::process::CurrentId())
            ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 7) return 2;
    const CString base = os::text::FromUtf8(argv[1]);
    const std::string tree = argv[2], work = argv[3], out = argv[4];
    const int agentId = std::atoi(argv[5]);
    const CString key = os::text::FromUtf8(argv[6]);
    const bool cut = argc > 7 && std::string(argv[7]) == "cut";
    const bool wait = argc > 7 && std::string(argv[7]) == "wait";

    SvcExtract_Serv::ProjServerInfo info{agentId, key, base, L"estimator", L"", L"1001"};
    TKVX_TOOLBOX::Md5EnCode(L"estimator123", info.password);
    std::cout << "registered=" << SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(info) << "\n";

    ModuleTestKit::ModuleRun prep(L"PrepTJ.dll");
    ModuleTestKit::Dispatch d{os::text::FromUtf8(tree), os::text::FromUtf8(work), agentId, key};
    tagProcessRet ret;
    if (!prep.Ok() || !prep.Run(d, ret, std::chrono::seconds(300))) {
        std::cout << "prep=none\n";
        return 0;
    }
    std::cout << "prep=" << ret.nRet << "\n";
    std::string input;
    const std::string pub = work + os::text::ToUtf8(key) + "-" + std::to_string(agentId) + "/";
    for (const auto& e : std::filesystem::recursive_directory_iterator(pub))
        if (e.path().filename() == "input.pubdata") os::ReadFile(os::text::FromUtf8(e.path().string()), input);
    if (cut) input = input.substr(0, input.size() / 2);
    if (wait) {
        std::ofstream(out + "prepped") << "1";
        for (int i = 0; i < 600 && !std::filesystem::exists(out + "go"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::cout << "input=" << input.size() << "\n";

    ModuleTestKit::ModuleRun dims(L"DimsTJ.dll");
    ModuleTestKit::CommonDispatch c;
    c.inputData = input;
    c.blockKey = L"common";
    c.serverInfo[0] = L"1001";
    c.serverInfo[1] = L"estimator";
    c.projId = agentId;
    c.projKey = key;
    if (!dims.Ok() || !dims.Run(c, ret, std::chrono::seconds(600))) {
        std::cout << "dims=none\n";
        return 0;
    }
    std::ofstream lines(out + "lines.txt", std::ios::binary);
    for (const CString& l : dims.recorder.Lines()) lines << os::text::ToUtf8(l) << "\n";
    std::ofstream(out + "result.archive", std::ios::binary) << ret.strResult;
    std::cout << "status=" << ret.nRet << "\ntitle=" << os::text::ToUtf8(ret.strErrorTitle)
              << "\ntext=" << os::text::ToUtf8(ret.strErrorText) << "\ncode=" << os::text::ToUtf8(ret.strErrorCode)
              << "\nbatches=" << BatchChildren() << "\n";
    return 0;
}
