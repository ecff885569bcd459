#include "support/regex/regex.h"

#include <windows.h>

#define PCRE_STATIC
#include <pcre.h>

#include <algorithm>
#include <climits>

#include "support/regex/regex_impl.h"

namespace cadrelle {
namespace {

// Calls of the backtracking matcher allowed for one search. Caption patterns need a small
// fraction of this; a catastrophic pattern stops after a few tens of milliseconds.
constexpr unsigned long kMatchLimit = 1000000;
// Stack the backtracking matcher may use on the calling thread, and stack it always leaves
// to the host program whose thread this is.
constexpr std::size_t kStackBudget = 512 * 1024;
constexpr std::size_t kStackReserve = 64 * 1024;
// Assumed size of one matcher frame when the library cannot tell.
constexpr int kFallbackFrameSize = 1024;

// Lowest address of the calling thread's stack reservation. GetCurrentThreadStackLimits
// (Windows 8 and later) reads it from the thread block; VirtualQuery, the fallback, is a
// kernel call and far slower.
std::uintptr_t StackReservationBase(const void* here) {
  using Fn = void(WINAPI*)(PULONG_PTR, PULONG_PTR);
  static const Fn limits = reinterpret_cast<Fn>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetCurrentThreadStackLimits"));
  if (limits) {
    ULONG_PTR low = 0, high = 0;
    limits(&low, &high);
    return low;
  }
  MEMORY_BASIC_INFORMATION info{};
  if (!::VirtualQuery(here, &info, sizeof info)) return reinterpret_cast<std::uintptr_t>(here);
  return reinterpret_cast<std::uintptr_t>(info.AllocationBase);
}

std::size_t FreeStackBytes() {
  const char probe = 0;
  const auto here = reinterpret_cast<std::uintptr_t>(&probe);
  const std::uintptr_t low = StackReservationBase(&probe);
  return here > low ? here - low : 0;
}

std::string Format3(const std::string& pattern, int offset, const char* text) {
  return "Invalid Pattern '" + pattern + "': error at position " + std::to_string(offset) + ": " +
         text;
}

int SubjectLength(std::size_t size) {
  // PCRE takes lengths as int.
  if (size > static_cast<std::size_t>(INT_MAX)) RaisePcreError(PCRE_ERROR_BADLENGTH);
  return static_cast<int>(size);
}

}  // namespace

TRegex::TRegex(std::string_view pattern, TRegCompileOptions options, std::string_view locale,
               TRegexLocaleCategory category)
    : FPattern(pattern), FOptions(options) {
  FLocaleInfo = std::make_unique<TRegexLocale>(locale, category);
  PcreLockScope lock;
  FGeneration = PcreLibraryGeneration();
  const char* error = nullptr;
  int offset = 0;
  FRegex = PcreCompile(FPattern.c_str(), CompileOptionBits(options), &error, &offset,
                       FLocaleInfo->CharTable());
  if (!FRegex)
    throw ERegexException(
        Format3(FPattern, offset, error ? error : "the regular-expression library is not available"));
  try {
    FFrameSize = PcreMatchFrameSize();
    if (FFrameSize <= 0) FFrameSize = kFallbackFrameSize;
    // An anchored pattern or one with a known first byte gains nothing from studying.
    if (!GetOptions().Contains(TRegCompileOption::rcoAnchored) && GetFirstChar() < 0) {
      error = nullptr;
      FRegExtra = PcreStudy(FRegex, 0, &error);
      if (error) throw ERegexException("Failed to study pattern'" + FPattern + "' : " + error);
    }
    FCaptureCount = GetCaptureCount();
    FUtf8 = GetOptions().Contains(TRegCompileOption::rcoUTF8);
    FNames = std::make_shared<TNameIndexLookup>();
    const std::int32_t nameCount = IntInfo(PCRE_INFO_NAMECOUNT);
    if (nameCount > 0) {
      const std::int32_t entrySize = IntInfo(PCRE_INFO_NAMEENTRYSIZE);
      const unsigned char* table = nullptr;
      Info(PCRE_INFO_NAMETABLE, &table);
      for (std::int32_t i = 0; table && entrySize > 2 && i < nameCount; ++i) {
        const unsigned char* entry = table + static_cast<std::size_t>(i) * entrySize;
        const auto* name = reinterpret_cast<const char*>(entry + 2);
        const std::size_t length = strnlen(name, static_cast<std::size_t>(entrySize - 2));
        FNames->AddMapping(std::string_view(name, length), (entry[0] << 8) | entry[1]);
      }
    }
  } catch (...) {
    Release();
    throw;
  }
}

TRegex::~TRegex() { Release(); }

void TRegex::Release() noexcept {
  PcreLockScope lock;
  // Memory of a library that was unloaded cannot be handed back to it; it is left alone.
  if (FGeneration == PcreLibraryGeneration()) {
    if (FRegExtra) PcreFreeEx(FRegExtra);
    if (FRegex) PcreFreeEx(FRegex);
    if (FDfaExtra) PcreFreeEx(FDfaExtra);
    if (FDfaRegex) PcreFreeEx(FDfaRegex);
  }
  FRegExtra = nullptr;
  FRegex = nullptr;
  FDfaExtra = nullptr;
  FDfaRegex = nullptr;
}

void TRegex::PrepareLimits(pcre_extra& extra) const {
  extra = FRegExtra ? *FRegExtra : pcre_extra{};
  extra.flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
  extra.match_limit = kMatchLimit;
  const std::size_t free = FreeStackBytes();
  const std::size_t usable = free > kStackReserve ? std::min(free - kStackReserve, kStackBudget) : 0;
  extra.match_limit_recursion =
      std::max<unsigned long>(1, static_cast<unsigned long>(usable / static_cast<std::size_t>(FFrameSize)));
}

int TRegex::Info(int what, void* where) const {
  PcreLockScope lock;
  const int rc = FGeneration == PcreLibraryGeneration()
                     ? PcreFullInfo(FRegex, FRegExtra, what, where)
                     : PCRE_ERROR_BADMAGIC;
  if (rc < 0) RaisePcreError(rc);
  return rc;
}

std::int32_t TRegex::IntInfo(int what, std::int32_t initial) const {
  int value = initial;
  Info(what, &value);
  return value;
}

std::int32_t TRegex::GetCompiledSize() const {
  std::size_t size = 0;
  Info(PCRE_INFO_SIZE, &size);
  return static_cast<std::int32_t>(size);
}
std::int32_t TRegex::GetCaptureCount() const { return IntInfo(PCRE_INFO_CAPTURECOUNT); }
std::int32_t TRegex::GetBackRefMax() const { return IntInfo(PCRE_INFO_BACKREFMAX); }
std::int32_t TRegex::GetFirstChar() const { return IntInfo(PCRE_INFO_FIRSTBYTE); }
const unsigned char* TRegex::GetFirstTable() const {
  const unsigned char* table = nullptr;
  Info(PCRE_INFO_FIRSTTABLE, &table);
  return table;
}
std::int32_t TRegex::GetLastLiteral() const { return IntInfo(PCRE_INFO_LASTLITERAL, -1); }

TRegCompileOptions TRegex::GetOptions() const {
  unsigned long bits = 0;
  Info(PCRE_INFO_OPTIONS, &bits);
  return CompileOptionsFromBits(bits);
}

int TRegex::Exec(std::string_view input, std::int32_t start, TRegMatchOptions options,
                 int* offsets, int offsetCount) const {
  PcreLockScope lock;
  return ExecWhileLocked(input, start, options, offsets, offsetCount);
}

int TRegex::ExecWhileLocked(std::string_view input, std::int32_t start, TRegMatchOptions options,
                            int* offsets, int offsetCount) const {
  const int length = SubjectLength(input.size());
  // A pattern of a library that was unloaded matches nothing.
  if (FGeneration != PcreLibraryGeneration()) return PCRE_ERROR_NOMATCH;
  pcre_extra extra;
  PrepareLimits(extra);
  return PcreExec(FRegex, &extra, input.data(), length, start, MatchOptionBits(options), offsets,
                  offsetCount);
}

namespace {

bool MatchedOrRaise(int rc) {
  if (rc >= 0) return true;
  if (rc != PCRE_ERROR_NOMATCH) RaisePcreError(rc);
  return false;
}

}  // namespace

bool TRegex::IsMatch(std::string_view input, std::int32_t start, TRegMatchOptions options) const {
  if (start < 0 || static_cast<std::size_t>(start) > input.size()) return false;
  // No offsets are needed to learn whether there is a match: nothing to allocate.
  return MatchedOrRaise(Exec(input, start, options, nullptr, 0));
}

bool TRegex::IsMatchWhileLocked(std::string_view input) const {
  return MatchedOrRaise(ExecWhileLocked(input, 0, {}, nullptr, 0));
}

std::shared_ptr<TRegexMatch> TRegex::MatchShared(const SharedSubject& subject, std::int32_t start,
                                                 TRegMatchOptions options) const {
  if (start < 0 || static_cast<std::size_t>(start) > subject->size())
    return std::make_shared<TRegexMatch>(subject, TOVector{}, FNames);
  TOVector offsets(static_cast<std::size_t>(FCaptureCount + 1) * 3);
  const int rc = Exec(*subject, start, options, offsets.data(), static_cast<int>(offsets.size()));
  if (rc == PCRE_ERROR_NOMATCH)
    offsets.clear();
  else if (rc < 0)
    RaisePcreError(rc);
  return std::make_shared<TRegexMatch>(subject, std::move(offsets), FNames);
}

IMatchPtr TRegex::Match(std::string_view input, std::int32_t start, TRegMatchOptions options) const {
  return MatchShared(std::make_shared<const std::string>(input), start, options);
}

IRegexPtr NewRegex(std::string_view pattern) {
  return NewRegexEx(pattern, {}, "C", TRegexLocaleCategory::RXLC_ALL);
}

IRegexPtr NewRegexEx(std::string_view pattern, TRegCompileOptions options, std::string_view locale,
                     TRegexLocaleCategory category) {
  return std::make_shared<TRegex>(pattern, options, locale, category);
}

}  // namespace cadrelle
