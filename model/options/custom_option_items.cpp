#include "model/options/custom_option_items.h"

#if defined(CADRELLE_MODEL_CONFIG)

#include "foundation/objectmodel/object_names.h"
#include "foundation/templates/template_library.h"
#include "model/options/option_params.h"
#include "support/text/encoding.h"
#include "ui/core/element/list_routines.h"

namespace cadrelle {

void FillValuesFromTemplate(IBOMObject& list, std::string_view templateName,
                            std::string_view textParam, bool skipSeparators) {
  RefPtr<IBOMObject> source = FindTemplate(templateName);
  if (!source) return;
  std::string names;
  std::string texts;
  bool first = true;
  auto content = source->GetContent();
  for (int i = 0; content && i < content->Count(); ++i) {
    RefPtr<IBOMObject> item = content->GetItemI(i);
    if (!item || (skipSeparators && item->GetName() == "Separator")) continue;
    if (!first) {
      names += ';';
      texts += ';';
    }
    first = false;
    names += item->GetName();
    texts += OptionText(*item, textParam, "");
  }
  list.AddParam("ValuesMapping", Value(names), 0);
  list.AddParam("DisplayValues", Value(texts), 0);
}

bool CreateCustomItem(IUICommand& command, IUIList& list, std::string_view baseName) {
  RefPtr<IBOMObject> library = FindTemplate(OptionText(command, "TemplatePath", ""));
  const std::string templateName = OptionText(command, "TemplateName", "");
  RefPtr<IBOMObject> source =
      library && !templateName.empty() ? library->FindByPath(templateName) : nullptr;
  if (!source) return false;
  const std::string type = OptionText(*source, "CreatedElementType",
                                      OptionText(command, "CreatedElementType", ""));
  const std::string name =
      list.MakeUniqueItemName(OptionText(command, "BaseName", baseName),
                              OptionInt(command, "FirstIndex", 1), '_', true);
  RefPtr<IUIElement> item = CreateBOMObject(type, name).Query<IUIElement>();
  if (!item) return false;
  item->AddParam("Custom", Value("-1"), kParamPersistable);
  source->ApplyTemplateTo(item.get());
  ExecuteNamedCommand(item.get(), item.get(), "OnCreate");
  list.AddItem(item.get());
  return true;
}

void BindCustomItemTexts(IBOMObject& item, std::string_view customTemplates,
                         std::string_view templateObjectName, std::string_view base,
                         bool useBase) {
  if (item.HasParam("Custom")) {
    RefPtr<IBOMObject> templates = FindTemplate(customTemplates);
    RefPtr<IBOMObject> source =
        templates && !templateObjectName.empty()
            ? templates->FindByPath(std::string(templateObjectName))
            : nullptr;
    if (source) {
      item.SetParam("Caption", Value(OptionText(*source, "Caption", "")));
      item.SetParam("Hint", Value(OptionText(*source, "Hint", "")));
      item.SetParam("ControlToContextAssignment",
                    Value(OptionText(*source, "ControlToContextAssignment", "-undefined-")));
    }
  }
  SetReaderSourceParamIfUndefined("Caption", "_Caption", base, 1, useBase, &item);
  SetReaderSourceParamIfUndefined("Hint", "_Hint", base, 1, useBase, &item);
}

Value OptionItemDisplayValue(IUIElement& item) {
  const std::string displayName = OptionText(item, "DisplayName", "");
  if (!displayName.empty()) return Value(displayName);
  RefPtr<IBOMObject> actions = FindTemplate("ActionsPredefinedStructure");
  const std::string actionName = OptionText(item, "action_name", "");
  RefPtr<IUIElement> action =
      actions && !actionName.empty() ? actions->FindByPath(actionName).Query<IUIElement>()
                                     : nullptr;
  if (!action) return Value();
  RefPtr<IUICommand> command = ExecuteNamedCommand(action.get(), &item, "uigetagentdisplayvalue",
                                                   "bomuicommand{\\AgentDisplayValue=}");
  if (!command || command->GetHandled() == 0) return Value();
  return command->GetParamDef("AgentDisplayValue", Value());
}

void UpdateCustomListCommand(IUICommand& command, IUIElement* sender) {
  if (SameNameNoCase(command.GetName(), "DeleteListItem")) {
    command.SetEnabled(command.GetEnabled() && sender && sender->HasParam("Custom"));
  } else if (command.GetHandled() == 0 && SameNameNoCase(command.GetName(), "CreateNewElement")) {
    command.SetEnabled(true);
    command.SetHandled(-1);
  }
}

void AddOptionItemTextParams(TBOMObject& item) {
  for (const char* name : {"Caption", "Hint", "DisplayValue", "ControlToContextAssignment"}) {
    item.AddParam(name, Value(""), 0);
  }
  RefPtr<IBOMObject> readers(item.AddNewChild("readers", "readers").Query<IBOMObject>());
  if (!readers) return;
  if (auto persist = readers.Query<IBOMPersistObject>()) persist->SetPersistable(false);
  AddLanguageStringReader("Caption", readers.get());
  AddLanguageStringReader("Hint", readers.get());
}

std::wstring OptionItemSearchText(IBOMObject& item) {
  std::wstring text = AnsiToWide(OptionText(item, "Caption", ""));
  const std::string display = OptionText(item, "DisplayValue", "");
  if (!display.empty()) text += L": " + AnsiToWide(display);
  return text;
}

RefPtr<IUIList> ListOfItem(IUIElement* sender, bool isItem) {
  if (!sender) return nullptr;
  if (isItem) {
    auto* slave = dynamic_cast<IBOMObjectSlave*>(sender);
    return slave ? RefPtr<IUIList>(dynamic_cast<IUIList*>(slave->GetOwner().get())) : nullptr;
  }
  return RefPtr<IUIList>(dynamic_cast<IUIList*>(sender));
}

}  // namespace cadrelle

#endif
