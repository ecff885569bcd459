#pragma once
// A UI root without windows, for tests that need only what it keeps between runs: every call
// about windows answers nothing. Tests derive from it and keep the preferences their own way.
#include <string>
#include <string_view>

#include "ui/controls/ui_control_interfaces.h"
#include "ui/core/element/ui_element.h"

namespace cadrelle::controltest {

class TWindowlessUI : public TUIElement, public virtual IUI {
 public:
  RefPtr<IUIControl> CreateControl(std::string_view) override { return nullptr; }
  void OpenWindow(std::string_view, IUIElement*, IUIElement*, const std::string&, HWND) override {}
  RefPtr<IUIWindow> OpenWindowAlias(std::string_view, std::string_view, IUIElement*, IUIElement*,
                                    const std::string&) override {
    return nullptr;
  }
  void Run(const std::string&) override {}
  void Terminate() override {}
  bool GetTerminateWhenEmpty() override { return false; }
  void SetTerminateWhenEmpty(bool) override {}
  void AddWindow(IUIWindow*) override {}
  void RemoveWindow(std::string_view) override {}
  RefPtr<IUIWindow> FindWindow(std::string_view) override { return nullptr; }
  RefPtr<IUIWindow> GetMainWindow() override { return nullptr; }
  void ShowWindow(std::string_view) override {}
  void ForEachWindow(intptr_t, void (*)(void*, IUIWindow*, intptr_t), void*) override {}
};

}  // namespace cadrelle::controltest
