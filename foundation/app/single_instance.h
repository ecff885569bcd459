#pragma once
// Keeps a program to one running copy per logon session. The guard is a 16-byte named
// section in the session namespace: the first process that creates it owns it until it ends;
// a later start reads the owner's process id and active form window from it and hands its
// request over instead of running.
#include <windows.h>

#include <cstdint>
#include <string>

namespace cadrelle {

// Content of the section, little-endian.
struct SingleInstanceRecord {
  std::uint32_t ownerProcessId = 0;
  std::uint32_t reserved1 = 0;
  std::uint32_t activeFormWindow = 0;  // 0 until the owner has a form; always 0 in the center
  std::uint32_t reserved2 = 0;
};
static_assert(sizeof(SingleInstanceRecord) == 16);

// Bit of an activation command that asks the running copy to come to the front.
inline constexpr std::int32_t kBringToFrontFlag = 0x08000000;

class SingleAppInstance {
 public:
  explicit SingleAppInstance(const std::wstring& name);

  // True when another process owns the section; false when this process owns it now (or
  // already did), and also when the section could be neither opened nor created. Creation
  // and the "already exists" answer are one step, so two starts at the same moment cannot
  // both become the owner.
  bool CheckAndRegister();
  // True when the section exists and another process owns it; never creates it.
  bool IsAnotherInstanceRunning();
  // Brings the owner's form to the front when the command carries kBringToFrontFlag, then
  // posts DelayedCBCommand (wParam = command without the flag, lParam = 1 when the flag was
  // set) to the top-level windows of all other applications.
  void ActivateFirstInstance(std::int32_t command);

  const SingleInstanceRecord& LastRecord() const noexcept { return last_; }
  const std::wstring& MappingName() const noexcept { return mappingName_; }

  // The owner's own active form window, written into the section of this name that it owns
  // (configuration program). Nothing when this process owns no section of the name.
  static void UpdateActiveFormWindow(const std::wstring& name, HWND window) noexcept;
  // Closes the section of this name that this process created (program end). A process can own
  // the guards of several names (the center's and the configuration program's in one process);
  // the others stay held.
  static void ReleaseOwnedSection(const std::wstring& name) noexcept;

 private:
  bool ReadExisting(HANDLE section, bool& anotherOwner);

  std::wstring mappingName_;
  SingleInstanceRecord last_{};
};

// The registered DelayedCBCommand message (0 when registration failed).
UINT DelayedCommandMessage() noexcept;

}  // namespace cadrelle
