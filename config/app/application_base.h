#pragma once
// The base of the configuration program's application object: the root "App" of the object
// tree, loaded whole from one model document, and a hidden top-level handler window whose
// messages go to a virtual operation of the object (other programs find the window by its
// class and title).
#include <windows.h>

#include <string>
#include <string_view>

#include "hookengine/subclass/window_method.h"
#include "ui/core/element/ui_element.h"

namespace cadrelle::config {

// The application object as the run routine holds it.
class IUIApplication : public virtual IBOMObjectSlave {
 public:
  static constexpr std::string_view kIID = "{103C4950-F0E6-4262-9260-AD41D11DA0D4}";
  // Remembers the document (a storage path such as "res:iniresource/config.ini") and loads
  // the tree from it.
  virtual void LoadFromFile(const std::wstring& path) = 0;
  virtual bool IsLoaded() = 0;
  // Runs the program until its message loop ends.
  virtual void Run() = 0;
};

class TApplicationBase : public TUIElement, public virtual IUIApplication {
 public:
  void LoadFromFile(const std::wstring& path) override;
  bool IsLoaded() override { return loaded_; }
  void Run() override {}

  // Loads the tree again from the remembered document: the old children go first (detached
  // when this object is attached); the new ones are attached after a successful load. A
  // document (or a file it names) that does not read leaves no children and throws.
  virtual void Reload();

  bool CreateHandlerWindow();
  void DestroyHandlerWindow();
  HWND HandlerWindow() const noexcept { return handlerWindow_; }

 protected:
  ~TApplicationBase() override;
  void Initialize() override;

  // The handler window's procedure; sets message.Result.
  virtual void HandlerWindowProc(HWND window, hook::WindowMessage& message) = 0;
  virtual std::string GetHandlerWindowClassName() = 0;
  virtual std::string GetHandlerWindowTitle() = 0;
  static void CallDefaultHandler(HWND window, hook::WindowMessage& message);

 private:
  std::wstring modelFilePath_;
  bool loaded_ = false;
  HWND handlerWindow_ = nullptr;
};

}  // namespace cadrelle::config
