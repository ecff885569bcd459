// Read and write speed of a window-rules-sized document (1,000 rules) in binary and text XML,
// against a plain copy of the same bytes.
#include <cstring>
#include <string>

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
  const auto doc = RulesDocument();
  const std::string binary = doc->SaveBinaryToString();
  const std::string text = doc->GetXml();
  std::printf("document: 1000 rules, binary %zu bytes, text %zu bytes\n", binary.size(),
              text.size());

  size_t sink = 0;
  Measure("binary XML write", binary, [&](long n) {
    for (long i = 0; i < n; ++i) sink += doc->SaveBinaryToString().size();
  });
  const double binaryRead = Measure("binary XML read", binary, [&](long n) {
    for (long i = 0; i < n; ++i) {
      auto copy = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
      copy->LoadBinaryFromString(binary);
      sink += static_cast<size_t>(copy->ChildCount());
    }
  });
  Measure("text XML write", text, [&](long n) {
    for (long i = 0; i < n; ++i) sink += doc->GetXml().size();
  });
  const auto target = CreateXmlDoc({}, doc->GetNameTable());
  const double textRead = Measure("text XML read", text, [&](long n) {
    for (long i = 0; i < n; ++i) {
      target->LoadXml(text);
      sink += static_cast<size_t>(target->ChildCount());
    }
  });
  std::printf("%-48s %10.1f MB/s  text %10.1f MB/s  ratio %6.3f (goal >= 2)\n", "binary XML read against text XML read",
              binaryRead, textRead, textRead > 0 ? binaryRead / textRead : 0.0);
  // Both roads give back the document they were given.
  auto back = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
  back->LoadBinaryFromString(binary);
  const bool same = back->GetXml() == text && target->GetXml() == text;
  if (!same) std::printf("xml_documents: a read gave back another document\n");
  return bench::ExitCode(sink != 0 && same ? 0 : 1);
}
