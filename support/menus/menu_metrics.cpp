#include "support/menus/menu_metrics.h"

#include <cstddef>

#include "support/os/version_flags.h"

namespace cadrelle {

bool ReadNonClientMetrics(NONCLIENTMETRICSW& metrics) noexcept {
  metrics = {};
  // Systems before Vista refuse the size with the padded-border field.
  metrics.cbSize = OSFlags().IsWinVistaOrGreater ? sizeof(NONCLIENTMETRICSW)
                                                 : offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  return ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) != FALSE;
}

bool NewerMenus() noexcept {
  const unsigned major = GetWindowsMajorVersion();
  return major > 4 || (major == 4 && GetWindowsMinorVersion() > 0);
}

bool NtFiveOrLater() noexcept { return GetWindowsMajorVersion() > 4; }

}  // namespace cadrelle
