#pragma once
// Owners of the values COM hands out: a VARIANT (VariantClear), a BSTR (SysFreeString) and a
// string from the task allocator (CoTaskMemFree).
#include <objbase.h>
#include <oleauto.h>

#include <string>
#include <utility>

namespace cadrelle::win {

class Variant {
 public:
  Variant() noexcept { ::VariantInit(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { ::VariantClear(&value_); }

  VARIANT* get() noexcept { return &value_; }
  const VARIANT& operator*() const noexcept { return value_; }
  const VARIANT* operator->() const noexcept { return &value_; }
  // For out-parameters: clears the current value first.
  VARIANT* put() noexcept {
    ::VariantClear(&value_);
    return &value_;
  }

 private:
  VARIANT value_;
};

class Bstr {
 public:
  Bstr() noexcept = default;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { ::SysFreeString(value_); }

  BSTR* put() noexcept {
    ::SysFreeString(std::exchange(value_, nullptr));
    return &value_;
  }
  std::wstring str() const { return value_ ? std::wstring(value_, ::SysStringLen(value_)) : std::wstring(); }

 private:
  BSTR value_ = nullptr;
};

class CoTaskString {
 public:
  CoTaskString() noexcept = default;
  CoTaskString(const CoTaskString&) = delete;
  CoTaskString& operator=(const CoTaskString&) = delete;
  ~CoTaskString() { ::CoTaskMemFree(value_); }

  wchar_t** put() noexcept {
    ::CoTaskMemFree(std::exchange(value_, nullptr));
    return &value_;
  }
  const wchar_t* get() const noexcept { return value_; }
  std::wstring str() const { return value_ ? std::wstring(value_) : std::wstring(); }

 private:
  wchar_t* value_ = nullptr;
};

}  // namespace cadrelle::win
