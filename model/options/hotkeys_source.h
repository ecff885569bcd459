#pragma once
// Lists whose items take part in the hot-key collision test. "/Options/HotKeys" keeps the list
// of sources and is always its first member; other lists register and unregister themselves.
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

class IHotkeysSourceList;

class IHotkeysSource : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{151A9841-A89A-4328-B187-C71E0F411827}";
  // The source list of the hot-key options.
  virtual RefPtr<IHotkeysSourceList> GetSourceList() = 0;
  // The name this source's items use for "hotkey", "Enabled", "combined_hot_key" or "status".
  virtual std::string GetParamName(std::string_view name) = 0;
  // The list object's Enabled (false when missing).
  virtual bool IsListEnabled(IBOMObject* list) = 0;
  // The object named like this source under "/Options" of the object's tree ("/" when the
  // tree has no "/Options"); null when absent.
  virtual RefPtr<IBOMObject> GetList(IBOMObject* object) = 0;
};

class IHotkeysSourceList : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{4484A8F0-3949-414D-BD32-617E4B926BD6}";
  // A source other than the list itself is held (counted) until it unregisters or the list
  // is detached.
  virtual void Register(IHotkeysSource* source) = 0;
  // Removes the source's last registration.
  virtual void Unregister(IHotkeysSource* source) = 0;
  virtual int GetCount() = 0;
  virtual RefPtr<IHotkeysSource> GetSource(int index) = 0;
};

}  // namespace cadrelle
