#include "center/publication/rules_publisher.h"

#include <aclapi.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "support/os/product_names.h"
#include "support/publication/service_mapping.h"

namespace cadrelle::center {
namespace {

using Guard = std::lock_guard<std::mutex>;

// Candidates tried for one publication: a mapping that already exists under an id (a stale one
// that some program still holds, or one made by someone else) is never written into.
constexpr int kIdAttempts = 16;

std::span<std::uint8_t> ServiceBytes(void* view) noexcept {
  return {static_cast<std::uint8_t*>(view), service_mapping::kSize};
}

std::int32_t ReadField(const void* view, std::size_t field) noexcept {
  std::int32_t value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(view) + field, 4);
  return value;
}

// The SID of a token information class that starts with a SID pointer (TokenUser, TokenOwner).
std::vector<std::uint8_t> TokenSid(HANDLE token, TOKEN_INFORMATION_CLASS which) {
  DWORD size = 0;
  ::GetTokenInformation(token, which, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<std::uint8_t> buffer(size);
  if (!::GetTokenInformation(token, which, buffer.data(), size, &size)) return {};
  return buffer;
}

}  // namespace

bool IsObjectOwnedByCurrentUser(HANDLE object) noexcept {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  win::LocalMemory keep(descriptor);
  if (!owner) return false;
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
  win::Handle token(raw);
  try {
    const std::vector<std::uint8_t> user = TokenSid(token.get(), TokenUser);
    if (!user.empty() && ::EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid))
      return true;
    // An elevated administrator's objects belong to the administrators' group.
    const std::vector<std::uint8_t> defaultOwner = TokenSid(token.get(), TokenOwner);
    if (!defaultOwner.empty() && ::EqualSid(owner, reinterpret_cast<const TOKEN_OWNER*>(defaultOwner.data())->Owner))
      return true;
  } catch (...) {
    return false;
  }
  // The center gives its shared objects the owner of its own process
  // (foundation/lock/shared_object_security.h).
  PSID processOwner = nullptr;
  PSECURITY_DESCRIPTOR processDescriptor = nullptr;
  if (::GetSecurityInfo(::GetCurrentProcess(), SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &processOwner, nullptr,
                        nullptr, nullptr, &processDescriptor) != ERROR_SUCCESS)
    return false;
  win::LocalMemory keepProcess(processDescriptor);
  return processOwner && ::EqualSid(owner, processOwner);
}

RulesPublisher::RulesPublisher(Setup setup) : setup_(std::move(setup)) {
  if (!setup_.tickCount) setup_.tickCount = [] { return static_cast<std::uint32_t>(::GetTickCount()); };
  OpenServiceMapping();
}

RulesPublisher::~RulesPublisher() {
  rulesView_.reset();
  rules_.reset();
  if (serviceView_) ::UnmapViewOfFile(serviceView_);
}

bool RulesPublisher::OpenServiceMapping() {
  ::SetLastError(ERROR_SUCCESS);
  win::Handle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, setup_.security, PAGE_READWRITE, 0,
                                           static_cast<DWORD>(service_mapping::kSize), kServiceMappingName));
  if (!mapping) {
    failure_ = "CreateFileMapping failed: " + std::to_string(::GetLastError());
    return false;
  }
  // An existing block decides the folder every hooked process loads from: take it over only
  // from ourselves (an earlier center whose block a program still holds open).
  if (::GetLastError() == ERROR_ALREADY_EXISTS && !IsObjectOwnedByCurrentUser(mapping.get())) {
    failure_ = "an existing service mapping is not owned by the current user";
    return false;
  }
  void* view = ::MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, service_mapping::kSize);
  if (!view) {
    failure_ = "MapViewOfFile failed: " + std::to_string(::GetLastError());
    return false;
  }
  ServiceMappingValues values;
  values.programFolder = setup_.programFolder;
  values.centerDpi = setup_.centerDpi;
  WriteServiceMapping(ServiceBytes(view), values);
  service_ = std::move(mapping);
  serviceView_ = view;
  return true;
}

std::uint32_t RulesPublisher::NextId(std::uint32_t candidate) const {
  // Never 0 (no rules) and never the id in force.
  while (candidate == 0 || (hadId_ && candidate == currentId_)) {
    if (candidate != 0) {
      ++candidate;
    } else {
      candidate = setup_.tickCount();  // after a wrap to 0
      if (candidate == 0) candidate = 1;
    }
  }
  return candidate;
}

