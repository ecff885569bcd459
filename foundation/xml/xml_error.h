#pragma once
// Failures of the document layer carry the fixed messages of the XML readers, writers and
// node operations; loaders that must not fail catch XmlError (and ConversionError for values).
#include <stdexcept>
#include <string>

namespace cadrelle {

class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The fixed messages of the binary format.
inline constexpr const char kXmlDataReadingError[] = "Data reading error";
inline constexpr const char kBinXmlBadNodeTypeRead[] = "Binary XML reading error: incorrect node type";
inline constexpr const char kBinXmlBadNodeTypeWrite[] = "Binary XML writing error: incorrect node type";
inline constexpr const char kBinXmlBadValueTypeRead[] = "Value reading error: incorrect type";
inline constexpr const char kBinXmlBadValueTypeWrite[] = "Value writing error: incorrect type";

}  // namespace cadrelle
