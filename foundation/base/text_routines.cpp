#include "foundation/base/text_routines.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include "support/text/encoding.h"
#include "support/text/hex_text.h"

namespace cadrelle {
namespace {

template <class C>
std::size_t CountIn(const CharSet& set, std::basic_string_view<C> text) {
  std::size_t count = 0;
  for (const C c : text) {
    using U = std::make_unsigned_t<C>;
    const auto code = static_cast<U>(c);
    if (code < 256 && set.test(code)) ++count;
  }
  return count;
}

bool SameWideText(std::wstring_view a, std::wstring_view b, bool caseSensitive) {
  if (caseSensitive) return a == b;
  if (a.size() != b.size()) return false;
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::size_t CountCharsInSet(const CharSet& set, std::string_view text) { return CountIn(set, text); }
std::size_t CountCharsInSet(const CharSet& set, std::wstring_view text) { return CountIn(set, text); }

std::vector<std::string> OpenArrayToStrings(std::initializer_list<std::string_view> items) {
  return std::vector<std::string>(items.begin(), items.end());
}

void AppendString(std::vector<std::wstring>& list, std::wstring_view text) { list.emplace_back(text); }
void AppendAnsiString(std::vector<std::string>& list, std::string_view text) { list.emplace_back(text); }

std::string RandomHexBytes(std::size_t count) {
  // Seeded from the clock once per process, so ids differ from run to run.
  static std::mutex lock;
  static std::mt19937 generator(static_cast<unsigned>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count() ^ GetCurrentProcessId()));
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(count * 2);
  std::lock_guard guard(lock);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t i = 0; i < count; ++i) {
    const int b = byte(generator);
    result += kDigits[b >> 4];
    result += kDigits[b & 15];
  }
  return result;
}

std::string NewRandomHexId() {
  return RandomHexBytes(4) + "-" + RandomHexBytes(2) + "-" + RandomHexBytes(2) + "-" +
         RandomHexBytes(2) + "-" + RandomHexBytes(6);
}

std::string EscapeUrlText(std::string_view text) {
  std::string result;
  for (const char c : text) {
    switch (c) {
      case ' ': result += "%20"; break;
      case '\r': result += "%0D"; break;
      case '\n': result += "%0A"; break;
      case '&': result += "%26"; break;
      default: result += c;
    }
  }
  return result;
}

std::string EscapeQueryValue(std::string_view text, std::string_view keep) {
  std::string out;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
        u == '_' || u == '~' || keep.find(c) != std::string_view::npos) {
      out += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof(escaped), "%%%02X", u);
      out += escaped;
    }
  }
  return out;
}

int IndexOfString(const std::vector<std::string>& list, std::string_view text, bool caseSensitive) {
  const std::wstring wide = caseSensitive ? std::wstring() : AnsiToWide(text);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (caseSensitive ? list[i] == text : SameWideText(AnsiToWide(list[i]), wide, false)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int IndexOfString(const std::vector<std::wstring>& list, std::wstring_view text, bool caseSensitive) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (SameWideText(list[i], text, caseSensitive)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace cadrelle
