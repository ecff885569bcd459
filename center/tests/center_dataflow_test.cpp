// The center's set of dataflow kinds and converters: what the upgrade's converter rules use,
// without the configuration program's UI-only converters.
#include <gtest/gtest.h>

#include "support/objects/class_registry.h"
#include "ui/core/dataflow/dataflow_registration.h"

namespace cadrelle {
namespace {

TEST(CenterDataflow, TheCentersSetOnly) {
  RegisterCenterDataflowClasses();
  RegisterCenterDataflowClasses();  // a second call (or the upgrade's own) changes nothing
  for (const char* name :
       {"direct_copy", "if_equal", "if_unequal", "uielement_request", "convert_hotkey", "uncond_set", "alter_source",
        "bittest", "bitset", "expand_string", "str_to_hex", "localized_switch", "file_path", "duration",
        "has_not_param", "has_param", "os_version_check", "check_to_set", "scale", "token_filter", "dataflow",
        "dataflow_any", "reader", "reader_default", "reader_accum", "readers", "writer", "writer_default",
        "writer_sum", "writer_strsum", "writers", "Reader_Default"})
    EXPECT_NE(FindObjectClass(name), nullptr) << name;
  for (const char* name : {"convert_size", "changescale", "convert_mouse", "get_display_value", "advanced_access",
                           "not_advanced_access", "file_folders_path_converter"})
    EXPECT_EQ(FindObjectClass(name), nullptr) << name;
}

}  // namespace
}  // namespace cadrelle
