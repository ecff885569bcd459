#pragma once
// Names that every program of the product and the hook library share at run time: registered
// window messages, window-property atoms and window class names. All four programs must use
// the same texts (and the same fallback values), or they stop understanding each other.
#include <windows.h>

namespace cadrelle {

// The product GUID that almost every shared name carries.
inline constexpr wchar_t kProductGuid[] = L"{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}";

// Short product abbreviation and version text written into event lines.
inline constexpr wchar_t kProductAbbreviation[] = L"kzr";
inline constexpr wchar_t kProductVersionText[] = L"8.15.1";

// Registered window messages.
inline constexpr wchar_t kHandshakeMessageName[] =
    L"Handshake{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}";
inline constexpr wchar_t kServiceMessageName[] =
    L"ServiceMessage_{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}";
inline constexpr wchar_t kWinEventMessageName[] =
    L"WinEventMessage_{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}";
inline constexpr wchar_t kTrayIconMessageName[] =
    L"TrayIcon_{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}";
inline constexpr wchar_t kDelayedCommandMessageName[] =
    L"DelayedCBCommand{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}";
inline constexpr wchar_t kTaskbarCreatedMessageName[] = L"TaskbarCreated";

// Values every program uses when the registration of these two messages fails, so that
// processes that all failed still agree with each other.
inline constexpr UINT kServiceMessageFallback = 33394;   // 0x8272
inline constexpr UINT kWinEventMessageFallback = 33395;  // 0x8273

// Global atoms used as window-property names.
// On a console window: the id of the console host process that acts for it.
inline constexpr wchar_t kWindowProcessAtomName[] = L"{DC1B9555-736A-4514-A849-680B9B945802}";
// A window carrying it is not re-matched when its caption changes.
inline constexpr wchar_t kNoRematchAtomName[] = L"{703D709D-6421-49D3-8A80-81D9A05E9284}";
inline constexpr wchar_t kRuleCrcAtomName[] = L"{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}_RuleCRC";
inline constexpr wchar_t kRuleCrcValidAtomName[] =
    L"{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}_RuleCRCValid";
inline constexpr wchar_t kBlockVisibilityStateAtomName[] =
    L"{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}_BlockVisibilityState";
inline constexpr wchar_t kMoveToMonitorWithMouseAtomName[] =
    L"{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}_MoveToMonitorWithMouse";
inline constexpr wchar_t kMarkAtom23CFName[] = L"{23CF20B2-F478-4FD7-B92F-C155067CD9C5}";
inline constexpr wchar_t kMarkAtomD22FName[] = L"{D22F3A01-1BAD-4941-B8AB-2B88A824A84A}";
inline constexpr wchar_t kMarkAtomDC10Name[] = L"{DC10751C-3F8C-4EB9-8E5B-9A05A3CC51D1}";
inline constexpr wchar_t kMarkAtomEC41Name[] = L"{EC41540F-6409-4F80-BA88-658187C730E4}";
// The non-invasive mark: the window is served through the hooks, without subclassing.
inline constexpr wchar_t kNoninvasiveAtomName[] =
    L"{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}_Noninvasive";
// Marks a parent window for rectangle mapping.
inline constexpr wchar_t kRectMappingParentAtomName[] = L"{F5C8B9D3-736F-4773-890A-789C4FB52FD0}";
// The window-procedure thunk left in a window.
inline constexpr wchar_t kThunkAtomName[] = L"{8297758E-1243-48FC-8F39-242D2096129D}";
inline constexpr wchar_t kRehookedAtomName[] = L"Rehooked_{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}";

// Window classes recognised through their class atom (the clipboard-format registry hands
// out the same value for a name as the class atom table does).
inline constexpr wchar_t kMessengerClientClassName[] = L"kzr_MessengerClientWindow";
inline constexpr wchar_t kConfigMessengerClientClassName[] =
    L"kzr_ConfigBuilder_MessengerClientWindow";
// The short-lived window a second start sends its command through (SendToMessengerServer).
inline constexpr wchar_t kMessengerSenderClassName[] = L"kzr_MessengerSenderWindow";

// The class names taken after the two messenger client classes, in this order. The hook
// library takes all of them; the 32-bit programs take these and kCompatDesktopClassName.
inline constexpr const wchar_t* kKnownClassNames[] = {
    L"TApplication",
    L"obj_App",
    L"Tarnwell_CB_FloatingWindow",
    L"Tarnwell_CB_ToggleWindow",
    L"Windows.UI.Core.CoreWindow",
    L"TW_MetroFrameWindow",
    L"ApplicationFrameWindow",
    L"Modern_Sticky_Top_Window",
    L"Message",
    L"Tarnwell_BrisolaContainerWindow",
    L"Tarnwell_VirtualDesktopTaskbar",
    L"Tarnwell_MultiMonitorTaskbar",
    L"CabinetWClass",
    L"ExploreWClass",
    L"TPUtilWindow-Vorn-ACAF45DF-C00A-4DBC-99EA-0E7D92B9DBEC",
    L"TPUtilWindowW-Vorn-ACAF45DF-C00A-4DBC-99EA-0E7D92B9DBEC",
};
inline constexpr wchar_t kCompatDesktopClassName[] = L"CompatWindowDesktopReplacement";

// Handler windows of the center, by server instance.
inline constexpr wchar_t kCenterHandlerClassName[] = L"Tarnwell_ControlCenterHandlerWindow";
inline constexpr wchar_t kShellCenterHandlerClassName[] =
    L"Tarnwell_ShellControlCenterHandlerWindow";

// Shared texts of the declarations: parameter names and the Boolean values as texts.
inline constexpr wchar_t kParamEnabled[] = L"Enabled";
inline constexpr wchar_t kParamCaption[] = L"Caption";
inline constexpr wchar_t kParamHint[] = L"Hint";
inline constexpr wchar_t kTrueText[] = L"-1";
inline constexpr wchar_t kFalseText[] = L"0";

// The center's table of display devices, read by the hook library's monitor-model client
// (layout in support/display/monitor_table.h).
inline constexpr wchar_t kMonitorDataMappingName[] =
    L"Local\\{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}_MMCData_8144";

// The center's published rules (layouts in support/publication/): the service mapping, and
// the rules mapping of one publication, named by this prefix and the rules id as eight
// upper-case hexadecimal digits.
inline constexpr wchar_t kServiceMappingName[] =
    L"Local\\{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}_ServiceMapping_8146";
inline constexpr wchar_t kRulesMappingPrefix[] =
    L"Local\\{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}_ParamStrings_";

// Root of the product's registry settings (under HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE).
inline constexpr wchar_t kRegistryRoot[] = L"SOFTWARE\\Tarnwell\\Cadrelle";

}  // namespace cadrelle
