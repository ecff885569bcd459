// The update check in its real dialog against a server of the test's own on 127.0.0.1: what a
// reply offers, the download of the signed test setups (center/CMakeLists.txt) into the updates
// folder, automatic checks, the dialog's link and its end during a download. A check runs on a
// thread of its own, as on the programs' main thread; the test thread reads and drives its
// dialog from outside, as the user would.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "foundation/app/app_routines.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/lock/file_system_security.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/tests/helpers/setup_signer.h"
#include "foundation/update/setup_files.h"
#include "foundation/update/update_checker.h"
#include "foundation/update/update_dialog.h"
#include "foundation/update/update_query.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/http_test_server.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

namespace fs = std::filesystem;
using testing::HttpReply;
using testing::HttpRequest;
using testing::HttpTestServer;

constexpr wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr DWORD kWaitMs = 20000;

std::string FileBytes(const std::wstring& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::wstring ReadRunOnce() {
  wchar_t text[2048] = {};
  DWORD size = sizeof text;
  if (::RegGetValueW(HKEY_CURRENT_USER, kRunOnceKey, L"Cadrelle Update", RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS)
    return L"<none>";
  return text;
}

void WriteString(HKEY root, const wchar_t* name, const std::wstring& value) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(root, kRegistryRoot, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  if (value.empty())
    ::RegDeleteValueW(key, name);
  else
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

// Files "kzr*.tmp" in the temporary folder.
int TemporarySetups() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
    const std::wstring name = entry.path().filename().wstring();
    if (name.rfind(L"kzr", 0) == 0 && entry.path().extension() == L".tmp") ++count;
  }
  return count;
}

std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[4096] = {};
  ::GetDlgItemTextW(dialog, id, text, 4096);
  return text;
}

bool Shown(HWND dialog, int id) { return (::GetWindowLongW(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

// What the server answers: the reply to the query and the setup's bytes.
struct ServerScript {
  std::mutex lock;
  HttpReply query;
  HttpReply setup;
};

// A check on a thread of its own; for an automatic check the thread pumps until every check
// has ended. Counts the dialogs the thread creates and the callbacks.
class CheckThread {
 public:
  explicit CheckThread(UpdateCheckSettings settings) {
    settings.onFailed = [this] { ++failed; };
    settings.onPending = [this](const std::wstring& version, const std::wstring& path) {
      std::lock_guard<std::mutex> guard(lock);
      pending.emplace_back(version, path);
    };
    thread_ = std::thread([this, settings] {
      const HHOOK hook = ::SetWindowsHookExW(WH_CBT, &CountDialogs, nullptr, ::GetCurrentThreadId());
      CheckForUpdates(settings);
      testing::PumpUntil([] { return LiveUpdateCheckCount() == 0; }, kWaitMs);
      ::UnhookWindowsHookEx(hook);
      ended = true;
    });
  }
  ~CheckThread() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  std::atomic<int> failed{0};
  std::atomic<bool> ended{false};
  std::mutex lock;
  std::vector<std::pair<std::wstring, std::wstring>> pending;
  static inline std::atomic<int> dialogs{0};

 private:
  static LRESULT CALLBACK CountDialogs(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      wchar_t name[32] = {};
      ::GetClassNameW(reinterpret_cast<HWND>(wParam), name, 32);
      if (std::wstring(name) == L"#32770") ++dialogs;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  std::thread thread_;
};

// Rights that change a file or folder: write, append, delete, rename, change its rights.
constexpr ACCESS_MASK kChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD |
                                      FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                      GENERIC_ALL;

// Whether an entry of the DACL lets everyone change beyond `allowedMask`: the object itself
// (`inherited` false: its own entries) or what is made inside it (`inherited` true: the entries
// it hands down). Null DACL: everyone may do everything.
bool EveryoneMayChangeBy(const ACL* dacl, ACCESS_MASK allowedMask, bool inherited) {
  if (!dacl) return true;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return true;
  bool may = false;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(const_cast<ACL*>(dacl), i, &ace)) continue;
    const auto* header = static_cast<ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const bool applies = inherited ? (header->AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) != 0
                                   : (header->AceFlags & INHERIT_ONLY_ACE) == 0;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    if (applies && ::EqualSid(const_cast<DWORD*>(&allowed->SidStart), everyone) &&
        (allowed->Mask & kChangeRights & ~allowedMask))
      may = true;
  }
  ::FreeSid(everyone);
  return may;
}

// A file's or folder's own DACL as read back, and whether it is protected (what the product
// gives is; a file system that does not keep DACLs reads back a made-up one that is not).
struct ReadDacl {
  win::LocalMemory descriptor;
  PACL dacl = nullptr;
  bool read = false;
  bool isProtected = false;
  explicit ReadDacl(const std::wstring& path) {
    PSECURITY_DESCRIPTOR made = nullptr;
    read = ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                   nullptr, &made) == ERROR_SUCCESS;
    descriptor = win::LocalMemory(made);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    isProtected = read && ::GetSecurityDescriptorControl(made, &control, &revision) && (control & SE_DACL_PROTECTED);
  }
};

// The DACL the updates folder is given: everyone may read, and make a folder in it, and
// nothing more; whatever is made inside hands everyone reading only (its maker holds it).
TEST(UpdatesFolderDacl, EveryoneMayOnlyReadAndMakeAFolderOfTheirOwn) {
  PSECURITY_DESCRIPTOR made = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(kMakersFolderSddl, SDDL_REVISION_1, &made,
                                                                     nullptr));
  const win::LocalMemory held(made);
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(::GetSecurityDescriptorDacl(made, &present, &dacl, &defaulted) && present && dacl);
  EXPECT_FALSE(EveryoneMayChangeBy(dacl, FILE_ADD_SUBDIRECTORY, false));
  EXPECT_TRUE(EveryoneMayChangeBy(dacl, 0, false)) << "everyone could not make a version folder";
  EXPECT_FALSE(EveryoneMayChangeBy(dacl, 0, true)) << "what is made inside is open to everyone";
}

class UpdateCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CreateLanguageManager(ProgramFolderForLanguages());
    SetLanguageMacro(L"appname", L"Cadrelle");
  }
  static std::wstring ProgramFolderForLanguages() { return testing::ProgramFolder() + L"no-languages\\"; }

  void SetUp() override {
    ASSERT_TRUE(server_.Listening());
    ASSERT_TRUE(pin_.Pinned());
    testing::RemoveFolderTree(GetUpdatesFolder());
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunOnceKey, L"Cadrelle Update");
    WriteString(HKEY_LOCAL_MACHINE, kUpdateServerValue, Utf8ToWide(server_.Url("/")));
    CheckThread::dialogs = 0;
    SetUpdateLinkOpener([this](const std::wstring& url) {
      std::lock_guard<std::mutex> guard(openedLock_);
      opened_.push_back(url);
    });
  }
  void TearDown() override {
    SetUpdateLinkOpener({});
    WriteString(HKEY_LOCAL_MACHINE, kUpdateServerValue, {});
    WriteString(HKEY_LOCAL_MACHINE, L"Affiliate", {});
    WriteString(HKEY_CURRENT_USER, L"InstallationTimeStamp", {});
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunOnceKey, L"Cadrelle Update");
    server_.Release();
    testing::RemoveFolderTree(GetUpdatesFolder());
  }

  void Answer(std::string reply, int status = 200) {
    std::lock_guard<std::mutex> guard(script_.lock);
    script_.query = HttpReply{};
    script_.query.status = status;
    script_.query.reason = status == 200 ? "OK" : "Not Found";
    script_.query.body = std::move(reply);
  }
  void Serve(const std::wstring& build, bool hold = false) {
    std::lock_guard<std::mutex> guard(script_.lock);
    script_.setup = HttpReply{};
    script_.setup.body = FileBytes(testing::ProgramFolder() + build);
    script_.setup.holdUntilReleased = hold;
  }
  std::string SetupUrl() { return server_.Url("/setup.exe"); }

  // The open update dialog once its status reads `part`; null when it never did.
  HWND DialogSaying(const std::wstring& part) {
    HWND dialog = nullptr;
    testing::PumpUntil([&] {
      dialog = OpenUpdateDialog();
      return dialog && ItemText(dialog, kUpdateStatusItem).find(part) != std::wstring::npos;
    }, kWaitMs);
    EXPECT_TRUE(dialog && ItemText(dialog, kUpdateStatusItem).find(part) != std::wstring::npos)
        << "status: " << WideToUtf8(dialog ? ItemText(dialog, kUpdateStatusItem) : L"<no dialog>");
    return dialog;
  }
  // Ends the dialog as the user's Cancel or Close does, and the check's thread with it.
  static void CloseDialog(HWND dialog, CheckThread& check) {
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    check.Join();
  }

  std::vector<std::wstring> Opened() {
    std::lock_guard<std::mutex> guard(openedLock_);
    return opened_;
  }

  static UpdateCheckSettings Manual(unsigned extra = 0) {
    UpdateCheckSettings settings;
    settings.flags = kUpdateInteractive | kUpdateConfirmBeta | extra;
    return settings;
  }
  static UpdateCheckSettings Automatic(unsigned flags) {
    UpdateCheckSettings settings;
    settings.flags = flags;
    return settings;
  }

  ServerScript script_;
  HttpTestServer server_{[this](const HttpRequest& request) {
    std::lock_guard<std::mutex> guard(script_.lock);
    return request.target == "/setup.exe" ? script_.setup : script_.query;
  }};
  testing::PinnedTestSigner pin_;
  std::mutex openedLock_;
  std::vector<std::wstring> opened_;
};

