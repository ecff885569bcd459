#include "ui/controls/commands/select_file_command.h"

#include <commdlg.h>

#include <memory>
#include <string>

#include "foundation/app/app_routines.h"
#include "support/text/encoding.h"
#include "ui/controls/commands/command_window.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/widgets/property_text.h"

namespace cadrelle {

namespace {

// The dialog flag of each option name, in the order of the names.
constexpr DWORD kOptionFlags[] = {
    OFN_READONLY,        OFN_OVERWRITEPROMPT,      OFN_HIDEREADONLY,      OFN_NOCHANGEDIR,
    OFN_SHOWHELP,        OFN_NOVALIDATE,           OFN_ALLOWMULTISELECT,  OFN_EXTENSIONDIFFERENT,
    OFN_PATHMUSTEXIST,   OFN_FILEMUSTEXIST,        OFN_CREATEPROMPT,      OFN_SHAREAWARE,
    OFN_NOREADONLYRETURN, OFN_NOTESTFILECREATE,    OFN_NONETWORKBUTTON,   OFN_NOLONGNAMES,
    0 /* the old-style dialog is never shown */,  OFN_NODEREFERENCELINKS, OFN_ENABLEINCLUDENOTIFY,
    OFN_ENABLESIZING,    OFN_DONTADDTORECENT,      OFN_FORCESHOWHIDDEN,
};

enum class PathKind { kNone, kFile, kFolder };

PathKind KindOfPath(const std::wstring& path) {
  if (path.empty()) return PathKind::kNone;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kNone;
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::kFolder : PathKind::kFile;
}

std::wstring FolderOf(const std::wstring& file) {
  const std::size_t slash = file.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1);
}

}  // namespace

DWORD FileDialogOptionsFromText(std::wstring_view text) {
  const unsigned set = widgets::ChoiceSetFromText(
      "Options", text,
      {L"ofReadOnly", L"ofOverwritePrompt", L"ofHideReadOnly", L"ofNoChangeDir", L"ofShowHelp", L"ofNoValidate",
       L"ofAllowMultiSelect", L"ofExtensionDifferent", L"ofPathMustExist", L"ofFileMustExist", L"ofCreatePrompt",
       L"ofShareAware", L"ofNoReadOnlyReturn", L"ofNoTestFileCreate", L"ofNoNetworkButton", L"ofNoLongNames",
       L"ofOldStyleDialog", L"ofNoDereferenceLinks", L"ofEnableIncludeNotify", L"ofEnableSizing",
       L"ofDontAddToRecent", L"ofForceShowHidden"});
  DWORD flags = 0;
  for (std::size_t i = 0; i < std::size(kOptionFlags); ++i)
    if (set & (1u << i)) flags |= kOptionFlags[i];
  return flags;
}

void TUISelectFileCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uiselectfilecommand";
  AddParam("DialogType", Value(std::wstring(L"Open")), kParamPersistable);
  AddParam("ParamName", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("DefaultExt", Value(std::wstring()), kParamPersistable);
  AddParam("Filter", Value(std::wstring()), kParamPersistable);
  AddParam("Options", Value(std::wstring(L"[]")), kParamPersistable);
  AddParam("Title", Value(std::wstring()), kParamPersistable);
  AddParam("OutputParamName", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("Command", Value(std::string(kUndefinedName)), kParamPersistable);
}

void TUISelectFileCommand::ExecuteOn(IUIElement* target) {
  const std::string input = ParamText(this, "ParamName", kUndefinedName);
  std::string output = ParamText(this, "OutputParamName", kUndefinedName);
  if (output == kUndefinedName) output = input;
  const HWND owner = CommandWindowHandle(this);
  std::unique_ptr<widgets::TOpenDialogEx> dialog;
  if (_wcsicmp(ParamWide(this, "DialogType", L"Open").c_str(), L"Open") != 0)
    dialog = std::make_unique<widgets::TSaveDialogEx>(owner);
  else
    dialog = std::make_unique<widgets::TOpenDialogEx>(owner);

  std::wstring initial = ParamWide(target, input, L"");
  const PathKind kind = KindOfPath(initial);
  if (kind == PathKind::kNone) initial.clear();
  if (kind == PathKind::kFolder) {
    dialog->initialDir = initial;
  } else {
    dialog->fileName = initial;
    if (initial.empty()) dialog->initialDir = ExpandPathMacro(ParamWide(this, "InitialDir", L""));
  }
  dialog->defaultExt = ParamWide(this, "DefaultExt", L"");
  dialog->filter = ParamWide(this, "Filter", L"");
  // The program's current folder stays what it was, whatever the options say.
  dialog->options = FileDialogOptionsFromText(ParamWide(this, "Options", L"[]")) | OFN_NOCHANGEDIR;
  dialog->title = ParamWide(this, "Title", L"");
  if (!dialog->Execute()) return;

  const RefPtr<IBOMObject> keep(this);
  Value lastUsed;
  if (FindParam("LastUsedDir", lastUsed)) SetParam("LastUsedDir", Value(FolderOf(dialog->Files().front())));
  // The first file is then a change even when it is the same file again.
  if (output != input) target->SetParam(output, Value(initial));
  for (const std::wstring& file : dialog->Files()) {
    target->SetParam(output, Value(file));
    RunFollowUp();
  }
}

void TUISelectFileCommand::RunFollowUp() {
  const std::string path = ParamText(this, "Command", kUndefinedName);
  if (path == kUndefinedName) return;
  if (RefPtr<IUICommand> command = FindByPath(path).Query<IUICommand>()) command->Execute();
}

}  // namespace cadrelle
