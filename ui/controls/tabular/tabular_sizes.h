#pragma once
// The size arithmetic of the tabular layout over one axis: per column (or row) minimums,
// maximums and sizes as plain arrays, so that the rules can be tested without windows.
// While measuring, a maximum of 0 means "not set yet" and -1 "unbounded"; from the totals
// on (the layout pass) 0 means unbounded.
#include <vector>

namespace cadrelle::tabular {

// A cell covering one column: the column's minimum grows to need; its maximum becomes
// unbounded (noMax) or the larger of limit and the minimum, whichever bounds it more.
void ApplySingleSpan(std::vector<int>& mins, std::vector<int>& maxs, int index, int need, int limit, bool noMax);

// A cell covering span columns from first: the columns' minimums grow to hold need, and their
// maximums are lowered to limit (or made unbounded when noMax). The range is cut at the end of
// the arrays.
void ApplySpan(std::vector<int>& mins, std::vector<int>& maxs, int first, int span, int need, int limit, bool noMax,
               int spacing);

struct AxisTotals {
  int minimum = 0;
  int maximum = 0;  // 0: unbounded
};
// Turns the measuring "unbounded" (-1) into 0 and sums up with lead + trail + spacing between.
AxisTotals ComputeTotals(std::vector<int>& maxs, const std::vector<int>& mins, int lead, int trail, int spacing);

// Gives extra out over sizes[first, first + count), each entry stopping at its positive maximum.
void Distribute(std::vector<int>& sizes, const std::vector<int>& maxs, int first, int count, int extra);

// Grows the sizes of a cell's columns so that need fits (span 1: only up to the maximum).
void FitSpan(std::vector<int>& sizes, const std::vector<int>& maxs, int first, int span, int need, int spacing);

// The sum of sizes.
int Sum(const std::vector<int>& values);

}  // namespace cadrelle::tabular
