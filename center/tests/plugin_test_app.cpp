#include "center/tests/plugin_test_app.h"

#include <cstdio>

#include "center/messenger/center_server.h"
#include "center/plugins/plugin_registration.h"
#include "foundation/templates/object_routines.h"
#include "support/objects/class_registry.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"

namespace cadrelle::testing {

using namespace cadrelle::center;
namespace {

constexpr wchar_t kWindowClass[] = L"CadrellePluginTestAppWindow";

}  // namespace

void TPluginTestApp::RegisterClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!FindObjectClass("object")) RegisterObjectModelClasses(ObjectModelHost::Center);
    RegisterCenterPluginClasses();
  });
}

RefPtr<TPluginTestApp> TPluginTestApp::Load(std::string_view xml, const wchar_t* windowClass) {
  RegisterClasses();
  RefPtr<TPluginTestApp> app = TAbstractObject::Create<TPluginTestApp>();
  app->MakeWindow(windowClass ? windowClass : kWindowClass);
  app->SetName("App");
  LoadBOMObjectFromText(app.get(), xml);
  return app;
}

void TPluginTestApp::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "App";
  elementTag_ = "App";
  mainThread_ = ::GetCurrentThreadId();
}

void TPluginTestApp::MakeWindow(const wchar_t* windowClass) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = windowClass;
  ::RegisterClassW(&wc);
  window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, windowClass, L"Cadrelle", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              wc.hInstance, nullptr);
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Only the menus of the center's handler are used; the window keeps its own procedure.
  handler_.Attach(window_);
}

TPluginTestApp::~TPluginTestApp() {
  handler_.Detach();
  if (window_) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
}

LRESULT CALLBACK TPluginTestApp::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* app = reinterpret_cast<TPluginTestApp*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  LRESULT result = ::DefWindowProcW(window, message, wParam, lParam);
  if (app && message == WM_COMMAND) app->commands.push_back(wParam);
  if (app && message != WM_DESTROY && message != WM_NCDESTROY) app->listeners_.Notify(message, wParam, lParam, result);
  return result;
}

bool TPluginTestApp::AttachTree() {
  TBOMObject::Attach(nullptr);
  return IsAttached();
}

void TPluginTestApp::DetachTree() {
  if (IsAttached()) TBOMObject::Detach();
}

void TPluginTestApp::OpenConfiguration(int context, const std::string& value, const std::wstring& parameter) {
  char code[16];
  std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(context));
  const std::string line = std::string(code) + " " + AnsiBytesToHex(value) + " " + WideToAnsi(parameter);
  openedConfigurations.push_back(line);
  if (onOpenConfiguration) onOpenConfiguration(line);
}

void TPluginTestApp::AddWindowMessageListener(RefPtr<ICCWindowMessageListener> listener) {
  listeners_.Add(std::move(listener));
}

void TPluginTestApp::RemoveWindowMessageListener(const ICCWindowMessageListener* listener) {
  listeners_.Remove(listener);
}

RefPtr<ICCMenuManager> TPluginTestApp::GetMenuManager() {
  return FindByPath("plugins/MenuManager").Query<ICCMenuManager>();
}

RefPtr<ICCPlugin> TPluginTestApp::GetPlugin(std::string_view name) {
  return FindByPath("plugins/" + std::string(name)).Query<ICCPlugin>();
}

void TPluginTestApp::Subscribe(RefPtr<ICCMessageHandler> handler) {
  if (!handler) return;
  win::CriticalSectionLock lock(subscriberLock_);
  subscribers_.push_back(std::move(handler));
}

void TPluginTestApp::Unsubscribe(const ICCMessageHandler* handler) {
  win::CriticalSectionLock lock(subscriberLock_);
  for (auto it = subscribers_.rbegin(); it != subscribers_.rend(); ++it)
    if (it->get() == handler) {
      subscribers_.erase(std::next(it).base());
      return;
    }
}

std::size_t TPluginTestApp::SubscriberCount() {
  win::CriticalSectionLock lock(subscriberLock_);
  return subscribers_.size();
}

std::vector<int> TPluginTestApp::Broadcast(std::int32_t code, const std::string& data) {
  win::CriticalSectionLock lock(subscriberLock_);
  const std::vector<RefPtr<ICCMessageHandler>> subscribers = subscribers_;
  std::vector<int> results;
  for (const auto& subscriber : subscribers) {
    std::string result;
    results.push_back(subscriber->Notify(code, data, result, CenterBroadcastContext()));
  }
  return results;
}

int TPluginTestApp::Notify(std::int32_t code, const std::string& data, std::string& result,
                           const RequestContext& context) {
  if (onRequest) onRequest(code, data);
  win::CriticalSectionLock lock(subscriberLock_);
  const std::vector<RefPtr<ICCMessageHandler>> subscribers = subscribers_;
  int answer = kNotifyNotHandled;
  for (const auto& subscriber : subscribers) {
    const int handled = subscriber->Notify(code, data, result, context);
    if (handled != kNotifyNotHandled && handled != kNotifyNothing) answer = handled;
  }
  return answer;
}

}  // namespace cadrelle::testing
