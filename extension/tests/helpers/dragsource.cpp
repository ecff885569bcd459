// Test helper: drags a file with OLE's DoDragDrop to a screen point, as a file manager would.
// Arguments: x y <window hex>. The drop source puts the cursor on the point and keeps the drag
// going until the window (hex handle) is visible or about five seconds have passed, then
// cancels it. Prints "dragged <result hex> <window visible 0|1>" and ends.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "support/tests/helpers/line_io.h"

namespace {

POINT g_target{};
HWND g_window = nullptr;

class DataObject : public IDataObject {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    static const wchar_t kFile[] = L"C:\\windows\\win.ini\0";
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + sizeof kFile);
    if (!memory) return E_OUTOFMEMORY;
    auto* files = static_cast<DROPFILES*>(::GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    std::memcpy(files + 1, kFile, sizeof kFile);
    ::GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

class DropSource : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
      *object = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override {
    if (::IsWindowVisible(g_window) || ::GetTickCount() - start_ > 5000) return DRAGDROP_S_CANCEL;
    // The cursor goes to the point, and a move there reaches the drag's loop.
    ::SetCursorPos(g_target.x, g_target.y);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dwFlags = MOUSEEVENTF_MOVE;
    ::SendInput(1, &move, sizeof move);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  DWORD start_ = ::GetTickCount();
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  g_target = POINT{static_cast<LONG>(std::wcstol(argv[1], nullptr, 10)), static_cast<LONG>(std::wcstol(argv[2], nullptr, 10))};
  g_window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(argv[3], nullptr, 16)));
  if (FAILED(::OleInitialize(nullptr))) {
    cadrelle::testing::Emit("dragged no-ole 0");
    return 3;
  }
  DataObject data;
  DropSource source;
  DWORD effect = 0;
  const HRESULT result = ::DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
  char line[64];
  std::snprintf(line, sizeof line, "dragged %08lX %d", static_cast<unsigned long>(result), ::IsWindowVisible(g_window) ? 1 : 0);
  cadrelle::testing::Emit(line);
  ::OleUninitialize();
  return 0;
}
