#include "foundation/messages/declarations.h"

#include <mutex>

#include "support/os/product_names.h"

namespace cadrelle {
namespace {

MessengerNames g_messenger;
SuiteNames g_suite;
std::string g_skipList;

struct Texts {
  std::mutex lock;
  ProgramKind program = ProgramKind::Config;
  std::wstring configFolder;
  std::wstring ruleDocument;
};
Texts& GetTexts() {
  static Texts texts;
  return texts;
}

constexpr const wchar_t* kMarkAtomNames[] = {
    kMarkAtom23CFName, kMarkAtomD22FName,       kMarkAtomDC10Name,
    kMarkAtomEC41Name, kNoninvasiveAtomName,    kRectMappingParentAtomName,
};
static_assert(std::size(kMarkAtomNames) == static_cast<std::size_t>(MarkAtom::Count));
// The atoms other programs may still rely on after this one ends keep their reference.
constexpr bool kMarkAtomDeletedAtEnd[] = {false, true, true, true, true, false};

constexpr std::array<const wchar_t*, kProgramClassAtomCount> BuildProgramClassNames() {
  std::array<const wchar_t*, kProgramClassAtomCount> names{};
  static_assert(std::size(kKnownClassNames) + 1 == kProgramClassAtomCount);
  for (std::size_t i = 0; i < std::size(kKnownClassNames); ++i) names[i] = kKnownClassNames[i];
  names[kProgramClassAtomCount - 1] = kCompatDesktopClassName;
  return names;
}
constexpr auto kProgramClassNames = BuildProgramClassNames();

std::uint32_t AddAtom(const wchar_t* name) { return GlobalAddAtomW(name); }

// The clipboard-format registry and the class atom table are one table, so the value equals
// the class atom of a window class of that name.
std::uint32_t ClassAtomOf(const wchar_t* name) {
  return static_cast<std::uint16_t>(RegisterClipboardFormatW(name));
}

}  // namespace

void RegisterMessengerNames(RegisterMessageFn registerMessage) {
  g_messenger.handshakeMessage = registerMessage(kHandshakeMessageName);
  g_messenger.windowProcessAtom = AddAtom(kWindowProcessAtomName);
  g_messenger.messengerClientClassAtom = ClassAtomOf(kMessengerClientClassName);
  g_messenger.configMessengerClientClassAtom = ClassAtomOf(kConfigMessengerClientClassName);
}

const MessengerNames& GetMessengerNames() noexcept { return g_messenger; }
const SuiteNames& GetSuiteNames() noexcept { return g_suite; }

void InitDeclarations(ProgramKind kind, RegisterMessageFn registerMessage) {
  SetCurrentProgram(kind);
  InitBOMParamNames();
  RegisterSuiteMessages(registerMessage);
  AddWindowMarkAtoms();
  RegisterClassNameAtoms();
}

void FinalizeDeclarations() {
  DeleteWindowMarkAtoms();
  g_skipList.clear();
  Texts& texts = GetTexts();
  std::lock_guard guard(texts.lock);
  texts.configFolder.clear();
  texts.ruleDocument.clear();
}

void InitBOMParamNames() {
  g_skipList = ";";
  for (const char* name : {"Changed", "Enabled", "OwnStorageFileName", "OwnStorageCryptKey",
                           "native_element", "item_index", "processed"}) {
    g_skipList += name;
    g_skipList += ';';
  }
}

void RegisterSuiteMessages(RegisterMessageFn registerMessage) {
  g_suite.serviceMessage = registerMessage(kServiceMessageName);
  if (g_suite.serviceMessage == 0) g_suite.serviceMessage = kServiceMessageFallback;
  g_suite.winEventMessage = registerMessage(kWinEventMessageName);
  if (g_suite.winEventMessage == 0) g_suite.winEventMessage = kWinEventMessageFallback;
  g_suite.delayedCommandMessage = registerMessage(kDelayedCommandMessageName);
  g_suite.taskbarCreatedMessage = registerMessage(kTaskbarCreatedMessageName);
}

void AddWindowMarkAtoms() {
  for (std::size_t i = 0; i < std::size(kMarkAtomNames); ++i) {
    g_suite.markAtoms[i] = AddAtom(kMarkAtomNames[i]);
  }
}

void DeleteWindowMarkAtoms() {
  for (std::size_t i = 0; i < std::size(kMarkAtomNames); ++i) {
    if (!kMarkAtomDeletedAtEnd[i] || g_suite.markAtoms[i] == 0) continue;
    GlobalDeleteAtom(static_cast<ATOM>(g_suite.markAtoms[i]));
    g_suite.markAtoms[i] = 0;
  }
}

void RegisterClassNameAtoms() {
  for (std::size_t i = 0; i < kProgramClassNames.size(); ++i) {
    g_suite.classAtoms[i] = ClassAtomOf(kProgramClassNames[i]);
  }
}

const std::array<const wchar_t*, kProgramClassAtomCount>& ProgramClassNames() noexcept {
  return kProgramClassNames;
}

std::uint32_t ClassNameAtom(std::wstring_view className) noexcept {
  for (std::size_t i = 0; i < kProgramClassNames.size(); ++i) {
    if (className == kProgramClassNames[i]) return g_suite.classAtoms[i];
  }
  return 0;
}

std::string_view ParamSkipList() noexcept { return g_skipList; }

bool IsSkippedParamName(std::string_view name) {
  std::string enclosed;
  enclosed.reserve(name.size() + 2);
  enclosed += ';';
  enclosed += name;
  enclosed += ';';
  return g_skipList.find(enclosed) != std::string::npos;
}

ProgramKind CurrentProgram() noexcept {
  Texts& texts = GetTexts();
  std::lock_guard guard(texts.lock);
  return texts.program;
}

void SetCurrentProgram(ProgramKind kind) noexcept {
  Texts& texts = GetTexts();
  std::lock_guard guard(texts.lock);
  texts.program = kind;
}

std::wstring OwnEventLogFileName() {
  return CurrentProgram() == ProgramKind::Center ? kCenterEventsLogName : kConfigEventsLogName;
}

std::wstring ConfigFolder() {
  Texts& texts = GetTexts();
  std::lock_guard guard(texts.lock);
  return texts.configFolder;
}

void SetConfigFolder(std::wstring folder) {
  Texts& texts = GetTexts();
  std::lock_guard guard(texts.lock);
  texts.configFolder = std::move(folder);
}

std::wstring RuleDocumentFileName() {
  Texts& texts = GetTexts();
  std::lock_guard guard(texts.lock);
  return texts.ruleDocument;
}

void SetRuleDocumentFileName(std::wstring name) {
  Texts& texts = GetTexts();
  std::lock_guard guard(texts.lock);
  texts.ruleDocument = std::move(name);
}

}  // namespace cadrelle
