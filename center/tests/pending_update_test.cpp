// Setups of newer versions that wait in the updates folder: which one is pending, what is never
// taken, and its start. The setups are builds of one helper that differ in their version block
// and signature (signed at build time; Wine's signature check verifies the file's digest).
#include "center/core/pending_update.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/tests/helpers/setup_signer.h"
#include "foundation/update/setup_files.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/pump.h"

namespace cadrelle::center {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFolder;

class UpdatesFolder {
 public:
  UpdatesFolder() {
    path_ = fs::temp_directory_path() / ("cadrelle-updates-" + std::to_string(::GetCurrentProcessId()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~UpdatesFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // The helper build as the setup of a version folder.
  fs::path Put(const std::wstring& folder, const std::wstring& build) {
    fs::create_directories(path_ / folder);
    const fs::path setup = path_ / folder / kSetupFileName;
    fs::copy_file(fs::path(ProgramFolder()) / build, setup, fs::copy_options::overwrite_existing);
    return setup;
  }
  std::wstring Path() const { return path_.wstring() + L"\\"; }
  fs::path Root() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadWhenThere(const fs::path& file) {
  testing::PumpUntil([&] { return fs::exists(file); });
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PendingUpdate, TheNewestVerifiedSetupOfTheWantedKind) {
  const testing::PinnedTestSigner pin;
  ASSERT_TRUE(pin.Pinned());
  UpdatesFolder updates;
  updates.Put(L"8.15.2", L"fake_setup_8_15_2.exe");
  updates.Put(L"8.16 beta 1", L"fake_setup_8_16_beta1.exe");
  // Never taken: another maker, a version block below its folder, an unsigned setup, a folder
  // not newer than the running version, a folder without a setup.
  updates.Put(L"8.17", L"fake_setup_other_company.exe");
  updates.Put(L"8.18", L"fake_setup_8_15_3.exe");
  updates.Put(L"8.19", L"fake_setup_unsigned.exe");
  updates.Put(L"8.15.1", L"fake_setup_8_15_2.exe");
  fs::create_directories(updates.Root() / L"9.0");

  EXPECT_TRUE(IsProductSetupFile((updates.Root() / L"8.15.2" / kSetupFileName).wstring()));
  EXPECT_FALSE(IsProductSetupFile((updates.Root() / L"8.19" / kSetupFileName).wstring()));
  EXPECT_FALSE(IsProductSetupFile((updates.Root() / L"8.17" / kSetupFileName).wstring()));
  // Signed, but by a certificate that is not pinned: not taken, however new.
  updates.Put(L"9.1", L"fake_setup_other_signer.exe");
  EXPECT_FALSE(IsProductSetupFile((updates.Root() / L"9.1" / kSetupFileName).wstring()));

  SetPendingUpdate({});
  ASSERT_TRUE(FindPendingUpdateIn(updates.Path(), false));
  EXPECT_EQ(PendingUpdate().version, L"8.15.2");
  EXPECT_EQ(PendingUpdate().setupPath, updates.Path() + L"8.15.2\\" + kSetupFileName);
  ASSERT_TRUE(FindPendingUpdateIn(updates.Path(), true));
  EXPECT_EQ(PendingUpdate().version, L"8.16 beta 1");

  // A file changed after the download fails its signature.
  const fs::path tampered = updates.Put(L"8.20", L"fake_setup_8_15_2.exe");
  EXPECT_FALSE(VerifyPendingSetup(tampered.wstring(), L"8.20")) << "version block 8.15.2 in folder 8.20";
  const fs::path copy = updates.Put(L"8.15.2", L"fake_setup_8_15_2.exe");
  {
    std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(2000);
    file.put('X');
  }
  EXPECT_FALSE(VerifyPendingSetup(copy.wstring(), L"8.15.2"));

  UpdatesFolder empty;
  SetPendingUpdate({});
  EXPECT_FALSE(FindPendingUpdateIn(empty.Path(), true));
  EXPECT_TRUE(PendingUpdate().version.empty());
  EXPECT_FALSE(FindPendingUpdateIn(empty.Path() + L"missing\\", true));
}

TEST(PendingUpdate, SwitchedOffAutomaticUpdatesFindNone) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Tarnwell\\Cadrelle", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD saved = 0;
  DWORD savedSize = sizeof(saved);
  const bool had = ::RegQueryValueExW(key, L"AutoUpdateEnabled", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved),
                                      &savedSize) == ERROR_SUCCESS;
  const DWORD off = 0;
  ::RegSetValueExW(key, L"AutoUpdateEnabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof(off));
  SetPendingUpdate({});
  EXPECT_FALSE(FindPendingUpdate());
  if (had)
    ::RegSetValueExW(key, L"AutoUpdateEnabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved), sizeof(saved));
  else
    ::RegDeleteValueW(key, L"AutoUpdateEnabled");
  ::RegCloseKey(key);
}

TEST(PendingUpdate, ThePendingSetupStartsWithItsSwitches) {
  const testing::PinnedTestSigner pin;
  ASSERT_TRUE(pin.Pinned());
  UpdatesFolder updates;
  const fs::path setup = updates.Put(L"8.15.2", L"fake_setup_8_15_2.exe");
  SetPendingUpdate({L"8.15.2", setup.wstring()});
  ASSERT_TRUE(RunPendingSetup(false, true));
  const std::string switches = ReadWhenThere(updates.Root() / L"8.15.2" / L"ran.txt");
  EXPECT_EQ(switches.rfind("/SP- /noicons /silent /AlwaysRunCC \"/dir=", 0), 0u) << switches;
  EXPECT_EQ(switches.back(), '"');
  EXPECT_NE(switches.substr(switches.size() - 2, 1), "\\") << "no backslash escapes the closing quote";

  // A pending setup that is no longer what was verified does not start.
  const fs::path other = updates.Put(L"8.16", L"fake_setup_unsigned.exe");
  SetPendingUpdate({L"8.16", other.wstring()});
  EXPECT_FALSE(RunPendingSetup(true, true));
  SetPendingUpdate({});
  EXPECT_FALSE(RunPendingSetup(true, true));
  EXPECT_EQ(GetSetupCommandLine(true, false).rfind(L"/SP- /noicons /verysilent \"/dir=", 0), 0u);
}

}  // namespace
}  // namespace cadrelle::center
