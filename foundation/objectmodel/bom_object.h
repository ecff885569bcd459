#pragma once
// The object-model node: a name, a stored type name, named params, an owner, children and
// content items, and flags for modification, persistence and attachment. Derived classes
// change its behaviour by overriding the virtual operations below; docs/object-model.md holds
// the rules every model class follows.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/objectmodel/bom_collection.h"
#include "foundation/objectmodel/bom_interfaces.h"
#include "foundation/objectmodel/bom_params.h"
#include "support/objects/abstract_object.h"

namespace cadrelle {

// The program a process is. The center stores every param change it is asked for, even one
// that does not change the value; the configuration program skips those.
enum class ObjectModelHost { Config, Center };
void SetObjectModelHost(ObjectModelHost host) noexcept;
ObjectModelHost GetObjectModelHost() noexcept;

class TBOMObject : public TAbstractObject,
                   public virtual IBOMObjectSlave,
                   public virtual IBOMObjectOwner,
                   public virtual IBOMPersistObject {
 public:
  // Fields start at their initial values with the one param "name" (flags built-in), so even
  // an object made without the registry is whole; create through TAbstractObject::Create<T>
  // or the class registry so that Initialize runs.
  TBOMObject();

  // Clears the owner link before any destructor runs (see GetOwnerLink).
  void Release() const noexcept override;

  // --- IBOMObject ---
  std::string GetName() override { return name_; }
  std::string GetPath() override;
  std::string GetTypeName() override { return typeName_; }
  // The same without a copy, for walks that test the type of every node they pass.
  const std::string& TypeNameRef() const noexcept { return typeName_; }
  RefPtr<IBOMObject> FindByPath(std::string_view path) override;
  void NotifyChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                    IBOMObject* sender, const Value& value) override;
  void BroadcastEvent(int32_t kind, intptr_t argument, void* data) override;
  bool IsAttached() override { return attached_; }
  bool IsModified() override { return modified_; }
  // Appends the param when absent (an existing one keeps its flags), then SetParam; false
  // when any step raised an error.
  bool AddParam(std::string_view name, const Value& value, uint8_t flags) override;
  // No notification; the last param takes the removed one's position.
  void DeleteParam(std::string_view name) override;
  bool IsParamPersistable(std::string_view name) override;
  uint8_t GetParamFlags(std::string_view name) override;
  bool HasParam(std::string_view name) override;
  bool FindParam(std::string_view name, Value& value) override;
  // "Changed" sets Modified, "OwnStorageFileName" is stored as given; any other name goes
  // through the change rule, the rename of "name", the veto, ParamChanged and the upward
  // notification. Never adds a param.
  void SetParam(std::string_view name, const Value& value) override;
  Value GetParamDef(std::string_view name, const Value& defaultValue) override;
  std::vector<std::string> GetParamNames(uint8_t mask, uint8_t value) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  // ApplyTemplateSettings, ApplyTemplateChildren, ApplyTemplateContent (this object is the
  // template).
  void ApplyTemplateTo(IBOMObject* derived) override;
  RefPtr<IBOMObject> CreateDerived(std::string_view prefix) override;
  RefPtr<IBOMCollection> GetChildren() override;
  bool IsChildrenEmpty() override { return !children_ || children_->Count() == 0; }
  RefPtr<IBOMCollection> GetContent() override;
  bool IsContentEmpty() override { return !content_ || content_->Count() == 0; }

  // --- IBOMObjectSlave ---
  // Sets the owner, attaches the children and then the content items (stopping at the first
  // that does not attach) and marks the object Initialised; when anything failed to attach,
  // the object is detached again.
  void Attach(IBOMObjectOwner* owner) override;
  // Content items and children are detached from the last to the first.
  void Detach() override;
  void SetName(std::string_view name) override;
  RefPtr<IBOMObjectOwner> GetOwner() override;

  // --- IBOMObjectOwner ---
  bool RenameChild(IBOMObject* item, std::string_view newName) override;
  bool IsRoot() override { return !GetOwner(); }
  RefPtr<IBOMObjectOwner> GetRoot() override;
  RefPtr<OwnerLink> GetOwnerLink() override;

  // --- IPersistObject (foundation/persistence/bom_persistence.cpp, docs/persistence.md) ---
  // "template", "partial_load", "ownstorage", then params, children, content and AfterLoad.
  void Load(IHierStorage* storage) override;
  // Into storage, or into the own storage file (storage, when given, then only receives the
  // referring attributes); the difference from a linked template when there is one.
  void Save(IHierStorage* storage) override;

