#include "foundation/app/single_instance.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "support/os/product_names.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

struct OwnedSection {
  std::wstring name;
  win::Handle handle;
};

std::mutex g_ownedLock;
std::vector<OwnedSection> g_owned;  // sections this process created; open for its lifetime

// The section's mapping name is "Local\" + name; compared in place, since building the text
// could fail for memory where callers must not throw (a program's end).
bool HasName(const OwnedSection& section, const std::wstring& name) noexcept {
  constexpr std::wstring_view kPrefix = L"Local\\";
  const std::wstring_view mapping = section.name;
  return mapping.size() == kPrefix.size() + name.size() && mapping.starts_with(kPrefix) && mapping.ends_with(name);
}

bool ReadRecord(HANDLE section, SingleInstanceRecord& record) noexcept {
  win::MappedView view(::MapViewOfFile(section, FILE_MAP_READ, 0, 0, sizeof(record)));
  if (!view) return false;
  std::memcpy(&record, view.get(), sizeof(record));
  return true;
}

// Another object of this process that took the name shares its record with this one.
bool OwnsSection(const std::wstring& name, SingleInstanceRecord& record) {
  std::lock_guard<std::mutex> lock(g_ownedLock);
  for (const auto& owned : g_owned)
    if (owned.name == name) {
      ReadRecord(owned.handle.get(), record);
      return true;
    }
  return false;
}

}  // namespace

UINT DelayedCommandMessage() noexcept {
  static const UINT message = ::RegisterWindowMessageW(kDelayedCommandMessageName);
  return message;
}

SingleAppInstance::SingleAppInstance(const std::wstring& name) : mappingName_(L"Local\\" + name) {}

bool SingleAppInstance::ReadExisting(HANDLE section, bool& anotherOwner) {
  SingleInstanceRecord record;
  if (!ReadRecord(section, record)) return false;
  last_ = record;
  // An owner id of 0 means the creator has not written its record yet: still another process.
  anotherOwner = record.ownerProcessId != ::GetCurrentProcessId();
  return true;
}

bool SingleAppInstance::CheckAndRegister() {
  if (OwnsSection(mappingName_, last_)) return false;
  ::SetLastError(ERROR_SUCCESS);
  win::Handle section(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           sizeof(SingleInstanceRecord), mappingName_.c_str()));
  const DWORD error = ::GetLastError();
  if (!section) {
    // Not creatable (for example made by another user with other rights): read it if we can.
    win::Handle existing(::OpenFileMappingW(FILE_MAP_READ, FALSE, mappingName_.c_str()));
    bool another = false;
    return existing && ReadExisting(existing.get(), another) && another;
  }
  if (error == ERROR_ALREADY_EXISTS) {
    bool another = true;
    ReadExisting(section.get(), another);
    // Our own id in a section we no longer hold: this process gave the guard up while another
    // one had the section open (the center reading who runs), so the name outlived the release.
    // Answering "no other copy" without keeping the section open would leave the guard to
    // vanish with that reader's handle, and the next start would run beside us: take it back.
    if (another) return true;
  }
  {
    win::MappedView view(
        ::MapViewOfFile(section.get(), FILE_MAP_WRITE, 0, 0, sizeof(SingleInstanceRecord)));
    if (!view) return false;
    // A guard taken back starts over too: the form window it named may be gone.
    last_ = SingleInstanceRecord{};
    last_.ownerProcessId = ::GetCurrentProcessId();
    std::memcpy(view.get(), &last_, sizeof(last_));
  }
  std::lock_guard<std::mutex> lock(g_ownedLock);
  g_owned.push_back(OwnedSection{mappingName_, std::move(section)});
  return false;
}

bool SingleAppInstance::IsAnotherInstanceRunning() {
  win::Handle existing(::OpenFileMappingW(FILE_MAP_READ, FALSE, mappingName_.c_str()));
  bool another = false;
  return existing && ReadExisting(existing.get(), another) && another;
}

void SingleAppInstance::ActivateFirstInstance(std::int32_t command) {
  LPARAM flag = 0;
  if (command & kBringToFrontFlag) {
    if (last_.activeFormWindow)
      ::SetForegroundWindow(HandleFromPacked<HWND>(last_.activeFormWindow));
    command &= ~kBringToFrontFlag;
    flag = 1;
  }
  const UINT message = DelayedCommandMessage();
  if (!message) return;
  DWORD recipients = BSM_APPLICATIONS;
  ::BroadcastSystemMessageW(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, &recipients, message,
                            static_cast<WPARAM>(command), flag);
}

void SingleAppInstance::UpdateActiveFormWindow(const std::wstring& name, HWND window) noexcept {
  if (!window) return;
  std::lock_guard<std::mutex> lock(g_ownedLock);
  const auto owned = std::find_if(g_owned.begin(), g_owned.end(),
                                  [&name](const OwnedSection& section) { return HasName(section, name); });
  if (owned == g_owned.end()) return;
  win::MappedView view(::MapViewOfFile(owned->handle.get(), FILE_MAP_WRITE, 0, 0, sizeof(SingleInstanceRecord)));
  if (!view) return;
  const std::uint32_t fields[2] = {PackedHandle(window), 0};
  std::memcpy(static_cast<char*>(view.get()) + 8, fields, sizeof(fields));
}

void SingleAppInstance::ReleaseOwnedSection(const std::wstring& name) noexcept {
  std::lock_guard<std::mutex> lock(g_ownedLock);
  std::erase_if(g_owned, [&name](const OwnedSection& section) { return HasName(section, name); });
}

}  // namespace cadrelle
