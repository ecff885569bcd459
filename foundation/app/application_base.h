#pragma once
// The loading half of both programs' application objects: the root "App" of the object tree,
// loaded from one document and re-loaded as a whole. The center builds it on the plain node
// and the configuration program on the UI element, so it is a template over the node class;
// each program adds its own handler window (foundation/app/handler_window.h) and run.
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_object.h"
#include "foundation/storage/hier_storage.h"

namespace cadrelle {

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

template <class Node>
class TApplicationBase : public Node, public virtual IUIApplication {
 public:
  void LoadFromFile(const std::wstring& path) override {
    modelFilePath_ = path;
    Reload();
  }
  bool IsLoaded() override { return loaded_; }
  void Run() override {}

  // Loads the whole tree again from the remembered document: the old children are detached
  // (when this object is attached) and removed first; the new ones are attached after a
  // successful load. A document that cannot be read leaves no children and IsLoaded false.
  virtual void Reload() {
    if (this->attached_) this->DetachChildren();
    this->ClearChildren();
    loaded_ = false;
    if (!modelFilePath_.empty()) {
      try {
        RefPtr<TXMLStorage> storage = CreateXMLStorage();
        if (storage->LoadFromFile(modelFilePath_)) loaded_ = storage->LoadObject(this);
      } catch (...) {
        // A document that breaks off half-way leaves none of its children behind.
        this->ClearChildren();
        loaded_ = false;
        LoadFailed();
      }
    }
    if (loaded_ && this->attached_) this->AttachChildren();
  }

  const std::wstring& ModelFilePath() const noexcept { return modelFilePath_; }

 protected:
  // Called inside the handler of the error that stopped a load (the error can be rethrown
  // there to read it); the base keeps quiet.
  virtual void LoadFailed() {}

  void Initialize() override {
    Node::Initialize();
    this->typeName_ = "App";
    this->elementTag_ = "App";
    this->SetName("App");
    modelFilePath_.clear();
    loaded_ = false;
  }

 private:
  std::wstring modelFilePath_;
  bool loaded_ = false;
};

}  // namespace cadrelle
