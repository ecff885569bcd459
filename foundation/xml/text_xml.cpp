#include "foundation/xml/text_xml.h"

#include <string>

namespace cadrelle {
namespace {

class TextXmlParser {
 public:
  TextXmlParser(std::string_view text, bool preserve, bool withPositions)
      : text_(text), preserve_(preserve), withPositions_(withPositions) {}

  void ParseNodes(IXmlNode& parent, int depth);

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The current character; 0 at the end.
  unsigned char Cur() const { return AtEnd() ? 0 : static_cast<unsigned char>(text_[pos_]); }
  void Next() {
    if (!AtEnd()) ++pos_;
  }

  [[noreturn]] void Fail(std::string message) const;
  [[noreturn]] void FailExpected(std::string_view what) const {
    Fail("\"" + std::string(what) + "\" expected");
  }
  void Expect(std::string_view text);
  void SkipBlanks() {
    while (!AtEnd() && Cur() <= ' ') ++pos_;
  }

  std::string_view ReadName();
  void ReadEntity(std::string& out);
  // Character data up to the next "<" or the end, entities decoded.
  void ReadCharData(std::string& out);
  std::string ReadAttrValue(char quote);
  std::string_view ReadUntil(std::string_view terminator);

  void ParseElement(IXmlNode& parent, int depth);
  void ParseAttributes(IXmlNode& node);
  void ParseProcessingInstruction(IXmlNode& parent);

