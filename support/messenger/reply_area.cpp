#include "support/messenger/reply_area.h"

#include <atomic>
#include <cstring>

namespace cadrelle::messenger {

namespace {
constexpr std::size_t kHeaderSize = 8;  // id, length
constexpr LRESULT kHandleTag = 2;
}  // namespace

LRESULT AreaHandleAnswer(HANDLE handleInClient) noexcept {
  return static_cast<LRESULT>(reinterpret_cast<std::uintptr_t>(handleInClient)) | kHandleTag;
}

HANDLE AreaHandleFromAnswer(LRESULT answer) noexcept {
  if ((answer & 3) != kHandleTag || (answer & ~static_cast<LRESULT>(3)) == 0) return nullptr;
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(answer & ~static_cast<LRESULT>(3)));
}

ReplyAreaWriter::ReplyAreaWriter()
    : section_(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    static_cast<DWORD>(kReplyAreaSize), nullptr)) {
  if (section_) view_.reset(::MapViewOfFile(section_.get(), FILE_MAP_WRITE, 0, 0, kReplyAreaSize));
}

bool ReplyAreaWriter::Write(std::int32_t id, std::string_view frame) noexcept {
  if (!view_ || frame.size() > kReplyAreaSize - kHeaderSize) return false;
  auto* bytes = static_cast<unsigned char*>(view_.get());
  const auto length = static_cast<std::uint32_t>(frame.size());
  std::memcpy(bytes, &id, 4);
  std::memcpy(bytes + 4, &length, 4);
  std::memcpy(bytes + kHeaderSize, frame.data(), frame.size());
  // Everything is in the area before the answer lets the client read it.
  std::atomic_thread_fence(std::memory_order_release);
  return true;
}

ReplyAreaReader::ReplyAreaReader(HANDLE section) : section_(section) {
  if (section_) view_.reset(::MapViewOfFile(section_.get(), FILE_MAP_READ, 0, 0, kReplyAreaSize));
}

std::optional<std::string> ReplyAreaReader::Read(std::int32_t id) const {
  if (!view_) return std::nullopt;
  std::atomic_thread_fence(std::memory_order_acquire);
  const auto* bytes = static_cast<const unsigned char*>(view_.get());
  std::int32_t written = 0;
  std::uint32_t length = 0;
  std::memcpy(&written, bytes, 4);
  std::memcpy(&length, bytes + 4, 4);
  if (written != id || length > kReplyAreaSize - kHeaderSize) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(bytes + kHeaderSize), length);
}

}  // namespace cadrelle::messenger