// ---- what a reply offers ---------------------------------------------------------------------

TEST_F(UpdateCheck, TheDialogShowsWhatTheReplyOffers) {
  const std::string query = "/checkupdates2.php?product=kzr&version=8.15.1&mode=manual";
  struct Case {
    const char* name;
    std::string reply;
    int status;
    unsigned flags;
    std::wstring status_part;
    std::wstring link;  // L"query": the query without its mode
    bool offered;
  };
  const Case cases[] = {
      {"equal release", "\\version=8.15.1\\product_page=https://www.tarnwell.example/p", 200, 0,
       L"You have the most recent version of Cadrelle.", L"", false},
      {"newer release", "\\version=8.16\\product_page=https://www.tarnwell.example/p816\\release_setup_url=x", 200, 0,
       L"Cadrelle version 8.16 is available for downloading.", L"https://www.tarnwell.example/p816", true},
      {"newer beta with betas on",
       "\\version=8.15.1\\latest_beta=8.17 beta 1\\beta_page=https://www.tarnwell.example/b\\product_page=P", 200,
       kUpdateBetas, L"Cadrelle version 8.17 beta 1 is available for downloading.\r\nPlease note this is beta",
       L"https://www.tarnwell.example/b", true},
      {"beta older than the release", "\\version=8.17\\latest_beta=8.16 beta 2\\product_page=https://r\\beta_page=B",
       200, kUpdateBetas, L"Cadrelle version 8.17 is available", L"https://r", true},
      {"newer beta with betas off", "\\version=8.15.1\\latest_beta=8.17 beta 1\\beta_page=B", 200, 0,
       L"most recent version", L"", false},
      {"no version", "\\product_page=https://www.tarnwell.example/p\\additional_info=Nothing new", 200, 0,
       L"most recent version of Cadrelle.\r\n\r\nAdditional information: Nothing new", L"", false},
      {"empty reply", "", 200, 0, L"Error occurred during the update process.\r\n", L"query", false},
      {"not found", "gone", 404, 0, L"Error occurred during the update process: The server responded 404",
       L"query", false},
      {"version that is no folder name", "\\version=9.1/..\\product_page=https://r", 200, 0,
       L"Error occurred during the update process: the server offered a version", L"query", false},
  };
  ASSERT_GT(VersionTextToInt(L"9.1/..", 0), VersionTextToInt(kProductVersionText, 0)) << "the last case is newer";
  std::size_t requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(c.reply, c.status);
    CheckThread check(Manual(c.flags));
    const HWND dialog = DialogSaying(c.status_part);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(server_.WaitForRequests(++requests));
    EXPECT_EQ(server_.Requests().back().target, query);
    const std::wstring link = c.link == L"query" ? BuildUpdateCheckURL({}) : c.link;
    EXPECT_EQ(ItemText(dialog, kUpdateLinkItem), link);
    EXPECT_EQ(Shown(dialog, kUpdateLinkItem), !link.empty());
    EXPECT_EQ(Shown(dialog, IDOK), c.offered);
    if (c.offered) {
      EXPECT_EQ(ItemText(dialog, IDOK), L"Update now");
    }
    EXPECT_EQ(ItemText(dialog, IDCANCEL), L"Close");
    CloseDialog(dialog, check);
    EXPECT_EQ(LiveUpdateCheckCount(), 0);
    EXPECT_EQ(check.failed, c.link == L"query" ? 1 : 0);
  }
  EXPECT_EQ(BuildUpdateCheckURL({}), Utf8ToWide(server_.Url("/checkupdates2.php?product=kzr&version=8.15.1")));
}

