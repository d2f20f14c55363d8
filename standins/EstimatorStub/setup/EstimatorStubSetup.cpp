// EstimatorStubSetup <folder>: installs the stand-in estimating program as the estimating application of
// every discipline the shipped "msg.ini" names, the way an installation leaves one: the program under
// <folder>/<code>/ and an uninstall entry in the file registry of the user's configuration folder
// (`make run` does this, so "打开工程" in the client starts the stand-in with the unpacked project).
#include <cstdio>
#include <string>

#include "EstimatorStubKit/Estimator.h"
#include "os/ToolOptions.h"

namespace {

struct Application {
    const wchar_t* code;
    const wchar_t* key;
    const wchar_t* display;
    const wchar_t* program;
};
// As the shipped "msg.ini" lists them: its AppName is part of the display name, ExeName the program.
const Application kApplications[] = {
    {L"tj", L"QXTJ2026", L"QX土建 2026", L"QXTJ"}, {L"gj", L"QXGJ2026", L"QX钢筋 2026", L"QXGJ"},
    {L"az", L"QXAZ2026", L"QX安装 2026", L"QXAZ"}, {L"xl", L"QXXL2026", L"QX下料 2026", L"QXXL"},
    {L"zj", L"QXZJ2026", L"QX造价 2026", L"QXZJ"},
};
constexpr const wchar_t* kPublisher = L"Tavrel Software";
constexpr const wchar_t* kVersion = L"1.0";

const os::ProgramUsage kUsage{
    "EstimatorStubSetup",
    "usage: EstimatorStubSetup FOLDER\n"
    "  installs the stand-in estimating program under FOLDER/<code>/ as the estimating application of\n"
    "  every discipline the shipped msg.ini names, registered in the user's settings folder\n"};

}  // namespace

int main(int argc, char** argv)
{
    if (os::AsksOnlyForHelp(argc, argv)) return kUsage.Help();
    if (argc != 2) return kUsage.Refuse(argc < 2 ? "no folder named" : "one folder only");
    // A folder whose name starts with "-" is named with its parent ("./-x").
    if (argv[1][0] == '-') return kUsage.Refuse(os::WrongArgument(argv[1]));
    std::wstring folder = os::text::FromUtf8(argv[1]);
    if (folder.empty() || folder.back() != L'/') folder += L'/';
    for (const Application& app : kApplications) {
        const std::wstring where = folder + app.code + L"/";
        if (!EstimatorStubKit::Install(where, app.key, kPublisher, app.display, kVersion, app.program)) {
            std::fprintf(stderr, "EstimatorStubSetup: %s could not be installed in %s\n",
                         os::text::ToUtf8(app.display).c_str(), os::text::ToUtf8(where).c_str());
            return 1;
        }
        std::printf("%s: %s%s\n", os::text::ToUtf8(app.display).c_str(), os::text::ToUtf8(where).c_str(),
                    os::text::ToUtf8(app.program).c_str());
    }
    return 0;
}
