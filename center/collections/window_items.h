#pragma once
// Items of swept collections that live as long as a window: a bare window item, and one that
// carries named text params (the window registry's entries).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "center/collections/gc_collection.h"
#include "support/win/critical_section.h"

namespace cadrelle::center {

class ISimpleWindowItem : public virtual IGCCollectionItem {
 public:
  virtual HWND GetWindow() = 0;
};

class IWindowParamsItem : public virtual ISimpleWindowItem {
 public:
  // Names are compared without regard to case; values are ANSI texts.
  virtual void SetParam(const std::string& name, const std::string& value) = 0;
  virtual void SetIntParam(const std::string& name, std::int32_t value) = 0;
  virtual bool GetParam(const std::string& name, std::string& value) = 0;
  virtual std::string GetParamDef(const std::string& name, const std::string& defaultValue) = 0;
  // The stored text as a 64-bit decimal truncated to 32 bits; 0 when it is not a number; the
  // default when the name does not exist.
  virtual std::int32_t GetIntParam(const std::string& name, std::int32_t defaultValue) = 0;
  virtual void DeleteParam(const std::string& name) = 0;
  // In one locked step: the stored text goes to previous (false when the name did not exist)
  // and the new value is stored. Two threads that hand over a resource named by a param (an
  // icon handle) so never both take the same one.
  virtual bool ExchangeParam(const std::string& name, const std::string& value, std::string& previous) = 0;
  // In one locked step: the stored text goes to value and the param is deleted.
  virtual bool TakeParam(const std::string& name, std::string& value) = 0;
  // Every param, in the order they were first set.
  virtual std::vector<std::pair<std::string, std::string>> GetParams() = 0;
  // Runs use with the stored text while the item's lock is held (a resource the param names
  // cannot be taken and freed meanwhile); false, use not run, when the name does not exist.
  // use must not call the item again.
  virtual bool UseParam(const std::string& name, const std::function<void(const std::string& value)>& use) = 0;
};

// Alive while its window exists.
class TSimpleWindowItem : public RefCounted<ISimpleWindowItem> {
 public:
  explicit TSimpleWindowItem(HWND window) : window_(window) {}
  bool IsAlive() override { return ::IsWindow(window_) != FALSE; }
  HWND GetWindow() override { return window_; }

 private:
  HWND window_;
};

class TWindowParamsItem : public RefCounted<IWindowParamsItem> {
 public:
  explicit TWindowParamsItem(HWND window) : window_(window) {}
  bool IsAlive() override { return ::IsWindow(window_) != FALSE; }
  HWND GetWindow() override { return window_; }

  void SetParam(const std::string& name, const std::string& value) override;
  void SetIntParam(const std::string& name, std::int32_t value) override;
  bool GetParam(const std::string& name, std::string& value) override;
  std::string GetParamDef(const std::string& name, const std::string& defaultValue) override;
  std::int32_t GetIntParam(const std::string& name, std::int32_t defaultValue) override;
  void DeleteParam(const std::string& name) override;
  bool ExchangeParam(const std::string& name, const std::string& value, std::string& previous) override;
  bool TakeParam(const std::string& name, std::string& value) override;
  std::vector<std::pair<std::string, std::string>> GetParams() override;
  bool UseParam(const std::string& name, const std::function<void(const std::string& value)>& use) override;

 private:
  std::vector<std::pair<std::string, std::string>>::iterator Find(const std::string& name);

  HWND window_;
  // Params are read and written from the center's main and messenger threads.
  win::CriticalSection lock_;
  std::vector<std::pair<std::string, std::string>> params_;  // in insertion order
};

}  // namespace cadrelle::center
