#include "ui/core/commands/picked_window_param.h"

namespace cadrelle {

PickedWindowParam PickedWindowOf(IBOMObject* object) {
  PickedWindowParam picked;
  Value value;
  if (!object || !object->FindParam("WindowHandle", value) || value.IsEmpty()) return picked;
  PickedWindowToken token = 0;
  try {
    token = value.ToInt64();
  } catch (const ConversionError&) {
    picked.gone = true;  // not a number: nothing a picker hands out
    return picked;
  }
  if (token == 0) return picked;
  picked.info = ResolvePickedWindow(token);
  picked.gone = picked.info == nullptr;
  return picked;
}

}  // namespace cadrelle
