#include "hookengine/storage/process_storage.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "hookengine/entry/hook_stubs.h"
#include "hookengine/messages/library_messages.h"
#include "support/os/product_names.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

TEST(ProcessStorage, NameCarriesTheProcessIdInUpperCaseHex) {
  EXPECT_EQ(ProcessStorageName(0xABC12),
            L"Local\\{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}_EALocalStorageV8147_000ABC12");
}

TEST(ProcessStorage, OpenTwiceSeesTheSameBlocks) {
  const ProcessStorage& s = OpenProcessStorage();
  ASSERT_TRUE(s.busyCounter && s.stubState && s.stubPage);
  const ProcessStorage copy = s;
  EXPECT_EQ(OpenProcessStorage().stubPage, copy.stubPage);
  void* pages = reinterpret_cast<void*>(1);
  void* free = reinterpret_cast<void*>(2);
  ReadThunkPoolState(pages, free);
  EXPECT_EQ(pages, nullptr);
  EXPECT_EQ(free, nullptr);
  WriteThunkPoolState(reinterpret_cast<void*>(0x1000), reinterpret_cast<void*>(0x2000));
  ReadThunkPoolState(pages, free);
  EXPECT_EQ(pages, reinterpret_cast<void*>(0x1000));
  EXPECT_EQ(free, reinterpret_cast<void*>(0x2000));
  WriteThunkPoolState(nullptr, nullptr);
}

TEST(ProcessStorage, ForeignAddressesAreNotTrusted) {
  static int moduleData = 0;  // image memory, not private
  int stackValue = 0;
  std::uint8_t* heap = static_cast<std::uint8_t*>(::HeapAlloc(::GetProcessHeap(), 0, 64));
  EXPECT_TRUE(IsPrivateCommittedMemory(heap, 64, PAGE_READWRITE));
  EXPECT_FALSE(IsPrivateCommittedMemory(heap, 64, PAGE_EXECUTE));
  EXPECT_FALSE(IsPrivateCommittedMemory(&moduleData, sizeof(int), PAGE_READWRITE));
  EXPECT_FALSE(IsPrivateCommittedMemory(nullptr, 4, PAGE_READWRITE));
  EXPECT_FALSE(IsPrivateCommittedMemory(reinterpret_cast<void*>(0x10), 4, PAGE_READWRITE));
  void* reserved = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_READWRITE);
  EXPECT_FALSE(IsPrivateCommittedMemory(reserved, 4, PAGE_READWRITE));
  ::VirtualFree(reserved, 0, MEM_RELEASE);
  (void)stackValue;
  ::HeapFree(::GetProcessHeap(), 0, heap);
}

TEST(ProcessStorage, PatternSearch) {
  const std::uint8_t memory[] = {0, 1, 0x78, 0x56, 0x34, 0x12, 9, 0x78, 0x56, 0x34, 0x22};
  EXPECT_EQ(FindDWordPattern(memory, sizeof(memory), 0x12345678), memory + 2);  // unaligned
  EXPECT_EQ(FindDWordPattern(memory, sizeof(memory), 0x22345678), memory + 7);
  EXPECT_EQ(FindDWordPattern(memory, sizeof(memory) - 1, 0x22345678), nullptr);
  EXPECT_EQ(FindDWordPattern(memory, 3, 0x12345678), nullptr);
  const char pattern[] = {9};
  EXPECT_EQ(FindBytePattern(memory, sizeof(memory), pattern, 1), memory + 6);
}

TEST(ProcessStorage, ImportSlotsAndProtectedWrites) {
  HMODULE self = ::GetModuleHandleW(nullptr);
  void* sleep = reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "Sleep"));
  void** slot = FindImportSlot(self, sleep);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, sleep);
  EXPECT_EQ(FindImportSlot(self, reinterpret_cast<void*>(&FindImportSlot)), nullptr);

  MEMORY_BASIC_INFORMATION before{};
  ::VirtualQuery(slot, &before, sizeof(before));
  void* marker = reinterpret_cast<void*>(&FindBytePattern);
  WritePointerProtected(slot, marker);
  EXPECT_EQ(*slot, marker);
  WritePointerProtected(slot, sleep);
  EXPECT_EQ(*slot, sleep);
  MEMORY_BASIC_INFORMATION after{};
  ::VirtualQuery(slot, &after, sizeof(after));
  EXPECT_EQ(after.Protect, before.Protect);
  WritePointerProtected(nullptr, marker);  // nothing happens
}

