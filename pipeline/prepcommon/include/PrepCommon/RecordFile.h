#pragma once

#include <string>

#include "TextArchive/TextArchive.h"
#include "os/CString.h"
#include "os/Files.h"

namespace PrepCommon {

// A block or public-data file: the record's archive text and the line feed its closing writes. Read
// on this machine by the next stages, so replaced at once without a flush to disk. False when the
// record cannot be written or the file not made.
template <class Record>
bool WriteRecordFile(const Record& record, const CString& path)
{
    std::string text;
    if (!TextArchive::SaveToText(record, text)) return false;
    text += '\n';
    return os::WriteFileUnflushed(path, text);
}

}  // namespace PrepCommon
