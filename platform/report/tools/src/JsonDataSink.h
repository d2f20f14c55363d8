#pragma once

#include <json/json.h>

#include "ReportKit/Report.h"

// A sink for any template: on initialise it sets the texts and builds the columns the data names,
// on fetch it appends the records. What the data names and the template lacks is an error of the
// run, with the name in its message.
class JsonDataSink : public report::IReportEventSink {
public:
    JsonDataSink(report::Report report, Json::Value data) : report_(report), data_(std::move(data)) {}
    void Invoke(int event, const report::EventArgs& args) override;

private:
    void Initialise();
    void Fetch();

    report::Report report_;
    Json::Value data_;
};