TEST(LibraryMessages, ClassAtomsEqualClipboardFormatsOfTheirNames) {
  RegisterLibraryMessages();
  EXPECT_NE(Messages().ServiceMessage, 0u);
  EXPECT_NE(Messages().Handshake, 0u);
  EXPECT_EQ(Messages().ServiceMessage, ::RegisterWindowMessageW(kServiceMessageName));
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"Message";
  const ATOM classAtom = ::RegisterClassW(&wc);
  ASSERT_NE(classAtom, 0);
  EXPECT_EQ(classAtom, ClassAtom(KnownClass::Message));
  win::Window w(::CreateWindowExW(0, L"Message", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, wc.hInstance, nullptr));
  ASSERT_TRUE(w);
  EXPECT_TRUE(IsWindowOfClass(w.get(), KnownClass::Message));
  EXPECT_FALSE(IsWindowOfClass(w.get(), KnownClass::TApplication));
}

TEST(LibraryMessages, UnloadLeavesDeletedAtomsWhereTheyWere) {
  RegisterLibraryMessages();
  // An atom the library deletes at unload: after one add of our own and the library's
  // delete, our reference must still hold it.
  const ATOM ours = ::GlobalAddAtomW(kNoninvasiveAtomName);
  ASSERT_NE(ours, 0);
  DeleteLibraryAtoms();
  DeleteLibraryAtoms();  // once each, however often unload runs
  wchar_t name[128] = {};
  EXPECT_GT(::GlobalGetAtomNameW(ours, name, 128), 0u);
  ::GlobalDeleteAtom(ours);
}

int g_stubCalls = 0;
LRESULT CALLBACK CountingHook(int code, WPARAM wParam, LPARAM lParam) {
  ++g_stubCalls;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// When the library drops its work the thread hooks stay in place and only pass calls on; the
// procedures stay in the record, so that a restart needs no new copy.
TEST(HookStubs, DroppingWorkSilencesTheStubsAndARestartRevivesThem) {
  StubStateRecord record{};
  auto* page = static_cast<std::uint8_t*>(
      ::VirtualAlloc(nullptr, kStubPageSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  ASSERT_TRUE(page);
  ASSERT_TRUE(InitSharedHookStubs(&record, page, &CountingHook, &CountingHook));
  win::Hook hook(::SetWindowsHookExW(WH_CALLWNDPROC, reinterpret_cast<HOOKPROC>(record.StubA), nullptr,
                                     ::GetCurrentThreadId()));
  ASSERT_TRUE(hook);
  win::Window window(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr));
  auto callsFor = [&] {
    g_stubCalls = 0;
    ::SendMessageW(window.get(), WM_NULL, 0, 0);
    return g_stubCalls;
  };
  EXPECT_GT(callsFor(), 0);
  SetSharedHookStubsActive(&record, false);
  EXPECT_EQ(callsFor(), 0);
  EXPECT_EQ(record.CallWndProc, reinterpret_cast<void*>(&CountingHook));
  SetSharedHookStubsActive(&record, true);
  EXPECT_GT(callsFor(), 0);
  // Stubs whose procedures an unloading copy took away stay silent.
  DeactivateSharedHookStubs(&record);
  SetSharedHookStubsActive(&record, true);
  EXPECT_EQ(record.Active, 0);
  EXPECT_EQ(callsFor(), 0);
  hook.reset();
  ::VirtualFree(page, 0, MEM_RELEASE);
}

}  // namespace
}  // namespace cadrelle::hook
