#pragma once
// Process-wide names and constant texts of the center and the configuration program:
// registered window messages, window-property atoms, class-name atoms, file names and the
// folder texts. Written once at program start (before any window exists) by
// InitGeneralDeclarations and InitDeclarations, read-only afterwards; the names themselves are
// shared with the hook library through support/os/product_names.h.
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cadrelle {

enum class ProgramKind { Center, Config };

// Function used to register a window message (tests pass one that fails).
using RegisterMessageFn = UINT(WINAPI*)(LPCWSTR);

// Messenger names, shared by the center's server and its clients.
struct MessengerNames {
  UINT handshakeMessage = 0;
  std::uint32_t windowProcessAtom = 0;  // property: the process a console window acts for
  std::uint32_t messengerClientClassAtom = 0;
  std::uint32_t configMessengerClientClassAtom = 0;
};

// Registers the handshake message, adds the window-process atom and takes the two messenger
// client class atoms. The center builds its shared-object security first.
void RegisterMessengerNames(RegisterMessageFn registerMessage = &RegisterWindowMessageW);
const MessengerNames& GetMessengerNames() noexcept;

// The six window-mark atoms, in the order they are added.
enum class MarkAtom { K23CF, D22F, DC10, EC41, Noninvasive, RectMappingParent, Count };

// Class names recognised by their class atom, in the order they are taken.
inline constexpr std::size_t kProgramClassAtomCount = 17;

struct SuiteNames {
  UINT serviceMessage = 0;
  UINT winEventMessage = 0;
  UINT delayedCommandMessage = 0;
  UINT taskbarCreatedMessage = 0;
  std::array<std::uint32_t, static_cast<std::size_t>(MarkAtom::Count)> markAtoms{};
  std::array<std::uint32_t, kProgramClassAtomCount> classAtoms{};
};
const SuiteNames& GetSuiteNames() noexcept;

// Unit start of the declarations, in order: InitBOMParamNames, RegisterSuiteMessages,
// AddWindowMarkAtoms, RegisterClassNameAtoms.
void InitDeclarations(ProgramKind kind, RegisterMessageFn registerMessage = &RegisterWindowMessageW);
// Unit end: deletes the four atoms that are not kept and clears the texts.
void FinalizeDeclarations();

void InitBOMParamNames();
// Registers the four messages; "ServiceMessage_" and "WinEventMessage_" fall back to fixed
// values when registration fails, the others stay 0.
void RegisterSuiteMessages(RegisterMessageFn registerMessage = &RegisterWindowMessageW);
void AddWindowMarkAtoms();
void DeleteWindowMarkAtoms();
void RegisterClassNameAtoms();
// The class names RegisterClassNameAtoms takes, in order.
const std::array<const wchar_t*, kProgramClassAtomCount>& ProgramClassNames() noexcept;
std::uint32_t ClassNameAtom(std::wstring_view className) noexcept;  // 0 when not in the list

// Parameters left out of the packed parameter texts of the rules (case-sensitive names).
std::string_view ParamSkipList() noexcept;
bool IsSkippedParamName(std::string_view name);

// Files of the configuration folder.
inline constexpr wchar_t kOptionsFileName[] = L"Options.ini";
inline constexpr wchar_t kEventLogSettingsFileName[] = L"EventLog.ini";
inline constexpr wchar_t kConfigEventsLogName[] = L"ConfigEvents.log";
inline constexpr wchar_t kCenterEventsLogName[] = L"CenterEvents.log";
inline constexpr wchar_t kWindowRulesFileName[] = L"WindowRules.ini";

// Element and parameter names of the rule document.
namespace rule_doc {
inline constexpr char kWindowRules[] = "window_rules";
inline constexpr char kWindowRule[] = "window_rule";
inline constexpr char kConditions[] = "conditions";
inline constexpr char kCondition[] = "condition";
inline constexpr char kCriterions[] = "criterions";
inline constexpr char kCriterion[] = "criterion";
inline constexpr char kActions[] = "actions";
inline constexpr char kAction[] = "action";
inline constexpr char kOperations[] = "operations";
inline constexpr char kOperation[] = "operation";
inline constexpr char kTriggers[] = "triggers";
inline constexpr char kTrigger[] = "trigger";
inline constexpr char kAgents[] = "agents";
inline constexpr char kAgent[] = "agent";
inline constexpr char kPlugins[] = "plugins";
inline constexpr char kPlugin[] = "plugin";
inline constexpr char kActionName[] = "action_name";
inline constexpr char kActionKind[] = "action_kind";
inline constexpr char kOperationName[] = "operation_name";
inline constexpr char kExactSearch[] = "exact_search";
inline constexpr char kCriterionText[] = "criterion_text";
inline constexpr char kNativeElement[] = "native_element";
inline constexpr char kSaveCurrentOperation[] = "save_current_operation";
inline constexpr char kItemIndex[] = "item_index";
inline constexpr char kNext[] = "next";
inline constexpr char kConcrete[] = "concrete";
inline constexpr char kShowUi[] = "show_ui";
}  // namespace rule_doc

// Process-wide texts kept with the declarations.
ProgramKind CurrentProgram() noexcept;
void SetCurrentProgram(ProgramKind kind) noexcept;
// "CenterEvents.log" in the center, "ConfigEvents.log" in the configuration program.
std::wstring OwnEventLogFileName();
// The configuration folder, ending with a backslash once known; empty before.
std::wstring ConfigFolder();
void SetConfigFolder(std::wstring folder);
// Empty until the rule model sets it.
std::wstring RuleDocumentFileName();
void SetRuleDocumentFileName(std::wstring name);

}  // namespace cadrelle
