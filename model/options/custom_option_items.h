#pragma once
// What the hot-key and mouse lists share in the configuration program: the custom items the
// user makes from templates ("CreateNewElement"), the lists' ValuesMapping and DisplayValues
// taken from a template list, and the language bindings and display values of their items.
#if defined(CADRELLE_MODEL_CONFIG)
#include <string>
#include <string_view>

#include "ui/core/element/ui_element.h"

namespace cadrelle {

// ValuesMapping and DisplayValues of the list: the names and the textParam texts of the
// template's content items (items named "Separator" left out when asked), joined by ";".
void FillValuesFromTemplate(IBOMObject& list, std::string_view templateName,
                            std::string_view textParam, bool skipSeparators);

// "CreateNewElement": a new item named from BaseName (default baseName), FirstIndex and "_",
// made by the type of the template object TemplatePath/TemplateName (or the command's
// CreatedElementType), marked Custom, given the template object's settings, told "OnCreate"
// and added to the list. False (nothing done) when the list, the template or the template
// object is missing.
bool CreateCustomItem(IUICommand& command, IUIList& list, std::string_view baseName);

// The list states both lists share: only custom items can be deleted, and new items can always
// be made (the lists answer "CreateNewElement" themselves).
void UpdateCustomListCommand(IUICommand& command, IUIElement* sender);

// The list an item belongs to (its owner), or the sender itself when it is no item.
RefPtr<IUIList> ListOfItem(IUIElement* sender, bool isItem);

// An item's Caption, Hint and ControlToContextAssignment copied from its template object in
// the custom template list (custom items), then its Caption and Hint readers bound to
// "Action_" + base + "_Caption" / "_Hint" when still unbound.
void BindCustomItemTexts(IBOMObject& item, std::string_view customTemplates,
                         std::string_view templateObjectName, std::string_view base,
                         bool useBase);

// The texts the configuration program shows for an item (Caption, Hint, DisplayValue,
// ControlToContextAssignment): empty and not stored; and the readers, not stored either, that
// bind its Caption and Hint to the language strings of its action once the item is attached
// (BindCustomItemTexts names them): without them the lists showed no action at all.
void AddOptionItemTextParams(TBOMObject& item);

// What the search finds an item by: its Caption, with ": " and its DisplayValue when it has one.
std::wstring OptionItemSearchText(IBOMObject& item);

// The item's DisplayName when set; otherwise what the action named by its action_name in
// "ActionsPredefinedStructure" shows as its agent display value.
Value OptionItemDisplayValue(IUIElement& item);

}  // namespace cadrelle
#endif
