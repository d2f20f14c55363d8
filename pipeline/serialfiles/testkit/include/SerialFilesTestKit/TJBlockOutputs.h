#pragma once

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "TestKit/TempFolder.h"
#include "os/CString.h"

// Block outputs of the civil-works fixture project, as the blocking modules would answer them, for the
// serial-file merge's tests: ModelFixtureGen's "tj" package is written into a temporary folder and its
// model bound through QVIMDB; every run gives the same outputs.
namespace SerialFilesTestKit {

// One floor's block as the outputs carry it.
struct FloorBlock {
    CString floorId, floorCode, floorName;
    CString code;                        // the "block" check code
    std::vector<CString> keys, handles;  // the floor's top-level components, in key order
};

class TJBlockOutputs {
public:
    TJBlockOutputs();
    ~TJBlockOutputs();

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    const Json::Value& Manifest() const { return manifest_; }
    const std::vector<FloorBlock>& Floors() const { return floors_; }
    // The "sysdim" code of the common output: MD5 of the floor codes joined with "$".
    const CString& CommonCode() const { return commonCode_; }

    // Changes the code of one floor (by its index in Floors()) and its serial file's content, as a
    // changed model would; the other floors keep theirs.
    void ChangeFloor(std::size_t index);

    // The archive texts: one output per floor (floor name, comIndex "1", code "block" = MD5 of its
    // component keys joined with "$", tables "tj_component" and "tj_floor", serial file "rhdata"
    // holding the floor's handles), then the common output (code "sysdim", table "tj_project").
    // Each text ends as a block-output file does, in a line feed.
    std::vector<std::string> Outputs(int projectId, const CString& projectKey) const;
    // Each output as "<folder>/Res-<n>" (n from 1, the common one last); false when a file cannot be
    // written.
    bool WriteOutputs(const std::string& folder, int projectId, const CString& projectKey) const;

    // The rows each table should hold after a merge of all outputs in file order, in UTF-8.
    std::string TableRows(const std::string& table) const;
    // The bytes of a floor's "rhdata" serial file.
    std::string SerialContent(std::size_t index) const;

private:
    std::string FloorTable(const FloorBlock& f, const char* table) const;

    TestKit::TempFolder temp_{"serialfilestestkit"};
    bool ok_ = false;
    std::string error_;
    Json::Value manifest_;
    std::vector<FloorBlock> floors_;
    std::vector<bool> changed_;
    CString commonCode_;
};

}  // namespace SerialFilesTestKit
