#include <string>

#include "SerialFiles/SerialFiles.h"
#include "TextArchive/TextArchive.h"
#include "os/Files.h"

bool LoadBlockOutput(const CString& path, BlockOutput& out)
{
    std::string text;
    if (!os::ReadFile(path, text)) return false;
    // With an error record the archive reports nothing of its own; the caller logs the failure.
    TextArchive::ArchiveError error;
    return TextArchive::LoadFromText(text, out, &error);
}
