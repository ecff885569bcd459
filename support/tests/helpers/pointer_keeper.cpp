// Linked into every test program: the mouse pointer goes back to where the program found it.
//
// The programs of a run share one X display and so one pointer. Wine moves the pointer for a
// program on a virtual desktop (the tests' desktops, 800 by 600 pixels at the screen's corner)
// only while the pointer is inside that desktop's window; a pointer that a program on the full
// screen left beyond it (a case that put the cursor at the bottom of the work area) made every
// cursor move of the next desktop program in that Wine session come to nothing. A program that
// found the pointer where every run starts it (the middle of the screen, inside the desktops)
// leaves it there again, whatever its cases did with it.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

class PointerKeeper : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const ::testing::UnitTest&) override { found_ = ::GetCursorPos(&start_) != FALSE; }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    POINT now{};
    if (found_ && ::GetCursorPos(&now) && (now.x != start_.x || now.y != start_.y)) ::SetCursorPos(start_.x, start_.y);
  }

 private:
  POINT start_{};
  bool found_ = false;
};

// Appended before main runs: GoogleTest keeps listeners added before InitGoogleTest.
const bool g_pointerKeeperInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new PointerKeeper);
  return true;
}();

}  // namespace