void RulesPublisher::WriteRulesId(std::uint32_t id) noexcept {
  // Whatever a reader sees of the service block before the id must already be in place; the
  // id itself is one 4-byte store (its bytes lie within one cache line), so a reader sees the
  // old id or the new one, never a mixture.
  std::atomic_thread_fence(std::memory_order_release);
  auto* at = static_cast<std::uint8_t*>(serviceView_) + service_mapping::kRulesIdField;
  volatile std::uint32_t* cell = reinterpret_cast<volatile std::uint32_t*>(at);
  *cell = id;
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

bool RulesPublisher::Publish(IPackagedObject& records, bool visible, bool eventLogEnabled,
                             const std::function<void()>& announce, std::string* error) {
  Guard guard(lock_);
  auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };
  if (!serviceView_) return fail("no service mapping: " + failure_);
  const std::size_t size = PackedMappingSize(records);
  if (size > 0x7FFFFFFF) return fail("rules too large");

  win::Handle mapping;
  std::uint32_t id = currentId_;
  for (int attempt = 0; attempt < kIdAttempts && !mapping; ++attempt) {
    // The first id is the tick count, every later one the previous one + 1.
    id = NextId(attempt > 0 ? id + 1 : hadId_ ? currentId_ + 1 : setup_.tickCount());
    ::SetLastError(ERROR_SUCCESS);
    win::Handle candidate(::CreateFileMappingW(INVALID_HANDLE_VALUE, setup_.security, PAGE_READWRITE, 0,
                                               static_cast<DWORD>(size), RulesMappingName(id).c_str()));
    if (!candidate) return fail("CreateFileMapping failed: " + std::to_string(::GetLastError()));
    if (::GetLastError() != ERROR_ALREADY_EXISTS) mapping = std::move(candidate);
  }
  if (!mapping) return fail("every candidate rules id is taken");
  win::MappedView view(::MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, size));
  if (!view) return fail("MapViewOfFile failed: " + std::to_string(::GetLastError()));
  std::string packError;
  if (!PackMapping(records, {static_cast<std::uint8_t*>(view.get()), size}, &packError))
    return fail("packing failed: " + packError);

  WriteServiceMappingField(ServiceBytes(serviceView_), service_mapping::kEventLogField, eventLogEnabled ? -1 : 0);
  WriteRulesId(visible ? id : 0);
  currentId_ = id;
  hadId_ = true;
  win::Handle previous = std::exchange(rules_, std::move(mapping));
  win::MappedView previousView = std::exchange(rulesView_, std::move(view));
  if (announce) announce();
  // The previous publication goes last: a client that read the old id before the new one
  // was written still finds its mapping while it opens it.
  previousView.reset();
  previous.reset();
  return true;
}

bool RulesPublisher::Withdraw() {
  Guard guard(lock_);
  if (!serviceView_) return false;
  WriteRulesId(0);
  rulesView_.reset();
  rules_.reset();
  return true;
}

void RulesPublisher::SetVisible(bool visible) {
  Guard guard(lock_);
  if (!serviceView_) return;
  WriteRulesId(visible && rules_ ? currentId_ : 0);
}

bool RulesPublisher::UpdateEventLogFlag(bool enabled) {
  Guard guard(lock_);
  if (!serviceView_) return false;
  if ((ReadField(serviceView_, service_mapping::kEventLogField) != 0) == enabled) return false;
  WriteServiceMappingField(ServiceBytes(serviceView_), service_mapping::kEventLogField, enabled ? -1 : 0);
  return true;
}

std::uint32_t RulesPublisher::CurrentId() const {
  Guard guard(lock_);
  return rules_ ? currentId_ : 0;
}

std::uint32_t RulesPublisher::PublishedId() const {
  Guard guard(lock_);
  return serviceView_ ? static_cast<std::uint32_t>(ReadField(serviceView_, service_mapping::kRulesIdField)) : 0;
}

bool RulesPublisher::PublishedEventLogFlag() const {
  Guard guard(lock_);
  return serviceView_ && ReadField(serviceView_, service_mapping::kEventLogField) != 0;
}

}  // namespace cadrelle::center
