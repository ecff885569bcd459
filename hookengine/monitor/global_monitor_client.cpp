#include "hookengine/monitor/global_monitor_client.h"

#include <mutex>

#include "foundation/display/local_monitor_rects.h"
#include "support/objects/process_current.h"
#include "support/windows/visible_window_rect.h"

namespace cadrelle::hook {
namespace {

ProcessCurrentRef<TMultiMonitorCenterClient> g_client;
// Serialises subscribing against the hand-over of the subscribers to a new client, so that a
// subscription made or dropped during a replacement is neither lost nor revived.
std::mutex g_subscriptionLock;

class ModelCoordinateMapper : public MonitorCoordinateMapper {
 public:
  int DesktopMonitorCount() override { return static_cast<int>(MMCGetDesktopMonitors().size()); }
  bool MapPhysicalToLogical(int index, RECT& rect) override {
    const TMonitors monitors = MMCGetDesktopMonitors();
    if (index < 0 || index >= static_cast<int>(monitors.size())) return false;
    MMCMapPhysicalToLogicalPoints(monitors[static_cast<std::size_t>(index)],
                                  reinterpret_cast<POINT*>(&rect), 2);
    return true;
  }
  bool MapPhysicalToLogicalNearest(const RECT& nearTo, RECT& rect) override {
    HMONITOR monitor = ::MonitorFromRect(&nearTo, MONITOR_DEFAULTTONEAREST);
    if (!monitor) return false;
    MMCMapPhysicalToLogicalPoints(monitor, reinterpret_cast<POINT*>(&rect), 2);
    return true;
  }
};

ModelCoordinateMapper g_mapper;

// The global client's answer; the system's when there is no client or it cannot answer.
template <class Ask, class Fallback>
RECT AskClient(Ask ask, Fallback fallback) {
  RECT rect{};
  if (auto client = g_client.Get(); client && ask(*client, rect)) return rect;
  return fallback();
}

}  // namespace

void CreateGlobalMonitorClient() {
  if (g_client.Get()) return;
  auto client = MakeRef<TMultiMonitorCenterClient>();
  client->Update();
  g_client.Set(std::move(client));
}

bool RecreateGlobalMonitorClient() {
  auto fresh = MakeRef<TMultiMonitorCenterClient>();
  if (fresh->Update() == MonitorTableState::Malformed) return false;
  {
    std::lock_guard<std::mutex> lock(g_subscriptionLock);
    if (auto former = g_client.Get()) fresh->SetSubscribers(former->GetSubscribers());
    g_client.Exchange(fresh);  // the former client goes with its last reader
  }
  fresh->NotifySubscribers(mmcutAllInfo);
  return true;
}

void RefreshGlobalMonitorClient() {
  if (auto client = g_client.Get()) {
    client->UpdateMonitors();
    client->NotifySubscribers(mmcutMonitorsOnly);
  }
}

void FreeGlobalMonitorClient() { g_client.Release(); }

RefPtr<TMultiMonitorCenterClient> GlobalMonitorClient() { return g_client.Get(); }

void MMCSubscribe(const RefPtr<IMMCenterSubscriber>& subscriber) {
  std::lock_guard<std::mutex> lock(g_subscriptionLock);
  if (auto client = g_client.Get()) client->Subscribe(subscriber);
}

void MMCUnsubscribe(const IMMCenterSubscriber* subscriber) {
  std::lock_guard<std::mutex> lock(g_subscriptionLock);
  if (auto client = g_client.Get()) client->Unsubscribe(subscriber);
}

RECT MMCGetVirtualScreenRect() { return GetVirtualScreenRect(); }

TMonitors MMCGetDesktopMonitors() {
  if (auto client = g_client.Get()) return client->GetDesktopMonitors();
  return ListDesktopMonitorsFallback();
}

RECT MMCGetDesktopMonitorRect(HMONITOR monitor) {
  return AskClient([&](auto& c, RECT& r) { return c.GetDesktopMonitorRect(monitor, r); },
                   [&] { return GetMonitorRectLocal(monitor); });
}

RECT MMCGetDesktopMonitorWorkRect(HMONITOR monitor) {
  return AskClient([&](auto& c, RECT& r) { return c.GetDesktopMonitorWorkRect(monitor, r); },
                   [&] { return GetMonitorWorkRectLocal(monitor); });
}

RECT MMCGetDesktopMonitorWorkRectForPoint(POINT point) {
  return AskClient([&](auto& c, RECT& r) { return c.GetDesktopMonitorWorkRectForPoint(point, r); },
                   [&] { return GetWorkRectForPointLocal(point); });
}

RECT MMCGetDesktopMonitorWorkRectForRect(const RECT& source) {
  return AskClient([&](auto& c, RECT& r) { return c.GetDesktopMonitorWorkRectForRect(source, r); },
                   [&] { return GetWorkRectForRectLocal(source); });
}

RECT MMCGetDesktopMonitorWorkRectForWindow(HWND window) {
  return AskClient([&](auto& c, RECT& r) { return c.GetDesktopMonitorWorkRectForWindow(window, r); },
                   [&] { return GetWorkRectFallback(window); });
}

TRects MMCGetDesktopMonitorsWorkRects() {
  if (auto client = g_client.Get()) return client->GetDesktopMonitorsWorkRects();
  return GetDesktopMonitorsWorkRectsLocal();
}

void MMCMapPhysicalToLogicalPoints(HMONITOR monitor, POINT* points, int count) {
  if (auto client = g_client.Get()) client->MapPhysicalToLogicalPoints(monitor, points, count);
}

void InstallMonitorCoordinateMapper() noexcept { SetMonitorCoordinateMapper(&g_mapper); }
void RemoveMonitorCoordinateMapper() noexcept { SetMonitorCoordinateMapper(nullptr); }

}  // namespace cadrelle::hook
