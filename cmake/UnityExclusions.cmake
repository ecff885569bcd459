# Sources compiled on their own in a unity build (cmake/BuildSpeed.cmake), by their path below
# the source root, each with the reason it cannot share a batch.
set(CADRELLE_UNITY_EXCLUDE
  center/core/center_command_line.cpp  # its own kCenterSettingsKey beside the one of center/core/center_app_settings.cpp
  center/core/center_handler.cpp  # its own kDayMilliseconds beside the one of center/core/center_app_settings.cpp
  center/plugins/log_events.cpp  # its Hex8 returns another type than the one of center/plugins/hotkey_program.cpp
  center/plugins/menu_manager_plugin.cpp  # its own kHotKeysPath beside the one of center/plugins/hotkeys_plugin.cpp
  center/plugins/rule_dispatcher_plugin.cpp  # its own kConfigurationContext beside the one of center/plugins/log_console_window_plugin.cpp
  center/plugins/window_preview_item.cpp  # its own kAnswerTimeoutMs beside the one of center/plugins/preview_service_plugin.cpp
  center/tests/plugins_test.cpp  # its own Document beside the one of center/tests/menu_manager_test.cpp
  extension/captionbuttons/caption_button_agent_hit_test.cpp  # its own IsLayoutRtl beside the one of extension/captionbuttons/caption_button_agent_draw.cpp
  extension/icons/minimized_icon.cpp  # its own kTextTimeout beside the one of extension/icons/edge_icon.cpp
  extension/icons/tray_icon.cpp  # its own kTextTimeout beside the one of extension/icons/edge_icon.cpp
  extension/tests/caption/caption_button_agent_test.cpp  # its own kClass beside the one of extension/tests/caption/caption_process_test.cpp
  extension/tests/hooked_program_test.cpp  # its own Hex beside the one of extension/tests/extender_test.cpp
  extension/tests/minimize_action_test.cpp  # its own Hex beside the one of extension/tests/extender_test.cpp
  extension/tests/snap_test.cpp  # its own ChildProc beside the one of extension/tests/extender_test.cpp
  extension/tests/tray/edge_icon_test.cpp  # its own kDouble beside the one of extension/tests/tray/tray_minimize_test.cpp
  extension/tests/tray/window_menu_process_test.cpp  # its own Key beside the one of extension/tests/tray/tray_minimize_test.cpp
  extension/tests/window_parts_test.cpp  # its own Hex beside the one of extension/tests/extender_test.cpp
  foundation/display/display_config_diagnostics.cpp  # its class holds types of its anonymous namespace (a warning once the unit is included)
  foundation/net/url_loader.cpp  # its own SetTimeout beside the one of foundation/net/post_file_data.cpp (the same signature in the 32-bit tree)
  foundation/tests/declarations_test.cpp  # its own PlainProc beside the one of foundation/tests/collection_and_window_test.cpp
  foundation/tests/skin_manager_test.cpp  # helpers of foundation/tests/storage_path_test.cpp make its calls ambiguous or ill-formed
  foundation/tests/utf_registry_test.cpp  # helpers of foundation/tests/storage_path_test.cpp make its calls ambiguous or ill-formed
  foundation/tests/xml_dom_test.cpp  # helpers of foundation/tests/text_xml_test.cpp make its calls ambiguous or ill-formed
  hookengine/entry/sent_message_detection.cpp  # its own ExtenderHandler beside the one of hookengine/entry/queue_detection.cpp
  hookengine/tests/framework_test.cpp  # its own TestAction beside the one of hookengine/tests/action_log_test.cpp
  hookengine/tests/published_rules_test.cpp  # its own Section beside the one of hookengine/tests/monitor_client_test.cpp
  model/options/mouse_options.cpp  # its own kEnabled beside the one of model/options/hotkey_options.cpp
  model/tests/registry_value_io_test.cpp  # helpers of model/tests/rule_root_save_test.cpp make its calls ambiguous or ill-formed
  model/tests/rule_documents_test.cpp  # its own Value beside the one of model/tests/rule_root_save_test.cpp
  model/tests/rule_tree_packing_test.cpp  # helpers of model/tests/rule_matching_test.cpp make its calls ambiguous or ill-formed
  model/tests/window_rules_test.cpp  # helpers of model/tests/rule_param_texts_test.cpp make its calls ambiguous or ill-formed
  support/os/oleacc_bindings.cpp  # its own kNames beside the one of support/os/immersive_colors.cpp
  support/os/system_bindings.cpp  # its own g_fn beside the one of support/os/theme_bindings.cpp
  support/publication/service_mapping.cpp  # its own ReadInt32 beside the one of support/publication/packed_rule_tree.cpp
  support/tests/immersive_app_icon_test.cpp  # its own colours kBlue and kGreen would stand in for the test:: colours of the sources after it (image_list_test.cpp)
  support/tests/version_flags_test.cpp  # GoogleTest's testing:: names meet the cadrelle::testing helpers of the sources before it
  support/windows/process_path.cpp  # its own Lower beside the one of support/windows/logo_asset.cpp
  ui/tests/element_converters_test.cpp  # its own Convert beside the one of ui/tests/converters_test.cpp
  ui/tests/ui_element_test.cpp  # its own ListProbe beside the one of ui/tests/model_fixture.cpp
)
