#include "config/tests/helpers/ui_document.h"

#include <optional>
#include <utility>

#include "foundation/objectmodel/object_names.h"
#include "support/text/brace_lists.h"

namespace cadrelle::config::testing {
namespace {

// The storage answers a missing attribute with the default's text: a text no document holds
// tells the two apart.
constexpr char kMissing[] = "\x01missing";

std::optional<std::string> AttrIfPresent(IHierStorage* element, std::string_view name) {
  std::string value = element->GetAttr(name, Value(std::string(kMissing))).ToAnsi();
  if (value == kMissing) return std::nullopt;
  return value;
}

std::string Attr(IHierStorage* element, std::string_view name) { return AttrIfPresent(element, name).value_or(""); }

bool IsStructural(const std::string& tag) { return tag == "params" || tag == "content" || tag.empty() || tag[0] == '#'; }

std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

constexpr int kMaxDepth = 64;  // a template that derives from itself ends here

}  // namespace

bool SameElement(IHierStorage* a, IHierStorage* b) {
  if (!a || !b) return a == b;
  auto* nodeA = dynamic_cast<IXMLNodeStorage*>(a);
  auto* nodeB = dynamic_cast<IXMLNodeStorage*>(b);
  return nodeA && nodeB ? nodeA->GetNode().get() == nodeB->GetNode().get() : a == b;
}

std::string ElementName(IHierStorage* element) {
  const std::string name = Attr(element, "name");
  return name.empty() ? element->GetName() : name;
}

UIDocument::UIDocument(const std::wstring& uiPath, const std::wstring& templatesPath, std::string hostWindow)
    : ui_(OpenXMLFileStorage(uiPath)), templates_(OpenXMLFileStorage(templatesPath)), hostWindow_(std::move(hostWindow)) {}

DocumentLevel UIDocument::Level(RefPtr<IHierStorage> element, std::vector<RefPtr<IHierStorage>> inherited) const {
  DocumentLevel level{std::move(element), std::move(inherited)};
  // The templates of the element and of each base, each once.
  for (std::size_t i = 0; i <= level.bases.size() && i < kMaxDepth; ++i) {
    IHierStorage* holder = i == 0 ? level.element.get() : level.bases[i - 1].get();
    if (RefPtr<IHierStorage> base = Template(Attr(holder, "template"))) level.bases.push_back(base);
  }
  return level;
}

DocumentPath UIDocument::Definition(std::string_view name) const {
  DocumentPath path;
  if (!ui_) return path;
  const int count = ui_->GetChildCount("control");
  for (int i = 0; i < count; ++i) {
    RefPtr<IHierStorage> child = ui_->GetChild("control", i);
    if (child && SameNameNoCase(Attr(child.get(), "name"), name)) {
      path.chain.push_back(Level(child, {}));
      break;
    }
  }
  return path;
}

RefPtr<IHierStorage> UIDocument::Template(std::string_view name) const {
  if (!templates_ || name.empty()) return nullptr;
  for (int c = 0; c < templates_->GetChildCount("content"); ++c) {
    RefPtr<IHierStorage> content = templates_->GetChild("content", c);
    for (int i = 0; content && i < content->GetChildCount(""); ++i) {
      RefPtr<IHierStorage> item = content->GetChild("", i);
      if (item && !IsStructural(item->GetName()) && SameNameNoCase(Attr(item.get(), "name"), name)) return item;
    }
  }
  return nullptr;
}

std::string UIDocument::TypeOf(IHierStorage* element) const { return element ? Attr(element, "type") : std::string(); }

std::string UIDocument::ParamOf(IHierStorage* element, std::string_view name) const {
  RefPtr<IHierStorage> current(element);
  for (int depth = 0; current && depth < kMaxDepth; ++depth) {
    if (auto attr = AttrIfPresent(current.get(), name)) return *attr;
    for (int p = 0; p < current->GetChildCount("params"); ++p) {
      RefPtr<IHierStorage> params = current->GetChild("params", p);
      for (int i = 0; params && i < params->GetChildCount("param"); ++i) {
        RefPtr<IHierStorage> param = params->GetChild("param", i);
        if (param && SameNameNoCase(Attr(param.get(), "name"), name)) return param->ReadText().ToAnsi();
      }
    }
    current = Template(Attr(current.get(), "template"));
  }
  return {};
}

namespace {

// The element's content items and children of that name (content first, as the object model
// looks a name up).
RefPtr<IHierStorage> Named(IHierStorage* holder, std::string_view segment) {
  for (int c = 0; c < holder->GetChildCount("content"); ++c) {
    RefPtr<IHierStorage> content = holder->GetChild("content", c);
    for (int i = 0; content && i < content->GetChildCount(""); ++i) {
      RefPtr<IHierStorage> item = content->GetChild("", i);
      if (item && !IsStructural(item->GetName()) && SameNameNoCase(Attr(item.get(), "name"), segment)) return item;
    }
  }
  for (int i = 0; i < holder->GetChildCount(""); ++i) {
    RefPtr<IHierStorage> child = holder->GetChild("", i);
    if (child && !IsStructural(child->GetName()) && SameNameNoCase(ElementName(child.get()), segment)) return child;
  }
  return nullptr;
}

// The names below an element, content items and children, in document order.
void CollectNames(IHierStorage* holder, std::vector<std::string>& names) {
  const auto add = [&](IHierStorage* item) {
    if (!item || IsStructural(item->GetName())) return;
    const std::string name = ElementName(item);
    for (const std::string& known : names)
      if (SameNameNoCase(known, name)) return;
    names.push_back(name);
  };
  for (int i = 0; i < holder->GetChildCount(""); ++i) add(holder->GetChild("", i).get());
  for (int c = 0; c < holder->GetChildCount("content"); ++c) {
    RefPtr<IHierStorage> content = holder->GetChild("content", c);
    for (int i = 0; content && i < content->GetChildCount(""); ++i) add(content->GetChild("", i).get());
  }
}

}  // namespace

DocumentLevel UIDocument::Step(const DocumentLevel& level, std::string_view segment) const {
  RefPtr<IHierStorage> own;
  std::vector<RefPtr<IHierStorage>> inherited;
  if (RefPtr<IHierStorage> found = Named(level.element.get(), segment)) own = found;
  for (const auto& base : level.bases) {
    RefPtr<IHierStorage> found = Named(base.get(), segment);
    if (!found) continue;
    if (!own)
      own = found;
    else
      inherited.push_back(found);
  }
  if (own) return Level(own, std::move(inherited));
  // A dynamic control makes the panel an object names from its definition, under that name.
  if (SameNameNoCase(TypeOf(level.get()), "dynamic")) {
    DocumentPath made = Definition(segment);
    if (made) return made.chain.front();
  }
  return {};
}

DocumentPath UIDocument::Resolve(const DocumentPath& from, std::string_view path) const {
  DocumentPath current = from;
  if (!current) return current;
  std::vector<std::string> parts = Segments(path);
  if (!path.empty() && path.front() == '/') {
    // Only "/UI/<definition>" lies inside the document.
    if (parts.size() < 2 || !SameNameNoCase(parts[0], "UI")) return {};
    current = Definition(parts[1]);
    parts.erase(parts.begin(), parts.begin() + 2);
  }
  for (const std::string& part : parts) {
    if (!current) return {};
    if (part == ".") continue;
    if (part == "..") {
      current.chain.pop_back();
      continue;
    }
    if (part == "uiwindow") {
      current.chain.resize(1);
      if (!SameNameNoCase(TypeOf(current.Element()), "window")) current = Definition(hostWindow_);
      continue;
    }
    if (part == "main_control") {
      const std::string main = ParamOf(current.chain.front().get(), "MainControlName");
      if (main.empty()) return {};
      DocumentPath window;
      window.chain.push_back(current.chain.front());
      current = Resolve(window, main);
      continue;
    }
    DocumentLevel next = Step(current.chain.back(), part);
    if (!next.element) return {};
    current.chain.push_back(std::move(next));
  }
  return current;
}

DocumentPath UIDocument::Resolve(std::string_view definition, std::string_view path) const {
  DocumentPath start = Definition(definition);
  return path.empty() ? start : Resolve(start, path);
}

void UIDocument::Visit(DocumentPath& path, const std::function<void(const DocumentPath&)>& visit, int depth) const {
  visit(path);
  if (depth >= kMaxDepth) return;
  const DocumentLevel level = path.chain.back();
  std::vector<std::string> names;
  CollectNames(level.get(), names);
  for (const auto& base : level.bases) CollectNames(base.get(), names);
  for (const std::string& name : names) {
    DocumentLevel next = Step(level, name);
    if (!next.element) continue;
    path.chain.push_back(std::move(next));
    Visit(path, visit, depth + 1);
    path.chain.pop_back();
  }
}

void UIDocument::ForEachElement(const std::function<void(const DocumentPath&)>& visit) const {
  if (!ui_) return;
  for (int i = 0; i < ui_->GetChildCount("control"); ++i) {
    DocumentPath path;
    path.chain.push_back(Level(ui_->GetChild("control", i), {}));
    Visit(path, visit, 0);
  }
}

namespace {

void CollectContext(std::string_view context, const std::string& base, std::string_view window,
                    std::vector<ContextSetting>& out) {
  TTwoArrayOfAnsiString rows;
  SplitNameValueList(context, rows, '\\', '=');
  for (const auto& row : rows) {
    if (SameNameNoCase(row.name, "params")) {
      TTwoArrayOfAnsiString params;
      SplitNameValueList(row.value, params, '\\', '=');
      for (const auto& param : params) out.push_back({base, param.name, param.value});
    } else if (SameNameNoCase(row.name, "control")) {
      TTwoArrayOfAnsiString parts;
      SplitNameValueList(row.value, parts, '\\', '=');
      std::string name, inner;
      FindPairValue(parts, "name", name);
      FindPairValue(parts, "context", inner);
      std::string path;
      const std::string windowPrefix = "/UI/" + std::string(window);
      if (name == windowPrefix)
        path.clear();
      else if (name.rfind(windowPrefix + "/", 0) == 0)
        path = name.substr(windowPrefix.size() + 1);
      else
        path = base.empty() ? name : base + "/" + name;
      out.push_back({path, {}, {}});
      CollectContext(inner, path, window, out);
    } else if (SameNameNoCase(row.name, "MainWindowUIContext")) {
      CollectContext(row.value, base, window, out);
    }
  }
}

}  // namespace

std::vector<ContextSetting> ContextSettings(std::string_view context, std::string_view window) {
  std::vector<ContextSetting> settings;
  CollectContext(context, std::string(), window, settings);
  return settings;
}

}  // namespace cadrelle::config::testing
