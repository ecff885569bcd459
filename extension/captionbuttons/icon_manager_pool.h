#pragma once
// The process-wide pool of caption-button icon sets (TIconManagerPool): one set per skin name,
// renewed from the skin text the rule dispatcher reads from the published rules, subscribers
// (the caption-button triggers) told of every set that changed or went.
//
// The pool is used from the hooked windows' threads and from the dispatcher: its sets and
// subscribers are guarded by a lock, and a set that a trigger or a drawing holds (RefPtr)
// stays alive after a publication dropped or replaced it. Subscribers are told outside the
// lock. A set's desaturated icons are drawn tinted with plain GDI (DrawIconTinted): nothing is
// started in the hooked program for them.
#include <string>
#include <string_view>
#include <vector>

#include "extension/captionbuttons/icon_manager.h"
#include "hookengine/dispatcher/icon_pool.h"
#include "support/objects/ref_ptr.h"
#include "support/win/critical_section.h"

namespace cadrelle::hook {

class ISkinChangeSubscriber : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{2459195B-5F67-4ADB-8839-A7B0F84AF83B}";
  // The set of that skin changed or went (ask the pool again).
  virtual void OnSkinChanged(const std::string& skinName) = 0;
  // The pool goes: drop every set taken from it.
  virtual void OnDestroy() = 0;
};

class TIconManagerPool : public RefCounted<IIconPoolControl> {
 public:
  static constexpr std::string_view kIID = "{575BDB7F-1FDE-44EC-906E-02BE12FFB7C5}";

  // imagesFromSkins: handles this process cannot draw are replaced by the skin's images loaded
  // here (the process's pool; a pool of a test that only carries made-up handles has it off).
  explicit TIconManagerPool(bool imagesFromSkins = false);
  ~TIconManagerPool() override;
  TIconManagerPool(const TIconManagerPool&) = delete;
  TIconManagerPool& operator=(const TIconManagerPool&) = delete;

  void NotifySkinChanged(const std::string& name);
  // None for a skin the pool does not hold.
  RefPtr<TIconManager> GetIconManager(std::string_view name);
  // IIconPoolControl. Sets no longer named go (subscribers told, last to first); a set whose
  // icon list or center DPI changed is made anew (subscribers told); the same list at the same
  // DPI changes nothing.
  void SetIconManagerParamsString(const std::string& paramsString, int centerDpi) override;
  // Tells the subscriber of every set the pool holds, in order.
  void Subscribe(const RefPtr<ISkinChangeSubscriber>& subscriber);
  void Unsubscribe(const ISkinChangeSubscriber* subscriber);
  std::vector<std::string> SkinNames();

  // The system DPI the glow is scaled to (tests set another).
  void SetSystemDpiForTests(int dpi) noexcept { systemDpi_ = dpi; }

 private:
  std::vector<RefPtr<ISkinChangeSubscriber>> SubscribersCopy();

  win::CriticalSection lock_;
  std::vector<RefPtr<TIconManager>> sets_;  // in publication order
  std::vector<RefPtr<ISkinChangeSubscriber>> subscribers_;
  int systemDpi_ = 0;
  bool imagesFromSkins_;
};

// The process's current pool (the one the dispatcher made), or none.
RefPtr<TIconManagerPool> CurrentIconManagerPool();
// Hands the dispatcher the factory of pools (called at registration of the extension's kinds).
void UseIconManagerPool();

}  // namespace cadrelle::hook
