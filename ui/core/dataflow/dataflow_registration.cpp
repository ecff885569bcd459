#include "ui/core/dataflow/dataflow_registration.h"

#include "foundation/templates/template_library.h"
#include "support/objects/class_registry.h"
#include "ui/core/converters/element_converters.h"
#include "ui/core/converters/hotkey_converter.h"
#include "ui/core/converters/language_converters.h"
#include "ui/core/converters/size_converter.h"
#include "ui/core/converters/text_converters.h"
#include "ui/core/converters/unit_converters.h"
#include "ui/core/converters/value_converters.h"
#include "ui/core/dataflow/auto_exec.h"
#include "ui/core/dataflow/element_dataflows.h"
#include "ui/core/dataflow/reader_accum.h"

namespace cadrelle {

void RegisterDataflowClasses() {
  RegisterObjectClass(ClassRef<TUIDataflow>, "dataflow");
  RegisterObjectClass(ClassRef<TUIDataflowAny>, "dataflow_any");
  RegisterObjectClass(ClassRef<TUIElementReader>, "reader");
  RegisterObjectClass(ClassRef<TUIElementReaderDefault>, "reader_default");
  RegisterObjectClass(ClassRef<TUIElementReaderAccum>, "reader_accum");
  RegisterObjectClass(ClassRef<TUIElementWriter>, "writer");
  RegisterObjectClass(ClassRef<TUIElementWriterDefault>, "writer_default");
  RegisterObjectClass(ClassRef<TUIElementWriterSum>, "writer_sum");
  RegisterObjectClass(ClassRef<TUIElementWriterStrSum>, "writer_strsum");
  RegisterObjectClass(ClassRef<TUIElementReaders>, "readers");
  RegisterObjectClass(ClassRef<TUIElementWriters>, "writers");

  // Converters, in the order the documents' vocabulary lists them.
  RegisterObjectClass(ClassRef<TUIDirectCopy>, "direct_copy");
  RegisterObjectClass(ClassRef<TUIIfEqual>, "if_equal");
  RegisterObjectClass(ClassRef<TUIIfUnequal>, "if_unequal");
  RegisterObjectClass(ClassRef<TUIElementRequest>, "uielement_request");
  RegisterObjectClass(ClassRef<TUIHotKey>, "convert_hotkey");
  RegisterObjectClass(ClassRef<TUISize>, "convert_size");
  RegisterObjectClass(ClassRef<TUIFileFoldersPathConverter>, "file_folders_path_converter");
  RegisterObjectClass(ClassRef<TUIChangeScale>, "changescale");
  RegisterObjectClass(ClassRef<TUIMouseClick>, "convert_mouse");
  RegisterObjectClass(ClassRef<TUIGetDisplayValue>, "get_display_value");
  RegisterObjectClass(ClassRef<TUIAdvancedUIElementAccess>, "advanced_access");
  RegisterObjectClass(ClassRef<TNotAdvancedAccess>, "not_advanced_access");
  RegisterObjectClass(ClassRef<TUIUncondSet>, "uncond_set");
  RegisterObjectClass(ClassRef<TUIAlterSource>, "alter_source");
  RegisterObjectClass(ClassRef<TUIBitTest>, "bittest");
  RegisterObjectClass(ClassRef<TUIBitSet>, "bitset");
  RegisterObjectClass(ClassRef<TUIMLExpandString>, "expand_string");
  RegisterObjectClass(ClassRef<TUIStrToHex>, "str_to_hex");
  RegisterObjectClass(ClassRef<TUILocalizedSwitch>, "localized_switch");
  RegisterObjectClass(ClassRef<TUIFilePath>, "file_path");
  RegisterObjectClass(ClassRef<TUIDuration>, "duration");
  RegisterObjectClass(ClassRef<TUIHasNotParam>, "has_not_param");
  RegisterObjectClass(ClassRef<TUIHasParam>, "has_param");
  RegisterObjectClass(ClassRef<TUIOSVersionCheck>, "os_version_check");
  RegisterObjectClass(ClassRef<TUICheckToSet>, "check_to_set");
  RegisterObjectClass(ClassRef<TUIScale>, "scale");
  RegisterObjectClass(ClassRef<TUITokenFilter>, "token_filter");

  // Template libraries run their "AutoExec" dataflows through this unit.
  SetAutoExecRunner(&RunAutoExecDataflows);
}

namespace {

void RegisterIfAbsent(TAbstractClass cls, std::string_view name) {
  if (!FindObjectClass(name)) RegisterObjectClass(cls, name);
}

}  // namespace

void RegisterCenterDataflowClasses() {
  RegisterIfAbsent(ClassRef<TUIDirectCopy>, "direct_copy");
  RegisterIfAbsent(ClassRef<TUIIfEqual>, "if_equal");
  RegisterIfAbsent(ClassRef<TUIIfUnequal>, "if_unequal");
  RegisterIfAbsent(ClassRef<TUIElementRequest>, "uielement_request");
  RegisterIfAbsent(ClassRef<TUIHotKey>, "convert_hotkey");
  RegisterIfAbsent(ClassRef<TUIUncondSet>, "uncond_set");
  RegisterIfAbsent(ClassRef<TUIAlterSource>, "alter_source");
  RegisterIfAbsent(ClassRef<TUIBitTest>, "bittest");
  RegisterIfAbsent(ClassRef<TUIBitSet>, "bitset");
  RegisterIfAbsent(ClassRef<TUIMLExpandString>, "expand_string");
  RegisterIfAbsent(ClassRef<TUIStrToHex>, "str_to_hex");
  RegisterIfAbsent(ClassRef<TUILocalizedSwitch>, "localized_switch");
  RegisterIfAbsent(ClassRef<TUIFilePath>, "file_path");
  RegisterIfAbsent(ClassRef<TUIDuration>, "duration");
  RegisterIfAbsent(ClassRef<TUIHasNotParam>, "has_not_param");
  RegisterIfAbsent(ClassRef<TUIHasParam>, "has_param");
  RegisterIfAbsent(ClassRef<TUIOSVersionCheck>, "os_version_check");
  RegisterIfAbsent(ClassRef<TUICheckToSet>, "check_to_set");
  RegisterIfAbsent(ClassRef<TUIScale>, "scale");
  RegisterIfAbsent(ClassRef<TUITokenFilter>, "token_filter");
  RegisterIfAbsent(ClassRef<TUIDataflow>, "dataflow");
  RegisterIfAbsent(ClassRef<TUIDataflowAny>, "dataflow_any");
  RegisterIfAbsent(ClassRef<TUIElementReader>, "reader");
  RegisterIfAbsent(ClassRef<TUIElementReaderDefault>, "reader_default");
  RegisterIfAbsent(ClassRef<TUIElementReaderAccum>, "reader_accum");
  RegisterIfAbsent(ClassRef<TUIElementReaders>, "readers");
  RegisterIfAbsent(ClassRef<TUIElementWriter>, "writer");
  RegisterIfAbsent(ClassRef<TUIElementWriterDefault>, "writer_default");
  RegisterIfAbsent(ClassRef<TUIElementWriterSum>, "writer_sum");
  RegisterIfAbsent(ClassRef<TUIElementWriterStrSum>, "writer_strsum");
  RegisterIfAbsent(ClassRef<TUIElementWriters>, "writers");
  SetAutoExecRunner(&RunAutoExecDataflows);
}

}  // namespace cadrelle
