#pragma once

#include "os/CString.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Process.h"

// SnapshotTool, and its start kept ahead for this process's next RunHoopsQvgApp (EtlKit/HoopsQvg.h). Header only:
// a stage that only starts it ahead (the preprocessing modules) need not load EtlKit and the scene libraries
// behind it.
namespace etlkit {

// SnapshotTool in the program folder.
inline CString SnapshotProgramPath() { return os::GetProgramFolder() + L"SnapshotTool"; }

}  // namespace etlkit

// SnapshotTool started ahead and parked for this process's next RunHoopsQvgApp, which hands it its line where it
// started the program. One parked by an earlier stage of the worker's (its preprocessing) is kept: it has loaded
// and made its pictures ready meanwhile.
inline void StartHoopsQvgAppAhead()
{
    const CString program = etlkit::SnapshotProgramPath();
    if (!os::process::IsKeptAhead(program.GetString()) && os::PathExists(program))
        os::process::KeepAhead(program.GetString());
}

// The program started ahead ended unseen, when the run that was to take it does not come.
inline void DropHoopsQvgAppAhead() { os::process::TakeAhead(etlkit::SnapshotProgramPath().GetString()); }
