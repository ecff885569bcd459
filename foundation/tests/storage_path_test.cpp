#include "foundation/storage/storage_path.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <string>
#include <vector>

#include "foundation/storage/resource_reader.h"
#include "foundation/storage/share_aware_write_stream.h"
#include "support/os/child_process.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

// A fresh folder under the temporary folder for one test; removed with its files.
class TempFolder {
 public:
  TempFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"cadrelle-storage-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter_++);
    ::CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() { Remove(path_); }
  const std::wstring& path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  static void Remove(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring full = folder + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(full);
        } else {
          ::SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileW(full.c_str());
        }
      } while (::FindNextFileW(find, &data));
      ::FindClose(find);
    }
    ::RemoveDirectoryW(folder.c_str());
  }
  static inline int counter_ = 0;
  std::wstring path_;
};

void WriteFile(const std::wstring& path, const std::string& bytes) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD n = 0;
  ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  ::CloseHandle(f);
}

std::string ReadFile(const std::wstring& path) {
  auto stream = TBufferedFileStream::Open(path);
  return stream ? ReadRemainingBytes(*stream) : std::string("<missing>");
}

void WriteZip(const std::wstring& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zip = zipOpen64(WideToAnsi(path).c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, content] : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    name.size() % 2 ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

class StoragePath : public ::testing::Test {
 protected:
  void SetUp() override { ForgetStorageContainer(); }
  void TearDown() override { ForgetStorageContainer(); }
};

TEST_F(StoragePath, ReadsFilesOfFoldersWithEitherSlash) {
  TempFolder dir;
  ::CreateDirectoryW((dir / L"Data").c_str(), nullptr);
  WriteFile(dir / L"Data\\a.ini", "alpha");
  EXPECT_EQ(ReadStoragePathAsString(dir / L"Data\\a.ini"), "alpha");
  std::wstring slashes = dir / L"Data/a.ini";
  EXPECT_EQ(ReadStoragePathAsString(slashes), "alpha");
  // The folder is remembered: a missing sibling is answered by it, without walking up.
  EXPECT_EQ(OpenStoragePath(dir / L"Data\\b.ini", true), nullptr);
  EXPECT_TRUE(PathIsFolder(dir / L"Data"));
  EXPECT_FALSE(PathIsFolder(dir / L"Data\\a.ini"));
}

TEST_F(StoragePath, AppPathMacroAndCurrentFolder) {
  // %apppath% (exact case) is the program folder: the resource archive's source folder is not
  // there, but this test program is.
  auto self = OpenStoragePath(L"%apppath%foundation_tests.exe", true);
  ASSERT_NE(self, nullptr);
  EXPECT_GT(self->Size(), 1000u);
  EXPECT_EQ(OpenStoragePath(L"%APPPATH%foundation_tests.exe", true), nullptr);
  TempFolder dir;
  WriteFile(dir / L"here.ini", "local");
  wchar_t old[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, old);
  ::SetCurrentDirectoryW(dir.path().c_str());
  EXPECT_EQ(ReadStoragePathAsString(L"here.ini"), "local");
  ::SetCurrentDirectoryW(old);
}

TEST_F(StoragePath, ZipArchivesReadAsFoldersIgnoringCase) {
  TempFolder dir;
  WriteZip(dir / L"Pack.zip", {{"sub/x.ini", "in zip"}, {"top.ini", "top"}});
  EXPECT_EQ(ReadStoragePathAsString(dir / L"Pack\\sub\\x.ini"), "in zip");
  EXPECT_EQ(ReadStoragePathAsString(dir / L"Pack\\SUB\\X.INI"), "in zip");
  EXPECT_EQ(ReadStoragePathAsString(dir / L"Pack.zip\\top.ini"), "top");
  EXPECT_EQ(ReadStoragePathAsString(dir / L"Pack\\missing.ini"), "");
  TResourceReader reader(dir / L"Pack");
  ASSERT_EQ(reader.GetMode(), TResourceReader::kZip);
  const auto names = reader.GetFileNames();
  ASSERT_TRUE(names);
  EXPECT_EQ(names->size(), 2u);
  EXPECT_EQ(reader.GetFileSize(L"top.ini"), 3);
  EXPECT_EQ(reader.ReadFileAsString(L"nope"), "");
}

TEST_F(StoragePath, NameCacheStartsAtAThousandEntries) {
  TempFolder dir;
  for (int count : {999, 1000}) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < count; ++i) entries.emplace_back("dir/Entry" + std::to_string(i) + ".ini", std::to_string(i));
    const std::wstring zip = dir / (L"n" + std::to_wstring(count) + L".zip");
    WriteZip(zip, entries);
    TResourceReader reader(zip);
    ASSERT_EQ(reader.GetMode(), TResourceReader::kZip);
    EXPECT_EQ(reader.HasNameCache(), count >= 1000) << count;
    EXPECT_EQ(reader.ReadFileAsString(L"DIR\\entry998.INI"), "998") << count;
    EXPECT_EQ(reader.ReadFileAsString(L"dir/Entry0.ini"), "0") << count;
    EXPECT_EQ(reader.OpenStream(L"dir/Entry1000.ini"), nullptr) << count;
  }
}

