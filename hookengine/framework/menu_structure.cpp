#include "hookengine/framework/menu_structure.h"

#include <string>

#include "foundation/value/value.h"
#include "hookengine/framework/param_values.h"
#include "support/graphics/colors.h"
#include "support/graphics/image_list.h"
#include "support/os/library_module.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"

namespace cadrelle::hook {
namespace {

TTwoArrayOfAnsiString PairsOf(std::string_view text) {
  TTwoArrayOfAnsiString pairs;
  SplitNameValueList(text, pairs, '\\', '=');
  return pairs;
}

void LoadItemBitmap(TMenuItem& item, const std::string& name) {
  auto bitmap = static_cast<HBITMAP>(::LoadImageW(LibraryModule(), AnsiToWide(name).c_str(), IMAGE_BITMAP, 0,
                                                  0, LR_CREATEDIBSECTION));
  if (!bitmap) return;
  if (!item.Bitmap().SetHandle(bitmap)) ::DeleteObject(bitmap);
}

ComponentPtr<TMenuItem> MakeItem(std::string_view description, const TMenuItem::NotifyEvent& onClick,
                                 std::intptr_t tag) {
  ComponentPtr<TMenuItem> item = MakeComponent<TMenuItem>(nullptr);
  item->SetOnClick(onClick);
  item->SetTag(tag);
  for (const auto& pair : PairsOf(description)) {
    const std::string& name = pair.name;
    const std::string& value = pair.value;
    if (name == "name") {
      item->SetName(AnsiToWide(value));
    } else if (name == "Caption") {
      item->SetCaption(AnsiToWide(value));
    } else if (name == "hex_caption") {
      item->SetCaption(AnsiToWide(HexToAnsiBytes(value)));
    } else if (name == "Enabled") {
      item->SetEnabled(ParamBool(Value(value), item->Enabled()));
    } else if (name == "checked") {
      item->SetChecked(ParamBool(Value(value), item->Checked()));
    } else if (name == "type") {
      if (value == "separator")
        item->SetCaption(L"-");
      else if (value == "menubreak")
        item->SetBreak(TMenuBreak::mbBreak);
      else if (value == "menubarbreak")
        item->SetBreak(TMenuBreak::mbBarBreak);
    } else if (name == "items") {
      FillMenuFromStructure(item.get(), value, onClick, tag);
      item->SetOnClick(nullptr);
    } else if (name == "image_index") {
      item->SetImageIndex(ParamInt(Value(value), -1));
    } else if (name == "res_name") {
      LoadItemBitmap(*item, value);
    }
  }
  return item;
}

void SetImageList(TMenuItem& item, std::string_view description) {
  TCustomImageList* list = MakeOwnedComponent<TCustomImageList>(item);
  TColor mask = clNone;
  for (const auto& pair : PairsOf(description)) {
    if (pair.name == "mask_color") {
      mask = ParamInt(Value(pair.value), clNone);
    } else if (pair.name == "width" || pair.name == "height") {
      const int size = ParamInt(Value(pair.value), 0);
      if (size <= 0) continue;
      if (pair.name == "width")
        list->SetWidth(size);
      else
        list->SetHeight(size);
    } else if (pair.name == "res_name") {
      list->ResInstLoad(LibraryModule(), TResType::rtBitmap, AnsiToWide(pair.value).c_str(), mask);
    }
  }
  TCustomImageList* previous = item.SubMenuImages();
  item.SetSubMenuImages(list);
  if (previous && previous->Owner() == &item) FreeComponent(previous);
}

}  // namespace

void FillMenuFromStructure(TMenuItem* item, std::string_view text, const TMenuItem::NotifyEvent& onClick,
                           std::intptr_t tag) {
  if (!item || text.empty()) return;
  for (const auto& pair : PairsOf(text)) {
    if (pair.name == "item")
      item->Add(MakeItem(pair.value, onClick, tag));
    else if (pair.name == "image_list")
      SetImageList(*item, pair.value);
  }
}

}  // namespace cadrelle::hook
