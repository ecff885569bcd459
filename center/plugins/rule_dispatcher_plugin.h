#pragma once
// The rule dispatcher plug-in ("/plugins/RuleDispatcher"): publishes the window rules to every
// process of the session (the service mapping and one rules mapping per publication,
// center/publication/rules_publisher.h), tells the hook libraries when to read them again,
// and hears what they report back: the rule each window got, and the user's requests to
// make, change or exclude a rule for a window. It also relays the shell's title-redraw notice
// to the hooked windows and republishes after visual-style changes.
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>

#include "center/core/window_message_listener.h"
#include "center/messenger/messenger_server.h"
#include "center/plugins/plugin.h"
#include "center/plugins/rule_logger.h"
#include "center/plugins/window_registry_plugin.h"
#include "center/publication/rules_publisher.h"
#include "support/publication/packaged_objects.h"

namespace cadrelle::center {

// Notify codes of the rule dispatcher.
inline constexpr std::int32_t kRuleEventApplied = 1;         // a hook library applied a rule
inline constexpr std::int32_t kRuleEventRechecked = 15;      // ... again after a caption change
inline constexpr std::int32_t kRuleRequestNew = 5;           // make a rule for a window
inline constexpr std::int32_t kRuleRequestModify = 6;        // change the rule of a window
inline constexpr std::int32_t kRuleRequestExclude = 13;      // exclude a window
inline constexpr std::int32_t kRuleDispatcherThemeTimerCode = kBroadcastThemeChanged;
// Commands to the hook libraries' rule dispatchers.
inline constexpr char kClientRuleDispatcher[] = "plugins/RuleDispatcher";
inline constexpr std::int32_t kClientRulesPublished = 2;
inline constexpr std::int32_t kClientOptionChanged = 4;
inline constexpr char kClientEventLogOption[] = "EventLogEnabled";
// The timer of the handler window that merges a burst of visual-style changes.
inline constexpr UINT_PTR kThemeChangeTimer = 3;
inline constexpr UINT kThemeChangeDelayMs = 2000;
// Rule kinds in rule events.
inline constexpr std::int32_t kRuleKindDefault = 1;
inline constexpr std::int32_t kRuleKindSpecific = 2;
inline constexpr std::int32_t kRuleKindExclusion = 3;
// The param of a window registry item that names the window's rule.
inline constexpr char kWindowRuleNameParam[] = "window_rule_name";

// The codes the center broadcasts to its subscribers that the rule dispatcher acts on; they
// come only from inside the center (CenterBroadcastContext), never from a message.
bool IsCenterBroadcast(std::int32_t code) noexcept;
// The access rule of the "RuleDispatcher" receiver: the broadcasts never, everything else only
// from a verified sender (the hook libraries name their client window).
HandlerAccess RuleDispatcherAccess();

class TRuleDispatcherPlugin : public TPlugin,
                              public virtual IPackagedObject,
                              public virtual IPackagedObjectRegistry,
                              public virtual ICCWindowMessageListener {
 public:
  std::string_view ModelClassName() const override { return "TRuleDispatcherPlugin"; }

  // --- IPackagedObjectRegistry: the rule root joins when attached ---
  void AddPackagedObject(IPackagedObject* object, int position) override;
  void RemovePackagedObject(IPackagedObject* object) override;
  // --- IPackagedObject: the records of every registered object, then the end record ---
  void Pack(PackCursor& cursor) override;
  std::size_t GetPackedSize() override;

  // --- ICCMessageHandler: requests of the hook libraries and the application's broadcasts ---
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override;
  // --- ICCWindowMessageListener ---
  void WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  void AfterConfigReload(bool reloadOptions) override;
  void SettingsChanged(bool reloadConfig) override;

  // "/Options/Registry/PluginsOptions/EventLogger/Enabled" (false when missing).
  bool IsEventLogEnabled();
  // "/Options/ConsoleSupport/console_support" (false when missing).
  bool IsConsoleSupportEnabled();
  // Writes the event-log flag when it changed and then tells the hook libraries.
  void UpdateEventLogFlag();

  RulesPublisher* Publisher() const noexcept { return publisher_.get(); }
  // The delay of the theme timer (tests shorten it).
  void SetThemeChangeDelay(UINT milliseconds) noexcept { themeDelay_ = milliseconds; }

 protected:
  ~TRuleDispatcherPlugin() override;
  // Makes the service mapping.
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  int Publish(std::int32_t code);
  // False when the sender may not report about the window (refused).
  bool RuleEvent(std::int32_t code, const std::string& data, const RequestContext& context);
  // The request's packed window info names a live window of the verified sender's process.
  static bool IsRequestAboutOwnWindow(const std::string& data, const RequestContext& context);
  void OpenConfigurationContext(std::int32_t code, const std::string& data);
  void BroadcastToClients(std::int32_t code, std::string_view data);
  void StartConsoleHelper();
  RefPtr<ICCWindowRegistry> WindowRegistry();
  RefPtr<ICCRuleLogger> RuleLogger();

  // One lock for the whole publication: the packaged-object list, packing, the rules mapping
  // and the service mapping's id and flag (recursive: an object may leave while packed).
  std::recursive_mutex publicationLock_;
  RefPtr<PackagedObjectList> objects_;
  std::unique_ptr<RulesPublisher> publisher_;
  std::mutex registryLock_;
  RefPtr<ICCWindowRegistry> registry_;
  RefPtr<ICCRuleLogger> ruleLogger_;
  bool listening_ = false;
  bool shellHooked_ = false;
  bool consoleHelperTried_ = false;
  UINT themeDelay_ = kThemeChangeDelayMs;
};

}  // namespace cadrelle::center
