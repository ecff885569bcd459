#pragma once
// What the application object asks of the UI root "UI": run and end its message loop, find,
// open and walk its windows. The UI root answers these through this interface.
#include <functional>
#include <string>
#include <string_view>

#include "ui/controls/ui_control_interfaces.h"

namespace cadrelle::config {

class IUIRootPort : public virtual IUIElement {
 public:
  static constexpr std::string_view kIID = "{4C0B1E5A-7F3D-4E62-9A8B-2D6C5E1F0A73}";
  // Opens the main window named by the start context (or the root's own params) and pumps
  // messages until Terminate.
  virtual void Run(const std::wstring& startContext) = 0;
  virtual void Terminate() = 0;
  // The open window at the path (a window's name), null when none.
  virtual RefPtr<IUIWindow> FindWindow(std::string_view path) = 0;
  virtual void OpenWindow(std::string_view name, IUIElement* element, IUIElement* resultElement,
                          const std::wstring& uiContext, IUIWindow* parent) = 0;
  // The window of the definition opened once per suffix (named name + "_" + suffix): the open
  // one when there is one.
  virtual RefPtr<IUIWindow> OpenWindowAlias(std::string_view suffix, std::string_view name,
                                            IUIElement* element, IUIElement* resultElement,
                                            const std::wstring& uiContext) = 0;
  virtual void ForEachWindow(const std::function<void(IUIWindow*)>& callback) = 0;
};

}  // namespace cadrelle::config
