#include "ui/widgets/list_view.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <cwctype>

#include "support/graphics/colors.h"
#include "ui/widgets/property_text.h"

namespace cadrelle::widgets {

namespace {

constexpr std::array<const wchar_t*, 4> kViewStyleNames = {L"vsIcon", L"vsSmallIcon", L"vsList", L"vsReport"};

std::wstring_view TrimBlanks(std::wstring_view text) {
  while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
  while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
  return text;
}

DWORD ViewBits(ViewStyle style) noexcept {
  switch (style) {
    case ViewStyle::vsIcon: return LVS_ICON;
    case ViewStyle::vsSmallIcon: return LVS_SMALLICON;
    case ViewStyle::vsList: return LVS_LIST;
    case ViewStyle::vsReport: return LVS_REPORT;
  }
  return LVS_ICON;
}

void DestroyList(HIMAGELIST& list) noexcept {
  if (list) ::ImageList_Destroy(list);
  list = nullptr;
}

}  // namespace

ViewStyle ViewStyleFromText(std::string_view property, std::wstring_view text) {
  const std::wstring_view name = TrimBlanks(text);
  for (std::size_t i = 0; i < kViewStyleNames.size(); ++i)
    if (name.size() == std::wcslen(kViewStyleNames[i]) &&
        _wcsnicmp(name.data(), kViewStyleNames[i], name.size()) == 0)
      return static_cast<ViewStyle>(i);
  throw EPropertyError(property, text);
}

ListView::ListView() {
  SetTabStop(true);
  SetBounds(0, 0, 150, 120);
}

ListView::~ListView() {
  // The window goes first: it must not draw with lists that are gone.
  DestroyHandle();
  DestroyList(largeImages_);
  DestroyList(smallImages_);
  DestroyList(stateImages_);
}

DWORD ListView::StyleBits() const noexcept {
  // The lists are shared with the window, which must not destroy them.
  DWORD style = ViewBits(viewStyle_) | LVS_SHAREIMAGELISTS;
  if (options_.sortByText) style |= LVS_SORTASCENDING;
  if (!options_.showColumnHeaders) style |= LVS_NOCOLUMNHEADER;
  if (!options_.readOnly) style |= LVS_EDITLABELS;
  if (!options_.wrapText) style |= LVS_NOLABELWRAP;
  if (options_.autoArrange) style |= LVS_AUTOARRANGE;
  if (singleSelection_) style |= LVS_SINGLESEL;
  return style | extraStyle_;
}

void ListView::CreateParams(WindowParams& params) {
  UseCommonControls(ICC_LISTVIEW_CLASSES);
  params.className = WC_LISTVIEWW;
  params.style = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | StyleBits();
}

void ListView::HandleCreated() {
  HWND window = HandleIfExists();
  if (columns_.empty()) {
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = Width();
    ::SendMessageW(window, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  }
  int used = 0;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // Width 0 of the skin preview's columns: the rest of the list.
    const int width = columns_[i].width != 0 ? columns_[i].width : std::max(40, Width() - used - 4);
    InsertColumnIntoWindow(static_cast<int>(i), width);
    used += ColumnWidth(static_cast<int>(i));
  }
  ApplyImages();
  if (extendedStyle_) ::SendMessageW(window, LVM_SETEXTENDEDLISTVIEWSTYLE, extendedStyle_, extendedStyle_);
  ApplyRowColors();
  FillNewWindow();
}

void ListView::ApplyStyle() {
  HWND window = HandleIfExists();
  if (!window) return;
  constexpr DWORD kOwnBits = LVS_TYPEMASK | LVS_SHAREIMAGELISTS | LVS_SORTASCENDING | LVS_NOCOLUMNHEADER |
                             LVS_EDITLABELS | LVS_NOLABELWRAP | LVS_AUTOARRANGE | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  ::SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>((style & ~kOwnBits) | StyleBits()));
  FitColumn();
  ::SendMessageW(window, LVM_ARRANGE, LVA_DEFAULT, 0);
  ::InvalidateRect(window, nullptr, TRUE);
}

void ListView::SetViewStyle(ViewStyle style) {
  viewStyle_ = style;
  ApplyStyle();
}

void ListView::SetOptions(const ListViewOptions& options) {
  options_ = options;
  ApplyStyle();
}

void ListView::ApplyImages() {
  if (HWND window = HandleIfExists()) {
    ::SendMessageW(window, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(largeImages_));
    ::SendMessageW(window, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(smallImages_));
    ::SendMessageW(window, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(stateImages_));
  }
}

// The list view owns its lists: the former one goes once the window no longer draws with it.
void ListView::ReplaceImages(HIMAGELIST& slot, HIMAGELIST images) {
  if (images == slot) return;
  HIMAGELIST old = slot;
  slot = images;
  ApplyImages();
  DestroyList(old);
}

void ListView::SetLargeImages(HIMAGELIST images) { ReplaceImages(largeImages_, images); }

void ListView::SetSmallImages(HIMAGELIST images) { ReplaceImages(smallImages_, images); }

void ListView::BeginUpdate() {
  if (updateCount_++ == 0)
    if (HWND window = HandleIfExists()) ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
}

void ListView::EndUpdate() {
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  if (HWND window = HandleIfExists()) {
    ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(window, nullptr, TRUE);
  }
}

void ListView::FitColumn() {
  if (HWND window = HandleIfExists(); window && options_.autoSizeColumn)
    ::SendMessageW(window, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
}

std::wstring ListView::KeptItemText(int, int) const { return {}; }

std::wstring ListView::ItemText(int index, int column) const {
  HWND window = HandleIfExists();
  if (!window) return KeptItemText(index, column);
  if (index < 0 || column < 0 || index >= static_cast<int>(SendToItem(window, LVM_GETITEMCOUNT, 0, 0))) return {};
  std::wstring text(1024, L'\0');
  LVITEMW entry{};
  entry.iSubItem = column;
  entry.pszText = text.data();
  entry.cchTextMax = static_cast<int>(text.size());
  const auto length = static_cast<std::size_t>(
      SendToItem(window, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&entry)));
  text.resize(std::min(length, text.size()));
  return text;
}

void ListView::SetStateImages(HIMAGELIST images) { ReplaceImages(stateImages_, images); }

void ListView::SetExtendedStyle(DWORD mask, DWORD bits) {
  extendedStyle_ = (extendedStyle_ & ~mask) | (bits & mask);
  SendToItem(HandleIfExists(), LVM_SETEXTENDEDLISTVIEWSTYLE, mask, bits);
}

void ListView::SetSingleSelection(bool single) {
  singleSelection_ = single;
  ApplyStyle();
}

void ListView::SetStyleBit(DWORD bit, bool on) {
  extraStyle_ = on ? (extraStyle_ | bit) : (extraStyle_ & ~bit);
  ApplyStyle();
}

void ListView::SetRowColors(TColor text, TColor background) {
  rowText_ = text;
  rowBackground_ = background;
  ApplyRowColors();
}

void ListView::ApplyRowColors() {
  const HWND window = HandleIfExists();
  if (!window) return;
  const COLORREF back = ColorToRGB(rowBackground_ == clDefault ? clWindow : rowBackground_);
  SendToItem(window, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(back));
  SendToItem(window, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(back));
  SendToItem(window, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(rowText_ == clDefault ? clWindowText : rowText_)));
  ::InvalidateRect(window, nullptr, TRUE);
}

}  // namespace cadrelle::widgets
