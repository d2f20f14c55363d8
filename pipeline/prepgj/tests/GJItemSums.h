#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <cwchar>
#include <map>
#include <string>
#include <utility>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "os/TextCodec.h"

// The rebar blocking's bill and norm tables ("gjqd_model", "gjde_model") summed per floor code and
// item key, beside the fixture manifest's "results" "items". A row names its floor by its tree node
// key, which the same output's "comptreedim_qxgj" rows give with the floor code.
class GJItemSums {
public:
    // The rows of one block's output, or of the merged tables of every block.
    void Add(const BlockOutputTestKit::DecodedOutput& out)
    {
        std::map<CString, std::string> floorOfNode;
        for (const auto& row : out.Rows(L"comptreedim_qxgj"))
            if (row.size() > 2) floorOfNode[row[0]] = os::text::ToUtf8(row[2]);
        for (const auto& [table, kind] : {std::pair{L"gjqd_model", "bill"}, std::pair{L"gjde_model", "norm"}}) {
            for (const auto& row : out.Rows(table)) {
                ASSERT_EQ(row.size(), 8u) << os::text::ToUtf8(CString(table));
                const auto floor = floorOfNode.find(row[3]);
                ASSERT_NE(floor, floorOfNode.end()) << "a row whose tree node no component-tree row names";
                Sum& sum = m_sums[{floor->second, std::string(kind) + " " + os::text::ToUtf8(row[2])}];
                sum.quantity += std::wcstod(row[6].c_str(), nullptr);
                ++sum.rows;
            }
        }
    }

    // Each item the manifest tells has its quantity on its floor (each row is rounded to the
    // millionth), and the tables hold no quantity the manifest does not tell.
    void ExpectManifest(const Json::Value& items) const
    {
        ASSERT_FALSE(items.empty());
        std::map<std::pair<std::string, std::string>, const Json::Value*> told;
        for (const Json::Value& item : items)
            told[{item["floor"].asString(), item["kind"].asString() + " " + item["key"].asString()}] = &item;
        for (const auto& [at, item] : told) {
            const auto found = m_sums.find(at);
            const double sum = found == m_sums.end() ? 0 : found->second.quantity;
            const int rows = found == m_sums.end() ? 0 : found->second.rows;
            EXPECT_NEAR(sum, (*item)["quantity"].asDouble(), 1e-6 * (rows + 1))
                << "floor " << at.first << ", " << (*item)["kind"].asString() << " " << (*item)["code"].asString()
                << " (" << (*item)["unit"].asString() << ")";
        }
        for (const auto& [at, sum] : m_sums)
            if (!told.count(at)) {
                EXPECT_NEAR(sum.quantity, 0, 1e-6 * sum.rows) << "floor " << at.first << ", " << at.second;
            }
    }

private:
    struct Sum {
        double quantity = 0;
        int rows = 0;
    };
    std::map<std::pair<std::string, std::string>, Sum> m_sums;  // (floor code, kind and item key)
};
