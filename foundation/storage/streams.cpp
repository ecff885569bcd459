#include "foundation/storage/streams.h"

#include <algorithm>
#include <cstring>

namespace cadrelle {
namespace {

std::int64_t Resolve(std::int64_t offset, TStream::Origin origin, std::int64_t current, std::int64_t size) {
  std::int64_t target = offset;
  if (origin == TStream::Origin::Current) target = current + offset;
  if (origin == TStream::Origin::End) target = size + offset;
  return std::max<std::int64_t>(target, 0);
}

}  // namespace

std::string TStream::ReadAll() {
  std::string out;
  const std::int64_t remaining = Size() - Position();
  if (remaining > 0) out.reserve(static_cast<std::size_t>(remaining));
  char chunk[65536];
  for (;;) {
    const std::size_t n = Read(chunk, sizeof(chunk));
    if (n == 0) break;
    out.append(chunk, n);
  }
  return out;
}

std::size_t TFastMemoryStream::Read(void* buffer, std::size_t count) {
  if (position_ >= bytes_.size()) return 0;
  const std::size_t n = std::min(count, bytes_.size() - position_);
  // Small reads are the common case of the readers; skip the general copy for them.
  auto* out = static_cast<std::uint8_t*>(buffer);
  if (n <= 4) {
    for (std::size_t i = 0; i < n; ++i) out[i] = bytes_[position_ + i];
  } else {
    std::memcpy(out, bytes_.data() + position_, n);
  }
  position_ += n;
  return n;
}

std::size_t TFastMemoryStream::Write(const void* buffer, std::size_t count) {
  if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ += count;
  return count;
}

std::int64_t TFastMemoryStream::Seek(std::int64_t offset, Origin origin) {
  position_ = static_cast<std::size_t>(Resolve(offset, origin, static_cast<std::int64_t>(position_), Size()));
  return static_cast<std::int64_t>(position_);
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

std::size_t TFastResourceStream::Read(void* buffer, std::size_t count) {
  if (position_ >= size_) return 0;
  const std::size_t n = std::min(count, size_ - position_);
  std::memcpy(buffer, data_ + position_, n);
  position_ += n;
  return n;
}

std::int64_t TFastResourceStream::Seek(std::int64_t offset, Origin origin) {
  position_ = static_cast<std::size_t>(Resolve(offset, origin, static_cast<std::int64_t>(position_), Size()));
  return static_cast<std::int64_t>(position_);
}

std::unique_ptr<TBufferedFileStream> TBufferedFileStream::Open(const std::wstring& path) {
  win::FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  return std::unique_ptr<TBufferedFileStream>(new TBufferedFileStream(std::move(file)));
}

std::size_t TBufferedFileStream::Read(void* buffer, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    if (bufferStart_ == bufferEnd_) {
      if (count - done >= kBufferSize) {  // large reads go straight to the file
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        if (!::ReadFile(file_.get(), out + done, want, &n, nullptr) || n == 0) break;
        filePosition_ += n;
        done += n;
        continue;
      }
      DWORD n = 0;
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

std::int64_t TBufferedFileStream::Seek(std::int64_t offset, Origin origin) {
  const std::int64_t current = filePosition_ - static_cast<std::int64_t>(bufferEnd_ - bufferStart_);
  const std::int64_t target = Resolve(offset, origin, current, Size());
  bufferStart_ = bufferEnd_ = 0;
  LARGE_INTEGER to, now;
  to.QuadPart = target;
  if (::SetFilePointerEx(file_.get(), to, &now, FILE_BEGIN)) filePosition_ = now.QuadPart;
  return filePosition_;
}

std::int64_t TBufferedFileStream::Size() {
  LARGE_INTEGER size;
  return ::GetFileSizeEx(file_.get(), &size) ? size.QuadPart : 0;
}

}  // namespace cadrelle
