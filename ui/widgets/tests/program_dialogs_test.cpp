// The resource dialogs the program starts by class name: "TCheckForUpdatesDialog" runs a manual
// check in its dialog, "TAboutDialog" the About box, whose button starts a check owned by the
// box. The queries go to a server of the test's own on 127.0.0.1 (the machine's update server
// setting points there). Each dialog runs modally on a thread of its own in the tests' desktop.
#include <gtest/gtest.h>

#include <thread>

#include "foundation/about/about_dialog.h"
#include "foundation/update/update_checker.h"
#include "foundation/update/update_query.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/http_test_server.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "support/text/encoding.h"
#include "ui/widgets/forms/program_dialogs.h"

namespace cadrelle::widgets {
namespace {

void SetUpdateServer(const std::wstring& folder) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRegistryRoot, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  if (folder.empty())
    ::RegDeleteValueW(key, kUpdateServerValue);
  else
    ::RegSetValueExW(key, kUpdateServerValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                     static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

// Shows the dialog of that class on a thread of its own; joined when it closed.
std::thread ShowOnThread(const wchar_t* className) {
  return std::thread([className] {
    // The desktop the program's main thread joined (JoinTestDesktop waits for a desktop of
    // the name to go first).
    if (HDESK desktop = ::OpenDesktopW(testing::kTestDesktopName, 0, FALSE, GENERIC_ALL)) ::SetThreadDesktop(desktop);
    if (auto dialog = CreateResourceDialog(className)) dialog->ShowDialog(nullptr, nullptr);
  });
}

HWND WaitFor(HWND (*open)()) {
  HWND window = nullptr;
  testing::PumpUntil([&] { return (window = open()) != nullptr && ::IsWindowVisible(window); });
  return window;
}

TEST(ProgramDialogs, TheCheckDialogAndTheAboutBoxStartByClassName) {
  RegisterProgramDialogs();
  RegisterProgramDialogs();  // a second start of the program's units changes nothing
  testing::HttpTestServer server([](const testing::HttpRequest&) {
    testing::HttpReply reply;
    reply.body = "\\version=8.15.1";
    return reply;
  });
  ASSERT_TRUE(server.Listening());
  SetUpdateServer(Utf8ToWide(server.Url("/")));

  std::thread check = ShowOnThread(L"TCheckForUpdatesDialog");
  HWND dialog = WaitFor(&OpenUpdateDialog);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(server.WaitForRequests(1));
  EXPECT_NE(server.Requests()[0].target.find("&mode=manual"), std::string::npos);
  ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  check.join();

  std::thread about = ShowOnThread(L"TAboutDialog");
  const HWND box = WaitFor(&OpenAboutDialog);
  ASSERT_TRUE(box);
  ::PostMessageW(box, WM_COMMAND, kAboutCheckItem, 0);
  dialog = WaitFor(&OpenUpdateDialog);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(::GetWindow(dialog, GW_OWNER), box);
  EXPECT_TRUE(server.WaitForRequests(2));
  ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(testing::PumpUntil([] { return OpenUpdateDialog() == nullptr; }));
  ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  about.join();
  EXPECT_EQ(OpenAboutDialog(), nullptr);
  EXPECT_EQ(LiveUpdateCheckCount(), 0);
  SetUpdateServer({});
}

}  // namespace
}  // namespace cadrelle::widgets
