#include "ui/controls/tabular/tabular_sizes.h"

#include <algorithm>
#include <numeric>

namespace cadrelle::tabular {

namespace {

// The span cut at the end of the arrays (a document may give more than the grid holds).
int ClipSpan(const std::vector<int>& values, int first, int span) {
  const int size = static_cast<int>(values.size());
  if (first < 0 || first >= size) return 0;
  return std::min(span, size - first);
}

// Raises the minimums of the span by deficit, the leftmost growable column first, each up to
// its maximum; what none can take goes to the last column, whose maximum follows.
void GrowMinimums(std::vector<int>& mins, std::vector<int>& maxs, int first, int span, int deficit) {
  const int end = first + span;
  auto growable = [&](int i) { return maxs[i] <= 0 || maxs[i] > mins[i]; };
  int count = 0;
  for (int i = first; i < end; ++i) count += growable(i) ? 1 : 0;
  while (deficit > 0 && count > 0) {
    int step = deficit;
    for (int i = first; i < end; ++i)
      if (mins[i] < maxs[i]) step = std::min(step, maxs[i] - mins[i]);
    int i = first;
    while (i < end && !growable(i)) ++i;
    if (i == end) break;
    mins[i] += step;
    if (mins[i] == maxs[i]) --count;
    deficit -= step;
  }
  if (deficit > 0) {
    mins[end - 1] += deficit;
    maxs[end - 1] = mins[end - 1];
  }
}

// Lowers the maximums of the span by excess, evenly where the columns have room above their
// minimums.
void ShrinkMaximums(std::vector<int>& mins, std::vector<int>& maxs, int first, int span, int excess) {
  const int end = first + span;
  bool any = true;
  while (excess > 0 && any) {
    int step = excess / span;
    if (step == 0) step = excess;
    for (int i = first; i < end; ++i)
      if (maxs[i] > mins[i]) step = std::min(step, maxs[i] - mins[i]);
    any = false;
    for (int i = first; i < end && excess > 0; ++i) {
      const bool eligible = (mins[i] == 0 && maxs[i] > step) || (mins[i] > 0 && mins[i] <= maxs[i] - step);
      if (!eligible) continue;
      maxs[i] -= step;
      excess -= step;
      any = true;
    }
  }
}

}  // namespace

int Sum(const std::vector<int>& values) { return std::accumulate(values.begin(), values.end(), 0); }

void ApplySingleSpan(std::vector<int>& mins, std::vector<int>& maxs, int index, int need, int limit, bool noMax) {
  if (ClipSpan(mins, index, 1) == 0) return;
  mins[index] = std::max(mins[index], need);
  if (maxs[index] > 0 && maxs[index] < need) maxs[index] = need;
  if (maxs[index] < 0) return;
  if (noMax) {
    maxs[index] = -1;
    return;
  }
  const int candidate = std::max(limit, mins[index]);
  if (maxs[index] == 0 || maxs[index] > candidate) maxs[index] = candidate;
}

void ApplySpan(std::vector<int>& mins, std::vector<int>& maxs, int first, int span, int need, int limit, bool noMax,
               int spacing) {
  span = ClipSpan(mins, first, span);
  if (span <= 0) return;
  const int end = first + span;
  int current = (span - 1) * spacing;
  for (int i = first; i < end; ++i) current += mins[i];
  if (current < need) GrowMinimums(mins, maxs, first, span, need - current);

  int bounded = (span - 1) * spacing;
  std::vector<int> open;
  for (int i = first; i < end; ++i) {
    if (maxs[i] > 0) bounded += maxs[i];
    else open.push_back(i);
  }
  if (noMax) {
    for (int i : open) maxs[i] = -1;
    return;
  }
  if (bounded > limit && open.empty()) {
    ShrinkMaximums(mins, maxs, first, span, bounded - limit);
  } else if (bounded > limit) {
    int c = end - 1;
    while (c >= first && bounded > limit) {
      if (maxs[c] > 0) bounded -= maxs[c];
      --c;
    }
    const int f = open.front();
    if (c >= f) maxs[f] = std::max(mins[f], limit - bounded);
    else if (c < first) maxs[first] = std::max(mins[first], limit);
    else maxs[c + 1] = std::max(mins[c + 1], limit - bounded);
  } else {
    for (int i : open) maxs[i] = mins[i];
  }
}

AxisTotals ComputeTotals(std::vector<int>& maxs, const std::vector<int>& mins, int lead, int trail, int spacing) {
  AxisTotals totals;
  bool allBounded = true;
  for (int& m : maxs) {
    if (m == -1) m = 0;
    if (m <= 0) allBounded = false;
  }
  totals.minimum = Sum(mins);
  totals.maximum = allBounded ? Sum(maxs) : 0;
  const int n = static_cast<int>(mins.size());
  const int extra = lead + trail + (n - 1) * spacing;
  totals.minimum += extra;
  if (totals.maximum > 0) totals.maximum += extra;
  return totals;
}

void Distribute(std::vector<int>& sizes, const std::vector<int>& maxs, int first, int count, int extra) {
  count = ClipSpan(sizes, first, count);
  const int end = first + count;
  auto growable = [&](int i) { return maxs[i] == 0 || maxs[i] > sizes[i]; };
  int open = 0;
  for (int i = first; i < end; ++i) open += growable(i) ? 1 : 0;
  while (extra > 0 && open > 0) {
    int step = extra / open;
    if (step == 0) step = extra;
    for (int i = first; i < end; ++i)
      if (maxs[i] > 0 && sizes[i] < maxs[i]) step = std::min(step, maxs[i] - sizes[i]);
    bool grew = false;
    for (int i = first; i < end && extra > 0; ++i) {
      if (!growable(i)) continue;
      sizes[i] += step;
      if (maxs[i] > 0 && sizes[i] >= maxs[i]) --open;
      extra -= step;
      grew = true;
    }
    if (!grew) break;
  }
}

void FitSpan(std::vector<int>& sizes, const std::vector<int>& maxs, int first, int span, int need, int spacing) {
  span = ClipSpan(sizes, first, span);
  if (span <= 0) return;
  if (span == 1) {
    if (need > sizes[first] && (maxs[first] == 0 || maxs[first] >= need)) sizes[first] = need;
    return;
  }
  int current = (span - 1) * spacing, cap = (span - 1) * spacing;
  bool unbounded = false;
  for (int i = first; i < first + span; ++i) {
    current += sizes[i];
    if (maxs[i] > 0) cap += maxs[i];
    else unbounded = true;
  }
  if (need > current && (unbounded || need <= cap)) Distribute(sizes, maxs, first, span, need - current);
}

}  // namespace cadrelle::tabular
