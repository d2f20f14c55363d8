#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestKit/BenchRounds.h"

// Times the server applying the package at `packagePath` (bill quantities of the bill items of `values`,
// key and value) against the same updates as prepared SQLite statements, on stores made in `folder`,
// and prints both with their ratio, then the server's rounds less the package's read beside the same.
void RunApplyPair(const std::string& folder, const std::string& packagePath,
                  const std::vector<std::pair<std::string, std::string>>& values);

// The seconds of `rounds` runs of each piece of work after one of each to warm, the pieces taking
// turns (the machine is shared: no side gets its quiet moments alone); false when a run fails.
bool TakeTurns(const std::vector<std::function<bool()>>& sides, int rounds, std::vector<TestKit::BenchRounds>& of);

// A pair's line, "<what>: <ours> <a> s, <peer> <b> s, ratio <median> (best <best>)", and its goal row
// (ours at most `goal` times the peer, medians) unless `goalFigure` is empty.
void PrintPair(const std::string& what, const char* ours, const char* peer, const TestKit::BenchRounds& a,
               const TestKit::BenchRounds& b, const std::string& goalFigure, double goal);
