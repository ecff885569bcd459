#pragma once
// The element that stands for a multi-selection of a list or tree view
// ("bomuimultisourceproxy"): detail controls bound to it show and edit every selected element
// at once. Rules: docs/proxies.md.
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/element/ui_element.h"

namespace cadrelle {

class TUIMultiSourceProxy : public TUIElement,
                            public virtual IUIMultiSourceProxy,
                            public virtual IUIListListener,
                            public virtual IUIElementSession {
 public:
  // --- IUIMultiSourceProxy ---
  std::vector<RefPtr<IUIElement>> GetSources() override { return sources_; }
  bool SetSources(const std::vector<RefPtr<IUIElement>>& sources) override;
  void ClearSources() override;
  bool HasSources() override { return hasSources_; }

  // --- told by the sources ---
  void SessionParamChanged(std::string_view name, const Value& value) override;
  void ItemAdded(IUIElement* item) override;
  void ItemDeleted(IUIElement* item) override;
  void ItemMoved(IUIElement* item, IUIElement* placeItem) override;

  // --- params: the own ones, else the value every source shares ---
  std::string GetTypeName() override;
  bool HasParam(std::string_view name) override;
  bool FindParam(std::string_view name, Value& value) override;
  Value GetParamDef(std::string_view name, const Value& defaultValue) override;
  // An own param is set here; any other is written into every source in one undo group.
  void SetParam(std::string_view name, const Value& value) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  RefPtr<IBOMObject> FindChild(std::string_view name) override;

  // --- element ---
  Value GetDisplayValue(IUIElement* sender) override;
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  void AddSession(IUIElementSession* session) override;
  void RemoveSession(IUIElementSession* session) override;
  std::wstring GetControlContext(std::string_view controlName) override;
  int GetItemCount() override;
  int IndexOfItem(std::string_view name) override;
  RefPtr<IUIElement> GetItem(const Value& key) override;
  RefPtr<IUIElement> AddItem(IUIElement* item) override;
  void DeleteItem(IUIElement* item) override;
  bool AreSiblingItems(IUIElement* a, IUIElement* b) override;
  void MoveItem(IUIElement* item, IUIElement* placeItem) override;
  void AddListListener(IUIListListener* listener) override;
  void RemoveListListener(IUIListListener* listener) override;

 protected:
  ~TUIMultiSourceProxy() override;

  void Initialize() override;
  bool RequestRename(std::string_view newName) override;
  // Building the common content is no change of anybody's: nothing is passed up meanwhile.
  void HandleChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                    IBOMObject* sender, const Value& value) override;

 private:
  class Update;  // one spread of a change into the sources: the updating flag and undo group

  bool IsOwnParam(std::string_view name) const { return params_.Exists(name); }
  // The sources' elements at that item name, in source order; empty unless every source is a
  // list holding one.
  std::vector<RefPtr<IUIElement>> ItemsNamed(std::string_view name);
  RefPtr<TUIMultiSourceProxy> NewSubProxy(const std::vector<RefPtr<IUIElement>>& sources,
                                          std::string_view name);
  RefPtr<TUIMultiSourceProxy> AddContentProxy(std::string_view name);
  bool NeedsCommonContent();
  void BuildCommonContent();
  void RunOnOwnerIfCombining(std::string_view commandName);
  void RegisterAsSession(bool on);
  void RegisterAsListListener(bool on);
  void ReleaseSubProxies();

  std::vector<RefPtr<IUIElement>> sources_;
  bool hasSources_ = false;
  bool updating_ = false;
  bool reflecting_ = false;
  bool sessionRegistered_ = false;
  bool listRegistered_ = false;
  int quiet_ = 0;
};

}  // namespace cadrelle
