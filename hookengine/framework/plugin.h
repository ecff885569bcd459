#pragma once
// Plug-ins: the top-level components of the embedded application. They take the life-cycle
// calls, the center's commands addressed to them (receiver "plugins/" + name) or broadcast to
// all plug-ins, and messages the application forwards. A plug-in that also implements
// messenger::ServerMessageRedirector receives the commands addressed to
// "plugins/" + name + "/" + sub-receiver through it.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "hookengine/framework/abstract_item.h"

namespace cadrelle::hook {

class IPlugin : public virtual ISlave {
 public:
  static constexpr std::string_view kIID = "{9EA1369F-BA83-482E-8355-ADA0EA0098B8}";
  // Runs on the messenger client's thread.
  virtual void OnMessageFromServer(std::int32_t commandCode, const std::string& commandData) = 0;
  virtual void OnWindowMessage(HWND window, UINT& message, WPARAM wParam, LPARAM lParam) = 0;
};

// Does nothing of its own; created with its name (the name the center addresses it by).
class TAbstractPlugin : public TAbstractItem, public virtual IPlugin {
 public:
  // T derives from TAbstractPlugin: constructed with an empty parameter text, then named.
  template <class T>
  static RefPtr<T> Create(std::string_view name) {
    RefPtr<T> plugin = TAbstractObject::Create<T>();
    plugin->SetName(name);
    return plugin;
  }

  void Init(const RefPtr<IItem>& owner) override { owner_ = owner; }
  void Done() override { owner_.reset(); }
  void Bind() override {}
  void Unbind() override {}
  RefPtr<IItem> GetOwner() const override { return owner_; }
  void OnMessageFromServer(std::int32_t, const std::string&) override {}
  void OnWindowMessage(HWND, UINT&, WPARAM, LPARAM) override {}

 private:
  RefPtr<IItem> owner_;
};

}  // namespace cadrelle::hook
