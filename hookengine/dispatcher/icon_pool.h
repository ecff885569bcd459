#pragma once
// The process-wide pool of caption-button icon sets as the rule dispatcher sees it. The pool
// itself belongs to the window extension (extension/captionbuttons/icon_manager_pool.h); the
// hook engine cannot name it, so the extension hands the dispatcher a factory at registration.
// Without one (a build without the extension) the dispatcher runs without a pool.
#include <string>

#include "support/objects/ref_ptr.h"

namespace cadrelle::hook {

class IIconPoolControl : public virtual IUnknownLike {
 public:
  // The published skin text (skin name -> icon list pairs) and the center's logical DPI.
  virtual void SetIconManagerParamsString(const std::string& paramsString, int centerDpi) = 0;
};

struct IconPoolFactory {
  // Makes the pool and makes it the process's current one.
  RefPtr<IIconPoolControl> (*create)() = nullptr;
  // The pool is no longer the current one (its holders still keep it alive).
  void (*withdraw)(const IIconPoolControl* pool) = nullptr;
};

void SetIconPoolFactory(const IconPoolFactory& factory) noexcept;
// A new current pool, or none without a factory.
RefPtr<IIconPoolControl> CreateIconPool();
void WithdrawIconPool(const IIconPoolControl* pool) noexcept;

}  // namespace cadrelle::hook
