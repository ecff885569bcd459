#pragma once
// Base of the GDI+ wrappers: a reference-counted holder of one native GDI+ object and of the
// status of the last GDI+ call made through it. Nothing here raises on a GDI+ failure; callers
// read the returned Status or GetLastStatus.
#include <atomic>
#include <new>
#include <utility>

#include "support/gdiplus/gdiplus_types.h"
#include "support/objects/ref_ptr.h"

namespace cadrelle::gdiplus {

class IDisposable : public virtual IUnknownLike {
 public:
  // Lets go of the native object now.
  virtual void Dispose() noexcept = 0;
};

class IGdiplusBase : public virtual IDisposable {
 public:
  virtual NativeHandle GetNativeHandle() const noexcept = 0;
  // Takes the handle (counted in the module's handle list) and lets go of the current one,
  // disposing it when this was its last wrapper. The held handle again changes nothing.
  virtual void SetNativeHandle(NativeHandle handle) noexcept = 0;
  virtual Status GetLastStatus() const noexcept = 0;
};

class TGdiplusBase : public virtual IGdiplusBase {
 public:
  TGdiplusBase(const TGdiplusBase&) = delete;
  TGdiplusBase& operator=(const TGdiplusBase&) = delete;

  void AddRef() const noexcept override;
  void Release() const noexcept override;

  void Dispose() noexcept override { SetNativeHandle(nullptr); }
  NativeHandle GetNativeHandle() const noexcept override { return FHandle; }
  void SetNativeHandle(NativeHandle handle) noexcept override;
  Status GetLastStatus() const noexcept override { return FLastResult; }

 protected:
  TGdiplusBase() noexcept = default;
  explicit TGdiplusBase(NativeHandle handle) noexcept { SetNativeHandle(handle); }
  ~TGdiplusBase() override = default;

  // Frees a native object of the class's kind. A class that overrides it lets go of its handle
  // in its own destructor, where the override is still the one that runs.
  virtual void DisposeHandle(NativeHandle handle) noexcept {}
  Status SetStatus(Status status) noexcept {
    FLastResult = status;
    return status;
  }

  NativeHandle FHandle = nullptr;
  Status FLastResult = Ok;

 private:
  mutable std::atomic<long> refs_{0};
};

// The native object behind an interface argument; none for an absent argument.
template <typename Native>
Native* NativeOf(const IGdiplusBase* wrapper) noexcept {
  return wrapper ? static_cast<Native*>(wrapper->GetNativeHandle()) : nullptr;
}

// A new wrapper, or none when memory is out (the wrappers never raise).
template <typename T, typename... Args>
RefPtr<T> NewWrapper(Args&&... args) noexcept {
  return RefPtr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

}  // namespace cadrelle::gdiplus
