#include "config/tests/helpers/shown_texts.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cwctype>

#include "support/text/encoding.h"
#include "ui/controls/ui_control.h"
#include "ui/widgets/bit_button.h"
#include "ui/widgets/button.h"
#include "ui/widgets/check_button.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/form.h"
#include "ui/widgets/list_view.h"
#include "ui/widgets/text_label.h"
#include "ui/widgets/text_metrics.h"
#include "ui/widgets/tool_bar.h"
#include "ui/widgets/tree_view.h"
#include "ui/widgets/value_controls.h"
#include "ui/widgets/xp_bar.h"

namespace cadrelle::config::testing {
namespace {

// The words as they read: a "&" marks the next character ("&&" is one "&").
std::wstring Shown(std::wstring_view caption) {
  std::wstring text;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == L'&' && i + 1 < caption.size()) ++i;
    text += caption[i];
  }
  return text;
}

bool Blank(std::wstring_view text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c) != 0; });
}

// The control that made the widget, or the nearest one above it, by its path; a widget of no
// control (a part a control made for itself) adds its class.
std::string WhereIs(const widgets::Widget& widget) {
  std::string inner;
  for (const widgets::Widget* at = &widget; at; at = at->Parent()) {
    if (auto* control = dynamic_cast<TUIControl*>(at->Owner())) return control->GetPath() + inner;
    if (inner.empty()) inner = std::string(" (") + typeid(*at).name() + ")";
  }
  return "(no control)" + inner;
}

// The widget's place on the screen, and the columns of it that show: what every window it
// lies in leaves of it (a parent clips its children to its client area).
struct Room {
  RECT place{};
  int shownLeft = 0, shownRight = 0;
  int ShownWidth() const { return std::max(0, shownRight - shownLeft); }
};

