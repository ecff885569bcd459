#pragma once
// The rule log's events: what a hook library reported for one window (the rule or exclusion
// it got), kept as copies in a list of at most 1000, and their lines in "EventLog.ini".
#include <windows.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cadrelle::center {

// Event kinds.
inline constexpr std::int32_t kLogEventNewWindow = 0;
inline constexpr std::int32_t kLogEventCaptionChanged = 1;
inline constexpr std::int32_t kLogEventVDActivation = 2;
// Rule kinds (1 to 3 as the rule dispatcher reports them).
inline constexpr std::int32_t kLogRuleNone = 0;
inline constexpr std::int32_t kLogRuleDefault = 1;
inline constexpr std::int32_t kLogRuleSpecific = 2;
inline constexpr std::int32_t kLogRuleExclusion = 3;
inline constexpr std::int32_t kLogRuleVD = 4;

// The most events kept, in memory and in the file.
inline constexpr std::size_t kLogEventCapacity = 1000;
// Texts come from any process: each is cut to this many characters.
inline constexpr std::size_t kLogEventTextLimit = 1024;

// One logged event. Texts are ANSI, as the hook libraries report them.
struct TEvent {
  double Time = 0;  // days since 30 December 1899, local time
  std::int32_t EventKind = kLogEventNewWindow;
  std::int32_t RuleKind = kLogRuleNone;
  HWND Window = nullptr;
  std::uint32_t Style = 0;
  std::uint32_t ExStyle = 0;
  std::string Caption;
  std::string WindowClass;
  std::string FileName;
  std::string RuleName;
};

// The current local time as a date-time.
double LogTimeNow();
// A text as an event keeps it: cut to kLogEventTextLimit characters.
std::string BoundedEventText(std::string_view text);

// Names of the kinds in the file; an unknown kind has the name of kind 0.
std::string_view EventKindName(std::int32_t kind) noexcept;
std::string_view RuleKindName(std::int32_t kind) noexcept;

// One line of "EventLog.ini" (without the line end): ten fields separated by tabs. A text's
// tabs, line breaks, braces and percent signs are written as "%" and two hexadecimal digits,
// so that every line splits into its ten fields again; an empty field is one blank (a text of
// one blank is written "%20").
std::string FormatEventLine(const TEvent& event);
// The event of a line; nothing when the line has other than ten fields or a field does not
// convert.
std::optional<TEvent> ParseEventLine(std::string_view line);
// The whole file: one line per event, each ending with CR LF.
std::string FormatEventFile(const std::vector<TEvent>& events);
// The events of every line that parses, in file order.
std::vector<TEvent> ParseEventFile(std::string_view text);

// The events in the order logged, at most kLogEventCapacity (the oldest goes first), whether
// they changed since the last save, and the copies waiting to become rows of the log window.
// Every call takes the event lock: events arrive on the messenger's threads while the main
// thread shows, saves and clears them.
class TEventList {
 public:
  // Appends a copy and sets the modified flag; with queueRow a second copy waits for the
  // window (TakeQueued). True when the oldest event was dropped to make room.
  bool Append(TEvent event, bool queueRow);
  // Appends events that were read (no change to save); the oldest beyond the capacity go.
  void Load(std::vector<TEvent> events);
  // Empties the list and the queue and sets the modified flag.
  void Clear();
  std::vector<TEvent> Snapshot() const;
  // The events for a refill of the rows, oldest first; the queue is emptied in the same step,
  // so no event becomes a row twice.
  std::vector<TEvent> SnapshotForRows();
  // The events for the file, oldest first; the modified flag is cleared in the same step.
  std::vector<TEvent> TakeForSave();
  // The queued copies, oldest first.
  std::vector<TEvent> TakeQueued();
  std::size_t Count() const;
  bool IsModified() const;
  // Sets the flag and answers what it was.
  bool ExchangeModified(bool modified);

 private:
  mutable std::mutex lock_;
  std::deque<TEvent> events_;
  std::deque<TEvent> queued_;
  bool modified_ = false;
};

}  // namespace cadrelle::center
