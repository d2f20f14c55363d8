#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "AxisObj.h"

// Exact crossings of axes. The geometry kernel stays inside AxisIntersect.cpp: it is the costliest
// translation unit of the tree to compile and nothing else needs to see it.
namespace AxisLocator {

// Tolerance, in plan units, of a straight axis's end point from the other straight axis's line.
inline constexpr double kStraightTolerance = 5.0;

// The exact forms of axes by their index, made when a pair first needs them. Kept by a caller that
// crosses the same leading axes again with others (a model's grid with each floor's), so each of
// those is made once.
class ExactForms {
public:
    ExactForms();
    ~ExactForms();
    ExactForms(const ExactForms&) = delete;
    ExactForms& operator=(const ExactForms&) = delete;

    // Drops the forms of the axes from index `count` on (the axes a call added after the kept ones).
    void KeepFirst(std::size_t count);

private:
    friend void IntersectAll(std::vector<CAxisObj>& axes, std::size_t crossed, ExactForms* forms);
    struct Made;
    std::unique_ptr<Made> made_;
};

// Every pair i < j: the first passing candidate, if any, goes into axes[i].crossings under axes[j]'s label.
// The pairs among the first `crossed` axes count as done (their crossings are already in place), so
// axes added to crossed ones cost only their own pairs, with the crossings in the same order.
// `forms`, when given, holds the exact forms made by earlier calls over the same leading axes (by
// index) and keeps those this call makes.
void IntersectAll(std::vector<CAxisObj>& axes, std::size_t crossed = 0, ExactForms* forms = nullptr);
// True when a crossing was recorded in `a`.
bool IntersectPair(CAxisObj& a, const CAxisObj& b);

// The exact sweep of one pair and nothing else (the candidates are counted, not tested): the
// benchmark's measure of what the kernel alone costs. 0 for a pair that never reaches the sweep.
// A pair's answer with every pair the rough tests leave open going through the sweep (where
// `IntersectPair` makes straight pairs' candidates directly and first rejects curved pairs whose
// supporting curves are apart): the reference the tests hold those to.
std::optional<AxisPoint> SweptAnswer(const CAxisObj& a, const CAxisObj& b);

std::size_t SweepPairOnly(const CAxisObj& a, const CAxisObj& b);

}  // namespace AxisLocator