  std::string_view text_;
  size_t pos_ = 0;
  bool preserve_;
  bool withPositions_;
  std::string charData_;  // reused for every run of character data
};

void TextXmlParser::Fail(std::string message) const {
  if (withPositions_) {
    // " at position N: "... 30 characters from 16 before the current one ..."".
    const size_t start = pos_ >= 16 ? pos_ - 16 : 0;
    message += "  at position " + std::to_string(pos_) + ": \"... " +
               std::string(text_.substr(std::min(start, text_.size()), 30)) + " ...\"";
  }
  throw XmlError(message);
}

void TextXmlParser::Expect(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (AtEnd() || Cur() != static_cast<unsigned char>(text[i])) FailExpected(text.substr(i));
    Next();
  }
}

std::string_view TextXmlParser::ReadName() {
  if (!IsXmlNameStartChar(Cur()) || AtEnd()) Fail("Name can only begin with a letter or \"_\"");
  const size_t start = pos_;
  ++pos_;
  while (!AtEnd() && IsXmlNameChar(Cur())) ++pos_;
  return text_.substr(start, pos_ - start);
}

void TextXmlParser::ReadEntity(std::string& out) {
  Next();  // past "&"
  if (AtEnd()) Fail("\"#\" or control symbol name expected");
  if (Cur() == '#') {
    Next();
    uint32_t number = 0;  // only the low 8 bits matter, so wrapping is harmless
    size_t digits = 0;
    if (Cur() == 'x' && !AtEnd()) {
      Next();
      for (;; Next(), ++digits) {
        const unsigned char c = Cur();
        if (AtEnd()) break;
        if (c >= '0' && c <= '9') number = number * 16 + (c - '0');
        else if (c >= 'a' && c <= 'f') number = number * 16 + (c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') number = number * 16 + (c - 'A' + 10);
        else break;
      }
      if (!digits) Fail("Hexadecimal number expected");
    } else {
      for (; !AtEnd() && Cur() >= '0' && Cur() <= '9'; Next(), ++digits)
        number = number * 10 + (Cur() - '0');
      if (!digits) Fail("Number expected");
    }
    out += static_cast<char>(number & 0xFF);
  } else {
    const size_t start = pos_;
    while (!AtEnd() && IsXmlNameChar(Cur())) ++pos_;
    const std::string_view name = text_.substr(start, pos_ - start);
    if (name.empty()) Fail("\"#\" or control symbol name expected");
    if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "apos") out += '\'';
    else Fail("Incorrect control symbol name");
  }
  Expect(";");
}

void TextXmlParser::ReadCharData(std::string& out) {
  out.clear();
  while (!AtEnd()) {
    const size_t stop = text_.find_first_of("<&", pos_);
    const size_t end = stop == std::string_view::npos ? text_.size() : stop;
    out.append(text_.data() + pos_, end - pos_);
    pos_ = end;
    if (AtEnd() || Cur() == '<') return;
    ReadEntity(out);
  }
}

std::string TextXmlParser::ReadAttrValue(char quote) {
  std::string out;
  const char stops[] = {quote, '<', '&', '\0'};
  for (;;) {
    const size_t stop = text_.find_first_of(stops, pos_);
    if (stop == std::string_view::npos) {
      pos_ = text_.size();
      FailExpected(std::string_view(&quote, 1));
    }
    out.append(text_.data() + pos_, stop - pos_);
    pos_ = stop;
    if (Cur() == static_cast<unsigned char>(quote)) return out;
    if (Cur() == '<') Fail("\"<\" cannot be used in attribute values");
    ReadEntity(out);
  }
}

std::string_view TextXmlParser::ReadUntil(std::string_view terminator) {
  // The first complete occurrence ends the run, so overlapping starts ("--->", "]]]>") leave
  // their leading characters in the text.
  const size_t found = text_.find(terminator, pos_);
  if (found == std::string_view::npos) {
    pos_ = text_.size();
    FailExpected(terminator);
  }
  const std::string_view run = text_.substr(pos_, found - pos_);
  pos_ = found + terminator.size();
  return run;
}

void TextXmlParser::ParseNodes(IXmlNode& parent, int depth) {
  for (;;) {
    if (AtEnd()) return;
    ReadCharData(charData_);
    if (!charData_.empty()) {
      bool keep = preserve_;
      for (size_t i = 0; !keep && i < charData_.size(); ++i)
        keep = static_cast<unsigned char>(charData_[i]) > ' ';
      if (keep)
        XmlNodeAccess::AppendLoaded(parent,
                                    MakeRef<IXmlText>(parent.GetNameTable(), Value(charData_)));
    }
    if (Cur() != '<' || AtEnd()) continue;
    Next();
    if (AtEnd()) continue;
    switch (Cur()) {
      case '/':
        return;  // the caller reads the end tag
      case '?':
        ParseProcessingInstruction(parent);
        break;
      case '!':
        Next();
        if (Cur() == '-' && !AtEnd()) {
          Expect("--");
          const std::string_view text = ReadUntil("-->");
          XmlNodeAccess::AppendLoaded(
              parent, MakeRef<IXmlComment>(parent.GetNameTable(), std::string(text)));
        } else if (Cur() == '[' && !AtEnd()) {
          Expect("[CDATA[");
          const std::string_view text = ReadUntil("]]>");
          XmlNodeAccess::AppendLoaded(
              parent, MakeRef<IXmlCDATASection>(parent.GetNameTable(), std::string(text)));
        } else {
          Expect("DOCTYPE");
          ReadUntil(">");  // internal subsets are not supported
        }
        break;
      default:
        ParseElement(parent, depth);
    }
  }
}

void TextXmlParser::ParseElement(IXmlNode& parent, int depth) {
  const std::string_view name = ReadName();
  if (AtEnd()) Fail("Incomplete element definition");
  const unsigned char c = Cur();
  if (!(c <= ' ' || c == '/' || c == '>')) Fail("Incorrect symbol in the element name");
  if (depth >= kXmlMaxDepth) Fail("Elements nested too deeply");
  auto element = MakeRef<IXmlElement>(parent.GetNameTable(), parent.NameTable().GetId(name));
  XmlNodeAccess::AppendLoaded(parent, element);
  ParseAttributes(*element);
  if (Cur() == '/' && !AtEnd()) {
    Expect("/>");
    return;
  }
  Expect(">");
  ParseNodes(*element, depth + 1);
  Expect("/");
  Expect(name);
  SkipBlanks();
  Expect(">");
}

void TextXmlParser::ParseAttributes(IXmlNode& node) {
  SkipBlanks();
  while (!AtEnd() && IsXmlNameStartChar(Cur())) {
    const std::string_view name = ReadName();
    SkipBlanks();
    Expect("=");
    SkipBlanks();
    if (AtEnd()) Fail("Attribute value expected");
    const char quote = static_cast<char>(Cur());
    if (quote != '"' && quote != '\'') Fail("String literal expected");
    Next();
    std::string value = ReadAttrValue(quote);
    Next();  // past the closing quote
    node.SetVarAttr(name, Value(std::move(value)));
    SkipBlanks();
  }
}

void TextXmlParser::ParseProcessingInstruction(IXmlNode& parent) {
  Next();  // past "?"
  const std::string_view target = ReadName();
  auto pi = MakeRef<IXmlProcessingInstruction>(parent.GetNameTable(),
                                               parent.NameTable().GetId(target), std::string());
  XmlNodeAccess::AppendLoaded(parent, pi);
  if (target == "xml") {
    ParseAttributes(*pi);
    Expect("?>");
  } else {
    pi->SetText(ReadUntil("?>"));
  }
}

}  // namespace

void ParseXmlText(IXmlNode& target, std::string_view text, bool preserveWhiteSpace,
                  bool withPositions) {
  TextXmlParser parser(text, preserveWhiteSpace, withPositions);
  parser.ParseNodes(target, 0);
}

}  // namespace cadrelle
