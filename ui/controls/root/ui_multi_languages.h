#pragma once
// The languages element "ML": every language string reads as a param of it by its id (a reader
// with SourceObject "/ML" and SourceParam "BC_OK" reads the string "BC_OK"), and its
// "CurrentLanguage", which the language option drives, switches the language: the UI hears of
// the switch as a layout update around a refresh of every listener of "ML".
#include "ui/core/element/ui_element.h"

namespace cadrelle {

class TUIMultiLanguages : public TUIElement {
 public:
  bool HasParam(std::string_view name) override;
  bool FindParam(std::string_view name, Value& value) override;
  Value GetParamDef(std::string_view name, const Value& defaultValue) override;

 protected:
  void Initialize() override;
  void AttachChildren() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;

 private:
  bool OwnParam(std::string_view name);
};

}  // namespace cadrelle
