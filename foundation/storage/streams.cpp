#include "foundation/storage/streams.h"

#include <algorithm>
#include <cstring>

namespace cadrelle {

std::string ReadRemainingBytes(IByteStream& stream) {
  std::string out;
  const uint64_t size = stream.Size(), position = stream.Position();
  if (size > position) out.reserve(static_cast<std::size_t>(size - position));
  char chunk[65536];
  for (;;) {
    const std::size_t n = stream.Read(chunk, sizeof(chunk));
    if (n == 0) break;
    out.append(chunk, n);
  }
  return out;
}

std::unique_ptr<TFastResourceStream> TFastResourceStream::Open(HMODULE module, const std::wstring& name) {
  HRSRC info = ::FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!info) return nullptr;
  HGLOBAL loaded = ::LoadResource(module, info);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return nullptr;
  return std::make_unique<TFastResourceStream>(static_cast<const std::uint8_t*>(data),
                                               ::SizeofResource(module, info));
}

size_t TFastResourceStream::Read(void* buffer, size_t count) {
  if (position_ >= size_) return 0;
  const std::size_t n = std::min(count, size_ - position_);
  // Small reads are the common case of the archive reader; skip the general copy for them.
  auto* out = static_cast<std::uint8_t*>(buffer);
  if (n <= 4) {
    for (std::size_t i = 0; i < n; ++i) out[i] = data_[position_ + i];
  } else {
    std::memcpy(out, data_ + position_, n);
  }
  position_ += n;
  return n;
}

std::unique_ptr<TBufferedFileStream> TBufferedFileStream::Open(const std::wstring& path) {
  win::FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  return std::unique_ptr<TBufferedFileStream>(new TBufferedFileStream(std::move(file)));
}

size_t TBufferedFileStream::Read(void* buffer, size_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    if (bufferStart_ == bufferEnd_) {
      DWORD n = 0;
      if (count - done >= kBufferSize) {  // large reads go straight to the file
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        if (!::ReadFile(file_.get(), out + done, want, &n, nullptr) || n == 0) break;
        filePosition_ += n;
        done += n;
        continue;
      }
      if (!::ReadFile(file_.get(), buffer_, kBufferSize, &n, nullptr) || n == 0) break;
      filePosition_ += n;
      bufferStart_ = 0;
      bufferEnd_ = n;
    }
    const std::size_t n = std::min(count - done, bufferEnd_ - bufferStart_);
    std::memcpy(out + done, buffer_ + bufferStart_, n);
    bufferStart_ += n;
    done += n;
  }
  return done;
}

uint64_t TBufferedFileStream::Position() const { return filePosition_ - (bufferEnd_ - bufferStart_); }

void TBufferedFileStream::Seek(uint64_t position) {
  bufferStart_ = bufferEnd_ = 0;
  LARGE_INTEGER to, now;
  to.QuadPart = static_cast<LONGLONG>(std::min<uint64_t>(position, Size()));
  if (::SetFilePointerEx(file_.get(), to, &now, FILE_BEGIN)) filePosition_ = static_cast<uint64_t>(now.QuadPart);
}

uint64_t TBufferedFileStream::Size() const {
  LARGE_INTEGER size;
  return ::GetFileSizeEx(file_.get(), &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

}  // namespace cadrelle