TEST_F(UpdateCheck, TheQueryCarriesTheAffiliateAndTheInstallationTime) {
  WriteString(HKEY_LOCAL_MACHINE, L"Affiliate", L"shop&x=1");
  WriteString(HKEY_LOCAL_MACHINE, L"InstallationTimeStamp", L"machine");
  WriteString(HKEY_CURRENT_USER, L"InstallationTimeStamp", L"2026-01-02 10:00");
  Answer("\\version=8.15.1");
  CheckThread check(Manual());
  const HWND dialog = DialogSaying(L"most recent");
  ASSERT_TRUE(server_.WaitForRequests(1));
  EXPECT_EQ(server_.Requests()[0].target,
            "/checkupdates2.php?product=kzr&version=8.15.1&aff=shop%26x%3D1&mode=manual"
            "&installtimestamp=2026-01-02%2010%3A00");
  EXPECT_EQ(server_.Requests()[0].Header("User-Agent").rfind("Cadrelle/8.15 (Windows NT ", 0), 0u);
  CloseDialog(dialog, check);
  WriteString(HKEY_LOCAL_MACHINE, L"InstallationTimeStamp", {});
}

// ---- the download ------------------------------------------------------------------------------

TEST_F(UpdateCheck, ASignedSetupLandsInItsVersionFolderForTheNextLogon) {
  struct Case {
    const char* name;
    const wchar_t* build;
    unsigned flags;
    bool placed;
    bool runOnce;
  };
  const Case cases[] = {
      {"signed setup", L"fake_setup_8_15_2.exe", 0, true, true},
      {"signed setup, center at log-on", L"fake_setup_8_15_2.exe", kUpdateCenterAtLogon, true, false},
      {"unsigned setup", L"fake_setup_unsigned.exe", 0, false, false},
      {"setup of another signer", L"fake_setup_other_signer.exe", 0, false, false},
      {"setup of another maker", L"fake_setup_other_company.exe", 0, false, false},
  };
  const std::wstring target = GetUpdateSetupPath(L"8.15.2");
  const std::wstring updates = GetUpdatesFolder().substr(0, GetUpdatesFolder().size() - 1);
  // Checked only where the file system keeps the DACL the product gives (under Wine on a
  // file system without extended attributes it reads back a made-up one).
  bool daclsKept = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RemoveFolderTree(GetUpdatesFolder());
    ASSERT_FALSE(fs::exists(target)) << "a setup left from the case before would be taken as in place";
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunOnceKey, L"Cadrelle Update");
    const int temporary = TemporarySetups();
    Answer("\\version=8.15.2\\product_page=https://p\\release_setup_url=" + SetupUrl());
    Serve(c.build);
    CheckThread check(Manual(c.flags));
    HWND dialog = DialogSaying(L"8.15.2 is available");
    ASSERT_TRUE(dialog);
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    dialog = DialogSaying(c.placed ? L"Cadrelle 8.15.2 is downloaded and will be installed"
                                   : L"Error occurred during the update: Installation file is broken.");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(fs::exists(target), c.placed);
    if (c.placed) {
      EXPECT_EQ(FileBytes(target), FileBytes(testing::ProgramFolder() + c.build));
      // The setup that RunOnce starts and its version folder are this user's; in the updates
      // folder everyone may only make a folder of their own.
      const ReadDacl folder(updates);
      daclsKept = folder.isProtected;
      if (daclsKept) {
        EXPECT_FALSE(EveryoneMayChangeBy(ReadDacl(target).dacl, 0, false));
        EXPECT_FALSE(EveryoneMayChangeBy(ReadDacl(target.substr(0, target.rfind(L'\\'))).dacl, 0, false));
        EXPECT_FALSE(EveryoneMayChangeBy(folder.dacl, FILE_ADD_SUBDIRECTORY, false));
      }
    }
    EXPECT_EQ(ReadRunOnce(), c.runOnce ? L"\"" + target + L"\" " + GetSetupCommandLine(true, false) : L"<none>");
    EXPECT_EQ(ItemText(dialog, kUpdateLinkItem), c.placed ? L"" : Utf8ToWide(SetupUrl()));
    EXPECT_FALSE(Shown(dialog, IDOK));
    EXPECT_EQ(TemporarySetups(), temporary) << "no temporary file stays";
    CloseDialog(dialog, check);
    std::lock_guard<std::mutex> guard(check.lock);
    EXPECT_EQ(check.pending.size(), c.placed ? 1u : 0u);
    if (c.placed) {
      EXPECT_EQ(check.pending[0], std::make_pair(std::wstring(L"8.15.2"), target));
    }
    EXPECT_EQ(check.failed, c.placed ? 0 : 1);
  }
  EXPECT_EQ(GetSetupCommandLine(true, false).rfind(L"/SP- /noicons /verysilent \"/dir=", 0), 0u);
  if (!daclsKept) GTEST_SKIP() << "this file system does not keep the DACL it is given";
}

