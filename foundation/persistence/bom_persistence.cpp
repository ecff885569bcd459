// Loading and saving object-model nodes through hierarchical storage: templates, own storage
// files, partial loads and difference saving. The rules every model class relies on are in
// docs/persistence.md.
#include <windows.h>

#include <memory>
#include <vector>

#include "foundation/lock/file_access_mutex.h"
#include "foundation/log/event_log.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/objectmodel/object_names.h"
#include "foundation/persistence/object_storage_paths.h"
#include "foundation/storage/share_aware_write_stream.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

constexpr std::string_view kOwnStorageParam = "OwnStorageFileName";
constexpr std::string_view kRemoveType = "-remove-";
constexpr std::string_view kUndefined = "-undefined-";
// Files loaded inside files: deeper than any real configuration, shallow enough for the stack.
constexpr std::size_t kMaxNestedFiles = 16;

Value TextValue(std::string text) { return Value(std::move(text)); }

std::string AttrText(IHierStorage* storage, std::string_view name, std::string def = {}) {
  return storage->GetAttr(name, TextValue(std::move(def))).ToAnsi();
}

// "-unassigned-" stored anywhere loads as the empty value.
Value LoadedValue(Value value) {
  if (value.IsText() && SameNameNoCase(value.ToAnsi(), kUnassignedText)) return Value();
  return value;
}

// The files (and file parts) being loaded on this thread, outermost first. A document that
// names a file already being loaded, directly or through others, would load without end.
thread_local std::vector<std::wstring> t_loadingFiles;

class NestedFileLoad {
 public:
  explicit NestedFileLoad(std::wstring key) {
    for (const auto& active : t_loadingFiles)
      if (active.size() == key.size() &&
          ::CompareStringOrdinal(active.c_str(), static_cast<int>(active.size()), key.c_str(),
                                 static_cast<int>(key.size()), TRUE) == CSTR_EQUAL)
        return;
    if (t_loadingFiles.size() >= kMaxNestedFiles) return;
    t_loadingFiles.push_back(std::move(key));
    entered_ = true;
  }
  NestedFileLoad(const NestedFileLoad&) = delete;
  NestedFileLoad& operator=(const NestedFileLoad&) = delete;
  ~NestedFileLoad() {
    if (entered_) t_loadingFiles.pop_back();
  }
  explicit operator bool() const noexcept { return entered_; }

 private:
  bool entered_ = false;
};

// Opens and parses the file under its lock; the lock is released before the caller loads.
// "res:" documents are part of the program and never written, so they need no lock.
RefPtr<IHierStorage> OpenLockedFileStorage(const std::wstring& path) {
  if (path.size() >= 4 && SameTextAscii(std::wstring_view(path).substr(0, 4), L"res:"))
    return OpenXMLFileStorage(path);
  TFileAccessMutex lock(path);
  return OpenXMLFileStorage(path);
}

RefPtr<IBOMObject> ItemByName(IBOMObject* owner, bool content, std::string_view name) {
  if (!owner || (content ? owner->IsContentEmpty() : owner->IsChildrenEmpty())) return nullptr;
  return (content ? owner->GetContent() : owner->GetChildren())->GetItemByName(name);
}

// One element per persistable item that has an element tag, under `target`.
void SaveItems(IBOMCollection* items, IHierStorage* target) {
  for (int i = 0; i < items->Count(); ++i) {
    auto persist = items->QueryItem<IBOMPersistObject>(i);
    if (!persist || !persist->IsPersistable()) continue;
    const std::string tag = persist->GetElementTag();
    if (tag.empty()) continue;
    RefPtr<IHierStorage> element = target->AddChild(tag);
    persist->Save(element.get());
  }
}

