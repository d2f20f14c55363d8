// Stores records in a record file from a process of its own:
//   LocalFileProbe put <LocalProj.xml> <first id> <count>
// puts the projects first .. first+count-1, one Put each; exits 0 when every Put succeeded.

#include <cstdlib>
#include <string>

#include "LocalFileGrp.h"
#include "os/TextCodec.h"

int main(int argc, char** argv)
{
    if (argc != 5 || std::string(argv[1]) != "put") return 2;
    CString file = os::text::FromUtf8(argv[2]);
    int first = std::atoi(argv[3]);
    int count = std::atoi(argv[4]);
    LOCAL_FILE::CLocalFileGrp group([] { return CString(); });
    for (int id = first; id < first + count; ++id) {
        LOCAL_FILE::StLocalProj record;
        record.ProjID = id;
        record.ProjName = CString::Formatted(L"工程%d", id);
        if (!group.GetProjFile()->Put(file, record)) return 1;
    }
    return 0;
}