  // --- IBOMPersistObject ---
  std::string GetElementTag() override { return elementTag_; }
  bool SaveDiff(IHierStorage* storage, IBOMObject* templateObject) override;
  void ReloadOwnStorage(const std::string& fileName, bool clearFirst) override;
  // True when the param "OwnStorageFileName" exists and is not empty.
  bool HasOwnStorageFile() override;
  void ClearModifiedTree() override;
  bool IsPersistable() override { return persistable_; }
  void SetPersistable(bool value) override { persistable_ = value; }
  void ClearAll() override;

  // --- operations other code calls ---
  // The content item of that name, else the child of that name, else null.
  virtual RefPtr<IBOMObject> FindChild(std::string_view name);
  // Appends to Content (false when the name is taken), attaches the item when this object is
  // attached and the item is not, and notifies.
  virtual bool AddContentItem(RefPtr<IBOMObject> item);
  // Takes the item for the key, detaches it when attached, removes it and notifies with the
  // key; an unknown key changes nothing.
  virtual void RemoveContentItem(const Value& key);
  // Moves the item to a position or to the place of the named item and notifies with its old
  // position; false when nothing moved.
  virtual bool MoveContentItem(IBOMObject* item, const Value& newPosition);
  // Passes a change down: every child, then every content item, receives NotifyChange with
  // "../" + path and ".." as sender name.
  virtual void NotifyChildren(std::string_view path, IBOMObject* source,
                              std::string_view senderName, IBOMObject* sender,
                              const Value& value);
  // The change rule of params (foundation/value/value.h).
  virtual bool ValuesDiffer(const Value& a, const Value& b);
  virtual std::string GetContentItemType() { return contentItemType_; }
  virtual std::string GetContentItemTag() { return contentItemTag_; }
  virtual void ClearModified() { modified_ = false; }
  virtual void ClearParams() { params_.Clear(); }
  // Releases the references; the items are not detached.
  virtual void ClearChildren();
  virtual void ClearContent();

  // Links the template of that name (FindTemplate) as StructureTemplate and applies it; for
  // derived classes that give themselves a predefined structure. Unknown names link nothing.
  void SetTemplateByName(std::string_view name);
  // The same for StoredTemplate (the stored "template" attribute).
  void SetStorageTemplate(std::string_view name);
  // The "ownstorage" and "partial_load" attribute texts ("\file=...\path=...").
  void LoadOwnStorage(std::string_view text);
  void LoadPartial(std::string_view text);
  RefPtr<IBOMObject> GetStructureTemplate() const { return structureTemplate_; }
  RefPtr<IBOMObject> GetStoredTemplate() const { return storedTemplate_; }

  // Creates a node by type text, adds it to Children and attaches it when this object is
  // attached; null for an unregistered type or a taken name. No notification.
  RefPtr<IBOMObjectSlave> AddNewChild(std::string_view typeText, std::string_view name);
  const TParamsArray& Params() const noexcept { return params_; }

 protected:
  ~TBOMObject() override;

  // Resets the fields to their initial values with the one param "name".
  void Initialize() override;
  // Each pair of the creation descriptor becomes a param with flags 0.
  void InitParam(const std::string& name, const std::string& value) override;

  // Hook after a param was stored.
  virtual void ParamChanged(std::string_view name, const Value& oldValue,
                            const Value& newValue) {}
  // Sets Modified from persistable changes and forwards the notification to the owner while
  // Initialised.
  virtual void HandleChange(std::string_view path, IBOMObject* source,
                            std::string_view senderName, IBOMObject* sender, const Value& value);
  // True when the new name is not empty and differs exactly (with case).
  virtual bool NameDiffers(std::string_view newName);
  // True when detached or without owner; else the owner's RenameChild decides.
  virtual bool RequestRename(std::string_view newName);
  virtual void SetOwner(IBOMObjectOwner* owner);
  virtual void AttachChildren();
  virtual void AttachContent();
  // AttachChildren for a node that does without some of its templates' items while attached:
  // the unmade children of these names stay unmade, and a copy of one made later (any fetch)
  // is attached as it is made (docs/object-model.md, "Items made when first fetched").
  void AttachChildrenLeavingUnmade(std::initializer_list<std::string_view> names);
  virtual void AfterAttach() { initialised_ = true; }
  virtual void ClearOwner() { ownerLink_.reset(); }
  virtual void DetachChildren();
  virtual void DetachContent();
  virtual void ClearContentModified();

