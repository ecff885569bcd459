// Read and write speed of a window-rules-sized document (1,000 rules) in binary and text XML:
// the writes against a plain copy of the same bytes, the reads per document against building
// the same tree without reading (and the binary read against the text read).
#include <cstring>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "foundation/xml/xml_dom.h"

using namespace cadrelle;

namespace {

RefPtr<IXmlDocument> RulesDocument() {
  auto doc = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
  auto root = doc->NewDocument("WINDOWRULES");
  root->SetIntAttr("version", 3);
  for (int i = 0; i < 1000; ++i) {
    auto rule = root->AppendElement("WINDOWRULE");
    rule->SetAttr("name", "Rule number " + std::to_string(i));
    rule->SetBoolAttr("enabled", i % 3 != 0);
    rule->SetIntAttr("order", i);
    auto criterion = rule->AppendElement("conditions")->AppendElement("CONDITION")
                         ->AppendElement("criterions")->AppendElement("CRITERION");
    criterion->SetAttr("kind", "caption");
    criterion->SetAttr("text", "*Untitled - Notepad " + std::to_string(i) + "*");
    criterion->SetIntAttr("mode", 2);
    auto trigger = rule->AppendElement("triggers")->AppendElement("CAPTIONBUTTONTRIGGER");
    trigger->SetIntAttr("button_index", i % 4);
    trigger->SetAttr("icon", "\\type=icoresource\\value=MainIcon");
    auto action = rule->AppendElement("actions")->AppendElement("ALTMINIMIZEACTION");
    action->SetAttr("minimize_mode", "tray");
    auto param = action->AppendElement("param");
    param->SetAttr("name", "hot_key");
    param->SetText(std::to_string(0x20041 + i));
    rule->AppendElement("comment")->SetText("Made for window <" + std::to_string(i) + "> & co");
  }
  return doc;
}

// The harness prints the ratio with three decimals; a document road is far below a memcpy, so
// the line after each figure gives how many times faster the plain copy is.
void ReportVsCopy(const char* name, double mbps, double copyMbps) {
  bench::Report(name, mbps, copyMbps, "MB");
  std::printf("    plain copy is %.0f times faster\n", mbps > 0 ? copyMbps / mbps : 0.0);
}

double MBps(double bytes, double secondsPerIteration) {
  return secondsPerIteration > 0 ? bytes / secondsPerIteration / 1e6 : 0;
}

// One figure: the subject against the baseline of a plain copy of the same bytes into a buffer
// made beforehand, measured in turn.
double Measure(const char* name, const std::string& bytes, const bench::Body& subject) {
  std::string target(bytes.size(), '\0');
  volatile char last = 0;
  const bench::PairTimes t = bench::TimePair(subject, [&](long n) {
    for (long i = 0; i < n; ++i) {
      std::memcpy(target.data(), bytes.data(), bytes.size());
      last = target[static_cast<size_t>(i) % target.size()];
    }
  });
  (void)last;
  const double size = static_cast<double>(bytes.size());
  ReportVsCopy(name, MBps(size, t.subject), MBps(size, t.baseline));
  return MBps(size, t.subject);
}

}  // namespace

int main() {
  // The same document in both forms: the text image, and the binary image of what reading that
  // text gives (so both reads build the very same tree: text values, the same names).
  const std::string text = RulesDocument()->GetXml();
  const std::string binary = CreateXmlDocFromText(text)->SaveBinaryToString();
  std::printf("document: 1000 rules, binary %zu bytes, text %zu bytes\n", binary.size(),
              text.size());

  size_t sink = 0;
  const auto doc = CreateXmlDocFromText(text);
  Measure("binary XML write", binary, [&](long n) {
    for (long i = 0; i < n; ++i) sink += doc->SaveBinaryToString().size();
  });
  Measure("text XML write", text, [&](long n) {
    for (long i = 0; i < n; ++i) sink += doc->GetXml().size();
  });

  // Per document, as the programs read one (ParseXMLDocument): a fresh document on the
  // process-wide name table, the image handed to LoadXml, which tells binary from text by the
  // signature; the document is let go after the read, so its tree's teardown counts too.
  // Baseline: building the same tree without reading anything (a deep copy of a read
  // document), the floor of any reader that builds this document model.
  auto read = [&sink](const std::string& image) {
    return [&sink, &image](long n) {
      for (long i = 0; i < n; ++i) sink += static_cast<size_t>(CreateXmlDocFromText(image)->ChildCount());
    };
  };
  const bench::Body copyTree = [&](long n) {
    for (long i = 0; i < n; ++i) sink += static_cast<size_t>(doc->CloneNode(true)->ChildCount());
  };
  const std::vector<double> t = bench::TimeAlternating({read(binary), read(text), copyTree});
  bench::Report("binary XML read, 1,000-rule document", 1 / t[0], 1 / t[2], "docs",
                "(baseline: a deep copy of the tree)");
  bench::Report("text XML read, 1,000-rule document", 1 / t[1], 1 / t[2], "docs",
                "(baseline: a deep copy of the tree)");
  std::printf("%-48s %10.2f ms  text %10.2f ms  ratio %6.3f\n", "binary XML read against text XML read",
              t[0] * 1e3, t[1] * 1e3, t[1] / t[0]);
  // Twice as fast as the text read; today about 0.7, so the quick run's guard is a third of that.
  bench::Check("binary XML read against text XML read", bench::detail::Number(t[0] * 1e3) + " ms", t[1] / t[0],
               bench::AtLeast(2, 0.25));
  // Both roads give back the document they were given.
  const bool same = CreateXmlDocFromText(binary)->GetXml() == text && doc->GetXml() == text;
  if (!same) std::printf("xml_documents: a read gave back another document\n");
  return bench::ExitCode(sink != 0 && same ? 0 : 1);
}
