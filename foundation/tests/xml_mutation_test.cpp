// Damaged documents (restored files, hand-edited language files) are the normal case: tens of
// thousands of seeded mutations of valid documents must all load or fail with a document error,
// never crash, hang or ask for memory out of proportion to their size.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "foundation/value/date_time.h"
#include "foundation/xml/binary_xml.h"
#include "foundation/xml/byte_stream.h"

namespace {
std::atomic<bool> g_tracking{false};
std::atomic<size_t> g_largest{0};
}  // namespace

// The test program's allocator records the largest single request while tracking is on.
void* operator new(size_t n) {
  if (g_tracking.load(std::memory_order_relaxed)) {
    size_t seen = g_largest.load(std::memory_order_relaxed);
    while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
    }
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace cadrelle {
namespace {

RefPtr<IXmlDocument> RichDocument() {
  auto doc = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
  doc->LoadXml(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- rules --><rules version=\"3\">"
      "<rule name=\"Notepad &amp; co\" enabled=\"1\"><conditions><condition kind=\"caption\">"
      "<criterion text=\"*Notepad*\" mode=\"2\"/></condition></conditions>"
      "<triggers><trigger type=\"CAPTIONBUTTONTRIGGER\"><![CDATA[x]]]]><![CDATA[>y]]></trigger>"
      "</triggers><?pi data?><param name=\"p\">text &lt;here&gt;</param></rule></rules>");
  auto rule = doc->GetDocumentElement()->SelectSingleNode("rule");
  rule->SetVarAttr("count", Value(12));
  rule->SetVarAttr("ratio", Value(0.5));
  rule->SetVarAttr("flag", Value(true));
  rule->SetVarAttr("when", Value::Date(EncodeDateTime({2024, 5, 6, 7, 8, 9})));
  rule->SetVarAttr("wide", Value(L"w\u00e9"));
  rule->SetVarAttr("blob", Value::Bytes({1, 2, 3, 250}));
  rule->SetVarAttr("money", Value::CurrencyScaled(15000));
  rule->SetVarAttr("small", Value::Int16(-5));
  rule->SetVarAttr("byte", Value::Byte(9));
  rule->SetVarAttr("single", Value::Single(2.5f));
  rule->SetVarAttr("null", Value::Null());
  rule->AppendElement("typed")->SetValue(Value(7));
  return doc;
}

void Mutate(std::string& s, std::mt19937& rng) {
  auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  static const uint8_t kInteresting[] = {0x00, 0x01, 0x03, 0x7F, 0x80, 0x81, 0xA0, 0xFE, 0xFF, '<', '&'};
  const int edits = 1 + static_cast<int>(pick(4));
  for (int e = 0; e < edits && !s.empty(); ++e) {
    switch (pick(6)) {
      case 0:
        s[pick(s.size())] = static_cast<char>(pick(256));
        break;
      case 1:
        s[pick(s.size())] = static_cast<char>(kInteresting[pick(sizeof kInteresting)]);
        break;
      case 2:
        s.insert(pick(s.size() + 1), 1 + pick(8), static_cast<char>(pick(256)));
        break;
      case 3: {
        const size_t at = pick(s.size());
        s.erase(at, 1 + pick(16));
        break;
      }
      case 4:
        s.resize(pick(s.size() + 1));
        break;
      default: {
        const size_t at = pick(s.size());
        const std::string chunk = s.substr(at, 1 + pick(32));
        s.insert(pick(s.size() + 1), chunk);
      }
    }
  }
}

TEST(XmlMutation, DamagedDocumentsFailCleanly) {
  auto rich = RichDocument();
  MemoryStream wide;
  rich->SaveBinaryToStream(wide, kBinXmlWideStrings);
  const std::string bases[] = {rich->SaveBinaryToString(), wide.bytes(), rich->GetXml()};

  std::mt19937 rng(20261213);
  int loaded = 0, failed = 0;
  size_t largestInput = 0;
  g_largest = 0;
  g_tracking = true;
  for (int i = 0; i < 30000; ++i) {
    std::string input = bases[static_cast<size_t>(i) % std::size(bases)];
    Mutate(input, rng);
    largestInput = std::max(largestInput, input.size());
    auto doc = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
    try {
      if (i % 4 == 3) {
        MemoryStream stream(input);
        doc->LoadFromStream(stream);
      } else {
        doc->LoadXml(input);
      }
    } catch (const XmlError&) {
      ++failed;
      continue;
    } catch (const ConversionError&) {
      ++failed;
      continue;
    }
    ++loaded;
    // Whatever loaded saves, and its image reads back to the same image.
    const std::string image = doc->SaveBinaryToString();
    auto again = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
    again->LoadBinaryFromString(image);
    ASSERT_EQ(again->SaveBinaryToString(), image) << "iteration " << i;
    try {
      (void)doc->GetXml();
    } catch (const ConversionError&) {
      // a damaged date payload has no text form
    }
  }
  g_tracking = false;
  EXPECT_GT(loaded, 1000);
  EXPECT_GT(failed, 1000);
  // Stream buffers and bucket arrays are fixed sizes; nothing grows with a claimed count.
  EXPECT_LT(g_largest.load(), size_t{2} << 20) << "largest input " << largestInput;
}

}  // namespace
}  // namespace cadrelle