// Each persistable item as its difference from the template's item of the same name, or whole
// where the template has none; an item without differences leaves no element behind.
bool SaveItemsDiff(IBOMCollection* items, IHierStorage* target, IBOMObject* templateObject,
                   bool content) {
  bool wrote = false;
  for (int i = 0; i < items->Count(); ++i) {
    RefPtr<IBOMObject> item = items->GetItemI(i);
    auto persist = item.Query<IBOMPersistObject>();
    if (!persist || !persist->IsPersistable()) continue;
    const std::string tag = persist->GetElementTag();
    if (tag.empty()) continue;
    RefPtr<IHierStorage> element = target->AddChild(tag);
    if (RefPtr<IBOMObject> inherited = ItemByName(templateObject, content, item->GetName())) {
      if (persist->SaveDiff(element.get(), inherited.get()))
        wrote = true;
      else
        target->RemoveChild(element.get());
    } else {
      persist->Save(element.get());
      wrote = true;
    }
  }
  return wrote;
}

// Where a node made anew takes its params from, first what wins: the node at the same path
// below the structure template of its nearest owner that has one (a rule's structure gives its
// lists and their items theirs), then the node's own structure template.
std::vector<RefPtr<IBOMObject>> StructureCounterparts(TBOMObject& node) {
  std::vector<RefPtr<IBOMObject>> found;
  std::string path = node.GetName();
  RefPtr<IBOMObject> step = RefPtr<IBOMObjectOwner>(node.GetOwner()).Query<IBOMObject>();
  for (int depth = 0; step && depth < 32; ++depth) {
    TBOMObject* owner = InterfaceCast<TBOMObject>(step.get());
    if (!owner) break;
    if (RefPtr<IBOMObject> structure = owner->GetStructureTemplate()) {
      if (RefPtr<IBOMObject> counterpart = structure->FindByPath(path)) found.push_back(counterpart);
      break;
    }
    path = owner->GetName() + "/" + path;
    step = RefPtr<IBOMObjectOwner>(owner->GetOwner()).Query<IBOMObject>();
  }
  if (RefPtr<IBOMObject> own = node.GetStructureTemplate()) found.push_back(own);
  return found;
}

}  // namespace

// ------------------------------------------------------------------------------- loading

void TBOMObject::Load(IHierStorage* storage) {
  if (!storage) return;
  const RefPtr<IBOMObject> keepAlive = SelfGuard();
  if (const std::string t = AttrText(storage, "template"); !t.empty()) SetStorageTemplate(t);
  if (const std::string p = AttrText(storage, "partial_load"); !p.empty()) LoadPartial(p);
  if (const std::string o = AttrText(storage, "ownstorage"); !o.empty()) LoadOwnStorage(o);
  LoadParams(storage);
  LoadChildren(storage);
  LoadContent(storage);
  AfterLoad(storage);
  // The node is whole: the room its params grew for (four records at a time) goes back; a
  // thousand loaded rules held almost twice the param records they used.
  params_.Fit();
}

void TBOMObject::LoadOwnStorage(std::string_view text) {
  std::string file;
  GetListValue(text, "file", '\\', '=', file);
  if (file.empty()) {
    AddParam(kOwnStorageParam, TextValue(file), 0);
    return;
  }
  // A refused path is not recorded: the node then saves as an ordinary element of its
  // owner's document instead of writing outside the configuration folder.
  const auto path = ResolveObjectStoragePath(file);
  if (!path) return;
  AddParam(kOwnStorageParam, TextValue(file), 0);
  NestedFileLoad nested(*path);
  if (!nested) {
    AppendInitErrorLogItems({"ObjectModel", "NestedLoadRefused", file});
    return;
  }
  if (RefPtr<IHierStorage> storage = OpenLockedFileStorage(*path)) Load(storage.get());
}

void TBOMObject::LoadPartial(std::string_view text) {
  std::string file, nodePath;
  GetListValue(text, "file", '\\', '=', file);
  GetListValue(text, "path", '\\', '=', nodePath);
  if (file.empty()) return;
  const auto path = ResolveObjectStoragePath(file);
  if (!path) return;
  NestedFileLoad nested(*path + L"|" + AnsiToWide(nodePath));
  if (!nested) {
    AppendInitErrorLogItems({"ObjectModel", "NestedLoadRefused", text});
    return;
  }
  RefPtr<IHierStorage> storage = OpenLockedFileStorage(*path);
  if (storage && !nodePath.empty()) storage = storage->FindByPath(nodePath, "content");
  if (storage) Load(storage.get());
}

