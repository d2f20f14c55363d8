#pragma once

#include <vector>

#include "os/CString.h"

// What the project panel's selection hands the modules, apart from the trees themselves.

// A model of a unit project, with the unit project's kind and name.
struct StAreaItem {
    int modelId = 0;
    CString modelName;
    CString kindText;
    CString unitName;
};

// A unit project with all its models.
struct StAreaNode {
    int id = 0;
    CString name;
    CString kindText;
    std::vector<StAreaItem> models;
};

// A cost unit project: its id text and kind.
struct StCostNode {
    CString id;
    CString kindText;
};
