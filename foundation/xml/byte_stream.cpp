#include "foundation/xml/byte_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/xml/xml_error.h"
#include "support/text/encoding.h"

namespace cadrelle {

size_t MemoryStream::Read(void* buffer, size_t count) {
  const size_t n = pos_ < data_.size() ? std::min(count, data_.size() - pos_) : 0;
  if (n) std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

void MemoryStream::Write(const void* data, size_t count) {
  if (pos_ > data_.size()) data_.resize(pos_);
  const size_t overlap = std::min(count, data_.size() - pos_);
  data_.replace(pos_, overlap, static_cast<const char*>(data), count);
  pos_ += count;
}

void MemoryStream::Seek(uint64_t position) {
  pos_ = static_cast<size_t>(std::min<uint64_t>(position, SIZE_MAX));
}

namespace {
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text ? text : L"", n);
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
    message.pop_back();
  return WideToAnsi(message);
}

win::FileHandle OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
  return win::FileHandle(::CreateFileW(path.c_str(), access, share, nullptr, disposition,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
}
}  // namespace

FileStream FileStream::OpenRead(const std::wstring& path) {
  win::FileHandle h = OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!h) {
    const DWORD error = ::GetLastError();
    throw XmlError("Cannot open file \"" + WideToAnsi(path) + "\". " + SystemMessage(error));
  }
  return FileStream(std::move(h), path);
}

FileStream FileStream::Create(const std::wstring& path) {
  win::FileHandle h = OpenFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
  if (!h) {
    const DWORD error = ::GetLastError();
    throw XmlError("Cannot create file \"" + WideToAnsi(path) + "\". " + SystemMessage(error));
  }
  return FileStream(std::move(h), path);
}

void FileStream::Fail(const char* what) const {
  const DWORD error = ::GetLastError();
  throw XmlError(std::string(what) + " \"" + WideToAnsi(path_) + "\". " + SystemMessage(error));
}

size_t FileStream::Read(void* buffer, size_t count) {
  size_t total = 0;
  while (total < count) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - total, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(handle_.get(), static_cast<char*>(buffer) + total, chunk, &got, nullptr))
      Fail("Read error in file");
    if (got == 0) break;
    total += got;
  }
  return total;
}

void FileStream::Write(const void* data, size_t count) {
  size_t total = 0;
  while (total < count) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - total, 1u << 30));
    DWORD put = 0;
    if (!::WriteFile(handle_.get(), static_cast<const char*>(data) + total, chunk, &put,
                     nullptr) ||
        put == 0)
      Fail("Write error in file");
    total += put;
  }
}

uint64_t FileStream::Position() const {
  LARGE_INTEGER zero{}, pos{};
  if (!::SetFilePointerEx(handle_.get(), zero, &pos, FILE_CURRENT)) Fail("Seek error in file");
  return static_cast<uint64_t>(pos.QuadPart);
}

void FileStream::Seek(uint64_t position) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(position);
  if (!::SetFilePointerEx(handle_.get(), to, nullptr, FILE_BEGIN)) Fail("Seek error in file");
}

uint64_t FileStream::Size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle_.get(), &size)) Fail("Size error in file");
  return static_cast<uint64_t>(size.QuadPart);
}

}  // namespace cadrelle
