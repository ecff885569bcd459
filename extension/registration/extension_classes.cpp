#include "extension/registration/extension_classes.h"

#include "extension/actions/alt_minimize_action.h"
#include "extension/captionbuttons/caption_button_agent.h"
#include "extension/captionbuttons/caption_button_toggle_agent.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "extension/captionbuttons/icon_manager_pool.h"
#include "extension/captionbuttons/application_frame_colours.h"
#include "extension/captionbuttons/notepad_caption_patch.h"
#include "extension/actions/rule_settings_action.h"
#include "extension/actions/run_mode_action.h"
#include "extension/actions/send_minimize_message_action.h"
#include "extension/actions/taskbar_action.h"
#include "extension/extender/window_extender.h"
#include "extension/triggers/hotkeys_trigger.h"
#include "extension/triggers/inactivate_trigger.h"
#include "extension/triggers/message_agent.h"
#include "extension/triggers/message_triggers.h"
#include "extension/triggers/nchittest_trigger.h"
#include "extension/triggers/window_menu_trigger.h"
#include "hookengine/entry/hook_procs.h"
#include "hookengine/framework/item_registry.h"

namespace cadrelle::hook {

void RegisterExtensionItemClasses() {
  static const bool registered = [] {
    RegisterItemClass(ClassRef<TWindowExtender>, kWindowExtenderType);
    // In the order of the rule-text table; kinds still to come take their places as they arrive.
    RegisterItemClass(ClassRef<TEAAltMinimizeAction>, kAltMinimizeActionType);
    RegisterItemClass(ClassRef<TEARemoveFromTaskbarAction>, kRemoveFromTaskbarActionType);
    RegisterItemClass(ClassRef<TEARunModeAction>, kRunModeActionType);
    RegisterItemClass(ClassRef<TEASendMinimizeMessageAction>, kSendMinimizeMessageActionType);
    RegisterItemClass(ClassRef<TEAWindowMenuAgent>, kWindowMenuAgentType);
    RegisterItemClass(ClassRef<TEAWindowMenuTrigger>, kWindowMenuTriggerType);
    RegisterItemClass(ClassRef<TEAMessageAgent>, kMessageAgentType);
    RegisterItemClass(ClassRef<TEAWMCreateMessageTrigger>, kCreateMessageTriggerType);
    RegisterItemClass(ClassRef<TEASCMinimizeMessageTrigger>, kMinimizeMessageTriggerType);
    RegisterItemClass(ClassRef<TEAMessageAgent>, kNCHitTestMessageAgentType);
    RegisterItemClass(ClassRef<TEAWMNCHitTestMessageTrigger>, kNCHitTestMessageTriggerType);
    RegisterItemClass(ClassRef<TEAWMInactivateWindowMessageAgent>, kInactivateWindowMessageAgentType);
    RegisterItemClass(ClassRef<TEAWMInactivateWindowMessageTrigger>, kInactivateWindowMessageTriggerType);
    RegisterItemClass(ClassRef<TEAHotKeysAgent>, kHotKeysAgentType);
    RegisterItemClass(ClassRef<TEAHotKeysTrigger>, kHotKeysTriggerType);
    RegisterItemClass(ClassRef<TEACaptionButtonAgent>, kCaptionButtonAgentType);
    RegisterItemClass(ClassRef<TEACaptionButtonToggleAgent>, kCaptionButtonToggleAgentType);
    RegisterItemClass(ClassRef<TEACaptionButtonTrigger>, kCaptionButtonTriggerType);
    // The rule-settings names come last.
    RegisterItemClass(ClassRef<TEARuleSettingsAction>, kRuleSettingsActionType);
    RegisterItemClass(ClassRef<TEAWindowMenuTrigger>, kRuleSettingsWindowMenuTriggerType);
    RegisterItemClass(ClassRef<TEAHotKeysTrigger>, kRuleSettingsHotKeysTriggerType);
    // The rule dispatcher makes the process's caption-button icon pool.
    UseIconManagerPool();
    // notepad.exe's caption hook; taken out again when the library drops its work.
    InstallNotepadCaptionPatch();
    AddDropWorkProcedure(&RemoveNotepadCaptionPatch);
    // The application frames' title-bar patch (made at the first ServiceMessage 46) likewise.
    AddDropWorkProcedure(&UnhookApplicationFrameTitleBar);
    return true;
  }();
  (void)registered;
}

}  // namespace cadrelle::hook