void TBOMObject::LoadParams(IHierStorage* storage) {
  // Without a stored name the node keeps its own (what SetName of it would do), so no copy of
  // it is handed around first.
  if (const Value stored = storage->GetAttr("name", Value(std::string())); stored.kind() == ValueKind::AnsiString)
    SetName(stored.AnsiPayload());
  else
    SetName(stored.ToAnsi());
  const int attributes = storage->GetAttrCount();
  for (int i = 0; i < attributes; ++i) {
    const std::string name = storage->GetAttrName(i);
    if (IsReservedParamName(name)) continue;
    AddParam(name, LoadedValue(storage->GetAttrValue(i, TextValue({}))),
             kParamPersistable | kParamAttribute);
  }
  storage->VisitChildren("params", [&](IHierStorage& list) {
    list.VisitChildren("param", [&](IHierStorage& param) {
      const bool persistable = param.GetAttr("persistable", Value(persistable_)).ToBool();
      AddParam(AttrText(&param, "name"), LoadedValue(param.ReadText()),
               persistable ? kParamPersistable : 0);
    });
  });
}

void TBOMObject::LoadItemPersistable(IHierStorage* element, IBOMObject* item) {
  auto persist = RefPtr<IBOMObject>(item).Query<IBOMPersistObject>();
  if (!persist) return;
  const Value stored = element->GetAttr("persistable", TextValue(std::string(kUndefined)));
  if (stored.ToAnsi() != kUndefined)
    persist->SetPersistable(stored.ToBool());
  else if (persist->IsPersistable())
    persist->SetPersistable(persistable_);  // a non-persistable owner's default items follow it
}

void TBOMObject::LoadChildren(IHierStorage* storage) {
  // Walked, not fetched one by one: a storage of its own for each child was a heap block a
  // child of every loaded element (docs/storage.md).
  storage->VisitChildren("", [&](IHierStorage& element) {
    const std::string tag = element.GetName();
    if (tag.empty() || tag.front() == '#' || tag == "params" || tag == "content") return;
    const std::string name = AttrText(&element, "name", tag);
    RefPtr<IBOMObject> child = ItemByName(this, false, name);
    if (!child && name == tag && children_) child = children_->FindByType(tag);
    const std::string type = AttrText(&element, "type", tag);
    if (child) {
      if (type == kRemoveType) {
        children_->Delete(Value(static_cast<int32_t>(children_->IndexOf(child->GetName()))));
        return;
      }
    } else {
      if (type.empty() || type == kRemoveType) return;
      child = CreateBOMObject(type, name);
      if (!child || !GetChildren()->Add(child)) return;
    }
    LoadItemPersistable(&element, child.get());
    if (auto persist = child.Query<IPersistObject>()) persist->Load(&element);
  });
}

void TBOMObject::LoadContent(IHierStorage* storage) {
  const std::string itemTag = GetContentItemTag();
  const std::string itemType = GetContentItemType();
  if (itemTag.empty()) return;
  storage->VisitChildren("content", [&](IHierStorage& list) {
    list.VisitChildren(itemTag, [&](IHierStorage& element) {
      const std::string name = AttrText(&element, "name");
      RefPtr<IBOMObject> item = name.empty() ? nullptr : ItemByName(this, true, name);
      if (item) {
        if (AttrText(&element, "type", itemType) == kRemoveType) {
          content_->Delete(Value(name));
          return;
        }
      } else {
        std::string type =
            AttrText(&element, "type", itemType.empty() ? element.GetName() : itemType);
        if (type.empty() || type == kRemoveType) return;
        if (!itemType.empty() && (SameNameNoCase(type, "BOMOBJECT") || SameNameNoCase(type, "object")))
          type = itemType;
        item = CreateBOMObject(type, name);
        // The collection is keyed by name: a second item of a name (two unnamed items among
        // them) is not kept, so it is not loaded either.
        if (!item || !GetContent()->Add(item)) return;
      }
      LoadItemPersistable(&element, item.get());
      if (auto persist = item.Query<IPersistObject>()) persist->Load(&element);
    });
  });
}

