#pragma once
// The process's one monitor model and the plain routines around it. A display change builds a
// new model beside the current one and swaps it in whole; a caller that holds the former model
// keeps asking it safely. Routines that find no model answer from the system.
#include <windows.h>

#include "foundation/display/multi_monitor_center.h"

namespace cadrelle {

// How the next models are built (the center sets its build and publication at start; tests
// hand in a stand-in system). Takes effect from the next build.
void SetMonitorModelSetup(MonitorModelSetup setup);
MonitorModelSetup CurrentMonitorModelSetup();

// Start: builds the model unless there is one.
void CreateMultiMonitorCenter();
// A display change: builds a new model, which takes over the subscribers of the current one,
// swaps it in and tells the subscribers mmcutAllInfo. False, doing nothing, when there is no
// model or it is applying settings or updating (the caller asks again later).
bool RebuildMultiMonitorCenter();
// A work-area change: Update, then mmcutMonitorsOnly; false as above.
bool RefreshMultiMonitorCenter();
// End: drops the model (it goes with its last holder).
void ReleaseMultiMonitorCenter();
RefPtr<IMultiMonitorCenter> GetMultiMonitorCenter();

int CountDesktopMonitors();
TMonitors ListDesktopMonitors();
RECT GetMonitorWorkRectForWindow(HWND window);
// Without a model: from the display configuration (Windows 7 and later) or the devices.
TDisplayDeviceMenuItems GetDisplayDeviceMenuItems(bool excludePrimary, bool attachedOnly);
void MapMonitorPointsToLogical(HMONITOR monitor, POINT* points, int count);

// The center application's subscription to whichever model is current.
void SubscribeMonitorCenter(const RefPtr<IMMCenterSubscriber>& subscriber);
void UnsubscribeMonitorCenter(const IMMCenterSubscriber* subscriber);

}  // namespace cadrelle
