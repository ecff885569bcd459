#pragma once

namespace cadrelle {

// Registers the dataflow kinds ("dataflow", "dataflow_any", "reader", "reader_default",
// "reader_accum", "writer", "writer_default", "writer_sum", "writer_strsum"), their collections
// ("readers", "writers") and the 27 converter type names, and installs the template library's
// "AutoExec" runner. Both programs call it once at start, after the object model's classes.
void RegisterDataflowClasses();

// The center's smaller set: the dataflow kinds and collections and the converters that the
// converter rules of the configuration upgrade use ("direct_copy", "if_equal", "if_unequal",
// "uielement_request", "convert_hotkey", "uncond_set", "alter_source", "bittest", "bitset",
// "expand_string", "str_to_hex", "localized_switch", "file_path", "duration",
// "has_not_param", "has_param", "os_version_check", "check_to_set", "scale",
// "token_filter"); the configuration program's UI-only converters are absent. A name
// already registered is left as it is, so the upgrade's own registration may come first.
void RegisterCenterDataflowClasses();

}  // namespace cadrelle
