#include "hookengine/messages/library_messages.h"

#include <initializer_list>

#include "support/os/product_names.h"

namespace cadrelle::hook {
namespace {

LibraryMessages g_messages;
PropertyAtoms g_atoms;
ATOM g_classAtoms[static_cast<std::size_t>(KnownClass::Count)] = {};
bool g_registered = false;
bool g_atomsDeleted = false;

ATOM ClassNameAtom(const wchar_t* name) {
  // A registered class's atom and the clipboard format of its name come from the same user
  // atom table, so the format value identifies the class without comparing strings.
  return static_cast<ATOM>(::RegisterClipboardFormatW(name));
}

}  // namespace

void RegisterLibraryMessages() {
  if (g_registered) return;
  g_registered = true;
  g_messages.Handshake = ::RegisterWindowMessageW(kHandshakeMessageName);
  g_atoms.WindowProcess = ::GlobalAddAtomW(kWindowProcessAtomName);
  g_classAtoms[static_cast<std::size_t>(KnownClass::MessengerClient)] = ClassNameAtom(kMessengerClientClassName);
  g_classAtoms[static_cast<std::size_t>(KnownClass::ConfigMessengerClient)] =
      ClassNameAtom(kConfigMessengerClientClassName);

  g_messages.TrayIcon = ::RegisterWindowMessageW(kTrayIconMessageName);
  g_messages.ServiceMessage = ::RegisterWindowMessageW(kServiceMessageName);
  if (!g_messages.ServiceMessage) g_messages.ServiceMessage = kServiceMessageFallback;
  g_messages.WinEventMessage = ::RegisterWindowMessageW(kWinEventMessageName);
  if (!g_messages.WinEventMessage) g_messages.WinEventMessage = kWinEventMessageFallback;
  g_messages.TaskbarCreated = ::RegisterWindowMessageW(kTaskbarCreatedMessageName);

  g_atoms.NoRematch = ::GlobalAddAtomW(kNoRematchAtomName);
  g_atoms.RuleCrc = ::GlobalAddAtomW(kRuleCrcAtomName);
  g_atoms.RuleCrcValid = ::GlobalAddAtomW(kRuleCrcValidAtomName);
  g_atoms.BlockVisibilityState = ::GlobalAddAtomW(kBlockVisibilityStateAtomName);
  g_atoms.MoveToMonitorWithMouse = ::GlobalAddAtomW(kMoveToMonitorWithMouseAtomName);
  g_atoms.Mark23CF = ::GlobalAddAtomW(kMarkAtom23CFName);
  g_atoms.MarkD22F = ::GlobalAddAtomW(kMarkAtomD22FName);
  g_atoms.MarkDC10 = ::GlobalAddAtomW(kMarkAtomDC10Name);
  g_atoms.MarkEC41 = ::GlobalAddAtomW(kMarkAtomEC41Name);
  g_atoms.Noninvasive = ::GlobalAddAtomW(kNoninvasiveAtomName);
  g_atoms.RectMappingParent = ::GlobalAddAtomW(kRectMappingParentAtomName);

  std::size_t i = static_cast<std::size_t>(KnownClass::TApplication);
  for (const wchar_t* name : kKnownClassNames) g_classAtoms[i++] = ClassNameAtom(name);
}

void DeleteLibraryAtoms() {
  if (!g_registered || g_atomsDeleted) return;
  g_atomsDeleted = true;
  for (ATOM* atom : {&g_atoms.NoRematch, &g_atoms.RuleCrc, &g_atoms.RuleCrcValid, &g_atoms.MarkD22F,
                     &g_atoms.MarkDC10, &g_atoms.MarkEC41, &g_atoms.Noninvasive}) {
    if (*atom) ::GlobalDeleteAtom(*atom);
  }
}

const LibraryMessages& Messages() { return g_messages; }
const PropertyAtoms& Atoms() { return g_atoms; }

ATOM ClassAtom(KnownClass which) {
  const auto i = static_cast<std::size_t>(which);
  return i < static_cast<std::size_t>(KnownClass::Count) ? g_classAtoms[i] : 0;
}

bool IsWindowOfClass(HWND window, KnownClass which) {
  const ATOM atom = ClassAtom(which);
  return atom != 0 && window && static_cast<ATOM>(::GetClassWord(window, GCW_ATOM)) == atom;
}

}  // namespace cadrelle::hook
