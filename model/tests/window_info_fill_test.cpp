// Filling the window record from a real window of another process.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "model/rules/model_routines.h"
#include "support/os/child_process.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

TEST(FillWindowInfo, ReadsPathClassAndCaptionOfAnotherProcess) {
  const std::wstring caption = L"Rule target " + std::to_wstring(::GetCurrentProcessId());
  const std::wstring exe = ExecutableFolder() + L"testwindow.exe";
  std::wstring command = QuoteArgument(exe) + L" " + QuoteArgument(caption);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  win::Handle process(pi.hProcess), thread(pi.hThread);

  HWND window = nullptr;
  for (int i = 0; i < 200 && !window; ++i) {
    window = ::FindWindowW(L"CadrelleTestWindow", caption.c_str());
    if (!window) ::Sleep(50);
  }
  ASSERT_NE(window, nullptr);

  TWindowInfo info;
  FillWindowInfo(window, false, info);
  EXPECT_EQ(info.Wnd, window);
  EXPECT_EQ(UpperCaseAnsi(info.FileName), UpperCaseAnsi(WideToAnsi(exe)));
  EXPECT_EQ(info.WindowClass, "CadrelleTestWindow");
  EXPECT_EQ(info.WindowCaption, WideToAnsi(caption));

  FillWindowInfo(window, true, info);
  EXPECT_EQ(info.FileName, UpperCaseAnsi(WideToAnsi(exe)));

  // The record survives its packed form.
  TWindowInfo copy;
  ASSERT_TRUE(UnpackWindowInfoFromStart(PackWindowInfo(info), copy));
  EXPECT_EQ(copy.Wnd, info.Wnd);
  EXPECT_EQ(copy.FileName, info.FileName);
  EXPECT_EQ(WindowInfoToParamText(copy).substr(0, 5), "\\wnd=");

  ::PostMessageW(window, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(process.get(), 1);
}

TEST(FillWindowInfo, DescriptorFormHexesTheHandleInMemoryOrderAndTheTexts) {
  const TWindowInfo info{reinterpret_cast<HWND>(std::uintptr_t{0x00012AB4}), "\\A.EXE", "Cls", ""};
  EXPECT_EQ(WindowInfoToParamText(info),
            "\\wnd=B42A0100\\window_file_name=5C412E455845\\window_class_name=436C73\\window_caption=");
}

}  // namespace
}  // namespace cadrelle
