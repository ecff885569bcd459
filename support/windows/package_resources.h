#pragma once
// The system's resource manager for packaged applications, as far as the icon reader uses it.
// Only the methods named here are called; the other slots keep the places of methods this
// unit never calls.
#include <objbase.h>
#include <windows.h>

namespace cadrelle {

// In-process server of the resource manager.
constexpr CLSID kClsidResourceManager = {0xDBCE7E40, 0x7345, 0x439D, {0xB1, 0x2C, 0x11, 0x4A, 0x11, 0x81, 0x9A, 0x09}};
constexpr IID kIidResourceManager = {0x130A2F65, 0x2BE7, 0x4309, {0x9A, 0x58, 0xA9, 0x05, 0x2F, 0xF2, 0xB6, 0x1C}};
constexpr IID kIidResourceMap = {0x6E21E72B, 0xB9B0, 0x42AE, {0xA6, 0x86, 0x98, 0x3C, 0xF7, 0x84, 0xED, 0xCD}};
constexpr IID kIidResourceCandidateMap = {0x2FE6EC6E, 0xDA7E, 0x4B2A, {0xA8, 0xF9, 0x90, 0xB2, 0x89, 0x06, 0x1F, 0x20}};
constexpr IID kIidResourceCandidate = {0xF98CE1CB, 0x901B, 0x41F4, {0xBF, 0x42, 0x83, 0xD5, 0x18, 0x95, 0xE1, 0xE2}};
constexpr IID kIidResourceContext = {0xE3C22B30, 0x8502, 0x4B2F, {0x91, 0x33, 0x55, 0x96, 0x74, 0x58, 0x7E, 0x51}};

class IPackageResourceManager : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Slot1() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot2() = 0;
  virtual HRESULT STDMETHODCALLTYPE InitializeForPackage(const wchar_t* packageName) = 0;
  virtual HRESULT STDMETHODCALLTYPE InitializeForFile(const wchar_t* resourceIndexPath) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMainResourceMap(REFIID iid, void** map) = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot6() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDefaultContext(REFIID iid, void** context) = 0;
};

class IPackageResourceContext : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Slot1() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot2() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot7() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot9() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot10() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot11() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTargetSize(WORD size) = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot13() = 0;
  // 0 standard, 3 white high contrast.
  virtual HRESULT STDMETHODCALLTYPE SetContrast(DWORD contrast) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetAlternateForm(const wchar_t* form) = 0;
};

class IPackageResourceMap : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Slot1() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot2() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot5() = 0;
  // The path is the caller's (CoTaskMemFree).
  virtual HRESULT STDMETHODCALLTYPE GetFilePathForContext(IPackageResourceContext* context, const wchar_t* name,
                                                          wchar_t** path) = 0;
};

class IPackageResourceCandidateMap : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Slot1() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot2() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot3() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBestCandidateForContext(IPackageResourceContext* context, const wchar_t* name,
                                                               IUnknown** candidate) = 0;
};

class IPackageResourceCandidate : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Slot1() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFilePath(wchar_t** path) = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot5() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetQualifierValue(const wchar_t* qualifier, wchar_t** value) = 0;
};

}  // namespace cadrelle
