#include "ui/controls/skin_preview_control.h"

#include "foundation/icons/icon_images.h"
#include "foundation/skins/skin_manager.h"
#include "foundation/skins/skin_preview_icons.h"
#include "support/objects/class_registry.h"
#include "support/text/encoding.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/item_list_view.h"

namespace cadrelle {

namespace {

bool IsSkinParam(std::string_view name) {
  return name == "skin" || name == "use_default_skin" || name == "skin_changed" || name == "UIElement";
}

// Adds the preview of the image to the list (lime clear); -1 when there is none.
int AddPreview(HIMAGELIST list, TSkinManager& skins, const std::string& image, SIZE size) {
  const win::Bitmap preview = PaintSkinButtonPreview(skins, image, size.cx, size.cy, 24);
  return preview ? ::ImageList_AddMasked(list, preview.get(), kSkinPreviewBackdrop) : -1;
}

}  // namespace

TUISkinPreviewControl::TUISkinPreviewControl() : skins_(std::make_unique<TSkinManager>()) {}

TUISkinPreviewControl::~TUISkinPreviewControl() = default;

void TUISkinPreviewControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "skinpreview";
  AddParam("skin", Value(std::string()), kParamPersistable);
  AddParam("use_default_skin", Value::Bool(true), kParamPersistable);
  AddParam("ViewStyle", Value(std::string("vsList")), kParamPersistable);
  AddParam("skin_changed", Value::Bool(false), kParamPersistable);
}

bool TUISkinPreviewControl::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                              IBOMObject* sender) {
  // A text that is no view style is refused before it is stored.
  if (name == "ViewStyle") widgets::ViewStyleFromText(name, newValue.ToWide());
  return TUIControl::VerifyParamChange(name, oldValue, newValue, sender);
}

std::unique_ptr<widgets::Widget> TUISkinPreviewControl::CreateControl() { return std::make_unique<widgets::ItemListView>(); }

widgets::ItemListView* TUISkinPreviewControl::List() const { return dynamic_cast<widgets::ItemListView*>(ExistingControl()); }

void TUISkinPreviewControl::SetupControl() {
  TUIControl::SetupControl();
  widgets::ItemListView* list = List();
  if (!list) return;
  widgets::ListViewOptions options;
  options.readOnly = true;
  options.sortByText = true;
  options.showColumnHeaders = false;
  options.autoSizeColumn = true;
  options.wrapText = true;
  options.autoArrange = true;
  list->SetOptions(options);
  ApplyViewStyle();
  Rebuild(ParamBool(this, "skin_changed", false));
}

void TUISkinPreviewControl::ApplyViewStyle() {
  if (widgets::ItemListView* list = List())
    list->SetViewStyle(widgets::ViewStyleFromText("ViewStyle", ParamWide(this, "ViewStyle", L"vsList")));
}

void TUISkinPreviewControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  if (name == "ViewStyle") ApplyViewStyle();
  else if (IsSkinParam(name)) Rebuild(name == "skin_changed");
}

void TUISkinPreviewControl::Rebuild(bool askedByFlag) {
  widgets::ItemListView* list = List();
  RefPtr<IUIElement> element = GetUIElement();
  if (!list || !element) return;
  const std::wstring name = ParamBool(this, "use_default_skin", true) ? std::wstring() : ParamWide(this, "skin", L"");
  if (!skins_->SkinExists(name)) return;
  skins_->LoadSkin(name);

  list->BeginUpdate();
  list->ClearItems();
  const SIZE large = skins_->NormalInnerSize();
  const SIZE small{::GetSystemMetrics(SM_CXSMSIZE), ::GetSystemMetrics(SM_CYSMSIZE)};
  HIMAGELIST largeImages = CreateScreenImageList(large.cx, large.cy, 4, false, true);
  HIMAGELIST smallImages = CreateScreenImageList(small.cx, small.cy, 4, false, true);
  list->SetLargeImages(largeImages);
  list->SetSmallImages(smallImages);
  // Copied: storing the params below may run code that loads into the manager again.
  const std::vector<std::pair<std::string, std::string>> sources = skins_->Sources();
  for (const auto& [image, source] : sources) {
    const std::string param = "IconValue_" + image;
    if (!HasParam(param) || !largeImages || !smallImages) continue;
    const int index = AddPreview(largeImages, *skins_, image, large);
    if (index < 0 || AddPreview(smallImages, *skins_, image, small) < 0) continue;
    list->AddItem(AnsiToWide(image), index);
    const Value description(SkinButtonPreviewDescription(*skins_, image, small.cx, small.cy));
    SetParam(param, description);
    if (element->HasParam(param))
      element->SetParam(param, description);
    else
      element->AddParam(param, description, 0);
  }
  // Switching the view makes the list lay its items out again.
  list->SetViewStyle(widgets::ViewStyle::vsList);
  ApplyViewStyle();
  list->EndUpdate();
  if (askedByFlag) StoreParam("skin_changed", Value::Bool(false));
}

void RegisterSkinPreviewControl() {
  if (!FindObjectClass("skinpreview")) RegisterObjectClass(ClassRef<TUISkinPreviewControl>, "skinpreview");
}

}  // namespace cadrelle
