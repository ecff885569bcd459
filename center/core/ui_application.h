#pragma once
// The base of the center's application object: the root "App" of the object tree that the
// center loads from one document, re-loads as a whole, and a hidden handler window whose
// messages go to a virtual operation of the object. Other processes find that window by its
// class and title, so it is an ordinary hidden top-level window, not a message-only one.
#include <windows.h>

#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_object.h"
#include "hookengine/subclass/window_method.h"

namespace cadrelle::center {

// The application object as the run routine holds it.
class IUIApplication : public virtual IBOMObjectSlave {
 public:
  static constexpr std::string_view kIID = "{103C4950-F0E6-4262-9260-AD41D11DA0D4}";
  // Remembers the document (a storage path such as "res:iniresource/center.ini") and loads
  // the tree from it.
  virtual void LoadFromFile(const std::wstring& path) = 0;
  // The last load succeeded.
  virtual bool IsLoaded() = 0;
  // Runs the application until it ends; the base does nothing.
  virtual void Run() = 0;
};

class TUIApplication : public TBOMObject, public virtual IUIApplication {
 public:
  void LoadFromFile(const std::wstring& path) override;
  bool IsLoaded() override { return loaded_; }
  void Run() override {}

  // Loads the whole tree again from the remembered document: the old children are detached
  // (when this object is attached) and removed first; the new ones are attached after a
  // successful load. A document that cannot be read leaves no children and IsLoaded false.
  virtual void Reload();

  // Creates the hidden handler window (class and title from the two operations below) on
  // this thread; false when it cannot be made.
  bool CreateHandlerWindow();
  void DestroyHandlerWindow();
  HWND HandlerWindow() const noexcept { return handlerWindow_; }
  const std::wstring& ModelFilePath() const noexcept { return modelFilePath_; }

 protected:
  ~TUIApplication() override;
  void Initialize() override;

  // The handler window's procedure; sets message.Result. Messages it does not handle go to
  // CallDefaultHandler.
  virtual void HandlerWindowProc(HWND window, hook::WindowMessage& message) = 0;
  virtual std::string GetHandlerWindowClassName() = 0;
  virtual std::string GetHandlerWindowTitle() = 0;
  static void CallDefaultHandler(HWND window, hook::WindowMessage& message);

 private:
  std::wstring modelFilePath_;
  bool loaded_ = false;
  HWND handlerWindow_ = nullptr;
};

}  // namespace cadrelle::center
