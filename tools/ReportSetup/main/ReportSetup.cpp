// ReportSetup: the installer's one-time step that puts the report control's libraries in place and
// registers them. Windowless: its messages go to the log.
#include "ReportInstall.h"
#include "os/Module.h"
#include "os/ToolOptions.h"

namespace {
const os::ProgramUsage kUsage{"ReportSetup",
                              "usage: ReportSetup\n"
                              "  the installer's one-time step: copies the report control's libraries into\n"
                              "  <programs root>/TavrelSoftDlls/ and registers them; it takes no arguments\n"};
}  // namespace

int main(int argc, char** argv)
{
    if (os::AsksOnlyForHelp(argc, argv)) return kUsage.Help();
    // The design's program reads no command line: an argument is a mistake, and nothing is installed.
    if (argc > 1) return kUsage.Refuse(os::WrongArgument(argv[1]));
    const CString folder = os::GetProgramFolder();
    reportsetup::InstallReportControl(folder, reportsetup::ProgramsRoot(folder));
    return 0;
}
