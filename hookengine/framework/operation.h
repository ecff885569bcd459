#pragma once
// Operations: the named things an action can do. Actions make theirs in code with
// NewOperation; the class is also registered as "OPERATION" for rule text.
#include <cstdint>
#include <string>
#include <string_view>

#include "hookengine/framework/abstract_item.h"
#include "hookengine/framework/part_kinds.h"

namespace cadrelle::hook {

class TOperation : public TAbstractItem, public virtual IOperation {
 public:
  std::string GetCaption() const override { return caption_; }
  void SetCaption(std::string_view caption) override { caption_ = std::string(caption); }
  std::string GetImage() const override { return image_; }
  void SetImage(std::string_view image) override { image_ = std::string(image); }
  std::string GetDownImage() const override { return downImage_; }
  void SetDownImage(std::string_view image) override { downImage_ = std::string(image); }
  // Always the image name followed by "_SMALL" (also for an empty name).
  std::string GetImageSmall() const override { return image_ + kSmallSuffix; }
  std::string GetDownImageSmall() const override { return downImage_ + kSmallSuffix; }
  RefPtr<IAgent> GetLastContext() const override { return lastContext_; }
  void SetLastContext(const RefPtr<IAgent>& context) override { lastContext_ = context; }
  std::uint32_t GetHotKeyInfo() const override { return hotKey_; }
  void SetHotKeyInfo(std::uint32_t hotKey) override { hotKey_ = hotKey; }

  static constexpr char kSmallSuffix[] = "_SMALL";

 protected:
  // "name", "Caption", "image", "down_image" (compared with case).
  void InitParam(const std::string& name, const std::string& value) override;

 private:
  std::string caption_;
  std::string image_;
  std::string downImage_;
  RefPtr<IAgent> lastContext_;
  std::uint32_t hotKey_ = 0;
};

// A new operation: the down image is the image when none is given.
RefPtr<IOperation> NewOperation(std::string_view name, std::string_view image,
                                std::string_view downImage, std::string_view caption,
                                std::uint32_t hotKey = 0);

}  // namespace cadrelle::hook
