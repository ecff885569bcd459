#pragma once
// What UI elements use of code that builds on them and so cannot be linked from here: the rule
// model's lookup of the action an agent runs (for combined display values), and the model
// windows of the UI root that the model opens (rule windows). Kept as services with defaults,
// as is the derivation of copies, so that tests and the programs can install their own. The
// programs install theirs at start-up; tests call ResetUIElementServices.
#include <functional>
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

class IUIElement;

struct UIElementServices {
  // The action object the agent runs; null when it names none. Default: null for every item,
  // so no item shows in a combined display value until the rule model installs its lookup.
  std::function<RefPtr<IBOMObject>(IBOMObject* agent)> findAgentAction;
  // The copy "CopyListItem" adds: a new object of the source's type named prefix + the
  // source's name, derived from the source as its template. Default: DeriveCopy.
  std::function<RefPtr<IBOMObject>(IBOMObject* source, std::string_view prefix)> createDerived;

  // The windows of the UI root ("/UI") of the tree that holds `within`; the control layer
  // installs them. Defaults: there is no UI root, so no window is found or opened.
  // The window open under the path (a definition's name + "_" + the window's suffix); null when
  // none is.
  std::function<RefPtr<IUIElement>(IBOMObject* within, std::string_view path)> findWindow;
  // The window open under name + "_" + suffix, else the definition `name` opened on the element
  // with the context and renamed so; null when none opened.
  std::function<RefPtr<IUIElement>(IBOMObject* within, std::string_view suffix, std::string_view name,
                                    IUIElement* element, const std::string& context)>
      openWindowAlias;
  std::function<void(IUIElement* window, const std::wstring& caption)> setWindowCaption;
  std::function<void(IUIElement* window)> bringWindowToFront;
};

// The process's services (main thread only).
UIElementServices& GetUIElementServices();
void ResetUIElementServices();

// The source's CreateDerived; an attached single-source proxy (an edit shadow), which holds
// only what it changed, is derived as its source with the proxy's own params on top.
RefPtr<IBOMObject> DeriveCopy(IBOMObject* source, std::string_view prefix);

}  // namespace cadrelle
