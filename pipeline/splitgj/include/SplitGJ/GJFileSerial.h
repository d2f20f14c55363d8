#pragma once

// The records of the rebar serial files "rpdata" (the report data) and "rhdata" (the region handles),
// written as narrow text archives. Each serialize function names the fields in archive order, which
// for two records differs from their member order.

#include <map>
#include <memory>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "TextArchive/TextArchive.h"
#include "os/CString.h"

namespace GJFILESERIAL {

// The quantity of one rebar row of a component.
struct tagGJQuantityInfoEx {
    CString componentKey;
    CString regionKey;
    CString text3;      // bar field 28
    CString jointType;  // bar field 8
    CString text5;      // bar field 20
    int barKind = -1;   // bar field 3
    CString text7;      // bar field 19
    int count = 0;      // bar field 5
    int grade = 0;      // bar field 4
    double diameter = 0;
    int int11 = 0;      // bar field 6
    double real12 = 0;  // bar field 12
    double real13 = 0;  // bar field 10

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& componentKey& regionKey& text3& jointType& text5& barKind& text7& count& grade& diameter& int11& real12&
            real13;
    }
};

// A summary quantity; the rebar blocking writes none.
struct tagGJHZQuanEx {
    CString text;
    int number = 0;
    double value1 = 0, value2 = 0;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& text& number& value1& value2;
    }
};

// One component: the count is written first and member 1 (the component key) seventh.
struct tagGJTuyuanInfoEx {
    CString componentKey;  // member 1
    CString blockIdKey;    // 2
    CString text3;         // component field 7
    CString text4;         // component field 4
    CString name;          // component field 12
    CString text6;         // component field 6
    CString attributeKey;  // 7
    CString privateKey;    // 8
    int count = 0;
    std::vector<std::shared_ptr<tagGJQuantityInfoEx>> quantities;
    std::vector<tagGJHZQuanEx> summaries;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& count& blockIdKey& text3& text4& name& text6& componentKey& attributeKey& privateKey& quantities& summaries;
    }
};

// One identical-component row.
struct tagGJJTTuyuanEx {
    CString componentKey;
    CString handle;  // same-data field 4
    CString text3;   // same-data field 3

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& componentKey& handle& text3;
    }
};

using TextLess = os::text::Utf16Less;

// The report data of a block.
struct SerialBlockData {
    CString typeFolder;
    CString subTypeFolder;
    CString floorKey;
    CString blockIdKey;
    std::map<CString, std::shared_ptr<tagGJTuyuanInfoEx>, TextLess> components;  // by component key
    std::map<CString, std::shared_ptr<tagGJJTTuyuanEx>, TextLess> sameData;      // by handle

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& typeFolder& subTypeFolder& floorKey& blockIdKey& components& sameData;
    }
};

}  // namespace GJFILESERIAL
