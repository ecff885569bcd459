#pragma once
// The program's UI description as a document, for the tests that check the names other code
// relies on: a control's path inside a definition is followed the way the object model
// follows it (content items, then children, by name without regard to case), through the
// templates of UI_Templates.ini that a control derives from, and into the definitions that a
// "dynamic" control makes by name. Works on every kind, registered or not.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/storage/hier_storage.h"

namespace cadrelle::config::testing {

// One step of a path: the element, and the elements of templates that it follows (its own
// template, and what the templates of the elements above it hold under its name), which give
// it whatever it does not name itself.
struct DocumentLevel {
  RefPtr<IHierStorage> element;
  std::vector<RefPtr<IHierStorage>> bases;
  IHierStorage* get() const noexcept { return element.get(); }
};

// One element of a resolved path and the chain of elements above it (the first is the
// top-level definition); ".." steps back along the chain.
struct DocumentPath {
  std::vector<DocumentLevel> chain;
  explicit operator bool() const noexcept { return !chain.empty(); }
  IHierStorage* Element() const noexcept { return chain.empty() ? nullptr : chain.back().get(); }
};

class UIDocument {
 public:
  // The built-in documents of the program's resources. "uiwindow" from a definition that is no
  // window (a panel that windows show by name) is the host window.
  UIDocument(const std::wstring& uiPath, const std::wstring& templatesPath, std::string hostWindow);

  bool Loaded() const noexcept { return ui_ && templates_; }
  IHierStorage* Root() const noexcept { return ui_.get(); }

  // The top-level definition of that name.
  DocumentPath Definition(std::string_view name) const;
  // The template of that name in the template library.
  RefPtr<IHierStorage> Template(std::string_view name) const;
  // The element's kind: its "type" (a template does not give it: the root and the controls
  // make an element without one as their plain control); empty when it has none.
  std::string TypeOf(IHierStorage* element) const;
  // A param of the element: its attribute, a <params> entry, or its template's.
  std::string ParamOf(IHierStorage* element, std::string_view name) const;

  // A path relative to the last element of `from` ("..", ".", "uiwindow", "/UI/<name>",
  // "main_control" through the window's "MainControlName"); an empty result when a step
  // finds nothing or leaves the document ("uielement", "/ML").
  DocumentPath Resolve(const DocumentPath& from, std::string_view path) const;
  DocumentPath Resolve(std::string_view definition, std::string_view path) const;

  // Every element below the definitions (templates followed, "dynamic" not), depth first,
  // with its chain.
  void ForEachElement(const std::function<void(const DocumentPath&)>& visit) const;

 private:
  DocumentLevel Level(RefPtr<IHierStorage> element, std::vector<RefPtr<IHierStorage>> inherited) const;
  DocumentLevel Step(const DocumentLevel& level, std::string_view segment) const;
  void Visit(DocumentPath& path, const std::function<void(const DocumentPath&)>& visit, int depth) const;

  RefPtr<IHierStorage> ui_;
  RefPtr<IHierStorage> templates_;
  std::string hostWindow_;
};

// The control paths a UI context names and the params it sets there, relative to the window
// ("" is the window itself): "\control={\name=..\context={..}}" nests, "\params={..}" sets.
struct ContextSetting {
  std::string controlPath;
  std::string param;   // empty: the control is only named
  std::string value;
};
std::vector<ContextSetting> ContextSettings(std::string_view context, std::string_view window);

// Whether two storages stand for one element of the document (each lookup makes a new one).
bool SameElement(IHierStorage* a, IHierStorage* b);

// The element's name: its "name" attribute, else its tag.
std::string ElementName(IHierStorage* element);

}  // namespace cadrelle::config::testing
