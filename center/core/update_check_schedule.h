#pragma once
// When the automatic update check is due. The check interval is counted in days, which can
// exceed what a window timer holds (about 24.8 days) and wraps a 32-bit millisecond count
// after about 49.7 days; so the due date is kept as a wall-clock time, the timer is armed for
// the time left but at most one step, and when it fires early it is armed again.
#include <windows.h>

#include <cstdint>

namespace cadrelle::center {

// Milliseconds of the wall clock (system time); the same scale as the due date.
std::uint64_t WallClockMilliseconds() noexcept;

class UpdateCheckSchedule {
 public:
  void SetDue(std::uint64_t due) noexcept { due_ = due; }
  void Clear() noexcept { due_ = 0; }
  bool IsScheduled() const noexcept { return due_ != 0; }
  std::uint64_t Due() const noexcept { return due_; }
  bool IsDue(std::uint64_t now) const noexcept { return due_ != 0 && now >= due_; }
  // The interval to arm the timer with: the time left, at most step, at least the shortest
  // timer interval.
  UINT Delay(std::uint64_t now, UINT step) const noexcept;

 private:
  std::uint64_t due_ = 0;
};

}  // namespace cadrelle::center