void TBOMObject::ReloadOwnStorage(const std::string& fileName, bool clearFirst) {
  const RefPtr<IBOMObject> keepAlive = SelfGuard();
  std::string file = fileName;
  if (file.empty() && HasOwnStorageFile()) file = GetParamDef(kOwnStorageParam, Value()).ToAnsi();
  const bool wasAttached = attached_;
  RefPtr<IBOMObjectOwner> owner;
  if (wasAttached) {
    owner = GetOwner();
    Detach();
  }
  try {
    if (clearFirst) {
      ClearContent();
      ClearChildren();
    }
    if (!file.empty() && !IsResourceStoragePath(file)) {
      if (const auto path = ResolveObjectStoragePath(file)) {
        const DWORD attributes = ::GetFileAttributesW(path->c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
          NestedFileLoad nested(*path);
          if (nested)
            if (RefPtr<IHierStorage> storage = OpenLockedFileStorage(*path)) Load(storage.get());
        }
      }
    }
  } catch (...) {
    if (wasAttached) Attach(owner.get());
    throw;
  }
  if (wasAttached) Attach(owner.get());
}

// -------------------------------------------------------------------------------- saving

void TBOMObject::WriteNameAndType(IHierStorage* storage) {
  if (name_ != elementTag_) storage->SetAttr("name", TextValue(name_));
  if (typeName_ != elementTag_) storage->SetAttr("type", TextValue(typeName_));
}

void TBOMObject::WriteParam(IHierStorage* storage, RefPtr<IHierStorage>& paramsElement,
                            const TBOMParam& param) {
  if (param.Flags & kParamAttribute) {
    storage->SetAttr(param.Name, param.Value);
    return;
  }
  if (!paramsElement) paramsElement = storage->AddChild("params");
  RefPtr<IHierStorage> element = paramsElement->AddChild("param");
  element->SetAttr("name", TextValue(param.Name));
  element->WriteText(param.Value);
}

void TBOMObject::WriteOwnStorageFile(IXMLStorage* document, const std::string& fileName) {
  const auto path = ResolveObjectStoragePath(fileName);
  // Refused (and logged) by the resolver: reported as a denied write.
  if (!path) throw FileError(AnsiToWide(fileName), ERROR_ACCESS_DENIED);
  if (IsResourceStoragePath(fileName)) return;  // built-in documents are never written
  TFileAccessMutex lock(*path);
  document->SaveToFile(*path, false);
}

void TBOMObject::Save(IHierStorage* storage) {
  const RefPtr<IBOMObject> keepAlive = SelfGuard();
  const std::string file = GetParamDef(kOwnStorageParam, Value()).ToAnsi();
  IHierStorage* target = storage;
  RefPtr<IXMLStorage> document;
  RefPtr<IHierStorage> root;
  if (!file.empty()) {
    if (storage) {
      WriteNameAndType(storage);
      if (storedTemplate_) storage->SetAttr("template", TextValue(storedTemplate_->GetName()));
      storage->SetAttr("ownstorage", TextValue("\\file=" + file));
    }
    document = NewXMLStorage(elementTag_);
    root = document.Query<IHierStorage>();
    target = root.get();
  }
  if (!target) return;
  {
    // The writers below treat the node as an ordinary element while its file is written;
    // the file name comes back even when a writer fails.
    struct Restore {
      TParamsArray& params;
      Value saved;
      ~Restore() { params.SetValue(kOwnStorageParam, std::move(saved)); }
    } restore{params_, GetParamDef(kOwnStorageParam, Value())};
    if (!file.empty()) params_.SetValue(kOwnStorageParam, TextValue({}));
    if (storedTemplate_) {
      // A node written as a difference from its stored template must name it, or the next
      // load would not know what the difference is taken from. (With an own file, the
      // referring element names it.)
      if (file.empty()) target->SetAttr("template", TextValue(storedTemplate_->GetName()));
      SaveDiff(target, storedTemplate_.get());
    } else if (structureTemplate_) {
      SaveDiff(target, structureTemplate_.get());
    } else {
      SaveParams(target);
      SaveChildren(target);
      SaveContent(target);
      OnSave(target);
    }
  }
  if (file.empty()) return;
  WriteOwnStorageFile(document.get(), file);
  ClearModifiedTree();
}

