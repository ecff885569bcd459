#include "center/core/update_check_schedule.h"

#include <algorithm>

namespace cadrelle::center {

std::uint64_t WallClockMilliseconds() noexcept {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return ((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 10000;
}

UINT UpdateCheckSchedule::Delay(std::uint64_t now, UINT step) const noexcept {
  const std::uint64_t left = due_ > now ? due_ - now : 0;
  const std::uint64_t delay = std::min<std::uint64_t>(left, step);
  return static_cast<UINT>(std::max<std::uint64_t>(delay, USER_TIMER_MINIMUM));
}

}  // namespace cadrelle::center
