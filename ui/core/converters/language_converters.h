#pragma once
// Converters whose output depends on the current language: they listen to the languages
// element "/ML" while attached and re-run their dataflow on every language change.
#include "ui/core/converters/converter.h"
#include "ui/core/dataflow/node_link.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

class TUILanguageConverter : public TUIDataConverter, public virtual IUIElementSession {
 public:
  void SessionParamChanged(std::string_view name, const Value& value) override;

 protected:
  ~TUILanguageConverter() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
  // Called on every notification of "/ML" (not on the one that registering sends).
  virtual void LanguageChanged();

 private:
  void StopListening();

  NodeLink languages_;
  bool registering_ = false;
};

// "expand_string": the value's text with its language macros expanded, trimmed.
class TUIMLExpandString : public TUILanguageConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "localized_switch": the value looked up in ValuesMapping ("key=value;...", or "%id%" naming
// a language string that holds the mapping), falling back to "_default_".
class TUILocalizedSwitch : public TUILanguageConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
  // Flows the owning dataflow even while it is suspended.
  void LanguageChanged() override;
};

}  // namespace cadrelle
