#include "ui/controls/kinds/kind_support.h"

#include "foundation/objectmodel/object_names.h"
#include "ui/controls/control_routines.h"

namespace cadrelle::kinds {

namespace kind_support {
WNDPROC g_unicodeEdit = nullptr;
}

UndoGroup::UndoGroup(IUIElement* control) {
  if (RefPtr<IUIElement> engine = control ? control->GetUndoRedoEngine() : nullptr)
    engine_ = engine.Query<IUIBaseUndoRedo>();
  if (engine_) engine_->BeginGroup();
}

UndoGroup::UndoGroup(RefPtr<IUIBaseUndoRedo> engine) : engine_(std::move(engine)) {
  if (engine_) engine_->BeginGroup();
}

UndoGroup::~UndoGroup() {
  if (engine_) engine_->EndGroup();
}

bool BoolOf(const Value& value) noexcept {
  try {
    return !value.IsEmpty() && value.ToBool();
  } catch (...) {
    return false;
  }
}

int IntOf(const Value& value) noexcept {
  try {
    return value.IsEmpty() ? 0 : value.ToInt32();
  } catch (...) {
    return 0;
  }
}

void WriteBack(IUIElement* control, std::string_view name, const Value& value) {
  UndoGroup group(control);
  control->SetParam(name, value);
}

widgets::TextAlign TextAlignFromText(std::string_view property, std::wstring_view text) {
  return static_cast<widgets::TextAlign>(
      widgets::ChoiceFromText(property, text, {L"taLeftJustify", L"taRightJustify", L"taCenter"}));
}

WNDPROC UnicodeEditProcedure() noexcept { return kind_support::g_unicodeEdit; }

void NoteUnicodeEditProcedure() {
  WNDCLASSW info{};
  kind_support::g_unicodeEdit = ::GetClassInfoW(nullptr, L"EDIT", &info) ? info.lpfnWndProc : nullptr;
}

int ScaledByUIFont(IBOMObject* control, int value) {
  return ::MulDiv(value, GetElementPixelsPerInch(control) * UIFontSize(), 768);
}

bool UnscaledUI(IBOMObject* control) { return GetElementPixelsPerInch(control) == 96 && UIFontSize() == 8; }

RefPtr<IUIDataflow> RefusingWriter(IBOMObject* writers, std::string_view sourceParam, const std::wstring& written) {
  RefPtr<IBOMCollection> flows = writers ? writers->GetContent() : nullptr;
  for (int i = 0; flows && i < flows->Count(); ++i) {
    RefPtr<IUIDataflow> flow = flows->GetItemI(i).Query<IUIDataflow>();
    const std::string param = flow ? ParamText(flow.get(), "TargetParam", "") : std::string();
    if (!flow || param.empty() || SameNameNoCase(param, "name") || ParamText(flow.get(), "SourceParam", "") != sourceParam)
      continue;
    RefPtr<IBOMObject> target = flow->GetTarget();
    if (!target) continue;
    try {
      const Value held = target->GetParamDef(param, Value());
      if ((held.IsEmpty() ? std::wstring() : held.ToWide()) != written) return flow;
    } catch (const ConversionError&) {
    }
  }
  return nullptr;
}

std::wstring RefusalReason(IUIDataflow* writer, const Value& written) {
  RefPtr<IUIElement> target = writer ? writer->GetTarget().Query<IUIElement>() : nullptr;
  if (!target) return {};
  RefPtr<IUICommand> command =
      CreateBOMObject("bomuicommand{\\ParamName=\\Value=}", "ExplainRefusal").Query<IUICommand>();
  if (!command) return {};
  command->SetParam("ParamName", Value(ParamText(writer, "TargetParam", "")));
  command->SetParam("Value", written);
  // The target as sender: a window's edit of a model node is what the node explains against.
  target->ExecuteCommand(command.get(), target.get());
  return command->GetHandled() == -1 ? command->GetHint() : std::wstring();
}

Value HeldValue(IUIDataflow* writer) {
  RefPtr<IBOMObject> target = writer ? writer->GetTarget() : nullptr;
  return target ? target->GetParamDef(ParamText(writer, "TargetParam", ""), Value()) : Value();
}

Refusal ExplainedRefusal(IBOMObject* writers, std::string_view sourceParam, const Value& written) {
  RefPtr<IBOMCollection> flows = writers ? writers->GetContent() : nullptr;
  for (int i = 0; flows && i < flows->Count(); ++i) {
    RefPtr<IUIDataflow> flow = flows->GetItemI(i).Query<IUIDataflow>();
    if (!flow || ParamText(flow.get(), "SourceParam", "") != sourceParam) continue;
    std::wstring reason = RefusalReason(flow.get(), written);
    if (!reason.empty()) return {flow, std::move(reason)};
  }
  return {};
}

void ReadAgain(IBOMObject* readers, std::string_view targetParam) {
  RefPtr<IBOMCollection> flows = readers ? readers->GetContent() : nullptr;
  for (int i = 0; flows && i < flows->Count(); ++i) {
    RefPtr<IUIDataflow> flow = flows->GetItemI(i).Query<IUIDataflow>();
    if (flow && ParamText(flow.get(), "TargetParam", "") == targetParam) flow->Flow();
  }
}

}  // namespace cadrelle::kinds

#include "support/menus/menu_item.h"
#include "support/menus/popup_menu.h"

namespace cadrelle::kinds {

void PopupAndDispatch(TPopupMenu& menu, HWND owner, POINT at) {
  TMenuItem* root = menu.Items();
  root->RefillMenuHandle();
  const int chosen = static_cast<int>(::TrackPopupMenu(root->Handle(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON,
                                                       at.x, at.y, 0, owner, nullptr));
  if (chosen > 0) menu.DispatchCommand(static_cast<std::uint16_t>(chosen));
}

}  // namespace cadrelle::kinds
