#include "config/forms/import_form.h"

#include <algorithm>
#include <exception>

#include "foundation/languages/multi_languages.h"
#include "foundation/languages/text_format.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/storage/hier_storage.h"
#include "support/text/encoding.h"
#include "ui/core/element/ui_element_interfaces.h"
#include "ui/widgets/form_registry.h"

namespace cadrelle::config {

namespace import_form {

constexpr char kRulesPath[] = "window_rules";

RefPtr<IBOMCollection> RulesOf(IBOMObject* rulesRoot) {
  RefPtr<IBOMObject> rules = rulesRoot ? rulesRoot->FindByPath(kRulesPath) : nullptr;
  return rules ? rules->GetContent() : nullptr;
}

}  // namespace import_form

TImportForm::TImportForm(HWND parentWindow) : TSmallForm(parentWindow, 420, 300) {
  using namespace widgets;
  SetCaption(GetLanguageString(L"IWF_Caption", L"Import Window Rules"));
  PlacePanels(mainPanel_, commandPanel_);

  infoLabel_.SetParent(&mainPanel_);
  infoLabel_.SetBounds(8, 8, 404, 26);
  infoLabel_.SetWordWrap(true);
  infoLabel_.SetAnchors(akLeft | akTop | akRight);
  fileLabel_.SetParent(&mainPanel_);
  fileLabel_.SetBounds(8, 40, 30, 13);
  fileLabel_.SetCaption(GetLanguageString(L"IWF_File", L"File:"));
  fileEdit_.SetParent(&mainPanel_);
  fileEdit_.SetBounds(50, 36, 362, 21);
  fileEdit_.SetReadOnly(true);
  fileEdit_.SetAnchors(akLeft | akTop | akRight);
  rules_.SetParent(&mainPanel_);
  rules_.SetBounds(8, 66, 404, 185);
  rules_.SetAnchors(akLeft | akTop | akRight | akBottom);
  rules_.SetViewStyle(ViewStyle::vsReport);
  ListViewOptions options;
  options.readOnly = true;
  rules_.SetOptions(options);
  rules_.SetColumns({{GetLanguageString(L"IWF_RuleName", L"Window rule"), 0}});

  PlaceCommandButton(okButton_, commandPanel_, 248, GetLanguageString(L"IWF_Import", L"Import"), mrOk);
  okButton_.SetDefault(true);
  okButton_.OnClick.Set([this](Widget&) { Import(); });
  PlaceCommandButton(cancelButton_, commandPanel_, 336, GetLanguageString(L"BC_Cancel", L"Cancel"), mrCancel);
  SetHelpFile(L"userinterface/import.htm");
  FinishSetUp();
}

void TImportForm::FitToTexts() {
  const SIZE m = LetterM();
  fileEdit_.SetConstraints({10 * m.cx, 0, m.cy, 0});
  rules_.SetConstraints({0, 0, 3 * m.cy, 0});
  const SIZE label = fileLabel_.MeasureCaption(0);
  fileLabel_.SetBounds(fileLabel_.Left(), fileLabel_.Top(), label.cx, label.cy);
  const int editLeft = fileLabel_.Left() + fileLabel_.Width() + Scaled(5);
  const int editRight = fileEdit_.Left() + fileEdit_.Width();
  fileEdit_.SetBounds(editLeft, fileEdit_.Top(), editRight - editLeft, fileEdit_.Height());
  // The buttons keep the corner and their distance, each at least as wide as its caption.
  const int between = cancelButton_.Left() - (okButton_.Left() + okButton_.Width());
  int right = cancelButton_.Left() + cancelButton_.Width();
  for (widgets::Button* button : {&cancelButton_, &okButton_}) {
    const int width = std::max(button->Width(), TextWidthWithMargin(*button, button->Caption()));
    button->SetBounds(right - width, button->Top(), width, button->Height());
    right = button->Left() - between;
  }
  const int gap = commandPanel_.ClientWidth() - (cancelButton_.Left() + cancelButton_.Width());
  commandPanel_.SetConstraints({3 * gap + okButton_.Width() + between + cancelButton_.Width(), 0, 0, 0});
  mainPanel_.SetConstraints({3 * fileLabel_.Left() + fileLabel_.Width() + 10 * m.cx, 0,
                             rules_.Top() + 3 * m.cy + Scaled(8), 0});
}

void TImportForm::SetImport(RefPtr<IBOMObject> root, const std::wstring& productName, const std::wstring& sourcePath) {
  root_ = std::move(root);
  imported_.clear();
  source_.reset();
  infoLabel_.SetCaption(FormatLanguageText(
      L"IWF_Info", L"These window rules of the file will be added to the window rules of %s:", {productName}));
  fileEdit_.SetText(sourcePath);
  std::wstring problem;
  try {
    if (RefPtr<IHierStorage> storage = OpenXMLFileStorage(sourcePath)) {
      // Built as the tree's rule root is, so that the file's rules are rules.
      RefPtr<IBOMObject> scratch = CreateBOMObject("object", "BL");
      if (auto node = scratch.Query<TBOMObject>()) {
        node->SetTemplateByName("BLPredefinedStructure");
        node->Load(storage.get());
      }
      source_ = scratch;
    } else {
      problem = GetLanguageString(L"IWF_CannotOpen", L"the file cannot be opened");
    }
  } catch (const std::exception& error) {
    problem = Utf8ToWide(error.what());
  }
  rules_.BeginUpdate();
  rules_.ClearItems();
  const RefPtr<IBOMCollection> rules = import_form::RulesOf(source_.get());
  const int count = rules ? rules->Count() : 0;
  for (int i = 0; i < count; ++i)
    if (RefPtr<IBOMObject> rule = rules->GetItemI(i)) rules_.AddItem(AnsiToWide(rule->GetName()), -1);
  if (rules_.ItemCount() == 0)
    rules_.AddItem(problem.empty() ? GetLanguageString(L"IWF_NoRules", L"The file holds no window rules.")
                                   : FormatLanguageText(L"IWF_ReadError", L"The file does not read: %s", {problem}),
                   -1);
  rules_.EndUpdate();
  okButton_.SetEnabled(count > 0 && root_);
}

void TImportForm::Import() {
  imported_.clear();
  const RefPtr<IBOMObject> target = root_ ? root_->FindByPath("/BL/window_rules") : nullptr;
  const RefPtr<IUIList> list = target ? target.Query<IUIList>() : nullptr;
  const RefPtr<IBOMCollection> rules = import_form::RulesOf(source_.get());
  if (!list || !rules) return;
  for (int i = 0; i < rules->Count(); ++i) {
    const RefPtr<IBOMObject> rule = rules->GetItemI(i);
    const RefPtr<IBOMObject> copy = rule ? rule->CreateDerived("") : nullptr;
    const RefPtr<IUIElement> element = copy ? copy.Query<IUIElement>() : nullptr;
    if (!element) continue;
    // A rule of the same name stays; the imported one takes the next free name.
    const std::string name = list->MakeUniqueItemName(rule->GetName(), 1, ' ', false);
    if (name != copy->GetName())
      if (auto slave = copy.Query<IBOMObjectSlave>()) slave->SetName(name);
    if (list->AddItem(element.get())) imported_.push_back(name);
  }
}

void RegisterImportForm() {
  if (!widgets::IsFormClassRegistered(L"TImportForm")) widgets::RegisterFormClass<TImportForm>(L"TImportForm");
}

}  // namespace cadrelle::config
