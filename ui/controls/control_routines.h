#pragma once
// Routines of the control base that other parts of the program use: scaling of sizes, control
// arrays, the DPI and window of the form that holds an element, relative control paths, the
// UI font size, and the wheel's scrolling of the window under the mouse.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/controls/ui_control_interfaces.h"

namespace cadrelle {

// The param names of "IntersessionParams", split at ";" outside braces, empty parts dropped.
std::vector<std::string> IntersessionParamNames(IBOMObject* holder);
class IHierStorage;
class TParamsArray;
// The holder's intersession params from its preferences node, and back (nothing without a
// node). Loading: a param whose child the node has takes its text, as a number where the param
// holds one; a text that does not fit is skipped and logged, since the file is the user's and a
// damaged one must not keep a window from opening. `flags` (a control's own params) marks each
// loaded param as kept between sessions. Saving: each param's child (added when missing) gets
// its value, empty when the holder has no such param.
void LoadIntersessionParamsFrom(IBOMObject* holder, IHierStorage* node, TParamsArray* flags);
void SaveIntersessionParamsTo(IBOMObject* holder, IHierStorage* node);
// A whole decimal number of the 32-bit range; anything else raises std::invalid_argument or
// std::out_of_range (a stored preference that is no number).
int32_t StrictInt32(const std::string& text);
// A number, or a text of one (the documents' params are texts until used).
bool IsNumberValue(const Value& value);
// The UI root ("/UI") of the object's tree; null when there is none.
RefPtr<IUI> UIRootOf(IBOMObject* object);

// MulDiv(value, numerator, denominator) unless the value is 0.
void ScaleIntValue(int& value, int numerator, int denominator) noexcept;
void ScaleIntArray(std::vector<int>& values, int numerator, int denominator) noexcept;

// Inserts at the index; a negative index appends; an index at or past the end changes nothing.
void InsertIntoUIControlArray(std::vector<RefPtr<IUIControl>>& controls, IUIControl* control, int index);
// Position by identity, -1 when absent.
int IndexOfUIControl(const std::vector<RefPtr<IUIControl>>& controls, IUIControl* control) noexcept;

// Pixels per inch of the form of the window that holds the object (the object itself or its
// nearest owner that is a window), when that window has its form; else the system DPI.
int GetElementPixelsPerInch(IBOMObject* object);

class IUIDataflow;
// The readers of a control (the dataflows in the content of its "readers" child), in order.
std::vector<RefPtr<IUIDataflow>> ControlReaders(IBOMObject* control);
// The control's window has its form and the form shows.
bool IsControlWindowShowing(IUIControl* control);
// The window handle of the form of the control's window; null when it has none yet.
HWND GetWindowHandleOfElement(IUIControl* control);

// The path of the control relative to the ancestor ("a/b"); its whole path when the
// ancestor is none of its owners.
std::string RelativeControlPath(IBOMObject* ancestor, IBOMObject* control);

// The user's UI font size in points (8 until the options say otherwise): the default font's
// size (support/graphics/default_font.h).
int UIFontSize() noexcept;
void SetUIFontSize(int points) noexcept;

// The wheel over a frame or form: the first window from the one under the point upward that
// shows a scroll bar gets WM_VSCROLL (else WM_HSCROLL) with the code; nothing over another
// process's window.
void ScrollWindowUnderCursor(POINT screenPoint, int code);

// Installs the UI-context services of the undo engine and the pixels per inch and UI font
// size of the converters, as the control layer answers them.
void InstallControlServices();

}  // namespace cadrelle
