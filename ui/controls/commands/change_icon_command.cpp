#include "ui/controls/commands/change_icon_command.h"

#include <shellapi.h>

#include <vector>

#include "foundation/icons/icon_descriptions.h"
#include "foundation/icons/icon_to_description.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "ui/controls/commands/command_window.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

// The shell's icon picker has no name in the libraries' exports, only its ordinal.
using PickIconDlgFunction = int(WINAPI*)(HWND owner, wchar_t* path, UINT pathChars, int* index);
constexpr WORD kPickIconDlgOrdinal = 62;
constexpr UINT kPickerPathChars = 520;

PickIconDlgFunction PickIconDialog() {
  HMODULE shell = ::GetModuleHandleW(L"shell32.dll");
  if (!shell) shell = ::LoadLibraryW(L"shell32.dll");
  return shell ? reinterpret_cast<PickIconDlgFunction>(
                     reinterpret_cast<void*>(::GetProcAddress(shell, MAKEINTRESOURCEA(kPickIconDlgOrdinal))))
               : nullptr;
}

IconPicker& ReplacedPicker() {
  static IconPicker picker;
  return picker;
}

bool ShellPickIcon(HWND owner, std::wstring& file, int& index) {
  const PickIconDlgFunction pick = PickIconDialog();
  if (!pick) return false;
  std::vector<wchar_t> buffer(kPickerPathChars, L'\0');
  file.copy(buffer.data(), std::min<std::size_t>(file.size(), kPickerPathChars - 1));
  if (pick(owner, buffer.data(), kPickerPathChars, &index) != 1) return false;
  buffer.back() = L'\0';
  file = buffer.data();
  return true;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring SystemShell32() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return L"shell32.dll";
  return std::wstring(folder, length) + L"\\shell32.dll";
}

}  // namespace

void SetIconPicker(IconPicker picker) { ReplacedPicker() = std::move(picker); }

std::string FileIconDescription(const std::wstring& file, int index) {
  HICON large = nullptr, small = nullptr;
  if (file.empty() || ::ExtractIconExW(file.c_str(), index, &large, &small, 1) == 0) return {};
  std::string description;
  const std::string path = WideToAnsi(file);
  if (small && large)
    description = IconToDescription(small, "", path, index) + IconToDescription(large, "big", path, index);
  if (small) ::DestroyIcon(small);
  if (large) ::DestroyIcon(large);
  return description;
}

std::string WithStorageCleared(std::string_view description) {
  TTwoArrayOfAnsiString rows;
  SplitNameValueList(description, rows, '\\', '=');
  std::string result;
  for (const auto& row : rows) {
    if (row.name != "icon") continue;  // the item name is compared exactly, as the reader does
    result += "\\icon={" + row.value + "}\\storage={\\name={}\\index=0}";
  }
  return result;
}

void TUIChangeIconCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uichangeiconcommand";
  AddParam("IconFileName", Value(std::string()), kParamPersistable);
  skipIconFileChange_ = true;
}

void TUIChangeIconCommand::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIElementActiveCommand::ParamChanged(name, oldValue, newValue);
  if (name == "UIElement") {
    skipIconFileChange_ = true;  // a new binding: its reader reads first
  } else if (name == "IconFileName" && BoundElement()) {
    if (skipIconFileChange_) {
      skipIconFileChange_ = false;
      return;
    }
    IconFileChanged(newValue.IsEmpty() ? std::wstring() : newValue.ToWide());
  }
}

void TUIChangeIconCommand::IconFileChanged(const std::wstring& file) {
  RefPtr<IUIElement> element = BoundElement();
  if (!element) return;
  std::string description = FileIconDescription(file, 0);
  if (description.empty()) description = WithStorageCleared(ParamText(element.get(), "IconValue", ""));
  element->SetParam("IconValue", Value(description));
}

void TUIChangeIconCommand::ExecuteOn(IUIElement* target) {
  const std::string current = ParamText(target, "IconValue", "");
  std::string storedFile;
  int index = 0;
  std::wstring file;
  if (GetIconStorage(current, storedFile, index) && !storedFile.empty() && FileExists(AnsiToWide(storedFile))) {
    file = AnsiToWide(storedFile);
  } else {
    file = SystemShell32();
    index = 0;
  }
  const HWND owner = CommandWindowHandle(this);
  const bool chosen = ReplacedPicker() ? ReplacedPicker()(owner, file, index) : ShellPickIcon(owner, file, index);
  if (!chosen) return;
  const std::string description = FileIconDescription(file, index);
  if (!description.empty()) target->SetParam("IconValue", Value(description));
}

}  // namespace cadrelle
