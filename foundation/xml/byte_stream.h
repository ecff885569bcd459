#pragma once
// Minimal byte streams the document readers and writers work on: memory and files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/win/unique_handle.h"

namespace cadrelle {

class IByteStream {
 public:
  virtual ~IByteStream() = default;
  // Reads up to count bytes; fewer only at the end of the stream.
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes all bytes or throws.
  virtual void Write(const void* data, size_t count) = 0;
  virtual uint64_t Position() const = 0;
  virtual void Seek(uint64_t position) = 0;
  virtual uint64_t Size() const = 0;
};

class MemoryStream : public IByteStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : data_(std::move(bytes)) {}

  size_t Read(void* buffer, size_t count) override;
  void Write(const void* data, size_t count) override;
  uint64_t Position() const override { return pos_; }
  void Seek(uint64_t position) override;
  uint64_t Size() const override { return data_.size(); }

  const std::string& bytes() const { return data_; }

 private:
  std::string data_;
  size_t pos_ = 0;
};

// Failures to open, read or write throw XmlError naming the file and the system's reason.
class FileStream : public IByteStream {
 public:
  // Opens for reading; others may read but not write meanwhile.
  static FileStream OpenRead(const std::wstring& path);
  // Creates or truncates the file for writing.
  static FileStream Create(const std::wstring& path);

  size_t Read(void* buffer, size_t count) override;
  void Write(const void* data, size_t count) override;
  uint64_t Position() const override;
  void Seek(uint64_t position) override;
  uint64_t Size() const override;

 private:
  FileStream(win::FileHandle handle, std::wstring path)
      : handle_(std::move(handle)), path_(std::move(path)) {}
  [[noreturn]] void Fail(const char* what) const;

  win::FileHandle handle_;
  std::wstring path_;
};

}  // namespace cadrelle
