#include "extension/registration/extension_classes.h"

#include "extension/actions/alt_minimize_action.h"
#include "extension/captionbuttons/icon_manager_pool.h"
#include "extension/extender/window_extender.h"
#include "extension/triggers/inactivate_trigger.h"
#include "extension/triggers/message_agent.h"
#include "extension/triggers/message_triggers.h"
#include "extension/triggers/nchittest_trigger.h"
#include "hookengine/framework/item_registry.h"

namespace cadrelle::hook {

void RegisterExtensionItemClasses() {
  static const bool registered = [] {
    RegisterItemClass(ClassRef<TWindowExtender>, kWindowExtenderType);
    // In the order of the rule-text table; kinds still to come take their places as they arrive.
    RegisterItemClass(ClassRef<TEAAltMinimizeAction>, kAltMinimizeActionType);
    RegisterItemClass(ClassRef<TEAMessageAgent>, kMessageAgentType);
    RegisterItemClass(ClassRef<TEAWMCreateMessageTrigger>, kCreateMessageTriggerType);
    RegisterItemClass(ClassRef<TEASCMinimizeMessageTrigger>, kMinimizeMessageTriggerType);
    RegisterItemClass(ClassRef<TEAMessageAgent>, kNCHitTestMessageAgentType);
    RegisterItemClass(ClassRef<TEAWMNCHitTestMessageTrigger>, kNCHitTestMessageTriggerType);
    RegisterItemClass(ClassRef<TEAWMInactivateWindowMessageAgent>, kInactivateWindowMessageAgentType);
    RegisterItemClass(ClassRef<TEAWMInactivateWindowMessageTrigger>, kInactivateWindowMessageTriggerType);
    // The rule dispatcher makes the process's caption-button icon pool.
    UseIconManagerPool();
    return true;
  }();
  (void)registered;
}

}  // namespace cadrelle::hook
