#include "hookengine/framework/operation.h"

namespace cadrelle::hook {

void TOperation::InitParam(const std::string& name, const std::string& value) {
  if (name == "Caption")
    SetCaption(value);
  else if (name == "image")
    SetImage(value);
  else if (name == "down_image")
    SetDownImage(value);
  else
    TAbstractItem::InitParam(name, value);
}

RefPtr<IOperation> NewOperation(std::string_view name, std::string_view image,
                                std::string_view downImage, std::string_view caption,
                                std::uint32_t hotKey) {
  RefPtr<TOperation> operation = TAbstractObject::Create<TOperation>();
  operation->SetName(name);
  operation->SetImage(image);
  if (!downImage.empty())
    operation->SetDownImage(downImage);
  else if (!image.empty())
    operation->SetDownImage(image);
  operation->SetCaption(caption);
  operation->SetHotKeyInfo(hotKey);
  return operation;
}

}  // namespace cadrelle::hook
