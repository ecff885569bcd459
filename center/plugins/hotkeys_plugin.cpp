#include "center/plugins/hotkeys_plugin.h"

#include <algorithm>

#include "center/core/handler_window_ids.h"
#include "center/plugins/hotkey_program.h"
#include "center/plugins/rule_dispatcher_plugin.h"
#include "center/plugins/window_registry_plugin.h"
#include "foundation/base/desktop_windows.h"
#include "foundation/messages/declarations.h"
#include "model/options/hotkey_probe.h"
#include "model/options/hotkeys_source.h"
#include "model/options/option_params.h"
#include "support/keys/hotkeys.h"
#include "support/os/product_names.h"

namespace cadrelle::center {
namespace {

constexpr char kHotKeysPath[] = "/Options/HotKeys";
constexpr char kWindowRegistryPath[] = "../WindowRegistry";
constexpr char kNoHotKey[] = "0";
constexpr std::int32_t kNoCommand = -1;
constexpr UINT kRuleQueryTimeoutMs = 100;

UINT ServiceMessage() {
  const UINT message = GetSuiteNames().serviceMessage;
  if (message) return message;
  static const UINT registered = ::RegisterWindowMessageW(kServiceMessageName);
  return registered;
}

}  // namespace

void THotkeysPlugin::Initialize() {
  TPlugin::Initialize();
  typeName_ = "HotkeysPlugin";
}

void THotkeysPlugin::SetOwner(IBOMObjectOwner* owner) {
  TPlugin::SetOwner(owner);
  if (!IsAttached()) return;
  const RefPtr<ICCApplication> application = Application();
  if (!application) return;
  application->AddWindowMessageListener(RefPtr<ICCWindowMessageListener>(this));
  listening_ = true;
  RegisterHotkeys();
  // The rules attach after the plug-ins: their hot keys join once the tree is whole.
  PostRegister();
}

void THotkeysPlugin::ClearOwner() {
  if (const RefPtr<ICCApplication> application = Application(); application && listening_)
    application->RemoveWindowMessageListener(this);
  listening_ = false;
  UnregisterHotkeys();
  TPlugin::ClearOwner();
}

void THotkeysPlugin::AfterConfigReload(bool reloadOptions) {
  TPlugin::AfterConfigReload(reloadOptions);
  // Also after the rules alone: their hot-key triggers are sources whose keys are new.
  PostRegister();
}

void THotkeysPlugin::SettingsChanged(bool reloadConfig) {
  // With a reload to follow, AfterConfigReload asks for it.
  if (!reloadConfig) PostRegister();
}

void THotkeysPlugin::PostRegister() {
  if (const HWND window = GetHandlerWindow()) ::PostMessageW(window, kHotkeysRegisterMessage, 0, 0);
}

void THotkeysPlugin::WindowMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&) {
  if (message == WM_HOTKEY) {
    HotkeyPressed(static_cast<ATOM>(wParam));
  } else if (message == kHotkeysRegisterMessage) {
    RegisterHotkeys();
  }
}

