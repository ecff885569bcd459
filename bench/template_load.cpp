// Loading a configuration whose rules are built from templates: a template library with a
// rule template (params, conditions with criteria, triggers with agents, actions), and a rules
// file in the configuration folder with 10, 100 and 1,000 rules that name it and change a few
// params, read through the application document's own-storage reference under the file lock.
// Baseline, measured in the same run: parsing the same rules file into an XML document.
// Memory: the private bytes a loaded tree holds against those of the parsed document, and the
// process's peak working set after each size.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "bench/harness.h"
#include "foundation/messages/declarations.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/storage/hier_storage.h"
#include "foundation/storage/storage_path.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"

using namespace cadrelle;

namespace {

constexpr char kLibrary[] = R"(<Templates><content>
  <object name="RuleTemplate" Enabled="-1" Caption="" class_name="" file_name="" minimize_mode="tray">
    <params><param name="Description">rule</param><param name="Weight">0</param></params>
    <conditions type="object"><content>
      <object name="DefaultCondition" Match="all"><content>
        <object name="criterion1" Kind="caption" Text="*"/>
        <object name="criterion2" Kind="class" Text="*"/>
        <object name="criterion3" Kind="path" Text="*"/>
      </content></object>
    </content></conditions>
    <triggers type="object"><content>
      <object name="CaptionButton" Position="1"><agents type="object"><content>
        <object name="agent" Action="MinimizeToTray"/></content></agents></object>
      <object name="MenuItem" Position="2"><agents type="object"><content>
        <object name="agent" Action="MinimizeToTray"/></content></agents></object>
    </content></triggers>
    <actions type="object"><content>
      <object name="MinimizeToTray" Mode="tray" Icon="" Restore="-1"/>
      <object name="SendMinimize" Mode="message"/>
    </content></actions>
  </object>
</content></Templates>)";

// Rules that differ from the template in a caption, a criterion text and an action param.
std::string RulesDocument(int rules) {
  std::string xml = "<object name=\"BL\"><content>";
  for (int i = 0; i < rules; ++i) {
    const std::string n = std::to_string(i);
    xml += "<object name=\"rule" + n + "\" template=\"RuleTemplate\" Caption=\"Window " + n +
           "\"><conditions><content><object name=\"DefaultCondition\"><content>"
           "<object name=\"criterion2\" Text=\"Class" + n + "\"/></content></object>"
           "</content></conditions><actions><content><object name=\"MinimizeToTray\" Mode=\"edge\"/>"
           "</content></actions></object>";
  }
  return xml + "</content></object>";
}

void WriteFile(const std::wstring& path, const std::string& text) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

constexpr char kApplication[] =
    R"(<App><BL type="object" ownstorage="\file=WindowRules.ini"/></App>)";

RefPtr<IBOMObject> LoadConfiguration() {
  RefPtr<IBOMObject> app = CreateBOMObject("object", "App");
  LoadBOMObjectFromText(app.get(), kApplication);
  return app;
}

PROCESS_MEMORY_COUNTERS Counters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
  return counters;
}

// Committed private bytes (the working set where the system does not report them).
std::size_t PrivateBytes() {
  const PROCESS_MEMORY_COUNTERS c = Counters();
  return c.PagefileUsage ? c.PagefileUsage : c.WorkingSetSize;
}

}  // namespace

int main() {
  RegisterObjectModelClasses(ObjectModelHost::Center);
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder =
      std::wstring(temp) + L"cadrelle-bench-templates-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  SetConfigFolder(folder);
  const std::wstring rulesFile = folder + L"WindowRules.ini";

  RefPtr<IBOMObject> library = CreateBOMObject("Templates");
  LoadBOMObjectFromText(library.get(), kLibrary);

  for (int rules : {10, 100, 1000}) {
    WriteFile(rulesFile, RulesDocument(rules));
    {  // the load must really build the rules
      RefPtr<IBOMObject> app = LoadConfiguration();
      RefPtr<IBOMObject> last = app->FindByPath("BL/rule" + std::to_string(rules - 1) +
                                                "/conditions/DefaultCondition/criterion3");
      if (!last || last->GetParamDef("Text", Value()).ToAnsi() != "*") {
        std::printf("load check failed for %d rules\n", rules);
        return 1;
      }
    }
    const bench::PairTimes load = bench::TimePair(
        [](long n) {
          for (long i = 0; i < n; ++i) LoadConfiguration();
        },
        [&](long n) {
          for (long i = 0; i < n; ++i) OpenXMLFileStorage(rulesFile);
        });
    const std::string name = "load " + std::to_string(rules) + " templated rules";
    bench::Report(name, 1 / load.subject, 1 / load.baseline, "loads", "baseline: parse the file");
    std::printf("%-48s %14.1f ms\n", "  time a load", load.subject * 1e3);
    // At most one and a half times the parse of the same file (60 us a rule against a parse of
    // about 40 on a quiet machine), at every size from 100 (ten rules are mostly the tree's
    // fixed part). Held as a ratio to the parse in the same run: an absolute time crossed its
    // guard on a machine running other builds (464 us a rule at a load average of 30, 210 to 290
    // at 6) where the parse slowed alike. Quick levels seen: 3.6 to 11 times the parse; the guard
    // is three times the worst, which a tenfold slower load still crosses.
    if (rules >= 100)
      bench::Check(name + ", against the parse", bench::detail::Number(load.subject * 1e6 / rules) + " us a rule",
                   load.baseline > 0 ? load.subject / load.baseline : 0, bench::AtMost(1.5, 33));

    const std::size_t before = PrivateBytes();
    RefPtr<IBOMObject> tree = LoadConfiguration();
    const std::size_t withTree = PrivateBytes();
    tree.reset();
    const std::size_t afterTree = PrivateBytes();
    RefPtr<IHierStorage> parsed = OpenXMLFileStorage(rulesFile);
    const std::size_t withDocument = PrivateBytes();
    parsed.reset();
    const double treeBytes = withTree > before ? static_cast<double>(withTree - before) : 0;
    const double documentBytes =
        withDocument > afterTree ? static_cast<double>(withDocument - afterTree) : 0;
    const std::string held = "memory held by " + std::to_string(rules) + " rules";
    std::printf("%-48s %14.0f bytes/rule  document %10.0f bytes/rule  ratio %6.2f\n", held.c_str(),
                treeBytes / rules, documentBytes / rules, documentBytes > 0 ? treeBytes / documentBytes : 0.0);
    // Twice the document's at most; ten rules' memory is below the page granularity (no goal).
    // About 4 before the copies shared their templates' params, 3.3 since. The quick run's
    // guard (three times the first) is for gross growth; the object model's tests hold the
    // sharing itself.
    if (rules >= 100) {
      if (!(treeBytes > 0) || !(documentBytes > 0))
        bench::NotMeasured(held, "no memory growth seen");
      else
        bench::Check(held + ", against the document", bench::detail::Number(treeBytes / rules) + " bytes/rule",
                     treeBytes / documentBytes, bench::AtMost(2, 12));
    }
    std::printf("%-48s %14.1f MiB\n", "  process peak working set so far",
                static_cast<double>(Counters().PeakWorkingSetSize) / (1024.0 * 1024.0));
    std::fflush(stdout);
  }

  library.reset();
  ReleaseTemplateSet();
  ForgetStorageContainer();
  ::DeleteFileW(rulesFile.c_str());
  ::RemoveDirectoryW(folder.c_str());
  return bench::ExitCode();
}
