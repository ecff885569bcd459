#pragma once
// The command base and the commands collection. A command is a UI element named after its
// request with a caption, hint, icon, shortcuts, an enabled state and a handled value; the base
// acts on nothing (its Update and Execute only reset the handled value), the kinds in this
// folder pass requests on. Rules: docs/ui-element.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/dataflow/node_link.h"
#include "ui/core/element/ui_element.h"

namespace cadrelle {

class TUICommand : public TUIElement, public virtual IUICommand {
 public:
  int32_t GetHandled() override { return handled_; }
  void SetHandled(int32_t value) override { handled_ = value; }
  std::wstring GetCaption() override;
  void SetCaption(const std::wstring& caption) override;
  std::wstring GetHint() override;
  void SetHint(const std::wstring& hint) override;
  std::wstring GetIcon() override;
  std::wstring GetMainShortcutText() override;
  void SetShortcut(const std::wstring& shortcut) override;
  bool MatchShortcut(uint16_t charCode, int32_t keyData, int& index) override;
  bool GetEnabled() override;
  void SetEnabled(bool value) override;
  void Update() override { handled_ = 0; }
  void Execute() override { handled_ = 0; }

  // The first entry of the shortcut codes that equals the shortcut value, -1 when none does
  // (a zero value, which no key makes, matches nothing).
  int FindShortcut(uint16_t shortCut) const;
  const std::vector<std::wstring>& ShortcutTexts() const noexcept { return shortcutTexts_; }
  const std::vector<uint16_t>& ShortcutCodes() const noexcept { return shortcutCodes_; }

  // A link param (see SetLinkParam) reads as the node it names while that node lives.
  bool FindParam(std::string_view name, Value& value) override;
  Value GetParamDef(std::string_view name, const Value& defaultValue) override;

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue,
                    const Value& newValue) override;

  // Stores a node the command is bound to (its element, its target command) in a declared
  // param without a counted reference: such nodes are usually ancestors, and a counted param
  // would keep the whole window alive. Listeners are told as of any param change.
  void SetLinkParam(std::string_view name, IBOMObject* node);

  int32_t handled_ = 0;

 private:
  struct LinkParam {
    std::string name;
    NodeLink link;
  };
  LinkParam* FindLink(std::string_view name);

  std::vector<std::wstring> shortcutTexts_;
  std::vector<uint16_t> shortcutCodes_;
  std::vector<LinkParam> links_;
};

// The "commands" child of an element: its content items are the element's commands.
class TUICommands : public TBOMObject {
 protected:
  void Initialize() override;
};

// The shortcut value of a key message: the character code with the shift state that the key
// data (Alt) and the keyboard state (Shift, Ctrl) give; 0 for codes above one byte.
uint16_t ShortCutOfKeyMessage(uint16_t charCode, int32_t keyData);

// Keeps a command from re-entering itself (links and groups that reach themselves through
// their targets); Entered() is false inside a nested call.
class ReentryGuard {
 public:
  explicit ReentryGuard(bool& busy) : busy_(busy), entered_(!busy) { busy_ = true; }
  ~ReentryGuard() {
    if (entered_) busy_ = false;
  }
  ReentryGuard(const ReentryGuard&) = delete;
  ReentryGuard& operator=(const ReentryGuard&) = delete;
  bool Entered() const noexcept { return entered_; }

 private:
  bool& busy_;
  bool entered_;
};

}  // namespace cadrelle
