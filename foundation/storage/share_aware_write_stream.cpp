#include "foundation/storage/share_aware_write_stream.h"

#include <algorithm>

#include "support/text/encoding.h"

namespace cadrelle {
namespace {

std::string ErrorText(const std::wstring& path, unsigned long code) {
  wchar_t* message = nullptr;
  ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = message ? message : L"";
  if (message) ::LocalFree(message);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return WideToAnsi(L"Cannot write file \"" + path + L"\". " + text);
}

std::wstring FolderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

}  // namespace

FileError::FileError(const std::wstring& path, unsigned long code) : std::runtime_error(ErrorText(path, code)), code_(code) {}

TShareAwareFileWriteStream::TShareAwareFileWriteStream(std::wstring path) : path_(std::move(path)) {
  const DWORD attributes = ::GetFileAttributesW(path_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) throw FileError(path_, ERROR_ACCESS_DENIED);
    // Proves the file can be written now, and keeps other writers out until Commit while
    // readers (who deny writing themselves) can still open it.
    win::FileHandle probe(::CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe) throw FileError(path_, ::GetLastError());
    probe.reset();
    originalGuard_.reset(::CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!originalGuard_) throw FileError(path_, ::GetLastError());
  }
  wchar_t temporary[MAX_PATH + 16] = {};
  if (!::GetTempFileNameW(FolderOf(path_).c_str(), L"kzr", 0, temporary)) throw FileError(path_, ::GetLastError());
  temporaryPath_ = temporary;
  temporary_.reset(::CreateFileW(temporaryPath_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!temporary_) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporaryPath_.c_str());
    throw FileError(path_, error);
  }
}

TShareAwareFileWriteStream::~TShareAwareFileWriteStream() {
  if (committed_) return;
  temporary_.reset();
  ::DeleteFileW(temporaryPath_.c_str());
}

void TShareAwareFileWriteStream::Write(const void* buffer, size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
    if (!::WriteFile(temporary_.get(), bytes + done, chunk, &n, nullptr)) throw FileError(path_, ::GetLastError());
    done += n;
  }
}

uint64_t TShareAwareFileWriteStream::Position() const {
  LARGE_INTEGER zero{}, now{};
  return ::SetFilePointerEx(temporary_.get(), zero, &now, FILE_CURRENT) ? static_cast<uint64_t>(now.QuadPart) : 0;
}

void TShareAwareFileWriteStream::Seek(uint64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(position);
  ::SetFilePointerEx(temporary_.get(), to, nullptr, FILE_BEGIN);
}

uint64_t TShareAwareFileWriteStream::Size() const {
  LARGE_INTEGER size;
  return ::GetFileSizeEx(temporary_.get(), &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

void TShareAwareFileWriteStream::Commit() {
  if (committed_) return;
  if (!::FlushFileBuffers(temporary_.get())) throw FileError(path_, ::GetLastError());
  temporary_.reset();
  const bool hadOriginal = static_cast<bool>(originalGuard_);
  originalGuard_.reset();
  bool replaced = false;
  if (hadOriginal) {
    // Keeps the original file's attributes and access rights.
    replaced = ::ReplaceFileW(path_.c_str(), temporaryPath_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                              nullptr, nullptr) != FALSE;
  }
  if (!replaced &&
      !::MoveFileExW(temporaryPath_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporaryPath_.c_str());
    committed_ = true;  // nothing left to clean up
    throw FileError(path_, error);
  }
  committed_ = true;
}

}  // namespace cadrelle
