#include "ui/controls/navigation/image_control.h"

#include "support/objects/class_registry.h"
#include "support/text/encoding.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/picture.h"

namespace cadrelle {

void TUIImageControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "image";
  AddParam("ImageName", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("Command", Value::Wide(L"-undefined-"), kParamPersistable);
  command_.reset();
}

void TUIImageControl::SetOwner(IBOMObjectOwner* owner) {
  TUIControl::SetOwner(owner);
  if (!IsAttached()) return;
  const std::string path = ParamText(this, "Command", kUndefinedName);
  RefPtr<IBOMObject> found = path.empty() || path == kUndefinedName ? nullptr : FindByPath(path);
  command_ = found ? found.Query<IUICommand>() : nullptr;
  if (command_) command_->AddSession(this);
}

void TUIImageControl::ClearOwner() {
  if (command_) command_->RemoveSession(this);
  command_.reset();
  TUIControl::ClearOwner();
}

bool TUIImageControl::GetEnabled() { return TUIControl::GetEnabled() && (!command_ || command_->GetEnabled()); }

std::unique_ptr<widgets::Widget> TUIImageControl::CreateControl() { return std::make_unique<widgets::Picture>(); }

void TUIImageControl::SetupControl() {
  TUIControl::SetupControl();
  widgets::Widget& picture = *ExistingControl();
  picture.SetCursor(IDC_HAND);
  if (command_) picture.OnClick.Set([this](widgets::Widget&) { RunCommand(); });
  UpdateImage("", Value());
}

void TUIImageControl::RunCommand() {
  if (!command_ || !GetEnabled()) return;
  RefPtr<IUICommand> command = command_;
  kinds::UndoGroup group(this);
  command->Execute();
}

void TUIImageControl::UpdateImage(std::string_view name, const Value&) {
  auto* picture = dynamic_cast<widgets::Picture*>(ExistingControl());
  if (!command_ || !picture) return;
  if (name == "Enabled") {
    UpdateEnabledState();
  } else if (name == "Hint") {
    picture->SetHint(command_->GetHint());
  } else if (name.empty()) {
    const std::wstring image = ParamWide(this, "ImageName", L"");
    if (!image.empty())
      picture->SetBitmap(win::Bitmap(static_cast<HBITMAP>(
          ::LoadImageW(::GetModuleHandleW(nullptr), image.c_str(), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR))));
    picture->SetHint(command_->GetHint());
    UpdateEnabledState();
  }
}

void RegisterImageControl() {
  if (!FindObjectClass("image")) RegisterObjectClass(ClassRef<TUIImageControl>, "image");
}

}  // namespace cadrelle
