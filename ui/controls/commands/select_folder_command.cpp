#include "ui/controls/commands/select_folder_command.h"

#include <shlobj.h>

#include <memory>
#include <string>
#include <utility>

#include "foundation/base/shell_routines.h"
#include "support/text/hex_text.h"
#include "ui/controls/commands/command_window.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

// BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON
constexpr UINT kBrowseFlags = 0x251;

unsigned ReadWord(std::string_view bytes, std::size_t at) noexcept {
  return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

int CALLBACK SelectStartFolder(HWND dialog, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start) ::SendMessageW(dialog, BFFM_SETSELECTIONW, FALSE, start);
  return 0;
}

struct IDListFree {
  void operator()(ITEMIDLIST* list) const noexcept { ::CoTaskMemFree(list); }
};
using IDListPtr = std::unique_ptr<ITEMIDLIST, IDListFree>;

FolderBrowser& ReplacedBrowser() {
  static FolderBrowser browser;
  return browser;
}

IDListPtr StoredStartFolder(const std::string& hex) {
  if (hex.empty() || !IsWellFormedIDListStream(HexToAnsiBytes(hex))) return nullptr;
  return IDListPtr(HexToIDList(hex));
}

}  // namespace

void SetFolderBrowser(FolderBrowser browser) { ReplacedBrowser() = std::move(browser); }

bool IsWellFormedIDListStream(std::string_view bytes) noexcept {
  if (bytes.size() < 4) return false;
  const std::size_t end = 2 + ReadWord(bytes, 0);
  if (end > bytes.size()) return false;
  for (std::size_t at = 2; at + 2 <= end;) {
    const unsigned cb = ReadWord(bytes, at);
    if (cb == 0) return true;
    if (cb < 2 || at + cb > end) return false;
    at += cb;
  }
  return false;
}

void TUISelectFolderCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uiselectfoldercommand";
  AddParam("ParamName", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("Title", Value(std::wstring()), kParamPersistable);
  AddParam("Command", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("LastUsedDir", Value(std::string()), kParamPersistable);
}

void TUISelectFolderCommand::ExecuteOn(IUIElement* target) {
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return;
  // Balanced here; the thread's own initialisation (the program's) stays.
  struct ComScope {
    bool owned;
    ~ComScope() {
      if (owned) ::CoUninitialize();
    }
  } scope{SUCCEEDED(com)};

  const std::wstring title = ParamWide(this, "Title", L"");
  IDListPtr start = StoredStartFolder(ParamText(this, "LastUsedDir", ""));
  BROWSEINFOW browse{};
  browse.hwndOwner = CommandWindowHandle(this);
  browse.lpszTitle = title.empty() ? nullptr : title.c_str();
  browse.ulFlags = kBrowseFlags;
  browse.lpfn = start ? SelectStartFolder : nullptr;
  browse.lParam = reinterpret_cast<LPARAM>(start.get());
  IDListPtr chosen(ReplacedBrowser() ? ReplacedBrowser()(browse) : ::SHBrowseForFolderW(&browse));
  start.reset();
  if (!chosen) return;

  const RefPtr<IBOMObject> keep(this);
  SetParam("LastUsedDir", Value(IDListToHex(chosen.get())));
  wchar_t path[MAX_PATH] = {};
  if (!::SHGetPathFromIDListW(chosen.get(), path) || !path[0]) return;
  target->SetParam(ParamText(this, "ParamName", kUndefinedName), Value(std::wstring(path)));
  const std::string follow = ParamText(this, "Command", kUndefinedName);
  if (follow == kUndefinedName) return;
  if (RefPtr<IUICommand> command = FindByPath(follow).Query<IUICommand>()) command->Execute();
}

}  // namespace cadrelle
