// The display-configuration snapshot over made-up paths and modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/display/display_config_snapshot.h"
#include "foundation/tests/fake_display_system.h"
#include "support/text/hex_text.h"

namespace cadrelle {
namespace {

using test::ConfigPath;
using test::SourceMode;

struct Snapshot {
  TDisplayConfigInfo info;
  std::vector<std::string> log;
  LONG error = -1;

  Snapshot(TDisplayConfigPaths paths, TDisplayConfigModes modes) {
    error = MakeDisplayConfigInfo(std::move(paths), std::move(modes), info,
                                  [this](const std::string& line) { log.push_back(line); });
  }
};

template <class T>
std::string Hex(const std::vector<T>& items) {
  return AnsiBytesToHex(std::string_view(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T)));
}

TEST(DisplayConfigSnapshot, NoPathOrNoModeIsInvalidData) {
  const TDisplayConfigPaths onePath{ConfigPath(1, 0, 1, true, 0)};
  const TDisplayConfigModes oneMode{SourceMode(1, 0, 800, 600, 0, 0)};
  struct Case {
    TDisplayConfigPaths paths;
    TDisplayConfigModes modes;
  };
  for (const Case& c : {Case{{}, oneMode}, Case{onePath, {}}, Case{{}, {}}}) {
    Snapshot s(c.paths, c.modes);
    EXPECT_EQ(s.error, ERROR_INVALID_DATA);
    EXPECT_TRUE(s.info.paths.empty() && s.info.modes.empty() && s.info.pathList.empty());
  }
}

TEST(DisplayConfigSnapshot, ListsEveryUsableTargetOnceInTargetOrder) {
  Snapshot s({ConfigPath(2, 0, 1, true, 1),        // 0: second adapter
              ConfigPath(1, 1, 5, false),          // 1: target 5, inactive
              ConfigPath(1, 2, 5, false),          // 2: target 5 again
              ConfigPath(1, 0, 3, true, 0),        // 3
              ConfigPath(0, 3, 4, true),           // 4: no adapter
              ConfigPath(1, 3, 7, false, DISPLAYCONFIG_PATH_MODE_IDX_INVALID, false)},  // 5: not available
             {SourceMode(1, 0, 1920, 1080, 0, 0), SourceMode(2, 0, 1280, 1024, 1920, 0)});
  ASSERT_EQ(s.error, ERROR_SUCCESS);
  EXPECT_EQ(s.info.pathList, (std::vector<int>{3, 1, 0}));
  EXPECT_TRUE(s.log.empty());
}

TEST(DisplayConfigSnapshot, InactiveTargetOnATakenSourceGetsASpareSource) {
  // Targets 1 and 2 of adapter 1; target 1 shows source 0, so target 2 is listed with the
  // path from the free source 1.
  Snapshot s({ConfigPath(1, 0, 1, true, 0), ConfigPath(1, 0, 2, false), ConfigPath(1, 1, 2, false),
              ConfigPath(1, 1, 1, false)},
             {SourceMode(1, 0, 1920, 1080, 0, 0)});
  ASSERT_EQ(s.error, ERROR_SUCCESS);
  EXPECT_EQ(s.info.pathList, (std::vector<int>{0, 2}));
  EXPECT_TRUE(s.log.empty());
}

TEST(DisplayConfigSnapshot, InconsistentPathsAreLoggedAndDoNotStopTheSnapshot) {
  const TDisplayConfigModes modes{SourceMode(1, 0, 1920, 1080, 0, 0)};
  // A spare source without a path to the target: both such entries go (the second slides into
  // the place of the first and is still examined); target 9 stays.
  {
    const TDisplayConfigPaths paths{ConfigPath(1, 0, 1, true, 0), ConfigPath(1, 0, 2, false),
                                    ConfigPath(1, 0, 3, false), ConfigPath(1, 1, 9, false)};
    Snapshot s(paths, modes);
    ASSERT_EQ(s.error, ERROR_SUCCESS);
    EXPECT_EQ(s.info.pathList, (std::vector<int>{0, 3}));
    ASSERT_EQ(s.log.size(), 2u);
    EXPECT_EQ(s.log[0],
              "[ERROR] uMultiMonRoutines.FindPathForAdapterSourceTarget failed: PathInfo not found. "
              "Additional data: paths = (4; " + Hex(paths) + "), modes = (1; " + Hex(modes) + ")");
  }
  // No spare source at all: the entry stays.
  {
    const TDisplayConfigPaths paths{ConfigPath(1, 0, 1, true, 0), ConfigPath(1, 0, 2, false)};
    Snapshot s(paths, modes);
    EXPECT_EQ(s.info.pathList, (std::vector<int>{0, 1}));
    ASSERT_EQ(s.log.size(), 1u);
    EXPECT_EQ(s.log[0],
              "[ERROR] uMultiMonRoutines.ValidateSourceInfoForInactivePaths failed: SpareSourceInfo = nil. "
              "Additional data: paths = (2; " + Hex(paths) + "), modes = (1; " + Hex(modes) + ")");
  }
}

TEST(DisplayConfigSnapshot, ClonesShareSourceAndPosition) {
  Snapshot s({ConfigPath(1, 0, 1, true, 0), ConfigPath(1, 0, 2, true, 0), ConfigPath(1, 1, 3, true, 1),
              ConfigPath(1, 2, 4, false)},
             {SourceMode(1, 0, 1920, 1080, 0, 0), SourceMode(1, 1, 1280, 1024, 1920, 0)});
  ASSERT_EQ(s.info.pathList, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(FindClonePartner(0, s.info), 1);
  EXPECT_EQ(FindClonePartner(1, s.info), 0);
  EXPECT_EQ(FindClonePartner(2, s.info), -1);
  EXPECT_EQ(FindClonePartner(3, s.info), -1);  // no source mode
  EXPECT_EQ(FindClonePartner(9, s.info), -1);
  EXPECT_TRUE(IsSourceAtOrigin(s.info.Listed(0), s.info.modes));
  EXPECT_FALSE(IsSourceAtOrigin(s.info.Listed(2), s.info.modes));
  EXPECT_FALSE(IsSourceAtOrigin(s.info.Listed(3), s.info.modes));
  const TDisplayConfigSource spare = FindSpareSourceInfo(s.info, test::Adapter(1));
  EXPECT_TRUE(spare.found);
  EXPECT_EQ(spare.id, 2u);
  EXPECT_FALSE(FindSpareSourceInfo(s.info, test::Adapter(7)).found);
  EXPECT_EQ(FindPathForAdapterSourceTarget(s.info.paths, TDisplayConfigSource{}, 0, 1), -1);
}

}  // namespace
}  // namespace cadrelle
