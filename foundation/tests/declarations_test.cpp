#include "foundation/messages/declarations.h"

#include <gtest/gtest.h>

#include "support/os/product_names.h"

namespace cadrelle {
namespace {

UINT WINAPI FailingRegistration(LPCWSTR) { return 0; }

TEST(Declarations, MessagesAgreeWithEveryRegistrant) {
  InitDeclarations(ProgramKind::Config);
  const SuiteNames& names = GetSuiteNames();
  EXPECT_EQ(names.serviceMessage, RegisterWindowMessageW(kServiceMessageName));
  EXPECT_EQ(names.winEventMessage, RegisterWindowMessageW(kWinEventMessageName));
  EXPECT_EQ(names.delayedCommandMessage, RegisterWindowMessageW(kDelayedCommandMessageName));
  EXPECT_EQ(names.taskbarCreatedMessage, RegisterWindowMessageA("TaskbarCreated"));
  EXPECT_GE(names.serviceMessage, 0xC000u);
  RegisterMessengerNames();
  EXPECT_EQ(GetMessengerNames().handshakeMessage, RegisterWindowMessageA(
      "Handshake{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}"));
  FinalizeDeclarations();
}

TEST(Declarations, FailedRegistrationsTakeTheSharedFallbacks) {
  RegisterSuiteMessages(&FailingRegistration);
  EXPECT_EQ(GetSuiteNames().serviceMessage, 33394u);
  EXPECT_EQ(GetSuiteNames().winEventMessage, 33395u);
  EXPECT_EQ(GetSuiteNames().delayedCommandMessage, 0u);
  EXPECT_EQ(GetSuiteNames().taskbarCreatedMessage, 0u);
  RegisterMessengerNames(&FailingRegistration);
  EXPECT_EQ(GetMessengerNames().handshakeMessage, 0u);
  RegisterSuiteMessages();
}

TEST(Declarations, EndingKeepsOnlyTheSharedMarkAtoms) {
  struct Case { const wchar_t* name; bool keptAfterEnd; };
  const Case cases[] = {
      {kMarkAtom23CFName, true},    {kMarkAtomD22FName, false},
      {kMarkAtomDC10Name, false},   {kMarkAtomEC41Name, false},
      {kNoninvasiveAtomName, false}, {kRectMappingParentAtomName, true},
  };
  bool presentBefore[std::size(cases)];
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    presentBefore[i] = GlobalFindAtomW(cases[i].name) != 0;
  }
  InitDeclarations(ProgramKind::Config);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(GetSuiteNames().markAtoms[i], GlobalFindAtomW(cases[i].name)) << cases[i].name;
    EXPECT_NE(GetSuiteNames().markAtoms[i], 0u) << cases[i].name;
  }
  FinalizeDeclarations();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const bool present = GlobalFindAtomW(cases[i].name) != 0;
    if (cases[i].keptAfterEnd) {
      EXPECT_TRUE(present) << cases[i].name;
    } else if (!presentBefore[i]) {
      EXPECT_FALSE(present) << cases[i].name;  // this process's reference is gone
    }
  }
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST(Declarations, ClassAtomRecognisesAWindowClass) {
  InitDeclarations(ProgramKind::Config);
  EXPECT_EQ(ProgramClassNames().front(), std::wstring(L"TApplication"));
  EXPECT_EQ(ProgramClassNames().back(), std::wstring(L"CompatWindowDesktopReplacement"));
  WNDCLASSW wc{};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"obj_App";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND window = CreateWindowExW(0, L"obj_App", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  const auto classAtom = GetClassWord(window, GCW_ATOM);
  EXPECT_EQ(ClassNameAtom(L"obj_App"), classAtom);
  EXPECT_NE(ClassNameAtom(L"TApplication"), classAtom);
  EXPECT_EQ(ClassNameAtom(L"NotInTheList"), 0u);
  DestroyWindow(window);
  UnregisterClassW(L"obj_App", wc.hInstance);
  FinalizeDeclarations();
}

TEST(Declarations, SkipListIsCaseSensitive) {
  InitBOMParamNames();
  EXPECT_EQ(ParamSkipList(),
            ";Changed;Enabled;OwnStorageFileName;OwnStorageCryptKey;native_element;item_index;processed;");
  struct Case { const char* name; bool skipped; };
  const Case cases[] = {
      {"processed", true},  {"item_index", true}, {"Changed", true},   {"Processed", false},
      {"Item_index", false}, {"Caption", false},  {"index", false},    {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSkippedParamName(c.name), c.skipped) << c.name;
}

}  // namespace
}  // namespace cadrelle