TEST_F(StoragePath, EntryNamesNeverLeaveTheContainer) {
  TempFolder dir;
  ::CreateDirectoryW((dir / L"inner").c_str(), nullptr);
  WriteFile(dir / L"secret.ini", "outside");
  TResourceReader folder(dir / L"inner");
  ASSERT_EQ(folder.GetMode(), TResourceReader::kFolder);
  EXPECT_EQ(folder.OpenStream(L"..\\secret.ini"), nullptr);
  EXPECT_EQ(folder.OpenStream(L"sub/../../secret.ini"), nullptr);
  EXPECT_EQ(folder.OpenStream(dir / L"secret.ini"), nullptr);
  EXPECT_EQ(folder.OpenStream(L"\\secret.ini"), nullptr);
  for (const wchar_t* bad : {L"..", L"a\\..\\b", L"C:x", L"/x", L""}) EXPECT_FALSE(IsContainedEntryName(bad)) << bad;
  for (const wchar_t* good : {L"a", L"a\\b.ini", L"a/b/c", L"..a", L"a..b"}) EXPECT_TRUE(IsContainedEntryName(good)) << good;
}

TEST_F(StoragePath, ResourceArchiveOfTheProgram) {
  EXPECT_EQ(ReadStoragePathAsString(L"res:iniresource/config.ini"), "<config version=\"1\"/>\n");
  EXPECT_EQ(ReadStoragePathAsString(L"RES:INIRESOURCE\\SUB\\nested.ini"), "<nested/>\n");
  EXPECT_EQ(ReadStoragePathAsString(L"res:iniresource/none.ini"), "");
  EXPECT_EQ(ReadStoragePathAsString(L"res:noresource/config.ini"), "");
  EXPECT_EQ(OpenStoragePath(L"res:iniresource/config.ini", false), nullptr);
}

TEST_F(StoragePath, SavingReplacesWholeOrNotAtAll) {
  TempFolder dir;
  const std::wstring file = dir / L"rules.ini";
  WriteFile(file, "old content that is longer");
  {
    auto writer = OpenStoragePath(file, false);
    ASSERT_NE(writer, nullptr);
    writer->Write("new", 3);
    // Others may read the old file while the new one is written.
    EXPECT_EQ(ReadFile(file), "old content that is longer");
    writer->Commit();
  }
  EXPECT_EQ(ReadFile(file), "new");
  {
    // A save that fails half-way (the writer is dropped before Commit) keeps the old file.
    auto writer = OpenStoragePath(file, false);
    writer->Write("partial", 7);
    const std::wstring temporary = static_cast<TShareAwareFileWriteStream*>(writer.get())->TemporaryPath();
    writer.reset();
    EXPECT_EQ(::GetFileAttributesW(temporary.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_EQ(ReadFile(file), "new");
  // A new file is created; a read-only one or a missing folder raises.
  {
    auto writer = OpenStoragePath(dir / L"fresh.ini", false);
    writer->Write("x", 1);
    writer->Commit();
  }
  EXPECT_EQ(ReadFile(dir / L"fresh.ini"), "x");
  ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_THROW(OpenStoragePath(file, false), FileError);
  EXPECT_THROW(OpenStoragePath(dir / L"no\\such\\folder.ini", false), FileError);
  EXPECT_EQ(ReadFile(file), "new");
}

TEST(Streams, BufferedFileStreamSeeksAndReads) {
  TempFolder dir;
  std::string content;
  for (int i = 0; i < 3000; ++i) content += static_cast<char>('a' + i % 26);
  WriteFile(dir / L"big.bin", content);
  auto s = TBufferedFileStream::Open(dir / L"big.bin");
  ASSERT_NE(s, nullptr);
  char b[4];
  ASSERT_EQ(s->Read(b, 2), 2u);
  EXPECT_EQ(std::string(b, 2), "ab");
  EXPECT_EQ(s->Position(), 2u);
  s->Seek(1500);
  ASSERT_EQ(s->Read(b, 3), 3u);
  EXPECT_EQ(std::string(b, 3), content.substr(1500, 3));
  EXPECT_EQ(s->Position(), 1503u);
  s->Seek(2998);
  EXPECT_EQ(ReadRemainingBytes(*s), content.substr(2998));
  s->Write("x", 1);  // reading only: nothing happens
  EXPECT_EQ(s->Size(), 3000u);
  s->Seek(0);
  EXPECT_EQ(ReadRemainingBytes(*s), content);
}

}  // namespace
}  // namespace cadrelle