void THotkeysPlugin::RegisterHotkeys() {
  const HWND window = GetHandlerWindow();
  const RefPtr<IHotkeysSourceList> sources =
      window ? FindByPath(kHotKeysPath).Query<IHotkeysSourceList>() : RefPtr<IHotkeysSourceList>();
  if (!sources) {
    UnregisterHotkeys();
    return;
  }
  // The pass replaces the registrations without a gap: a combination that stays is never let go
  // (another program could take it in between), and those that go are let go only once the new
  // ones are taken. Their ids are the atoms of their texts, so a kept one keeps its id.
  std::vector<Registration> previous = std::move(registered_);
  registered_.clear();
  commands_.clear();
  // Every GlobalAddAtom is matched by one GlobalDeleteAtom: a registration keeps its
  // reference until it is unregistered, every other reference goes at the end of the pass (a
  // failed hot key's atom stays taken until then, so no later hot key of this pass gets its
  // number).
  std::vector<ATOM> release;
  for (int s = 0; s < sources->GetCount(); ++s) {
    const RefPtr<IHotkeysSource> source = sources->GetSource(s);
    if (!source) continue;
    const RefPtr<IBOMObject> list = source->GetList(this);
    if (!list || !source->IsListEnabled(list.get())) continue;
    const RefPtr<IBOMCollection> content = list->GetContent();
    for (int i = 0; content && i < content->Count(); ++i) {
      const RefPtr<IBOMObject> item = content->GetItemI(i);
      if (!item) continue;
      if (!OptionBool(*item, source->GetParamName("Enabled"), false)) continue;
      if (OptionBool(*item, source->GetParamName("compatibility_mode"), false)) continue;
      const std::string text = OptionText(*item, source->GetParamName("hotkey"), kNoHotKey);
      if (text.empty() || text == kNoHotKey) continue;
      const ATOM id = ::GlobalAddAtomW(HotkeyAtomName(text).c_str());
      if (id == 0) continue;
      bool active = Find(id) != nullptr;
      const auto kept = std::find_if(previous.begin(), previous.end(),
                                     [id](const Registration& registration) { return registration.id == id; });
      if (active) {
        release.push_back(id);  // the registration holds its own reference
      } else if (kept != previous.end()) {
        // Still registered from before, with its own reference.
        release.push_back(id);
        registered_.push_back({id, text, item});
        previous.erase(kept);
        active = true;
      } else {
        const std::uint32_t hotKey = TextToHotKey(text);
        const UINT key = hotKey & 0xFFFF;
        active = hotKey != kHotKeyInvalid && key != 0 &&
                 ::RegisterHotKey(window, id, HotKeyFlagsToModifiers(hotKey), key) != FALSE;
        if (active) {
          registered_.push_back({id, text, item});
        } else {
          release.push_back(id);
        }
      }
      // A hot key that is not active can never fire: its commands are not kept.
      const std::int32_t command = OptionInt(*item, source->GetParamName("command_id"), kNoCommand);
      if (active && command != kNoCommand) commands_[id].push_back(command);
      // The id is the item's for this run only: never stored with the options.
      const std::string handle = source->GetParamName("handle");
      const Value idValue(static_cast<std::int32_t>(id));
      if (handle.empty()) {
        // A source that keeps no handle (a rule's agents, whose params go into its text).
      } else if (item->HasParam(handle)) {
        item->SetParam(handle, idValue);
      } else {
        item->AddParam(handle, idValue, 0);
      }
    }
  }
  for (auto it = previous.rbegin(); it != previous.rend(); ++it) {
    ::UnregisterHotKey(window, it->id);
    ::GlobalDeleteAtom(it->id);
  }
  for (const ATOM id : release) ::GlobalDeleteAtom(id);
}

void THotkeysPlugin::UnregisterHotkeys() {
  const HWND window = GetHandlerWindow();
  for (auto it = registered_.rbegin(); it != registered_.rend(); ++it) {
    if (window) ::UnregisterHotKey(window, it->id);
    ::GlobalDeleteAtom(it->id);
  }
  registered_.clear();
  commands_.clear();
}

const THotkeysPlugin::Registration* THotkeysPlugin::Find(ATOM id) const {
  for (const Registration& registration : registered_) {
    if (registration.id == id) return &registration;
  }
  return nullptr;
}

bool THotkeysPlugin::IsRuleWindow(HWND window) {
  if (!window) return false;
  if (const RefPtr<ICCWindowRegistry> registry = FindByPath(kWindowRegistryPath).Query<ICCWindowRegistry>()) {
    const RefPtr<IWindowParamsItem> item = registry->FindWindowItem(window);
    return item && !item->GetParamDef(kWindowRuleNameParam, "").empty();
  }
  DWORD_PTR answer = 0;
  return ::SendMessageTimeoutW(window, ServiceMessage(), kServiceIsRuleWindow, 0, SMTO_NORMAL, kRuleQueryTimeoutMs,
                               &answer) != 0 &&
         static_cast<LRESULT>(answer) == kServiceRuleWindowAnswer;
}

void THotkeysPlugin::HotkeyPressed(ATOM id) {
  const Registration* registration = Find(id);
  if (!registration) return;
  // Held: starting a program may pump messages, and a re-registration among them empties the
  // list.
  const RefPtr<IBOMObject> item = registration->item;
  if (IsCenterRunning()) {
    const HWND target = GetActiveTopWindow();
    if (IsRuleWindow(target)) {
      ::PostMessageW(target, ServiceMessage(), kServiceHotkeyPressed, static_cast<LPARAM>(id));
    } else if (OptionText(*item, "action_name", "") == "ShellExecute") {
      // A program that cannot be started is ignored.
      RunHotkeyProgram(*item, target);
    }
  }
  // Copied: a command may change the options and so the lists.
  const auto found = commands_.find(id);
  if (found == commands_.end()) return;
  const std::vector<std::int32_t> commands = found->second;
  const HWND window = GetHandlerWindow();
  for (const std::int32_t command : commands) {
    if (window) ::SendMessageW(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
  }
}

std::map<ATOM, std::string> THotkeysPlugin::RegisteredHotkeys() const {
  std::map<ATOM, std::string> result;
  for (const Registration& registration : registered_) result[registration.id] = registration.text;
  return result;
}

std::vector<std::int32_t> THotkeysPlugin::CommandsOf(ATOM id) const {
  const auto found = commands_.find(id);
  return found == commands_.end() ? std::vector<std::int32_t>{} : found->second;
}

}  // namespace cadrelle::center
