#pragma once
// Factories kept by class name, as the programs start forms and dialogs named in their UI
// description documents: names compare without regard to case, a name registered twice is an
// error.
#include <cwctype>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cadrelle::widgets {

template <typename Factory>
class NamedFactories {
 public:
  void Register(std::wstring_view name, Factory factory) {
    if (name.empty() || !factory) throw std::invalid_argument("a class needs a name and a factory");
    if (!factories_.emplace(Key(name), std::move(factory)).second)
      throw std::logic_error("class registered twice");
  }
  // Null when the name is not registered.
  const Factory* Find(std::wstring_view name) const {
    const auto it = factories_.find(Key(name));
    return it == factories_.end() ? nullptr : &it->second;
  }
  void Clear() { factories_.clear(); }

 private:
  static std::wstring Key(std::wstring_view name) {
    std::wstring key(name);
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towupper(c));
    return key;
  }
  std::map<std::wstring, Factory> factories_;
};

}  // namespace cadrelle::widgets
