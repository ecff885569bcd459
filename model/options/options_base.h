#pragma once
// The model bases the option classes build on.
#if __has_include("model/rules/model_base.h")
#include "model/rules/model_base.h"
#else
// Stand-in until the rule model's bases are present.
#if defined(CADRELLE_MODEL_CONFIG)
#include "ui/core/element/ui_element.h"
#else
#include "foundation/objectmodel/bom_object.h"
#endif
namespace cadrelle {
#if defined(CADRELLE_MODEL_CONFIG)
inline constexpr bool kConfigModel = true;
using TModelNodeBase = TUIElement;
#else
inline constexpr bool kConfigModel = false;
using TModelNodeBase = TBOMObject;
#endif
class TModelBaseObject : public TModelNodeBase {
 public:
  virtual std::string_view ModelClassName() const { return "TModelBaseObject"; }
};
class IEnabledItem : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{3604C17B-DAE2-4768-BDC9-7B6C751FB754}";
  virtual bool IsEnabled() = 0;
  virtual void SetEnabled(bool value) = 0;
};
class TEnabledItem : public TModelBaseObject, public virtual IEnabledItem {
 public:
  bool IsEnabled() override {
    try {
      return GetParamDef("Enabled", Value(true)).ToBool();
    } catch (...) {
      return true;
    }
  }
  void SetEnabled(bool value) override { SetParam("Enabled", Value(value)); }

 protected:
  void Initialize() override {
    TModelBaseObject::Initialize();
    AddParam("Enabled", Value(true), kParamPersistable);
  }
};
}  // namespace cadrelle
#endif
