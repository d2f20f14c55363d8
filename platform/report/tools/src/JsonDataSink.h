#pragma once

#include <json/json.h>

#include <functional>
#include <string>

#include "ReportKit/Report.h"

// The data file read as a stream (RapidJSON's reader), so a report of any length needs no tree of the
// whole file: the first pass checks the file and keeps every member of its top-level object as a tree
// but the records, the second hands over the records one at a time. The file reads as the JSON reader
// of the rest of the tree reads it (comments, trailing commas, a byte order mark and anything after the
// top value allowed; nesting to 1000 levels; of a member given twice the last counts).
class JsonDataFile {
public:
    // False with what is wrong when the file cannot be read ("cannot be read: <the system's reason>") or
    // does not read as JSON ("not a JSON object: <the reader's message>").
    bool Open(const std::string& path, std::string& error);
    bool IsObject() const { return head_.isObject(); }
    // The top-level members; "records", when it is a list, stands there as an empty list.
    const Json::Value& Head() const { return head_; }
    // Each record of the records list in turn (1-based index, the record's tree); false with a
    // message when the file no longer reads as it did.
    bool ForEachRecord(const std::function<void(Json::ArrayIndex, const Json::Value&)>& each, std::string& error) const;

private:
    std::string path_;
    Json::Value head_;
    int recordsList_ = 0;  // which "records" member is the list to stream (1-based), 0 none
};

// A sink for any template: on initialise it sets the texts and builds the columns the data names,
// on fetch it appends the records as they are read. What the data names and the template lacks is an
// error of the run, with the name in its message.
class JsonDataSink : public report::IReportEventSink {
public:
    JsonDataSink(report::Report report, JsonDataFile data) : report_(report), data_(std::move(data)) {}
    void Invoke(int event, const report::EventArgs& args) override;

private:
    void Initialise();
    void Fetch();

    report::Report report_;
    JsonDataFile data_;
};
