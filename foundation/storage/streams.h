#pragma once
// Byte streams of the document storage: what OpenStoragePath hands out.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/win/unique_handle.h"

namespace cadrelle {

class TStream {
 public:
  enum class Origin { Begin, Current, End };
  virtual ~TStream() = default;
  // Reads up to count bytes; returns how many were read.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Writes count bytes; returns how many were written (0 for read-only streams).
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, Origin origin) = 0;
  virtual std::int64_t Size() = 0;
  std::int64_t Position() { return Seek(0, Origin::Current); }
  // Reads everything from the current position to the end.
  std::string ReadAll();
  // Puts written content in place; streams that write in place have nothing to do.
  virtual void Commit() {}
};

// A stream over bytes it owns. Entries read from zip archives come as these.
class TFastMemoryStream : public TStream {
 public:
  TFastMemoryStream() = default;
  explicit TFastMemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, Origin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// A read-only stream over memory that outlives it (a resource of the module).
class TFastResourceStream : public TStream {
 public:
  TFastResourceStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The RCDATA resource of that name in the module; nullptr when there is none.
  static std::unique_ptr<TFastResourceStream> Open(HMODULE module, const std::wstring& name);
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, Origin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(size_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Read-only file stream with a 1000-byte read-ahead buffer; every seek drops the buffer.
class TBufferedFileStream : public TStream {
 public:
  // Opens for reading with writing by others denied; nullptr when it cannot be opened.
  static std::unique_ptr<TBufferedFileStream> Open(const std::wstring& path);
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, Origin origin) override;
  std::int64_t Size() override;

 private:
  explicit TBufferedFileStream(win::FileHandle file) : file_(std::move(file)) {}
  static constexpr std::size_t kBufferSize = 1000;
  win::FileHandle file_;
  std::uint8_t buffer_[kBufferSize];
  std::size_t bufferStart_ = 0, bufferEnd_ = 0;  // unread part of the buffer
  std::int64_t filePosition_ = 0;                // of the byte after the buffer
};

}  // namespace cadrelle