TEST_F(UpdateCheck, ASetupAlreadyInPlaceIsNotFetchedAgain) {
  const std::wstring target = GetUpdateSetupPath(L"8.15.2");
  fs::create_directories(fs::path(target).parent_path());
  fs::copy_file(testing::ProgramFolder() + L"fake_setup_8_15_2.exe", target);
  Answer("\\version=8.15.2\\release_setup_url=" + SetupUrl());
  Serve(L"fake_setup_unsigned.exe");
  CheckThread check(Manual());
  HWND dialog = DialogSaying(L"is available");
  ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  dialog = DialogSaying(L"is downloaded and will be installed");
  EXPECT_EQ(server_.RequestCount(), 1u) << "the query only";
  EXPECT_EQ(FileBytes(target), FileBytes(testing::ProgramFolder() + L"fake_setup_8_15_2.exe"));
  CloseDialog(dialog, check);
}

// ---- automatic checks ----------------------------------------------------------------------------

TEST_F(UpdateCheck, AnAutomaticCheckDownloadsAReleaseUnaskedAndEndsEveryCheck) {
  const std::wstring target = GetUpdateSetupPath(L"8.15.2");
  Serve(L"fake_setup_8_15_2.exe");
  // A release with "install without asking": fetched and placed, no dialog.
  Answer("\\version=8.15.2\\release_setup_url=" + SetupUrl());
  {
    CheckThread check(Automatic(kUpdateWithoutAsking | kUpdateConfirmBeta | kUpdateCenterAtLogon));
    check.Join();
    EXPECT_TRUE(check.ended);
    EXPECT_EQ(CheckThread::dialogs, 0);
    EXPECT_TRUE(fs::exists(target));
    std::lock_guard<std::mutex> guard(check.lock);
    EXPECT_EQ(check.pending.size(), 1u);
    EXPECT_EQ(LiveUpdateCheckCount(), 0);
  }
  // Nothing newer, and a failed query: no dialog, the check ends (failed once for the query).
  for (const auto& [reply, status, failures] : {std::tuple{"\\version=8.15.1", 200, 0}, std::tuple{"", 404, 1}}) {
    Answer(reply, status);
    CheckThread check(Automatic(kUpdateWithoutAsking | kUpdateConfirmBeta));
    check.Join();
    EXPECT_EQ(CheckThread::dialogs, 0);
    EXPECT_EQ(check.failed, failures);
    EXPECT_EQ(LiveUpdateCheckCount(), 0);
  }
}

