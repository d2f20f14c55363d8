/*
 * Compares SideList with std::vector through a table of edits, each written once for either type,
 * and checks content, size, reverse order and both ends after the edit. A second test covers empty
 * lists and the bounds check of at. Both tests also copy a list and change one of the two, to see
 * that the other keeps its items.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneKit/Scene.h"

using namespace scene;

// A segment's side lists read and change as the vectors they stand for: each case does the same
// to a SideList and to a vector, and the two must agree, and a copy taken before must not change.
TEST(SideList, ChangesAsAVectorAndCopiesAreItsOwn)
{
    using List = SideList<std::string>;
    using Vec = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(List&)> list;
        std::function<void(Vec&)> vec;
    };
    const Vec more{"x", "y"};
    // The edits start from a, b, c: the middle insert gives a, x, y, b, c, and emplace_back(2,
    // 'e') passes its arguments to the string constructor, which appends "ee".
    const Case cases[] = {
        {"push_back", [](List& l) { l.push_back("d"); }, [](Vec& v) { v.push_back("d"); }},
        {"emplace_back", [](List& l) { l.emplace_back(2, 'e'); }, [](Vec& v) { v.emplace_back(2, 'e'); }},
        {"insert at the end", [&](List& l) { l.insert(l.end(), more.begin(), more.end()); },
         [&](Vec& v) { v.insert(v.end(), more.begin(), more.end()); }},
        {"insert in the middle", [&](List& l) { l.insert(l.begin() + 1, more.begin(), more.end()); },
         [&](Vec& v) { v.insert(v.begin() + 1, more.begin(), more.end()); }},
        {"erase the first", [](List& l) { l.erase(l.begin()); }, [](Vec& v) { v.erase(v.begin()); }},
        {"change an item", [](List& l) { l[1] = "z"; }, [](Vec& v) { v[1] = "z"; }},
        {"clear", [](List& l) { l.clear(); }, [](Vec& v) { v.clear(); }},
        {"assign a vector", [&](List& l) { l = more; }, [&](Vec& v) { v = more; }},
    };
    for (const Case& c : cases) {
        // Fresh lists for each case keep one edit's result out of the next.
        List list{"a", "b", "c"};
        Vec vec{"a", "b", "c"};
        const List before = list;
        c.list(list);
        c.vec(vec);
        EXPECT_TRUE(list == vec) << c.what;
        EXPECT_EQ(list.size(), vec.size()) << c.what;
        EXPECT_EQ(list.empty(), vec.empty()) << c.what;
        EXPECT_EQ(Vec(list.rbegin(), list.rend()), Vec(vec.rbegin(), vec.rend())) << c.what;
        // front and back are undefined on an empty vector, which is what the clear case leaves.
        if (!vec.empty()) {
            EXPECT_EQ(list.front(), vec.front()) << c.what;
            EXPECT_EQ(list.back(), vec.back()) << c.what;
        }
        EXPECT_TRUE(before == (Vec{"a", "b", "c"})) << c.what;
        // A new case must really alter a, b, c; an edit that leaves the same content fails here.
        EXPECT_FALSE(before == list) << c.what;
    }
}

TEST(SideList, AnEmptyListHasNoItemsAndAtThrows)
{
    SideList<Key> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.begin(), empty.end());
    EXPECT_THROW(empty.at(0), std::out_of_range);
    SideList<Key> copy = empty;
    // Here the copy is the one that changes, and the empty source must stay empty. With one item,
    // index 1 is the first that at must refuse.
    copy.push_back(7);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(copy.at(0), 7);
    EXPECT_THROW(copy.at(1), std::out_of_range);
}
