#pragma once
// The center's side of the rule publication: the service mapping, made (or taken over) once,
// and the rules mapping of the current publication. Every hooked process reads the service
// mapping to learn which rules mapping is current (support/publication/service_mapping.h,
// docs/rule-publication.md).
//
// A publication makes and fills the new rules mapping first, names it in the service mapping
// only then, lets the caller tell the clients, and closes the previous one last: a reader
// never finds an id whose mapping is missing or half written, and a publication that fails
// leaves the previous one in force.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "support/publication/packaged_objects.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {

class RulesPublisher {
 public:
  struct Setup {
    std::wstring programFolder;  // with trailing backslash
    std::int32_t centerDpi = 96;
    // Security of both mappings; null gives the token's default.
    SECURITY_ATTRIBUTES* security = nullptr;
    // The source of the first id (GetTickCount); tests give their own.
    std::function<std::uint32_t()> tickCount;
  };

  // Makes the service mapping, or opens the existing one when the current user owns it (a
  // center that ended while a program kept it open), and writes the whole block: folder, DPI,
  // no rules. Without a usable block every publication fails (FailureReason says why).
  explicit RulesPublisher(Setup setup);
  RulesPublisher(const RulesPublisher&) = delete;
  RulesPublisher& operator=(const RulesPublisher&) = delete;
  ~RulesPublisher();

  bool HasServiceView() const noexcept { return serviceView_ != nullptr; }
  const std::string& FailureReason() const noexcept { return failure_; }

  // Packs the records into a new mapping under the next id and, when visible, names it in the
  // service mapping (else the id stays 0 until SetVisible(true)); the event-log flag is
  // written too. announce runs after the id is written and before the previous mapping is
  // closed. False (with the reason in error) when nothing was published.
  bool Publish(IPackagedObject& records, bool visible, bool eventLogEnabled,
               const std::function<void()>& announce, std::string* error);
  // Closes the current rules mapping; the id becomes 0. False without the service mapping.
  bool Withdraw();
  // Suspend (false: id 0) and resume (true: the current id again).
  void SetVisible(bool visible);
  // Writes the flag when it differs in truth from the block's; true when it changed.
  bool UpdateEventLogFlag(bool enabled);

  // The id of the publication in force (0 when none).
  std::uint32_t CurrentId() const;
  // What the service mapping names now.
  std::uint32_t PublishedId() const;
  bool PublishedEventLogFlag() const;

 private:
  bool OpenServiceMapping();
  std::uint32_t NextId(std::uint32_t candidate) const;
  void WriteRulesId(std::uint32_t id) noexcept;

  Setup setup_;
  mutable std::mutex lock_;
  win::Handle service_;
  void* serviceView_ = nullptr;
  win::Handle rules_;
  win::MappedView rulesView_;
  std::uint32_t currentId_ = 0;
  bool hadId_ = false;
  std::string failure_;
};

// True when the kernel object's owner is the current user, the owner the current token gives
// the objects it makes, or the owner of this process (which the center gives its own).
bool IsObjectOwnedByCurrentUser(HANDLE object) noexcept;

}  // namespace cadrelle::center