  // Template side of ApplyTemplateTo.
  virtual void ApplyTemplateSettings(IBOMObject* derived);
  virtual void ApplyTemplateChildren(IBOMObject* derived);
  virtual void ApplyTemplateContent(IBOMObject* derived);
  // Steps of Load and Save; each receives the element being read or written.
  virtual void LoadParams(IHierStorage* storage);
  virtual void LoadChildren(IHierStorage* storage);
  virtual void LoadContent(IHierStorage* storage);
  // Hook after a load; runs once per Load (so twice for an own-storage node: the file's root,
  // then the referring element).
  virtual void AfterLoad(IHierStorage* storage) {}
  virtual void SaveParams(IHierStorage* storage);
  virtual void SaveChildren(IHierStorage* storage);
  virtual void SaveContent(IHierStorage* storage);
  // Hook at the end of every save of the object.
  virtual void OnSave(IHierStorage* storage) {}
  virtual bool SaveParamsDiff(IHierStorage* storage, IBOMObject* templateObject);
  virtual bool SaveChildrenDiff(IHierStorage* storage, IBOMObject* templateObject);
  virtual bool SaveContentDiff(IHierStorage* storage, IBOMObject* templateObject);

  std::string name_;
  bool modified_ = false;
  std::string typeName_ = "object";
  std::string elementTag_ = "object";
  RefPtr<IBOMObject> structureTemplate_;
  RefPtr<IBOMObject> storedTemplate_;
  TParamsArray params_;
  bool persistable_ = true;
  bool attached_ = false;
  bool initialised_ = false;
  std::string contentItemType_;
  std::string contentItemTag_ = "object";

 private:
  // Attaches every item of the collection in order; false at the first that did not attach.
  // Unmade items are made here: attaching runs hooks (an action's icons, a trigger's hot-key
  // registration) that the tree's readers count on once it is attached. Only entries of the
  // names in leaveUnmade, unmade when reached, are passed over (AttachChildrenLeavingUnmade).
  bool AttachItems(TBOMSimpleCollection* items, std::initializer_list<std::string_view> leaveUnmade = {});
  // Unmade items were never attached: they are left unmade.
  static void DetachItems(TBOMSimpleCollection* items);
  // Re-keys the item in one collection when the new name is free there.
  static bool RenameIn(IBOMCollection* items, IBOMObject* item, std::string_view newName);
  void ClearModifiedOf(IBOMCollection* items);
  void Notify(std::string_view path, IBOMObject* source, const Value& value);
  // A reference that keeps this object alive through calls that may drop its last holder.
  RefPtr<IBOMObject> SelfGuard();
  // Persistence helpers (bom_persistence.cpp).
  void WriteNameAndType(IHierStorage* storage);
  void WriteParam(IHierStorage* storage, RefPtr<IHierStorage>& paramsElement,
                  const TBOMParam& param);
  void LoadItemPersistable(IHierStorage* element, IBOMObject* item);
  void WriteOwnStorageFile(IXMLStorage* document, const std::string& fileName);

  RefPtr<TBOMSimpleCollection> children_;
  RefPtr<TBOMSimpleCollection> content_;
  RefPtr<OwnerLink> ownerLink_;         // to the owner while attached
  mutable RefPtr<OwnerLink> selfLink_;  // handed to this object's sub-objects
};

// While one lives on this thread, applying a template makes every copy at once instead of
// holding it unmade (bom_collection.h). A template library's load holds one: a later entry of
// the library, or its AutoExec, may write a template that earlier entries were made from, and a
// copy made after that write would take it.
class TemplateCopiesAtOnce {
 public:
  TemplateCopiesAtOnce() noexcept { ++depth_; }
  ~TemplateCopiesAtOnce() { --depth_; }
  TemplateCopiesAtOnce(const TemplateCopiesAtOnce&) = delete;
  TemplateCopiesAtOnce& operator=(const TemplateCopiesAtOnce&) = delete;
  static bool Active() noexcept { return depth_ > 0; }

 private:
  static inline thread_local int depth_ = 0;
};

// Registers the object-model classes: "BOMOBJECT", "object", the template library
// "Templates" (and, in the center, where UI elements of shared template documents load as
// plain nodes, "bomuielement"), and sets the host for SetParam. Call once at program start.
void RegisterObjectModelClasses(ObjectModelHost host);

// A node of the class registered under the type text ("TYPE" or "TYPE{descriptor}"), named
// when name is not empty; null when the type is not registered or is no object-model node.
RefPtr<IBOMObject> CreateBOMObject(std::string_view typeText, std::string_view name = {});

}  // namespace cadrelle
