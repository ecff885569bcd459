#include "ui/core/element/list_routines.h"

#include <windows.h>

#include <algorithm>

#include "foundation/objectmodel/bom_object.h"
#include "support/text/encoding.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return std::string(text.substr(i));
}

std::string Trim(std::string_view text) {
  std::string s = TrimLeft(text);
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
  return s;
}

// Locale-aware and without regard to case, as names are shown to the user.
int CompareNames(const std::string& a, const std::string& b) {
  const std::wstring wa = AnsiToWide(a), wb = AnsiToWide(b);
  const int r = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(),
                               static_cast<int>(wa.size()), wb.c_str(),
                               static_cast<int>(wb.size()));
  return r == 0 ? 0 : r - CSTR_EQUAL;
}

RefPtr<IUICommand> NewListCommand(std::string_view name, std::string_view baseName) {
  RefPtr<IUICommand> command = CreateBOMObject("uicontrolcommand", name).Query<IUICommand>();
  if (command && !baseName.empty()) {
    command->AddParam("BaseName", Value(std::string(baseName)), 0);
    command->AddParam("AddFirstIndex", Value(false), 0);
  }
  return command;
}

}  // namespace

void InsertIntoUIElementArray(TUIElementArray& array, IUIElement* element, int index) {
  if (index < 0)
    array.emplace_back(element);
  else if (static_cast<std::size_t>(index) < array.size())
    array.insert(array.begin() + index, RefPtr<IUIElement>(element));
}

void ClearUIElementArray(TUIElementArray& array) { array.clear(); }

int IndexOfInteger(const std::vector<int32_t>& values, int32_t value) {
  auto it = std::find(values.begin(), values.end(), value);
  return it == values.end() ? -1 : static_cast<int>(it - values.begin());
}

RefPtr<IUIElement> RunAddListItemCommand(std::string_view baseName, IUIList* list,
                                         bool insertAfterLastConflict) {
  if (!list) return nullptr;
  RefPtr<IUICommand> command = NewListCommand("AddListItem", baseName);
  if (!command) return nullptr;
  if (insertAfterLastConflict) command->AddParam("InsertAfterLastConflict", Value(true), 0);
  RefPtr<IUIList> keep(list);
  list->ExecuteCommand(command.get(), list);
  if (command->GetHandled() == 0) return nullptr;
  return command->GetParamDef("AddedObject", Value()).Query<IUIElement>();
}

void RunDeleteListItemCommand(IUIList* list, IUIElement* item) {
  if (!list) return;
  RefPtr<IUICommand> command = NewListCommand("DeleteListItem", {});
  RefPtr<IUIList> keep(list);
  if (command) list->ExecuteCommand(command.get(), item);
}

std::string GetNewListItemName(std::string_view baseName, IUIList* list) {
  if (!list) return {};
  RefPtr<IUICommand> command = NewListCommand("GetNewListItemName", baseName);
  if (!command) return {};
  RefPtr<IUIList> keep(list);
  list->ExecuteCommand(command.get(), list);
  if (command->GetHandled() == 0) return {};
  return ParamText(command.get(), "ObjectName", "");
}

void AddLanguageStringReader(std::string_view paramName, IBOMObject* readers) {
  auto* holder = dynamic_cast<TBOMObject*>(readers);
  if (!holder || paramName.empty()) return;
  RefPtr<IBOMObject> reader = CreateBOMObject("reader", paramName);
  if (!reader) return;
  reader->AddParam("SourceObject", Value("/ML"), kParamPersistable);
  reader->AddParam("TargetParam", Value(std::string(paramName)), kParamPersistable);
  holder->AddContentItem(reader);
}

void SetReaderSourceParamIfUndefined(std::string_view readerName, std::string_view suffix,
                                     std::string_view base, int prefixIndex, bool useBase,
                                     IBOMObject* item) {
  if (!item) return;
  RefPtr<IBOMObject> reader = item->FindByPath("readers/" + std::string(readerName));
  if (!reader || ParamText(reader.get(), "SourceParam", kUndefinedName) != kUndefinedName) return;
  const std::string prefix = prefixIndex == 1 ? "Action_" : "";
  const std::string stem =
      useBase || item->HasParam("Custom") ? std::string(base) : item->GetName();
  reader->SetParam("SourceParam", Value(prefix + stem + std::string(suffix)));
}

void SortListItemsByName(IUIList* list, bool ascending) {
  if (!list) return;
  RefPtr<IUIList> keep(list);
  for (int i = 0; i < list->GetItemCount(); ++i) {
    RefPtr<IUIElement> first = list->GetItem(Value(i));
    if (!first) continue;
    RefPtr<IUIElement> best = first;
    std::string bestName = best->GetName();
    for (int j = i + 1; j < list->GetItemCount(); ++j) {
      RefPtr<IUIElement> item = list->GetItem(Value(j));
      if (!item) continue;
      const std::string name = item->GetName();
      const int order = CompareNames(name, bestName);
      if (ascending ? order < 0 : order > 0) {
        best = item;
        bestName = name;
      }
    }
    if (best != first) list->MoveItem(best.get(), first.get());
  }
}

void SetEnabledOfAllItems(IUIList* list, bool value) {
  if (!list) return;
  RefPtr<IUIList> keep(list);
  for (int i = 0; i < list->GetItemCount(); ++i)
    if (RefPtr<IUIElement> item = list->GetItem(Value(i))) item->SetParam("Enabled", Value(value));
}

// ---------------------------------------------------------------------------- copy names

CopyNamePattern::CopyNamePattern(std::string prefix, std::string_view sourceName,
                                 bool useSourceName)
    : prefix_(std::move(prefix)), useSourceName_(useSourceName) {
  const std::string raw = useSourceName_ ? prefix_ + " " + std::string(sourceName) : prefix_;
  pattern_ = TrimLeft(raw);
  // Only the prefix is a format; the source name is literal text.
  const std::size_t cut = raw.size() - pattern_.size();
  const std::size_t prefixEnd = prefix_.size() > cut ? prefix_.size() - cut : 0;
  slot_ = pattern_.find("%s");
  if (slot_ != std::string::npos && slot_ + 2 > prefixEnd) slot_ = std::string::npos;
}

std::string CopyNamePattern::Fill(std::string_view number) const {
  if (slot_ == std::string::npos) return pattern_;
  return pattern_.substr(0, slot_) + std::string(number) + pattern_.substr(slot_ + 2);
}

std::string CopyNamePattern::First(int64_t n, bool addNumber) const {
  return Fill(addNumber ? std::to_string(n) : std::string());
}

std::string CopyNamePattern::Numbered(int64_t n) const {
  const std::string number = std::to_string(n);
  return Trim(slot_ == std::string::npos ? pattern_ + " " + number : Fill(number));
}

}  // namespace cadrelle
