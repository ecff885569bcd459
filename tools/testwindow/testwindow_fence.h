#pragma once
// The test window's fence: a message posted to its window that it answers with the line
// "fence <lParam>" on its standard output. Posted messages are taken from the queue only
// between the handling of others, so the line proves that whatever the window's thread was
// doing when the fence was posted (a minimize that hides the window in several steps, say)
// has ended. With wParam above 0 the answer comes on a timer of that many milliseconds set when
// the fence is taken: the thread's timers that expire before it (a rule's delayed action set
// on an earlier message, say) have had their turn by then.
namespace cadrelle::testwindow {

inline constexpr wchar_t kFenceMessageName[] = L"CadrelleTestWindowFence";

}  // namespace cadrelle::testwindow