TEST_F(UpdateCheck, AnAutomaticCheckAsksBeforeABetaAndCancelFetchesNothing) {
  Answer("\\version=8.15.1\\latest_beta=8.16 beta 1\\beta_page=https://b\\beta_setup_url=" + SetupUrl());
  Serve(L"fake_setup_8_16_beta1.exe");
  CheckThread check(Automatic(kUpdateWithoutAsking | kUpdateConfirmBeta | kUpdateBetas));
  const HWND dialog = DialogSaying(L"Please note this is beta version");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(Shown(dialog, IDOK));
  CloseDialog(dialog, check);
  EXPECT_TRUE(check.ended);
  EXPECT_EQ(server_.RequestCount(), 1u) << "no download";
  EXPECT_FALSE(fs::exists(GetUpdateSetupPath(L"8.16 beta 1")));
  EXPECT_EQ(LiveUpdateCheckCount(), 0);
  std::lock_guard<std::mutex> guard(check.lock);
  EXPECT_TRUE(check.pending.empty());
}

TEST_F(UpdateCheck, AnAutomaticCheckThatWasAskedFetchesOnOk) {
  Answer("\\version=8.15.2\\release_setup_url=" + SetupUrl());
  Serve(L"fake_setup_8_15_2.exe");
  // Without "install without asking" a release is asked for too; OK fetches it.
  CheckThread check(Automatic(kUpdateConfirmBeta | kUpdateCenterAtLogon));
  const HWND dialog = DialogSaying(L"8.15.2 is available");
  ASSERT_TRUE(dialog);
  ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  check.Join();
  EXPECT_TRUE(fs::exists(GetUpdateSetupPath(L"8.15.2")));
  EXPECT_EQ(LiveUpdateCheckCount(), 0);
}

// ---- the dialog ------------------------------------------------------------------------------------

TEST_F(UpdateCheck, ALinkOpensOnAClickOnItsTextAndOnlyWhenItIsAWebLink) {
  struct Case {
    const char* name;
    const char* link;
    int move;  // pixels between press and release
    bool opened;
  };
  const Case cases[] = {
      {"click", "https://www.tarnwell.example/p", 3, true},
      {"plain http", "http://www.tarnwell.example/p", 0, true},
      {"a 5-pixel move", "https://www.tarnwell.example/p", 5, false},
      {"not a web link", "file:///C:/windows/notepad.exe", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> guard(openedLock_);
      opened_.clear();
    }
    Answer(std::string("\\version=8.16\\product_page=") + c.link);
    CheckThread check(Manual());
    const HWND dialog = DialogSaying(L"8.16 is available");
    ASSERT_TRUE(dialog);
    const HWND link = ::GetDlgItem(dialog, kUpdateLinkItem);
    const int left = LOWORD(::SendMessageW(link, EM_GETMARGINS, 0, 0)) + 2;
    ::SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left, 3));
    ::SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(left + c.move, 3));
    // The click's message is posted before the Cancel: when the check's thread has ended, it
    // was handled.
    if (c.opened) {
      check.Join();
    } else {
      CloseDialog(dialog, check);
    }
    EXPECT_EQ(Opened(), c.opened ? std::vector<std::wstring>{Utf8ToWide(c.link)} : std::vector<std::wstring>{});
    EXPECT_EQ(LiveUpdateCheckCount(), 0);
  }
}

