#include "ui/controls/commands/choose_commands.h"

#include <commdlg.h>

#include <string>

#include "support/graphics/colors.h"
#include "ui/controls/commands/command_window.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/dialogs/choose_dialogs.h"
#include "ui/widgets/property_text.h"

namespace cadrelle {

namespace {

template <std::size_t N>
DWORD FlagsOfSet(unsigned set, const DWORD (&flags)[N]) {
  DWORD result = 0;
  for (std::size_t i = 0; i < N; ++i)
    if (set & (1u << i)) result |= flags[i];
  return result;
}

int ScreenPixelsPerInch() {
  const HDC screen = ::GetDC(nullptr);
  const int ppi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  return ppi > 0 ? ppi : 96;
}

}  // namespace

DWORD ColorDialogOptionsFromText(std::wstring_view text) {
  static constexpr DWORD kFlags[] = {CC_FULLOPEN, CC_PREVENTFULLOPEN, CC_SHOWHELP, CC_SOLIDCOLOR, CC_ANYCOLOR};
  return FlagsOfSet(widgets::ChoiceSetFromText(
                        "Options", text, {L"cdFullOpen", L"cdPreventFullOpen", L"cdShowHelp", L"cdSolidColor", L"cdAnyColor"}),
                    kFlags);
}

DWORD FontDialogOptionsFromText(std::wstring_view text) {
  static constexpr DWORD kFlags[] = {
      CF_ANSIONLY,    CF_TTONLY,        CF_EFFECTS,   CF_FIXEDPITCHONLY, CF_FORCEFONTEXIST, CF_NOFACESEL,
      CF_NOOEMFONTS,  CF_NOSIMULATIONS, CF_NOSIZESEL, CF_NOSTYLESEL,     CF_NOVECTORFONTS,  CF_SHOWHELP,
      CF_WYSIWYG,     CF_LIMITSIZE,     CF_SCALABLEONLY, CF_APPLY};
  return FlagsOfSet(
      widgets::ChoiceSetFromText("Options", text,
                                 {L"fdAnsiOnly", L"fdTrueTypeOnly", L"fdEffects", L"fdFixedPitchOnly",
                                  L"fdForceFontExist", L"fdNoFaceSel", L"fdNoOEMFonts", L"fdNoSimulations",
                                  L"fdNoSizeSel", L"fdNoStyleSel", L"fdNoVectorFonts", L"fdShowHelp", L"fdWysiwyg",
                                  L"fdLimitSize", L"fdScalableOnly", L"fdApplyButton"}),
      kFlags);
}

void TUISelectColorCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uiselectcolorcommand";
  AddParam("ParamName", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("Options", Value(std::wstring(L"[]")), kParamPersistable);
}

void TUISelectColorCommand::ExecuteOn(IUIElement* target) {
  const std::string input = ParamText(this, "ParamName", kUndefinedName);
  std::string output = ParamText(this, "OutputParamName", kUndefinedName);
  if (output == kUndefinedName) output = input;
  widgets::TColorDialogEx dialog(CommandWindowHandle(this));
  dialog.color = static_cast<TColor>(ParamInt(target, input, static_cast<int32_t>(clNone)));
  dialog.options = CC_RGBINIT | ColorDialogOptionsFromText(ParamWide(this, "Options", L"[]"));
  if (!dialog.Execute()) return;
  target->SetParam(output, Value(static_cast<int32_t>(dialog.color)));
}

void TUISelectFontCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uiselectfontcommand";
}

void TUISelectFontCommand::ExecuteOn(IUIElement* target) {
  widgets::TFontDialogEx dialog(CommandWindowHandle(this));
  const int ppi = ScreenPixelsPerInch();
  dialog.font.SetName(ParamWide(target, "FontName", L"MS Sans Serif"));
  const int size = ParamInt(target, "FontSize", 0);
  if (size != 0) dialog.font.SetHeight(-::MulDiv(size, ppi, 72));
  dialog.options = CF_SCREENFONTS | FontDialogOptionsFromText(ParamWide(this, "Options", L"[]"));
  if (!dialog.Execute()) return;
  target->SetParam("FontName", Value(dialog.font.Name()));
  const int height = dialog.font.Height();
  target->SetParam("FontSize", Value(static_cast<int32_t>(::MulDiv(height < 0 ? -height : height, 72, ppi))));
}

}  // namespace cadrelle
