// The shipped English language file against the code: every text id the center shows (menus,
// balloons, message boxes, the log window, download texts) and every word the hook libraries
// show in other programs' windows (operation captions, menu items, tool tips, handed over in
// each action's "localized_params") has a text. The ids are read out of the sources where the
// code asks for them, so a new id without a text fails here instead of showing a blank item.
#include <gtest/gtest.h>

#include "model/rules/model_build.h"

#if defined(CADRELLE_MODEL_CENTER)

#include <windows.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/languages/multi_languages.h"
#include "model/rules/param_texts.h"
#include "support/tests/helpers/source_files.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"

namespace cadrelle {
namespace {

using testing::ReadSourceFile;
using testing::SourcePath;

// Source files (paths relative to the source folder, with "/") below a folder, tests left out.
void ListSources(const std::string& folder, std::vector<std::string>& files) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((SourcePath(folder) + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = WideToAnsi(data.cFileName);
    if (name == "." || name == "..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (name != "tests") ListSources(folder + "/" + name, files);
    } else if (name.ends_with(".cpp") || name.ends_with(".h")) {
      files.push_back(folder + "/" + name);
    }
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}

struct Source {
  std::string path;
  std::string text;
};

std::vector<Source> ReadSources(std::initializer_list<const char*> folders) {
  std::vector<std::string> paths;
  for (const char* folder : folders) ListSources(folder, paths);
  std::vector<Source> sources;
  for (const std::string& path : paths) sources.push_back({path, ReadSourceFile(path)});
  return sources;
}

// Named text constants of the sources ("constexpr char kName[] = "..."", also wide): ids are
// often given by name.
std::map<std::string, std::string> TextConstants(const std::vector<Source>& sources) {
  static const std::regex constant(R"re(\b(k\w+)\[\]\s*=\s*L?"([^"]*)")re");
  std::map<std::string, std::string> constants;
  for (const Source& source : sources)
    for (std::sregex_iterator it(source.text.begin(), source.text.end(), constant), end; it != end; ++it)
      constants[(*it)[1]] = (*it)[2];
  return constants;
}

// The ids the pattern's first group names in a source: a literal, a macro ("%id%"), or a
// constant's name.
void CollectIds(const Source& source, const std::regex& pattern, const std::map<std::string, std::string>& constants,
                std::map<std::string, std::string>& ids) {
  for (std::sregex_iterator it(source.text.begin(), source.text.end(), pattern), end; it != end; ++it) {
    std::string id = (*it)[1];
    if (id.starts_with("L\"")) id.erase(0, 1);
    if (id.front() == '"' || id.front() == '%') {
      id = id.substr(1, id.size() - 2);
    } else {
      const auto named = constants.find(id);
      if (named == constants.end()) continue;  // a variable: its values are ids of another call
      id = named->second;
    }
    ids.emplace(id, source.path);
  }
}

class ShippedLanguageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLanguageManager(L"C:\\nowhere\\");
    // The test program carries the built-in documents as the center does.
    ASSERT_TRUE(SelectLanguage(L""));
    ASSERT_EQ(GetCurrentLanguageID(), L"en");
    SetLanguageMacro(L"appname", L"Cadrelle");
  }
  void TearDown() override { DestroyLanguageManager(); }
};

TEST_F(ShippedLanguageFile, EveryTextTheCenterAsksForHasWords) {
  const std::vector<Source> sources = ReadSources({"center", "foundation", "model"});
  ASSERT_GT(sources.size(), 100u);
  const auto constants = TextConstants(sources);
  const std::string id = R"re((L?"[^"]+"|k\w+))re";
  // The calls that fetch a text by id, the rows of (id, default text) tables and the macros of
  // descriptions built from texts.
  const std::vector<std::regex> forms{
      std::regex(R"re(\b(?:GetLanguageString|LanguageTextHex|LanguageStringExists|NetText|VersionBalloonText|Text)\(\s*)re" + id),
      std::regex(R"re(\bAddCommand\([^;]*?(L"[A-Za-z]+_\w+"))re"),
      std::regex(R"re(\{\s*(L"[A-Za-z]+_\w+"),\s*L")re"),
      std::regex(R"re("[^"\n]*?(%[A-Z][A-Za-z]*_\w+%))re"),
  };
  std::map<std::string, std::string> ids;
  for (const Source& source : sources)
    for (const std::regex& form : forms) CollectIds(source, form, constants, ids);
  // A few that must be found, so that a form that stopped matching fails here.
  for (const char* known : {"AppCCMenu_Close", "AppCCBalloon_Text", "AppCCRebootWarning_Text", "LCW_ClassColumn",
                            "ICS_TimedOut", "TBTDP_ToggleButtonHint", "AMA_ToTray", "AppCCMenu_UnhideAll"})
    EXPECT_TRUE(ids.count(known)) << known;
  for (const auto& [name, where] : ids) {
    EXPECT_TRUE(LanguageStringExists(AnsiToWide(name))) << name << " (" << where << ") has no text";
    EXPECT_FALSE(GetLanguageString(AnsiToWide(name), L"").empty()) << name << " (" << where << ") is blank";
  }
}

// The action type whose localized params a hook-library source reads.
struct ActionSource {
  const char* prefix;
  const char* type;
};
constexpr ActionSource kActionSources[] = {
    {"extension/actions/alt_minimize_", "ALTMINIMIZEACTION"},
    {"extension/actions/rule_settings_action", "RULESETTINGSACTION"},
    {"extension/actions/taskbar_action", "REMOVEFROMTASKBARACTION"},
    {"extension/actions/run_mode_action", "RUNMODEACTION"},
    {"extension/actions/send_minimize_message_action", "SENDMINIMIZEMESSAGEACTION"},
    {"extension/snap/snap_window_action", "SNAPWINDOWACTION"},
};

// The (name, value) pairs the center hands a hook library with an action of the type.
std::map<std::string, std::string> PublishedParams(const std::string& type) {
  std::map<std::string, std::string> params;
  const std::string braced = LocalizedParamsValue(type);
  if (braced.size() < 2) return params;
  TTwoArrayOfAnsiString pairs;
  UnpackAnsiPairs(HexToAnsiBytes(braced.substr(1, braced.size() - 2)), pairs);
  for (const auto& pair : pairs) params[pair.name] = pair.value;
  return params;
}

TEST_F(ShippedLanguageFile, EveryWordAHookLibraryShowsTravelsWithItsAction) {
  const std::vector<Source> sources = ReadSources({"extension", "hookengine"});
  ASSERT_GT(sources.size(), 50u);
  const auto constants = TextConstants(sources);
  const std::string id = R"re((L?"[^"]+"|k\w+))re";
  // The localized params an action reads, and its operations, whose captions are the params
  // named after them with "_Caption".
  const std::regex param(R"re(\b(?:GetLocalizedParam|Caption)\(\s*)re" + id);
  const std::regex operation(R"re(\bNewOperation\(\s*)re" + id);
  std::map<std::string, std::map<std::string, std::string>> wanted;  // type -> name -> source
  for (const Source& source : sources) {
    std::map<std::string, std::string> params, operations;
    CollectIds(source, param, constants, params);
    CollectIds(source, operation, constants, operations);
    if (params.empty() && operations.empty()) continue;
    if (source.path.starts_with("hookengine/")) continue;  // the framework, not an action
    const ActionSource* owner = nullptr;
    for (const ActionSource& a : kActionSources)
      if (source.path.starts_with(a.prefix)) owner = &a;
    ASSERT_TRUE(owner) << source.path << " reads localized params of an action this test does not know";
    for (const auto& [name, where] : params) wanted[owner->type].emplace(name, where);
    for (const auto& [name, where] : operations) wanted[owner->type].emplace(name + "_Caption", where);
  }
  ASSERT_EQ(wanted.size(), std::size(kActionSources));
  EXPECT_TRUE(wanted["RULESETTINGSACTION"].count("MODIFYRULE_Caption"));
  EXPECT_TRUE(wanted["ALTMINIMIZEACTION"].count("AMA_RestoreWindow_Caption"));
  for (const auto& [type, names] : wanted) {
    const auto published = PublishedParams(type);
    for (const auto& [name, where] : names) {
      const auto value = published.find(name);
      if (value == published.end()) {
        ADD_FAILURE() << type << " carries no " << name << " (" << where << ")";
        continue;
      }
      EXPECT_FALSE(value->second.empty()) << type << ": " << name << " is blank";
      EXPECT_EQ(value->second.find('%'), std::string::npos) << type << ": " << name << " = " << value->second;
    }
  }
}

}  // namespace
}  // namespace cadrelle

#endif
