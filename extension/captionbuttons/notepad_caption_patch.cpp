#include "extension/captionbuttons/notepad_caption_patch.h"

#include <atomic>
#include <string>

#include "extension/captionbuttons/caption_button_hosts.h"
#include "hookengine/storage/process_storage.h"
#include "support/os/busy_counter.h"
#include "support/os/version_flags.h"
#include "support/windows/window_text.h"

namespace cadrelle::hook {
namespace {

using SetWindowTextWProc = BOOL(WINAPI*)(HWND, LPCWSTR);

std::atomic<void**> g_slot{nullptr};
std::atomic<SetWindowTextWProc> g_original{nullptr};

BOOL WINAPI SetWindowTextHook(HWND window, LPCWSTR text) {
  BusyScope busy;
  const DWORD lastError = ::GetLastError();
  bool skip = false;
  try {
    skip = SkipsSameCaption(window, text);
  } catch (...) {
  }
  ::SetLastError(lastError);
  if (skip) return TRUE;
  const SetWindowTextWProc original = g_original.load();
  return original ? original(window, text) : ::SetWindowTextW(window, text);
}

}  // namespace

bool SkipsSameCaption(HWND window, const wchar_t* text) {
  if (!::IsWindow(window)) return false;
  std::wstring current;
  if (!GetWindowTextDirect(window, current)) return false;
  return current == (text ? text : L"");
}

void InstallNotepadCaptionPatch() noexcept {
  static std::atomic<bool> tried{false};
  if (tried.exchange(true)) return;
  try {
    if (!CaptionButtonHosts().notepad || !OSFlags().IsWin10OrGreater || GetWindowsBuildNumber() <= 18361) return;
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    const void* function = user32 ? reinterpret_cast<const void*>(::GetProcAddress(user32, "SetWindowTextW")) : nullptr;
    if (!function) return;
    void** slot = FindImportSlot(::GetModuleHandleW(nullptr), function);
    if (!slot) return;
    g_original = reinterpret_cast<SetWindowTextWProc>(*slot);
    WritePointerProtected(slot, reinterpret_cast<void*>(&SetWindowTextHook));
    g_slot = slot;
  } catch (...) {
  }
}

void RemoveNotepadCaptionPatch() noexcept {
  void** slot = g_slot.exchange(nullptr);
  if (!slot) return;
  // Only our own entry is replaced: another hook put over it later stays.
  if (*slot == reinterpret_cast<void*>(&SetWindowTextHook))
    WritePointerProtected(slot, reinterpret_cast<void*>(g_original.load()));
}

bool NotepadCaptionPatchInstalled() noexcept { return g_slot.load() != nullptr; }

}  // namespace cadrelle::hook