void TBOMObject::SaveParams(IHierStorage* storage) {
  WriteNameAndType(storage);
  if (storedTemplate_) storage->SetAttr("template", TextValue(storedTemplate_->GetName()));
  RefPtr<IHierStorage> paramsElement;
  for (int i = 0; i < params_.GetCount(); ++i) {
    const TBOMParam& param = params_[i];
    if ((param.Flags & kParamPersistable) && !(param.Flags & kParamBuiltIn))
      WriteParam(storage, paramsElement, param);
  }
}

void TBOMObject::SaveChildren(IHierStorage* storage) {
  if (children_) SaveItems(children_.get(), storage);
}

void TBOMObject::SaveContent(IHierStorage* storage) {
  if (IsContentEmpty()) return;
  RefPtr<IHierStorage> list = storage->AddChild("content");
  SaveItems(content_.get(), list.get());
}

bool TBOMObject::SaveDiff(IHierStorage* storage, IBOMObject* templateObject) {
  const RefPtr<IBOMObject> keepAlive = SelfGuard();
  const std::string file = GetParamDef(kOwnStorageParam, Value()).ToAnsi();
  IHierStorage* target = storage;
  RefPtr<IXMLStorage> document;
  RefPtr<IHierStorage> root;
  if (!file.empty()) {
    if (storage) storage->SetAttr("ownstorage", TextValue("\\file=" + file));
    document = NewXMLStorage(elementTag_);
    root = document.Query<IHierStorage>();
    target = root.get();
  }
  if (!target) return false;
  // Name and type go to the given element (not the own file's root); first, so that they
  // lead the element's attributes. They do not count as a difference.
  if (storage) WriteNameAndType(storage);
  const bool wroteParams = SaveParamsDiff(target, templateObject);
  const bool wroteChildren = SaveChildrenDiff(target, templateObject);
  const bool wroteContent = SaveContentDiff(target, templateObject);
  OnSave(target);
  if (file.empty()) return wroteParams || wroteChildren || wroteContent;
  WriteOwnStorageFile(document.get(), file);
  ClearModifiedTree();
  return true;
}

bool TBOMObject::SaveParamsDiff(IHierStorage* storage, IBOMObject* templateObject) {
  bool wrote = false;
  RefPtr<IHierStorage> paramsElement;
  std::vector<RefPtr<IBOMObject>> structures;
  bool structureLooked = false;
  for (int i = 0; i < params_.GetCount(); ++i) {
    const TBOMParam& param = params_[i];
    if (!(param.Flags & kParamPersistable) || (param.Flags & kParamBuiltIn)) continue;
    Value inherited;
    // A param the template lacks is the structure's where that has it: a node made anew gets
    // it from there (a template's copy of a node can be older than a structure that a later
    // document added to), so the same value is no difference either.
    bool found = templateObject && templateObject->FindParam(param.Name, inherited);
    if (!found) {
      if (!structureLooked) {
        structures = StructureCounterparts(*this);
        structureLooked = true;
      }
      for (const RefPtr<IBOMObject>& structure : structures)
        if (!found && structure.get() != templateObject) found = structure->FindParam(param.Name, inherited);
    }
    if (found) {
      bool differs = true;
      try {
        differs = ValuesDiffer(inherited, param.Value);
      } catch (...) {
        // Values that cannot be compared are written.
      }
      if (!differs) continue;
    }
    WriteParam(storage, paramsElement, param);
    wrote = true;
  }
  return wrote;
}

bool TBOMObject::SaveChildrenDiff(IHierStorage* storage, IBOMObject* templateObject) {
  return children_ && SaveItemsDiff(children_.get(), storage, templateObject, false);
}

bool TBOMObject::SaveContentDiff(IHierStorage* storage, IBOMObject* templateObject) {
  if (!content_) return false;
  RefPtr<IHierStorage> list = storage->AddChild("content");
  const bool wrote = SaveItemsDiff(content_.get(), list.get(), templateObject, true);
  if (!wrote) storage->RemoveChild(list.get());
  return wrote;
}

}  // namespace cadrelle
