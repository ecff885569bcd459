#include "foundation/lock/file_access_mutex.h"

#include <gtest/gtest.h>

#include <future>

#include "foundation/tests/test_support.h"

namespace cadrelle {
namespace {

using test::Handle;

// Whether some other owner holds the lock of `path` right now (probed from a fresh thread,
// so that holds of the calling thread count as foreign too).
bool IsHeldElsewhere(const std::wstring& path) {
  return std::async(std::launch::async, [&] {
           Handle mutex(OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE,
                                   TFileAccessMutex::LockName(path).c_str()));
           if (!mutex) return false;
           const DWORD result = WaitForSingleObject(mutex.get(), 0);
           if (result == WAIT_TIMEOUT) return true;
           ReleaseMutex(mutex.get());
           return false;
         }).get();
}

TEST(FileAccessMutex, LockNameIsTheUpperCasedFileName) {
  const std::wstring prefix = L"Local\\{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}_FileLock_";
  struct Case { const wchar_t* path; const wchar_t* name; };
  const Case cases[] = {
      {L"C:\\one\\Options.ini", L"OPTIONS.INI"},
      {L"D:\\two\\options.ini", L"OPTIONS.INI"},
      {L"C:WindowRules.ini", L"WINDOWRULES.INI"},
      {L"plain.log", L"PLAIN.LOG"},
      {L"C:\\folder\\", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(TFileAccessMutex::LockName(c.path), prefix + c.name) << c.path;
}

TEST(FileAccessMutex, ExcludesAnotherProcessWhateverFolderOrCase) {
  const std::wstring ready = test::UniqueName(L"cadrelle-ready");
  const std::wstring release = test::UniqueName(L"cadrelle-release");
  Handle readyEvent = test::NewEvent(ready);
  Handle releaseEvent = test::NewEvent(release);
  const std::wstring held = L"C:\\one\\" + test::UniqueName(L"Options") + L".ini";
  Handle helper = test::StartHelper(L"hold " + test::Quote(held) + L" " + ready + L" " + release);
  ASSERT_TRUE(helper);
  ASSERT_EQ(WaitForSingleObject(readyEvent.get(), 20000), WAIT_OBJECT_0);

  std::wstring lower = held.substr(held.find_last_of(L'\\') + 1);
  CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  EXPECT_TRUE(IsHeldElsewhere(held));
  EXPECT_TRUE(IsHeldElsewhere(L"D:\\two\\" + held.substr(held.find_last_of(L'\\') + 1)));
  EXPECT_TRUE(IsHeldElsewhere(lower));
  EXPECT_FALSE(IsHeldElsewhere(held + L".bak"));

  // A waiter in this process gets the lock once the holder lets go.
  auto waiter = std::async(std::launch::async, [&] {
    TFileAccessMutex lock(lower);
    return lock.IsValid();
  });
  EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  SetEvent(releaseEvent.get());
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(waiter.get());
  ASSERT_EQ(WaitForSingleObject(helper.get(), 20000), WAIT_OBJECT_0);
  EXPECT_EQ(test::ExitCodeOf(helper.get()), 0u);
}

TEST(FileAccessMutex, LockOfAHolderThatDiedIsAcquired) {
  const std::wstring ready = test::UniqueName(L"cadrelle-ready");
  Handle readyEvent = test::NewEvent(ready);
  const std::wstring file = test::UniqueName(L"Abandoned") + L".log";
  Handle helper = test::StartHelper(L"die " + test::Quote(file) + L" " + ready);
  ASSERT_TRUE(helper);
  ASSERT_EQ(WaitForSingleObject(readyEvent.get(), 20000), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(helper.get(), 20000), WAIT_OBJECT_0);

  auto waiter = std::async(std::launch::async, [&] {
    TFileAccessMutex lock(file);
    const bool valid = lock.IsValid();
    return valid;
  });
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(waiter.get());
  EXPECT_FALSE(IsHeldElsewhere(file));  // released again by the waiter
}

TEST(FileAccessMutex, NestedLocksOfOneThreadBalanceTheirHolds) {
  const std::wstring file = test::UniqueName(L"Nested") + L".ini";
  {
    TFileAccessMutex outer(file);
    {
      TFileAccessMutex inner(file);  // recursive for its owner: returns at once
      inner.Release();
      inner.Release();  // holds nothing any more: must not take the outer hold away
    }  // nor may its destructor
    EXPECT_TRUE(IsHeldElsewhere(file));
    outer.Release();
    EXPECT_FALSE(IsHeldElsewhere(file));
    outer.Acquire();
    EXPECT_TRUE(IsHeldElsewhere(file));
  }
  EXPECT_FALSE(IsHeldElsewhere(file));
}

}  // namespace
}  // namespace cadrelle
