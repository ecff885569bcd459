#include "ui/core/commands/window_geometry_commands.h"

#include "foundation/winsize/align_window.h"
#include "foundation/winsize/size_areas.h"
#include "ui/core/commands/picked_window_param.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

std::string Pair(int x, std::string_view separator, int y) {
  return std::to_string(x) + std::string(separator) + std::to_string(y);
}

}  // namespace

void TUIWindowGeometryCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  SetParam("ObjectName", Value(std::string("uielement")));
  AddParam("WindowHandle", Value(0), kParamPersistable);
  AddParam("ShowHint", Value(false), kParamPersistable);
}

void TUIWindowGeometryCommand::ExecuteOn(IUIElement* target) {
  const PickedWindowParam picked = PickedWindowOf(this);
  if (!picked.info || !picked.info->Wnd) return;
  RECT rect{};
  // A window closed since it was picked has no rectangle any more.
  if (!::IsWindow(picked.info->Wnd) || !::GetWindowRect(picked.info->Wnd, &rect)) return;
  Store(target, picked.info->Wnd, rect);
}

void TUIWindowGeometryCommand::ShowHint(const std::string& text) {
  if (ParamBool(this, "ShowHint", false)) SetHint(std::wstring(text.begin(), text.end()));
}

void TUIUpdateSizeParamsCommand::Initialize() {
  TUIWindowGeometryCommand::Initialize();
  typeName_ = "uiupdatesizeparamscommand";
}

void TUIUpdateSizeParamsCommand::Store(IUIElement* target, HWND window, const RECT& rect) {
  TSizeValue x, y;
  if (!SplitWinSizeText(ParamText(target, "window_size", "0_0x0_0"), x, y)) return;
  const int width = ConvertWidthUnits(window, rect.right - rect.left, TSizeUnit::Pixels, x.Unit);
  const int height = ConvertHeightUnits(window, rect.bottom - rect.top, TSizeUnit::Pixels, y.Unit);
  if (!x.Enabled && !y.Enabled) x.Enabled = y.Enabled = true;
  const std::string text = SizeValueToText(width, x.Enabled, x.Unit) + "x" + SizeValueToText(height, y.Enabled, y.Unit);
  target->SetParam("window_size", Value(text));
  ShowHint(WinSizeDisplayText(text, "-"));
}

void TUIUpdateAlignParamsCommand::Initialize() {
  TUIWindowGeometryCommand::Initialize();
  typeName_ = "uiupdatealignparamscommand";
}

void TUIUpdateAlignParamsCommand::Store(IUIElement* target, HWND window, const RECT& rect) {
  const int align = ParamInt(target, "window_alignment", 0);
  const TSizeUnit xUnit = SizeUnitFromName(ParamText(target, "align_x_shift_measure", "pixels"));
  const TSizeUnit yUnit = SizeUnitFromName(ParamText(target, "align_y_shift_measure", "pixels"));
  RECT aligned{};
  AlignWindowRect(align, RECT{}, window, 0, xUnit, 0, yUnit, false, 0, 0, aligned);
  int x = ConvertWidthUnits(window, rect.left - aligned.left, TSizeUnit::Pixels, xUnit);
  int y = ConvertHeightUnits(window, rect.top - aligned.top, TSizeUnit::Pixels, yUnit);
  const TAlignGrid grid = AlignGridOf(align);
  if (grid.column == 2) x = -x;
  if (grid.row == 2) y = -y;
  target->SetParam("align_x_shift_value", Value(x));
  target->SetParam("align_y_shift_value", Value(y));
  ShowHint("(" + Pair(rect.left, " ; ", rect.top) + ")");
}

void TUIUpdateCenterParamsCommand::Initialize() {
  TUIWindowGeometryCommand::Initialize();
  typeName_ = "uiupdatecenterparamscommand";
}

void TUIUpdateCenterParamsCommand::Store(IUIElement* target, HWND window, const RECT& rect) {
  const TSizeUnit xUnit = SizeUnitFromName(ParamText(target, "x_measure", "pixels"));
  const TSizeUnit yUnit = SizeUnitFromName(ParamText(target, "y_measure", "pixels"));
  // Truncating towards zero, also left of or above the primary monitor.
  const int centreX = rect.left + (rect.right - rect.left) / 2;
  const int centreY = rect.top + (rect.bottom - rect.top) / 2;
  const int x = ConvertWidthUnits(window, centreX, TSizeUnit::Pixels, xUnit);
  const int y = ConvertHeightUnits(window, centreY, TSizeUnit::Pixels, yUnit);
  target->SetParam("x_value", Value(x));
  target->SetParam("y_value", Value(y));
  ShowHint("(" + SizeValueToText(x, true, xUnit) + " ; " + SizeValueToText(y, true, yUnit) + ")");
}

void TUIUpdatePositionParamsCommand::Initialize() {
  TUIWindowGeometryCommand::Initialize();
  typeName_ = "uiupdatepositionparamscommand";
}

void TUIUpdatePositionParamsCommand::Store(IUIElement* target, HWND window, const RECT& rect) {
  // Where "0x0" measured from the right and bottom edges lies: the area's bottom-right corner.
  int right = 0;
  int bottom = 0;
  WinSizeTextToPoint(window, "0x0", true, true, right, bottom);
  const int rightDistance = right - rect.right;
  const int bottomDistance = bottom - rect.bottom;
  target->SetParam("left_top", Value(Pair(rect.left, "x", rect.top)));
  target->SetParam("right_bottom", Value(Pair(rightDistance, "x", bottomDistance)));
  ShowHint("(" + Pair(rect.left, ", ", rect.top) + ") - (" + Pair(rightDistance, ", ", bottomDistance) + ")");
}

}  // namespace cadrelle
