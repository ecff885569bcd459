// The mark of the library's own caption reads, asked where a window answers WM_GETTEXT: the
// text is read with the library's reader, through the window's procedure, as the rule matching
// reads it.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "support/tests/helpers/pump.h"
#include "support/tests/window_test_support.h"
#include "support/win/unique_handle.h"
#include "support/windows/own_caption_read.h"
#include "support/windows/window_text.h"

namespace cadrelle {
namespace {

// What the window's procedure found at its last WM_GETTEXT.
std::optional<bool> g_answeredOwnRead;

LRESULT CALLBACK AnsweringProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETTEXT) g_answeredOwnRead = OwnCaptionRead::Underway(window);
  return ::DefWindowProcW(window, message, wParam, lParam);
}

class OwnCaptionReads : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterTestClass(L"CadrelleOwnCaptionRead", &AnsweringProc);
    window_ = win::Window(::CreateWindowExW(0, L"CadrelleOwnCaptionRead", L"Read me", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                            100, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    other_ = test::MakeWindow(L"CadrelleOwnCaptionOther", L"Other", WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(window_ && other_);
  }

  // Reads the window's text on this thread; what its procedure found.
  std::optional<bool> ReadHere() {
    g_answeredOwnRead.reset();
    EXPECT_EQ(GetWindowTextTimeoutW(window_.get(), 1000), L"Read me");
    return g_answeredOwnRead;
  }

  // Reads it from another thread, which marks its read as the library's own first; this thread
  // answers.
  std::optional<bool> ReadFromAnotherThread() {
    g_answeredOwnRead.reset();
    std::atomic<bool> done{false};
    std::thread reader([&] {
      const OwnCaptionRead mark(window_.get());
      GetWindowTextTimeoutW(window_.get(), 10000);
      done = true;
    });
    EXPECT_TRUE(testing::PumpUntil([&] { return done.load(); }));
    reader.join();
    return g_answeredOwnRead;
  }

  win::Window window_;
  win::Window other_;
};

TEST_F(OwnCaptionReads, OnlyAMarkedReadOfTheWindowOnItsOwnThreadIsTakenForOne) {
  struct Case {
    const char* what;
    std::function<std::optional<bool>()> read;
    bool own;
  };
  const std::vector<Case> cases = {
      {"marked read of the window", [&] { const OwnCaptionRead mark(window_.get()); return ReadHere(); }, true},
      {"unmarked read", [&] { return ReadHere(); }, false},
      {"read under the mark of another window", [&] { const OwnCaptionRead mark(other_.get()); return ReadHere(); },
       false},
      {"read after the mark ended", [&] { { const OwnCaptionRead mark(window_.get()); } return ReadHere(); }, false},
      {"marked read sent from another thread", [&] { return ReadFromAnotherThread(); }, false},
      {"marks nested, the inner one ended",
       [&] {
         const OwnCaptionRead outer(window_.get());
         { const OwnCaptionRead inner(window_.get()); }
         return ReadHere();
       },
       true},
  };
  for (const Case& c : cases) {
    const std::optional<bool> answered = c.read();
    ASSERT_TRUE(answered) << c.what << ": the window was not asked for its text";
    EXPECT_EQ(*answered, c.own) << c.what;
  }
}

// More threads reading at once than the marks have places: the read goes unmarked (answered as
// any other), and the places come back when those reads end.
TEST_F(OwnCaptionReads, WithEveryPlaceTakenAReadGoesUnmarkedUntilOneIsFree) {
  win::Handle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::atomic<int> holding{0};
  std::vector<std::thread> readers;
  // More readers than the marks have places.
  constexpr int kReaders = 64;
  for (int i = 0; i < kReaders; ++i)
    readers.emplace_back([&] {
      const OwnCaptionRead mark(other_.get());
      ++holding;
      ::WaitForSingleObject(release.get(), INFINITE);
    });
  const bool allHolding = testing::PumpUntil([&] { return holding.load() == kReaders; });
  std::optional<bool> whileFull;
  {
    const OwnCaptionRead mark(window_.get());
    whileFull = ReadHere();
  }
  ::SetEvent(release.get());
  for (std::thread& reader : readers) reader.join();
  ASSERT_TRUE(allHolding);
  ASSERT_TRUE(whileFull);
  EXPECT_FALSE(*whileFull);
  const OwnCaptionRead mark(window_.get());
  const std::optional<bool> afterwards = ReadHere();
  ASSERT_TRUE(afterwards);
  EXPECT_TRUE(*afterwards);
}

}  // namespace
}  // namespace cadrelle
