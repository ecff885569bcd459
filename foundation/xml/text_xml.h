#pragma once
// Text XML: a small recursive-descent reader over 8-bit (ANSI) text and the compact writer
// (IXmlNode::GetXml). No validation, no namespaces, no character-set conversion.
#include <string_view>

#include "foundation/xml/xml_dom.h"

namespace cadrelle {

// Parses nodes into target's child list until the end of the text or a top-level end tag.
// Errors throw XmlError with the reader's message; with positions (text held in memory) the
// message is followed by " at position N: ..." locating the error.
void ParseXmlText(IXmlNode& target, std::string_view text, bool preserveWhiteSpace,
                  bool withPositions);

}  // namespace cadrelle
