#pragma once
// Byte streams of the document storage: what OpenStoragePath hands out. They are the document
// readers' and writers' IByteStream, plus Commit for the writer.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/xml/byte_stream.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

class TStorageStream : public IByteStream {
 public:
  // Puts written content in place; only the file writer has anything to do.
  virtual void Commit() {}
};

// Reads everything from the current position to the end.
std::string ReadRemainingBytes(IByteStream& stream);

// An entry read from a zip archive, held in memory.
class TFastMemoryStream : public TStorageStream {
 public:
  explicit TFastMemoryStream(std::string bytes) : memory_(std::move(bytes)) {}
  size_t Read(void* buffer, size_t count) override { return memory_.Read(buffer, count); }
  void Write(const void* data, size_t count) override { memory_.Write(data, count); }
  uint64_t Position() const override { return memory_.Position(); }
  void Seek(uint64_t position) override { memory_.Seek(position); }
  uint64_t Size() const override { return memory_.Size(); }

 private:
  MemoryStream memory_;
};

// A read-only stream over an RCDATA resource of a module (memory that outlives the stream).
class TFastResourceStream : public TStorageStream {
 public:
  TFastResourceStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The RCDATA resource of that name in the module; nullptr when there is none.
  static std::unique_ptr<TFastResourceStream> Open(HMODULE module, const std::wstring& name);
  size_t Read(void* buffer, size_t count) override;
  void Write(const void*, size_t) override {}  // resources are never written
  uint64_t Position() const override { return position_; }
  void Seek(uint64_t position) override { position_ = position < size_ ? static_cast<size_t>(position) : size_; }
  uint64_t Size() const override { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Read-only file stream with a 1000-byte read-ahead buffer; every seek drops the buffer.
// Zip files on disk are read through it.
class TBufferedFileStream : public TStorageStream {
 public:
  // Opens for reading with writing by others denied; nullptr when it cannot be opened.
  static std::unique_ptr<TBufferedFileStream> Open(const std::wstring& path);
  size_t Read(void* buffer, size_t count) override;
  void Write(const void*, size_t) override {}  // reading only
  uint64_t Position() const override;
  void Seek(uint64_t position) override;
  uint64_t Size() const override;

 private:
  explicit TBufferedFileStream(win::FileHandle file) : file_(std::move(file)) {}
  static constexpr std::size_t kBufferSize = 1000;
  win::FileHandle file_;
  std::uint8_t buffer_[kBufferSize];
  std::size_t bufferStart_ = 0, bufferEnd_ = 0;  // unread part of the buffer
  std::uint64_t filePosition_ = 0;               // of the byte after the buffer
};

}  // namespace cadrelle
