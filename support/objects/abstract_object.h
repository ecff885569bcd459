#pragma once
// The root of every object that a descriptor text creates by type name. A descriptor is
// TYPENAME or TYPENAME{PARAMS}; PARAMS is a "\"-separated list of NAME=VALUE items, and a value
// in braces may hold "\", "=" and whole nested descriptors (see support/text/brace_lists.h).
//
// Construction is two-phase because a C++ constructor cannot reach the overrides of the class
// it is building: the class's default constructor runs first, then Initialize (defaults), then
// InitParam once per parameter pair in text order.
//
// Objects are counted intrusively (support/objects/ref_ptr.h): TAbstractObject carries the
// count itself, so a subclass that also implements interfaces (deriving virtually from
// IUnknownLike) shares that one count. A new object starts at 0; the creator's RefPtr is its
// first reference.
#include <atomic>
#include <string>
#include <string_view>

#include "support/objects/ref_ptr.h"

namespace cadrelle {

class TAbstractObject : public virtual IUnknownLike {
 public:
  TAbstractObject() = default;
  TAbstractObject(const TAbstractObject&) = delete;
  TAbstractObject& operator=(const TAbstractObject&) = delete;

  void AddRef() const noexcept override { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept override {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  long RefCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

  // Creates a T with the parameter text (PARAMS without the outer braces). An exception from
  // Initialize or InitParam destroys the half-built object and passes on.
  template <class T>
  static RefPtr<T> Create(std::string_view params = {}) {
    RefPtr<T> object(new T());
    object->Construct(params);
    return object;
  }

  // Nothing for an empty text; else one InitParam per NAME=VALUE item, in order.
  void ParseParams(std::string_view params);

 protected:
  ~TAbstractObject() override = default;
  virtual void Initialize() {}
  virtual void InitParam(const std::string& name, const std::string& value) {}

 private:
  friend RefPtr<TAbstractObject> CreateObject(TAbstractObject* (*)(), std::string_view);
  void Construct(std::string_view params) {
    Initialize();
    ParseParams(params);
  }

  mutable std::atomic<long> refs_{0};
};

// A class reference: makes a default-constructed instance (count 0) of one concrete class.
using TAbstractClass = TAbstractObject* (*)();

template <class T>
TAbstractObject* NewInstanceOf() {
  return new T();
}
// The class reference of T: RegisterObjectClass(ClassRef<TMyAction>, "MYACTION").
template <class T>
inline constexpr TAbstractClass ClassRef = &NewInstanceOf<T>;

// Creates an object of the class with the parameter text (Initialize, then ParseParams);
// null for a null class.
RefPtr<TAbstractObject> CreateObject(TAbstractClass cls, std::string_view params);

}  // namespace cadrelle