TEST_F(UpdateCheck, ARightToLeftLanguageMirrorsTheDialog) {
  const std::wstring folder = testing::ProgramFolder() + L"rtl-languages\\";
  testing::RemoveFolderTree(folder);
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  for (const char* id : {"he", "de"}) {
    std::ofstream(fs::path(folder + Utf8ToWide(id) + L".lng"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language id=\"" << id << "\" name=\"" << id
        << "\"><strings><string name=\"BC_Close\">Close</string></strings></language>\n";
  }
  const DWORD iconColour = testing::ProgramIconBodyColour(testing::ProgramFolder() + L"update_tests.exe");
  ASSERT_NE(iconColour, 0xFFFFFFFFu);
  Answer("\\version=8.15.1");
  for (const char* id : {"de", "he"}) {
    SCOPED_TRACE(id);
    const bool mirrored = std::string(id) == "he";
    CreateLanguageManager(folder);
    SetLanguageMacro(L"appname", L"Cadrelle");
    SelectLanguage(Utf8ToWide(id));
    ASSERT_EQ(GetCurrentLanguageID(), Utf8ToWide(id));
    CheckThread check(Manual());
    const HWND dialog = DialogSaying(L"most recent");
    ASSERT_TRUE(dialog);
    EXPECT_EQ((::GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, mirrored);
    EXPECT_EQ((::GetWindowLongW(::GetDlgItem(dialog, IDCANCEL), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, mirrored);
    // On the screen: the program's icon and the close button change sides.
    RECT area{}, close{};
    ::GetWindowRect(dialog, &area);
    ::GetWindowRect(::GetDlgItem(dialog, IDCANCEL), &close);
    const LONG middle = (area.left + area.right) / 2;
    EXPECT_EQ((close.left + close.right) / 2 < middle, mirrored);
    testing::ColourFound icon;
    ASSERT_TRUE(testing::PumpUntil([&] {
      icon = testing::FindColour(area, iconColour);
      return icon.count > 20;
    }, kWaitMs)) << "the icon never showed";
    EXPECT_EQ(icon.Centre().x > middle, mirrored) << icon.Centre().x << " in " << area.left << ".." << area.right;
    CloseDialog(dialog, check);
  }
  CreateLanguageManager(ProgramFolderForLanguages());
  SetLanguageMacro(L"appname", L"Cadrelle");
  testing::RemoveFolderTree(folder);
  EXPECT_TRUE(IsRightToLeftLanguage(L"ar-SA"));
  EXPECT_TRUE(IsRightToLeftLanguage(L"FA_ir"));
  EXPECT_FALSE(IsRightToLeftLanguage(L"en"));
  EXPECT_FALSE(IsRightToLeftLanguage(L"hu"));
  EXPECT_FALSE(IsRightToLeftLanguage(L""));
}

TEST_F(UpdateCheck, TheSettingsButtonShowsOnlyWithSettingsToOpen) {
  Answer("\\version=8.15.1");
  for (const bool withSettings : {false, true}) {
    SCOPED_TRACE(withSettings);
    std::atomic<int> opened{0};
    UpdateCheckSettings settings = Manual();
    if (withSettings) settings.onSettings = [&opened] { ++opened; };
    CheckThread check(settings);
    const HWND dialog = DialogSaying(L"most recent");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Shown(dialog, kUpdateSettingsItem), withSettings);
    if (withSettings) {
      EXPECT_EQ(ItemText(dialog, kUpdateSettingsItem), L"Settings");
    }
    ::SendMessageW(dialog, WM_COMMAND, kUpdateSettingsItem, 0);
    CloseDialog(dialog, check);
    EXPECT_EQ(opened, withSettings ? 1 : 0);
  }
}

TEST_F(UpdateCheck, ASecondCheckActivatesTheOpenDialog) {
  Answer("\\version=8.15.1");
  CheckThread check(Manual());
  const HWND dialog = DialogSaying(L"most recent");
  ASSERT_TRUE(dialog);
  UpdateCheckSettings second = Manual();
  CheckForUpdates(second);  // returns at once: it only activates the open dialog
  EXPECT_EQ(OpenUpdateDialog(), dialog);
  EXPECT_EQ(LiveUpdateCheckCount(), 1);
  EXPECT_EQ(server_.RequestCount(), 1u);
  CloseDialog(dialog, check);
}

TEST_F(UpdateCheck, CloseDuringAStalledDownloadEndsTheLoaderWithoutACallback) {
  Answer("\\version=8.15.2\\release_setup_url=" + SetupUrl());
  Serve(L"fake_setup_8_15_2.exe", /*hold=*/true);
  CheckThread check(Manual());
  const HWND dialog = DialogSaying(L"is available");
  ASSERT_TRUE(dialog);
  ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(server_.WaitForRequests(2));
  // The loader's progress, from its own thread, shows in the dialog while the body is held.
  EXPECT_TRUE(DialogSaying(L"Update Status: "));
  CloseDialog(dialog, check);
  EXPECT_EQ(LiveUpdateCheckCount(), 0);
  server_.Release();
  EXPECT_EQ(check.failed, 0);
  std::lock_guard<std::mutex> guard(check.lock);
  EXPECT_TRUE(check.pending.empty());
  EXPECT_FALSE(fs::exists(GetUpdateSetupPath(L"8.15.2")));
}

// ---- the reply's texts as names and links ----------------------------------------------------------

TEST(UpdateQuery, VersionTextsThatNameAFolder) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"8.16", true}, {L"8.16 beta 1", true}, {L"9.0+build-7", true}, {L"a", true},
      {L"12345678901234567890123456789012", true}, {L"123456789012345678901234567890123", false},
      {L"", false}, {L".8", false}, {L" 8", false}, {L"8..1", false}, {L"8\\..\\x", false},
      {L"8/x", false}, {L"C:8", false}, {L"8\t1", false}, {L"8.1\u00e9", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidVersionFolderName(text), valid) << WideToUtf8(text);
  for (const auto& [link, openable] :
       {std::pair{L"https://x", true}, {L"HTTP://x", true}, {L"file:///c:/x", false}, {L"mailto:a@b", false},
        {L"javascript:x", false}, {L"httpx://y", false}, {L"", false}})
    EXPECT_EQ(IsOpenableLink(link), openable) << WideToUtf8(link);
}

}  // namespace
}  // namespace cadrelle