Room RoomOf(widgets::Widget& widget) {
  Room room;
  HWND clipper = nullptr;
  if (auto* windowed = dynamic_cast<widgets::WinWidget*>(&widget); windowed && windowed->HandleAllocated()) {
    ::GetWindowRect(windowed->HandleIfExists(), &room.place);
    clipper = ::GetParent(windowed->HandleIfExists());
  } else if (widget.Parent() && widget.Parent()->HandleAllocated()) {
    room.place = widget.BoundsRect();
    clipper = widget.Parent()->HandleIfExists();
    ::MapWindowPoints(clipper, nullptr, reinterpret_cast<POINT*>(&room.place), 2);
  }
  room.shownLeft = room.place.left;
  room.shownRight = room.place.right;
  // Up to the top-level window: its client area is the last that clips.
  for (HWND window = clipper; window; window = (::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? ::GetParent(window) : nullptr) {
    RECT client{};
    ::GetClientRect(window, &client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    room.shownLeft = std::max<int>(room.shownLeft, client.left);
    room.shownRight = std::min<int>(room.shownRight, client.right);
  }
  return room;
}

class Walk {
 public:
  std::vector<TextFault> faults;

  void Visit(widgets::Widget& widget) {
    if (!widget.Showing()) return;
    Check(widget);
    if (auto* container = dynamic_cast<widgets::WinWidget*>(&widget))
      for (widgets::Widget* child : container->Children()) Visit(*child);
  }

 private:
  void Fault(const widgets::Widget& widget, std::string what) { faults.push_back({WhereIs(widget), std::move(what)}); }

  // Empty, or an id: a fault either way. True when the words are words.
  bool Words(const widgets::Widget& widget, std::wstring_view text, const char* part, bool wordsOnly = true) {
    if (Blank(Shown(text))) {
      Fault(widget, std::string(part) + " is empty");
      return false;
    }
    if (ReadsLikeAnId(Shown(text), wordsOnly)) {
      Fault(widget, std::string(part) + " reads like an id: \"" + WideToAnsi(std::wstring(text)) + "\"");
      return false;
    }
    return true;
  }

  // The text needs `need` pixels across and `needHigh` down; the control shows `room` of it.
  void Fits(widgets::Widget& widget, std::wstring_view text, int need, int needHigh, int height) {
    const Room room = RoomOf(widget);
    const std::string quoted = "\"" + WideToAnsi(std::wstring(text)) + "\"";
    if (need > widget.Width())
      Fault(widget, "cut: " + quoted + " needs " + std::to_string(need) + " px, the control is " +
                        std::to_string(widget.Width()) + " px wide");
    else if (need > room.ShownWidth())
      Fault(widget, "cut: " + quoted + " needs " + std::to_string(need) + " px, the windows it lies in show " +
                        std::to_string(room.ShownWidth()) + " px of it");
    if (needHigh > height)
      Fault(widget, "cut: " + quoted + " needs " + std::to_string(needHigh) + " px down, the control is " +
                        std::to_string(height) + " px high");
  }

  void Check(widgets::Widget& widget) {
    const int ppi = widget.PixelsPerInch();
    const auto scaled = [ppi](int pixels) { return ::MulDiv(pixels, ppi, 96); };
    const std::wstring& caption = widget.Caption();
    if (auto* form = dynamic_cast<widgets::Form*>(&widget)) {
      Words(*form, form->WindowText(), "the window's caption");
    } else if (auto* label = dynamic_cast<widgets::Label*>(&widget)) {
      if (!Words(widget, caption, "the label")) return;
      if (label->WordWrap()) {
        const SIZE text = label->MeasureCaption(label->Width());
        Fits(widget, caption, 0, text.cy, label->Height());
      } else {
        const SIZE text = label->MeasureCaption(0);
        Fits(widget, caption, text.cx, text.cy, label->Height());
      }
    } else if (auto* check = dynamic_cast<widgets::CheckButton*>(&widget)) {
      if (!Words(widget, caption, check->IsRadio() ? "the radio button" : "the check box")) return;
      const SIZE text = widgets::MeasureWidgetText(widget, caption, DT_SINGLELINE);
      // The box, then half a digit's width before the text, as the system's button draws it.
      const SIZE digit = widgets::MeasureWidgetText(widget, L"0", DT_SINGLELINE);
      Fits(widget, caption, scaled(13) + digit.cx / 2 + text.cx, text.cy, widget.Height());
    } else if (auto* button = dynamic_cast<widgets::Button*>(&widget)) {
      if (!Words(widget, caption, "the button")) return;
      const SIZE text = widgets::MeasureWidgetText(widget, caption, DT_SINGLELINE);
      int need = text.cx + 2 * scaled(4);
      if (auto* bit = dynamic_cast<widgets::BitButton*>(button); bit && bit->Glyph()) {
        const bool beside = bit->Layout() == widgets::GlyphLayout::Left || bit->Layout() == widgets::GlyphLayout::Right;
        if (beside) need += bit->GlyphSize().cx + bit->Spacing();
      }
      Fits(widget, caption, need, text.cy + 2 * scaled(2), widget.Height());
    } else if (dynamic_cast<widgets::GroupBox*>(&widget)) {
      if (!Words(widget, caption, "the group's caption")) return;
      const SIZE text = widgets::MeasureWidgetText(widget, caption, DT_SINGLELINE);
      // Drawn 8 px in from the frame's corner, and the frame goes on beyond it.
      Fits(widget, caption, text.cx + 2 * 8, text.cy, widget.Height());
    } else if (auto* bar = dynamic_cast<widgets::XPBar*>(&widget)) {
      if (!Words(widget, caption, "the bar's caption")) return;
      const SIZE text = widgets::MeasureText(bar->CaptionFont(), ppi, caption, DT_SINGLELINE);
      // From 6 px in to the roll button's 20 px at the right.
      Fits(widget, caption, text.cx + 6 + 20, text.cy, bar->HeaderHeight());
    } else if (auto* list = dynamic_cast<widgets::ListView*>(&widget)) {
      CheckList(*list);
    } else if (auto* tree = dynamic_cast<widgets::TreeView*>(&widget)) {
      CheckTree(*tree);
    } else if (auto* combo = dynamic_cast<widgets::ComboBox*>(&widget)) {
      CheckCombo(*combo);
    } else if (auto* tools = dynamic_cast<widgets::ToolBar*>(&widget)) {
      if (tools->ShowCaptions()) CheckToolBar(*tools);
    }
  }

  // Each button's caption in words, and the button inside what the bar shows (a bar cuts the
  // buttons past its end).
  void CheckToolBar(widgets::ToolBar& bar) {
    const HWND window = bar.HandleIfExists();
    if (!window) return;
    const Room room = RoomOf(bar);
    const int count = static_cast<int>(::SendMessageW(window, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      TBBUTTON button{};
      if (!::SendMessageW(window, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button))) continue;
      if ((button.fsStyle & BTNS_SEP) || (button.fsState & TBSTATE_HIDDEN)) continue;
      wchar_t text[256] = {};
      ::SendMessageW(window, TB_GETBUTTONTEXTW, static_cast<WPARAM>(button.idCommand), reinterpret_cast<LPARAM>(text));
      if (!Words(bar, text, "a tool button")) continue;
      RECT place{};
      ::SendMessageW(window, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&place));
      ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&place), 2);
      if (place.right > room.shownRight || place.left < room.shownLeft)
        Fault(bar, std::string("cut: the tool button \"") + WideToAnsi(text) + "\" reaches " +
                       std::to_string(place.right - room.shownLeft) + " px, the bar shows " +
                       std::to_string(room.ShownWidth()) + " px");
    }
  }

  void CheckList(widgets::ListView& list) {
    const HWND window = list.HandleIfExists();
    if (!window || (::GetWindowLongW(window, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT) return;
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(window, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    const bool headers = (::GetWindowLongW(window, GWL_STYLE) & LVS_NOCOLUMNHEADER) == 0;
    const int rows = static_cast<int>(::SendMessageW(window, LVM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < columns; ++column) {
      const std::string which = "column " + std::to_string(column);
      bool anyText = false;
      for (int row = 0; row < rows; ++row) {
        const std::wstring text = list.ItemText(row, column);
        if (Blank(text)) continue;
        anyText = true;
        if (ReadsLikeAnId(text, false))
          Fault(list, which + ", row " + std::to_string(row) + " reads like an id: \"" + WideToAnsi(text) + "\"");
      }
      if (rows > 0 && !anyText) Fault(list, which + " is empty in every row");
      if (!headers || (columns == 1 && column == 0 && HeaderCaption(window, 0).empty())) continue;
      const std::wstring caption = HeaderCaption(window, column);
      if (!Words(list, caption, (which + "'s header").c_str())) continue;
      // The header's text between its item's margins (the system's: three times the frame's
      // width on each side).
      const SIZE text = widgets::MeasureWidgetText(list, caption, DT_SINGLELINE);
      const int need = text.cx + 2 * 3 * ::GetSystemMetrics(SM_CXEDGE);
      const int width = list.ColumnWidth(column);
      if (need > width)
        Fault(list, "cut: " + which + "'s header \"" + WideToAnsi(caption) + "\" needs " + std::to_string(need) +
                        " px, the column is " + std::to_string(width) + " px wide");
    }
  }

  static std::wstring HeaderCaption(HWND list, int column) {
    wchar_t text[256] = {};
    LVCOLUMNW item{};
    item.mask = LVCF_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    ::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    return text;
  }

  void CheckTree(widgets::TreeView& tree) {
    if (!tree.HandleAllocated()) return;
    CheckNodes(tree, nullptr, 0);
  }

  void CheckNodes(widgets::TreeView& tree, HTREEITEM parent, int depth) {
    if (depth > 8) return;
    for (HTREEITEM node = tree.FirstChild(parent); node; node = tree.NextSibling(node)) {
      const std::wstring text = tree.ItemText(node);
      if (Blank(text)) Fault(tree, "a node is empty");
      else if (ReadsLikeAnId(text, false)) Fault(tree, "a node reads like an id: \"" + WideToAnsi(text) + "\"");
      // A shown node's text inside the tree's client area.
      RECT place{};
      *reinterpret_cast<HTREEITEM*>(&place) = node;
      RECT client{};
      ::GetClientRect(tree.HandleIfExists(), &client);
      if (::SendMessageW(tree.HandleIfExists(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&place)) &&
          place.bottom > 0 && place.top < client.bottom && (place.right > client.right || place.left < 0))
        Fault(tree, "cut: the node \"" + WideToAnsi(text) + "\" reaches " + std::to_string(place.right) +
                        " px, the tree shows " + std::to_string(client.right) + " px");
      CheckNodes(tree, node, depth + 1);
    }
  }

  // Every choice, as the closed box shows it once chosen: beside the drop button.
  void CheckCombo(widgets::ComboBox& combo) {
    if (!combo.DropDownList() || !combo.HandleAllocated()) return;
    const HWND window = combo.HandleIfExists();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    const int room = combo.Info(info) ? info.rcItem.right - info.rcItem.left : combo.Width();
    const int count = static_cast<int>(::SendMessageW(window, CB_GETCOUNT, 0, 0));
    if (count == 0) Fault(combo, "the choice box offers nothing");
    for (int i = 0; i < count; ++i) {
      const auto length = ::SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      if (length < 0) continue;
      std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
      ::SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<std::size_t>(length));
      if (!Words(combo, text, ("choice " + std::to_string(i)).c_str())) continue;
      const SIZE size = widgets::MeasureWidgetText(combo, text, DT_SINGLELINE | DT_NOPREFIX);
      if (size.cx > room)
        Fault(combo, "cut: choice \"" + WideToAnsi(text) + "\" needs " + std::to_string(size.cx) + " px, the box shows " +
                         std::to_string(room) + " px");
    }
  }
};

}  // namespace

bool ReadsLikeAnId(std::wstring_view text, bool wordsOnly) {
  if (text.empty()) return false;
  const bool spaces = text.find(L' ') != std::wstring_view::npos;
  // A number.
  if (std::any_of(text.begin(), text.end(), [](wchar_t c) { return std::iswdigit(c) != 0; }) &&
      std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswdigit(c) || c == L'-'; }))
    return true;
  // A key's code after its modifiers: "Win+190" (a key's name is a word, or one character, or
  // "F" and a number).
  if (const std::size_t plus = text.rfind(L'+'); plus != std::wstring_view::npos && plus + 2 < text.size()) {
    const std::wstring_view key = text.substr(plus + 1);
    if (std::all_of(key.begin(), key.end(), [](wchar_t c) { return std::iswdigit(c) != 0; })) return true;
  }
  // A key of the language file or a resource: one word with an underscore.
  if (!spaces && text.find(L'_') != std::wstring_view::npos) return true;
  // A macro no one expanded.
  if (const std::size_t open = text.find(L'%'); open != std::wstring_view::npos) {
    const std::size_t close = text.find(L'%', open + 1);
    if (close != std::wstring_view::npos && close > open + 1 &&
        std::all_of(text.begin() + open + 1, text.begin() + close, [](wchar_t c) { return std::iswalnum(c) != 0; }))
      return true;
  }
  // Words run together: "DefaultWindowRule", "HotKeysOptions".
  if (wordsOnly && !spaces) {
    int joints = 0;
    for (std::size_t i = 1; i < text.size(); ++i)
      if (std::iswlower(text[i - 1]) && std::iswupper(text[i])) ++joints;
    if (joints >= 1 && text.size() > 6) return true;
  }
  return false;
}

std::vector<TextFault> CheckShownTexts(widgets::Form& form) {
  Walk walk;
  walk.Visit(form);
  return walk.faults;
}

}  // namespace cadrelle::config::testing
