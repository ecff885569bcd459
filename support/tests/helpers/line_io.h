#pragma once
// Line-based control of the messenger test helpers: they read commands from standard input
// and report events as lines on standard output, so that a test can drive several processes.
#include <windows.h>

#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace cadrelle::testing {

inline std::mutex& OutputLock() {
  static std::mutex lock;
  return lock;
}

// Writes one line to standard output at once (no buffering: the reader waits for it).
inline void Emit(const std::string& line) {
  std::lock_guard<std::mutex> lock(OutputLock());
  const std::string text = line + "\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

// Reads one line from standard input; false at the end of input.
inline bool ReadLine(std::string& line) {
  line.clear();
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  for (;;) {
    char c;
    DWORD read = 0;
    if (!::ReadFile(in, &c, 1, &read, nullptr) || read == 0) return !line.empty();
    if (c == '\n') return true;
    if (c != '\r') line.push_back(c);
  }
}

inline std::vector<std::string> Split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// "-" stands for an empty word.
inline std::string Word(const std::vector<std::string>& words, size_t i) {
  if (i >= words.size() || words[i] == "-") return {};
  return words[i];
}

inline std::string HexHandle(const void* handle) {
  char text[32];
  std::snprintf(text, sizeof(text), "%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
  return text;
}

// A window handle as the event-log lines write it: its low 32 bits in eight upper-case hex digits.
inline std::string LogHandle(const void* handle) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(handle)));
  return text;
}

inline HWND ParseHandle(const std::string& text) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(text, nullptr, 16)));
}

inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace cadrelle::testing