namespace cadrelle {
namespace {

RefPtr<TBOMObject> Node(std::string_view name, RefPtr<TBOMObject> parent = nullptr) {
  auto node = TAbstractObject::Create<TBOMObject>();
  node->SetName(name);
  if (parent) parent->GetChildren()->Add(node);
  return node;
}

// The options of a check: "/Options/Registry" items by their "ParamValue", "/Options/General"
// by "run_at_startup"; a missing item keeps its default.
TEST(UpdateCheckFlags, ComeFromTheOptionsOfTheApplication) {
  EXPECT_EQ(UpdateCheckFlags(false, nullptr), kUpdateInteractive | kUpdateConfirmBeta | kUpdateCenterAtLogon);
  EXPECT_EQ(UpdateCheckFlags(true, nullptr), kUpdateConfirmBeta | kUpdateCenterAtLogon);

  struct Case {
    const char* name;
    std::optional<Value> installMode, confirmBeta, betas, runAtStartup;
    unsigned automatic, manual;
  };
  const Case cases[] = {
      {"no items", {}, {}, {}, {}, kUpdateConfirmBeta | kUpdateCenterAtLogon,
       kUpdateInteractive | kUpdateConfirmBeta | kUpdateCenterAtLogon},
      {"install unasked, no beta question, betas, not at log-on", Value(std::wstring(L"AUTO")), Value(false),
       Value(true), Value(false), kUpdateWithoutAsking | kUpdateBetas, kUpdateInteractive | kUpdateConfirmBeta | kUpdateBetas},
      {"ask before installing", Value(std::wstring(L"ask")), Value(true), Value(false), Value(true),
       kUpdateConfirmBeta | kUpdateCenterAtLogon, kUpdateInteractive | kUpdateConfirmBeta | kUpdateCenterAtLogon},
      {"items without values", Value(), Value(), Value(), Value(),
       kUpdateWithoutAsking | kUpdateConfirmBeta | kUpdateCenterAtLogon,
       kUpdateInteractive | kUpdateConfirmBeta | kUpdateCenterAtLogon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RefPtr<TBOMObject> app = Node("App");
    const RefPtr<TBOMObject> options = Node("Options", app);
    const RefPtr<TBOMObject> registry = Node("Registry", options);
    const RefPtr<TBOMObject> general = Node("General", options);
    for (const auto& [item, value] : {std::pair{"AutoUpdateInstallMode", &c.installMode},
                                      std::pair{"AutoUpdateConfirmSwitchToBeta", &c.confirmBeta},
                                      std::pair{"AutoUpdateCheckForBetas", &c.betas}}) {
      if (value->has_value()) Node(item, registry)->AddParam("ParamValue", **value, 0);
    }
    if (c.runAtStartup) general->AddParam("run_at_startup", *c.runAtStartup, 0);
    app->Attach(nullptr);
    EXPECT_EQ(UpdateCheckFlags(true, app.get()), c.automatic);
    EXPECT_EQ(UpdateCheckFlags(false, registry.get()), c.manual) << "from any element of the tree";
    app->Detach();
  }
}

}  // namespace
}  // namespace cadrelle
