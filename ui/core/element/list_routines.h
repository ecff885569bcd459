#pragma once
// Routines around UI elements and their lists: element arrays, the list commands sent by name,
// sorting and enabling the items of a list, and the binding of reader params.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/element/ui_element.h"

namespace cadrelle {

// index < 0 appends; 0 <= index < size inserts there; a larger index inserts nothing.
void InsertIntoUIElementArray(TUIElementArray& array, IUIElement* element, int index);
void ClearUIElementArray(TUIElementArray& array);
// Position of the value, -1 when absent.
int IndexOfInteger(const std::vector<int32_t>& values, int32_t value);

// Sends "AddListItem" (a "uicontrolcommand") to the list on its own behalf: with a base name
// the name is the base itself unless taken; the flag adds "InsertAfterLastConflict". The item
// added, or null when the list did not handle the command.
RefPtr<IUIElement> RunAddListItemCommand(std::string_view baseName, IUIList* list,
                                         bool insertAfterLastConflict);
// Sends "DeleteListItem" to the list on behalf of the item.
void RunDeleteListItemCommand(IUIList* list, IUIElement* item);
// The name "AddListItem" would give; empty when the list does not answer.
std::string GetNewListItemName(std::string_view baseName, IUIList* list);

// Adds to the readers element a reader named after the param that binds the param to the
// language string of the same name (source "/ML").
void AddLanguageStringReader(std::string_view paramName, IBOMObject* readers);
// When the item's reader "readers/<readerName>" has no source param yet, gives it prefix +
// (base when useBase or the item has "Custom", else the item's name) + suffix; prefix index 0
// is no prefix, 1 is "Action_".
void SetReaderSourceParamIfUndefined(std::string_view readerName, std::string_view suffix,
                                     std::string_view base, int prefixIndex, bool useBase,
                                     IBOMObject* item);

// Reorders the list by item name (locale-aware, case ignored) by moving items; equal names
// keep their order, and a list already in order is not touched.
void SortListItemsByName(IUIList* list, bool ascending);
// Sets "Enabled" of every item that has it, in order.
void SetEnabledOfAllItems(IUIList* list, bool value);

// The names a copy of a list item is tried under: the copy prefix with its first "%s" replaced
// by a number (or by nothing), followed by a blank and the source's name taken literally, so a
// name holding "%" stays as it is. A prefix without "%s" takes the number after the whole name
// on a conflict, so that every try differs.
class CopyNamePattern {
 public:
  CopyNamePattern(std::string prefix, std::string_view sourceName, bool useSourceName);
  // The first name: the number in the slot, or nothing when addNumber is false.
  std::string First(int64_t n, bool addNumber) const;
  // The name after a conflict, blanks cut at both ends.
  std::string Numbered(int64_t n) const;
  bool UsesSourceName() const noexcept { return useSourceName_; }
  const std::string& Prefix() const noexcept { return prefix_; }

 private:
  std::string Fill(std::string_view number) const;

  std::string prefix_;
  bool useSourceName_;
  std::string pattern_;           // prefix [+ " " + source name], leading blanks cut
  std::size_t slot_;              // position of the "%s" of the prefix part, npos when none
};

}  // namespace cadrelle
