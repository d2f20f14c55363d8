#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PrepCommon/OutputFiles.h"
#include "TextArchive/TextArchive.h"
#include "os/CString.h"
#include "os/Files.h"

namespace PrepCommon {

// A block or public-data file: the record's archive text and the line feed its closing writes, an
// output file of the run (WriteOutputFile: made straight into a free name, an existing file replaced at
// once, neither flushed to disk). False when the record cannot be written or the file not made.
template <class Record>
bool WriteRecordFile(const Record& record, const CString& path)
{
    std::string text;
    if (!TextArchive::SaveToText(record, text)) return false;
    text += '\n';
    return WriteOutputFile(path, text);
}

// Appends a record to a block's list. A block takes tens of thousands of records one at a time, each
// two dozen texts: its list grows four-fold when full, so a record is moved about a third of a time
// on average instead of about once.
template <class Record>
void AppendRecord(std::vector<Record>& list, Record&& record)
{
    if (list.size() == list.capacity()) list.reserve(list.size() < 16 ? 16 : list.size() * 4);
    list.push_back(std::move(record));
}

// The same with an empty record made at the end, for the caller to fill where it stands (a record
// of two dozen texts filled in place is not moved at all).
template <class Record>
Record& AppendRecord(std::vector<Record>& list)
{
    if (list.size() == list.capacity()) list.reserve(list.size() < 16 ? 16 : list.size() * 4);
    return list.emplace_back();
}

}  // namespace PrepCommon
