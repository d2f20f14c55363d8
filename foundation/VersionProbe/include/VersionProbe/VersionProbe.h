#pragma once

#include "os/CString.h"
#include "os/Export.h"

// Tells which version of the estimating application last wrote a project, from the project's files
// in a folder. Shows nothing; the reasons for a failure go to "log/VersionProbe.log" under the
// program folder.
namespace PROJ_VER {

class KVX_API IVersionProbe {
public:
    virtual ~IVersionProbe() = default;
    // kind: 1 cost project ("project.ys"), 2 civil works, 3 rebar, 4 installation (the model package's
    // database). folder: the project's folder, without a trailing '/'. On false `version` is empty;
    // on true it may still be empty for kinds 2 to 4. A database error is a false result with a log
    // line, never an exception.
    virtual bool GetVersion(int kind, const CString& folder, CString& version) = 0;
};

}  // namespace PROJ_VER

// The process-wide probe; deleted when the library is unloaded, never by the caller.
KVX_EXTERN_C PROJ_VER::IVersionProbe* GetVersionProbe();
