#pragma once
// The growable list types shared by the splitting, packing and descriptor routines.
// "String" lists hold wide texts, "AnsiString" lists hold bytes in the system ANSI code page.
#include <cstdint>
#include <string>
#include <vector>

namespace cadrelle {

template <class S>
struct BasicNameValue {
  S name;
  S value;
  bool operator==(const BasicNameValue&) const = default;
};

template <class S>
using BasicOneArray = std::vector<S>;
template <class S>
using BasicTwoArray = std::vector<BasicNameValue<S>>;

using TOneArrayOfString = BasicOneArray<std::wstring>;
using TOneArrayOfAnsiString = BasicOneArray<std::string>;
using TTwoArrayOfString = BasicTwoArray<std::wstring>;
using TTwoArrayOfAnsiString = BasicTwoArray<std::string>;
using TIntegers = std::vector<std::int32_t>;

}  // namespace cadrelle
