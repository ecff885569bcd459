#pragma once
// The component base of the menus and image lists: an object that may have an owner which
// frees it, state flags that tell a component it is being loaded or destroyed, and free
// notification between components that refer to each other without owning each other.
//
// Lifetime: a component is always on the heap and has exactly one holder, either its owner
// (MakeOwnedComponent: the owner frees it, last created first) or the caller
// (MakeComponent: a ComponentPtr). Whoever frees it goes through FreeComponent, which first
// marks it and everything it owns as destroying, tells its free-notification peers while the
// component is still whole, and then deletes it; a component freed early leaves its owner's
// list, so nothing is freed twice. Structures with their own lifetime rules over components
// (a menu item over its sub-items) free through FreeComponent as well.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cadrelle {

class TComponent;

enum class TOperation { opInsert, opRemove };

// Component state flags (a set).
using TComponentState = std::uint32_t;
inline constexpr TComponentState csLoading = 0x1;
inline constexpr TComponentState csReading = 0x2;
inline constexpr TComponentState csDesigning = 0x4;
inline constexpr TComponentState csDestroying = 0x8;

// Destroys a component now, whoever holds it (nothing for nullptr).
void FreeComponent(TComponent* component) noexcept;

struct ComponentDeleter {
  void operator()(TComponent* component) const noexcept { FreeComponent(component); }
};
template <class T>
using ComponentPtr = std::unique_ptr<T, ComponentDeleter>;

class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const noexcept { return owner_; }
  // A name of the owner's choosing (menu items built from descriptions report it when
  // clicked); stored only.
  const std::wstring& Name() const noexcept { return name_; }
  void SetName(std::wstring_view name) { name_ = name; }
  int ComponentCount() const noexcept { return static_cast<int>(components_.size()); }
  // The owned component at the position (creation order); nullptr outside the list.
  TComponent* Components(int index) const noexcept;

  TComponentState ComponentState() const noexcept { return state_; }
  bool HasState(TComponentState flags) const noexcept { return (state_ & flags) != 0; }

  // Marks the component (and what it owns) as loading; EndLoading runs the Loaded step.
  void BeginLoading() noexcept;
  void EndLoading();
  void SetReading(bool on) noexcept { SetStateFlag(csReading, on); }
  void SetDesigning(bool on) noexcept;

  // From now on each of the two is told (Notification, opRemove) when the other is freed.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other) noexcept;

  // The component that a designer would show this one under; none by default.
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }

 protected:
  // Only FreeComponent (and subclasses) delete components.
  virtual ~TComponent();

  // Told when a component joins or leaves this one's owned list (opInsert, opRemove) and when
  // a free-notification peer is freed (opRemove). A joining component is still being
  // constructed and a leaving owned one is being destroyed: compare them, do not call them.
  // A freed peer is still whole. Overrides call the base.
  virtual void Notification(TComponent* component, TOperation operation);
  // After loading; clears csLoading. Overrides call the base.
  virtual void Loaded();

 private:
  friend void FreeComponent(TComponent*) noexcept;

  void SetStateFlag(TComponentState flag, bool on) noexcept;
  void Destroying() noexcept;
  void RemoveFreeNotifications() noexcept;
  void DestroyComponents() noexcept;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component) noexcept;

  TComponent* owner_ = nullptr;
  std::wstring name_;
  std::vector<TComponent*> components_;  // owned: freed through FreeComponent
  std::vector<TComponent*> freeNotifies_;
  TComponentState state_ = 0;
};

// A component the caller holds; it must not also have an owner.
template <class T, class... Args>
ComponentPtr<T> MakeComponent(Args&&... args) {
  ComponentPtr<T> component(new T(std::forward<Args>(args)...));
  if (component->Owner() != nullptr)
    throw std::invalid_argument("a component held by its caller cannot have an owner too");
  return component;
}

// A component that its owner frees; the result only refers to it.
template <class T, class... Args>
T* MakeOwnedComponent(TComponent& owner, Args&&... args) {
  ComponentPtr<T> component(new T(&owner, std::forward<Args>(args)...));
  return component.release();
}

}  // namespace cadrelle
