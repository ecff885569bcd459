#pragma once
// The root of every object that a descriptor text creates by type name. A descriptor is
// TYPENAME or TYPENAME{PARAMS}; PARAMS is a "\"-separated list of NAME=VALUE items, and a value
// in braces may hold "\", "=" and whole nested descriptors (see support/text/brace_lists.h).
//
// Construction is two-phase because a C++ constructor cannot reach the overrides of the class
// it is building: the class's default constructor runs first, then Initialize (defaults), then
// InitParam once per parameter pair in text order. Objects live in std::shared_ptr; the
// creator's pointer is the first reference.
#include <memory>
#include <string>
#include <string_view>

namespace cadrelle {

class TAbstractObject : public std::enable_shared_from_this<TAbstractObject> {
 public:
  TAbstractObject() = default;
  TAbstractObject(const TAbstractObject&) = delete;
  TAbstractObject& operator=(const TAbstractObject&) = delete;
  virtual ~TAbstractObject() = default;

  // Creates a T with the parameter text (PARAMS without the outer braces). An exception from
  // Initialize or InitParam destroys the half-built object and passes on.
  template <class T>
  static std::shared_ptr<T> Create(std::string_view params = {}) {
    auto object = std::make_shared<T>();
    object->Construct(params);
    return object;
  }

  // Nothing for an empty text; else one InitParam per NAME=VALUE item, in order.
  void ParseParams(std::string_view params);

 protected:
  virtual void Initialize() {}
  virtual void InitParam(const std::string& name, const std::string& value) {}

 private:
  friend std::shared_ptr<TAbstractObject> CreateObject(
      std::shared_ptr<TAbstractObject> (*)(), std::string_view);
  void Construct(std::string_view params) {
    Initialize();
    ParseParams(params);
  }
};

// A class reference: makes a default-constructed instance of one concrete class.
using TAbstractClass = std::shared_ptr<TAbstractObject> (*)();

template <class T>
std::shared_ptr<TAbstractObject> NewInstanceOf() {
  return std::make_shared<T>();
}
// The class reference of T: RegisterObjectClass(ClassRef<TMyAction>, "MYACTION").
template <class T>
inline constexpr TAbstractClass ClassRef = &NewInstanceOf<T>;

// Creates an object of the class with the parameter text (Initialize, then ParseParams).
std::shared_ptr<TAbstractObject> CreateObject(TAbstractClass cls, std::string_view params);

}  // namespace cadrelle
