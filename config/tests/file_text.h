#pragma once
// A scratch file's bytes, read or written whole (the configuration program's tests compare
// settings files and logs byte for byte).
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cadrelle::config::testing {

inline std::string ReadFileText(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void WriteFileText(const std::wstring& path, const std::string& text) {
  std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  file << text;
}

}  // namespace cadrelle::config::testing
