#pragma once
// Test kinds of the window extension's tests, made from rule text in a test program and in the
// test build of the hook library (extendprobe.dll):
//   PROBETRIGGER  a trigger that reports what it sees of the watched message (parameter
//                 "watch", a message number; WM_APP + 9 by default): "before <name>" and
//                 "after <name> <1|0>" (whether the message was consumed before the window's
//                 procedure); with "wparam" only the watched message with that wParam. "consume=1" consumes the watched message; "menubar=1" subscribes to the
//                 caption menu bar and reports "subclassed <name> <menu bar handle>"; "spoil=1" leaves the
//                 thread's last error set after each of its calls. It also reports "attach
//                 <name>", "detach <name>" and "freed <name>".
//   PROBEACTION   an action with one operation ("RUN") that reports "attach <name>", "detach
//                 <name>", "freed <name>" and, when it runs, "apply <name> <agent name or ->"; with
//                 "timer=1" it makes a timer of the window's services when it attaches and
//                 reports "timer <name> <id>"; with "menu=<caption>" its window-menu description is
//                 one item "probe_<name>" of that caption, whose command reports "menu <name>
//                 <command>" and runs "RUN"; "buttonmenu=<caption>" gives it the same item as its
//                 caption-button menu; "image=<name>" names RUN's image and down image.
//   SNAPWINDOWACTION  the snap action (extension/snap/), which no rule text of the system names.
//   PROBECAPTIONBUTTON  a caption button (probe_caption_button.cpp): "width" and "height"
//                 (20 by 12), "colour" (rrggbb) that it fills its rectangle with through the
//                 trigger's painting DC, reporting "painted <name> <l> <t> <r> <b> corner=<c>"
//                 (screen rectangle) whenever that rectangle changed; a non-client press on it
//                 with HTCAPTION is consumed and reported as "press <name> <message, 4 hex digits>".
// The taskbar calls of the taskbar action are reported as "taskbar delete|add <window> <1|0>"
// (the real call's result).
// Reports go to the sink as lines "probe <text>".
#include <windows.h>

#include <functional>
#include <string>

namespace cadrelle::hook::probe {

inline constexpr UINT kWatchedMessage = WM_APP + 9;
inline constexpr char kSnapWindowActionTestType[] = "SNAPWINDOWACTION";
inline constexpr char kProbeCaptionButtonType[] = "PROBECAPTIONBUTTON";

// Where reports go. Without a sink, a process whose environment names CADRELLE_PLUGIN_PROBE
// writes them to its standard output; others stay quiet.
using Sink = std::function<void(const std::string& line)>;
void SetSink(Sink sink);
// Sends "probe " + text to the sink.
void Report(const std::string& text);

// Runs inside a trigger's BeforeMessage for the watched message, before it answers (tests
// that need the window procedure nested, say). The trigger's name and the window.
using WatchHook = std::function<void(const std::string& trigger, HWND window)>;
void SetWatchHook(WatchHook hook);

// Registers PROBETRIGGER, PROBEACTION, SNAPWINDOWACTION and PROBECAPTIONBUTTON (once).
void RegisterProbeParts();
void RegisterProbeCaptionButton();

}  // namespace cadrelle::hook::probe
