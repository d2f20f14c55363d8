#pragma once

#include <string>
#include <vector>

#include "PrepTJ/TJ_V7_1.h"

// The work a civil-works preprocessing leaves for the dimension module, written deterministically
// for tests: "pubfiles/" with the 3D files, "uploadfile/", the floor drawings in "project/", and the
// public data "input.pubdata" (TJ_V7_1), with the previous codes, items and regions a test chooses.
namespace DimsTestKit {

struct Inputs {
    // The fixture's civil tree (ModelFixtureGen's "tj/tree"); empty: no model files.
    std::string fixtureTree;
    CString previousRegionCode;
    CString previousItemCode;
    std::vector<TJ_V7_1::QD> bills;  // defaults: the civil story's result items
    std::vector<TJ_V7_1::DE> quotas;
    std::vector<TJ_V7_1::RegionRec> regions;
    TJ_V7_1::QDDEDimInfo libraries;  // the two libraries' texts (the items are taken from above)
};

// The story's items, libraries and regions as a preprocessing of the civil fixture reports them.
Inputs StoryInputs(const std::string& fixtureTree);

// Writes the work folder below `folder` (ends with "/") and answers the public data; its paths are
// relative to the program folder, as the preprocessing writes them.
TJ_V7_1::TJPublicData WriteWork(const std::string& folder, const Inputs& inputs);

// The archive text as the worker hands it to the module (without the file's final line feed).
std::string InputText(const TJ_V7_1::TJPublicData& data);

}  // namespace DimsTestKit
