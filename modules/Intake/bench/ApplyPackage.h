#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Times the server applying the package at `packagePath` (bill quantities of the bill items of `values`,
// key and value) against the same updates as prepared SQLite statements, on stores made in `folder`,
// and prints both with their ratio.
void RunApplyPair(const std::string& folder, const std::string& packagePath,
                  const std::vector<std::pair<std::string, std::string>>& values);

// The shortest of `rounds` runs after one to warm, in seconds (the machine is shared: the shortest is
// the least disturbed); -1 when a run fails.
double MinSeconds(const std::function<bool()>& run, int rounds);
