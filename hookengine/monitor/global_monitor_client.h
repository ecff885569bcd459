#pragma once
// The process's one monitor-model client and the free functions the window code asks. Each
// function asks the global client and falls back to the system when there is none or it
// cannot answer. The center's command 82 (displays changed) replaces the client, 83 (work
// areas changed) refreshes it; subscribers are told either way and keep their subscription
// across a replacement.
#include <windows.h>

#include "hookengine/monitor/monitor_client.h"

namespace cadrelle::hook {

// Module start: creates and reads the global client unless there is one.
void CreateGlobalMonitorClient();
// Command 82: a new client reads the table and replaces the global one, taking over its
// subscribers, which are then told mmcutAllInfo. A malformed table keeps the former client
// (and tells nobody); false then.
bool RecreateGlobalMonitorClient();
// Command 83: the global client refreshes this process's values; subscribers are told
// mmcutMonitorsOnly.
void RefreshGlobalMonitorClient();
// Module end.
void FreeGlobalMonitorClient();
RefPtr<TMultiMonitorCenterClient> GlobalMonitorClient();

void MMCSubscribe(const RefPtr<IMMCenterSubscriber>& subscriber);
void MMCUnsubscribe(const IMMCenterSubscriber* subscriber);

RECT MMCGetVirtualScreenRect();
TMonitors MMCGetDesktopMonitors();
RECT MMCGetDesktopMonitorRect(HMONITOR monitor);
RECT MMCGetDesktopMonitorWorkRect(HMONITOR monitor);
RECT MMCGetDesktopMonitorWorkRectForPoint(POINT point);
RECT MMCGetDesktopMonitorWorkRectForRect(const RECT& rect);
RECT MMCGetDesktopMonitorWorkRectForWindow(HWND window);
TRects MMCGetDesktopMonitorsWorkRects();
// Nothing without a global client.
void MMCMapPhysicalToLogicalPoints(HMONITOR monitor, POINT* points, int count);

// Hands the window routines (support/windows/visible_window_rect.h) the mapping of DWM frame
// bounds through the global client; Remove takes it back before the library goes.
void InstallMonitorCoordinateMapper() noexcept;
void RemoveMonitorCoordinateMapper() noexcept;

}  // namespace cadrelle::hook
