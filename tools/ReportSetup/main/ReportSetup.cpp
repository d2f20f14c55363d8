// ReportSetup: the installer's one-time step that puts the report control's libraries in place and
// registers them. Windowless: its messages go to the log.
#include "ReportInstall.h"
#include "os/Module.h"

int main()
{
    const CString folder = os::GetProgramFolder();
    reportsetup::InstallReportControl(folder, reportsetup::ProgramsRoot(folder));
    return 0;
}
