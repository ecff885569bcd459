#pragma once
// The base of every visual control of the configuration program ("bomuicontrol"): a UI
// element that owns one widget. Its params are the truth: every change goes to the widget,
// geometry the user changes comes back into the params, readers and writers connect them to
// the edited data. On top: binding to an element ("UIElement"), realizing the widgets of the
// control tree, layout suspension, DPI scaling, params kept between runs, commands and short
// cuts, OLE drops as "AcceptData", and the UI-context text. Rules: docs/controls.md.
#include <ole2.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/components/component.h"
#include "ui/controls/tool_item_interfaces.h"
#include "ui/controls/ui_control_interfaces.h"
#include "ui/core/element/ui_element.h"
#include "ui/widgets/widget.h"
#include "ui/widgets/widget_types.h"

namespace cadrelle {

namespace widgets {
class WinWidget;
}

// State flags (GetStateFlags).
inline constexpr uint8_t kControlCreating = 0x01;
inline constexpr uint8_t kControlDestroying = 0x02;
inline constexpr uint8_t kControlNotRealized = 0x04;
inline constexpr uint8_t kControlMeasuring = 0x08;
inline constexpr uint8_t kControlConstraintsPending = 0x10;
inline constexpr uint8_t kControlPositionPending = 0x20;
inline constexpr uint8_t kControlSizePending = 0x40;
inline constexpr uint8_t kControlLayoutSuspended = 0x80;

// Broadcast events the control tree passes down (BroadcastEvent kinds). Data of kind 6 is a
// const std::string* (the path), of kind 14 an IUIElement*, of kind 12 the old PPI as the
// data pointer's integer value.
inline constexpr int32_t kEventLayoutUpdate = 1;
inline constexpr int32_t kEventCollectContext = 3;
inline constexpr int32_t kEventElementChanged = 6;
inline constexpr int32_t kEventSuspendResizeTracking = 11;
inline constexpr int32_t kEventDpiChanged = 12;
inline constexpr int32_t kEventStoreBounds = 13;
inline constexpr int32_t kEventElementReplaced = 14;

using TIUIControlArray = std::vector<RefPtr<IUIControl>>;

class TUIControl : public TUIElement,
                   public virtual IUIControlOwner,
                   public virtual IIntersessionParamsHolder,
                   public widgets::WidgetOwner {
 public:
  TUIControl();
  ~TUIControl() override;

  // --- IUIControl ---
  int GetLeft() override { return GetInt("Left"); }
  void SetLeft(int value) override { SetParam("Left", Value::Int32(value)); }
  int GetTop() override { return GetInt("Top"); }
  void SetTop(int value) override { SetParam("Top", Value::Int32(value)); }
  int GetWidth() override { return GetInt("Width"); }
  void SetWidth(int value) override { SetParam("Width", Value::Int32(value)); }
  int GetHeight() override { return GetInt("Height"); }
  void SetHeight(int value) override { SetParam("Height", Value::Int32(value)); }
  int GetMinWidth() override { return GetInt("MinWidth"); }
  void SetMinWidth(int value) override { SetParam("MinWidth", Value::Int32(value)); }
  int GetMinHeight() override { return GetInt("MinHeight"); }
  void SetMinHeight(int value) override { SetParam("MinHeight", Value::Int32(value)); }
  int GetMaxWidth() override { return GetInt("MaxWidth"); }
  void SetMaxWidth(int value) override { SetParam("MaxWidth", Value::Int32(value)); }
  int GetMaxHeight() override { return GetInt("MaxHeight"); }
  void SetMaxHeight(int value) override { SetParam("MaxHeight", Value::Int32(value)); }
  std::wstring GetAlign() override;
  void SetAlign(const std::wstring& value) override;
  std::wstring GetAnchors() override;
  void SetAnchors(const std::wstring& value) override;
  std::wstring GetCaption() override;
  void SetCaption(const std::wstring& value) override { SetParam("Caption", Value::Wide(value)); }
  bool GetEnabled() override;
  void SetEnabled(bool value) override { SetParam("Enabled", Value::Bool(value)); }
  uint8_t GetStateFlags() override { return stateFlags_; }
  bool HasControl() override { return control_ != nullptr; }
  widgets::Widget* GetControl() override;
  RefPtr<IUIControl> FindControl(std::string_view path) override;
  RefPtr<IUIWindow> GetWindow() override;
  bool GetVisible() override;
  void SetVisible(bool value) override { SetParam("Visible", Value::Bool(value)); }
  bool IsFocused() override;
  void Realize() override;
  void Unrealize() override;
  void Focus() override;
  RefPtr<IUIElement> GetUIElement() override { return uiElement_; }
  bool HandleShortcut(const MSG& message) override;
  void BeginLayout() override;
  void EndLayout() override;
  bool IsFixedWidth() override;
  bool IsFixedHeight() override;
  bool HasContext() override { return false; }
  RefPtr<IUIControl> FindContextOwner() override;
  void AddContextControl(IUIControl* control) override;
  std::string GetContextString() override;
  RefPtr<IUINavigationHistory> GetWindowNavigationHistory() override;

  // --- IUIControlOwner ---
  widgets::WinWidget* GetParentWinControl() override;
  void RevealChild(IUIControl* child) override;
  void ChildResized(IUIControl* child, bool constraintsChanged) override {}

  // --- IIntersessionParamsHolder ---
  void LoadIntersessionParams(IHierStorage* node) override;
  void SaveIntersessionParams(IHierStorage* node) override;

  // --- overrides of the element ---
  void BroadcastEvent(int32_t kind, intptr_t argument, void* data) override;
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  RefPtr<IUIElement> GetUndoRedoEngine() override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;

  // --- OLE drops (the control's drop target forwards here; each answers S_OK) ---
  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect);
  HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect);
  HRESULT DragLeave();
  HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect);
  bool DropRegistered() const noexcept { return dropRegistered_; }
  // The control's OLE drop target (what RegisterDragDrop was given).
  IDropTarget* OleDropTarget() noexcept;
  // The context menu built from the "popupmenu" child for the widget; null without one.
  TPopupMenu* BuiltPopupMenu() const noexcept { return builtPopupMenu_; }

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  bool ValuesDiffer(const Value& a, const Value& b) override;
  RefPtr<IBOMObject> FindChild(std::string_view name) override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void AfterAttach() override;
  void ClearOwner() override;
  void AttachChildren() override;
  void DetachChildren() override;

  // --- operations of the kinds ---
  virtual std::unique_ptr<widgets::Widget> CreateControl();
  virtual void CreateControlHandle();
  virtual void DestroyControl();
  virtual void SetupControl();
  virtual void ResetDisplayedValue() {}
  virtual void RefreshDisplayedValue() {}
  virtual void ShowControl();
  virtual void RealizeChildren();
  virtual void HideControl();
  virtual void UnrealizeChildren();
  virtual void BindUIElement(IUIElement* previous);
  virtual void ScaleControl(int numerator, int denominator);
  virtual bool HasIntersessionParams();
  // Whether the param is a size that follows the density (the setup and a DPI change scale it),
  // so that it is kept between sessions in the description's units (kept_sizes.h).
  virtual bool FollowsDensity(std::string_view name);
  virtual bool ChildHasState(uint8_t mask);
  virtual void ApplyConstraints();
  virtual void ApplyBounds();
  virtual void BeginLayoutUpdate();
  virtual void EndLayoutUpdate();
  virtual void SuspendResizeTracking();
  virtual void ScaleForDpi(int newPpi, int oldPpi);
  virtual void StoreBoundsToParams();
  virtual void MultiSourceChanged() {}
  virtual RefPtr<IUIElement> GetDropElement(POINTL point);
  virtual std::string GetOwnContext() { return {}; }
  virtual void ControlResized(widgets::Widget& sender);
  virtual void MouseWheelUp(widgets::Widget& sender, POINT point, bool& handled);
  virtual void MouseWheelDown(widgets::Widget& sender, POINT point, bool& handled);
  // The context menu opens.
  virtual void PopupMenuShown(TComponent& sender) {}

  // Scales the param by numerator/denominator unless it is 0 or restored from the preferences.
  void ScaleParam(std::string_view name, int numerator, int denominator);
  void ScaleConstraints(int numerator, int denominator);
  // Stores without notification.
  void StoreParam(std::string_view name, const Value& value);
  // Hands the param's present value to ParamChanged again (a kind's setup pushes its params).
  void PushParam(std::string_view name);
  int GetInt(std::string_view name) { return GetParamDef(name, Value::Int32(0)).ToInt32(); }
  void SetStateFlag(uint8_t flag, bool on) noexcept {
    stateFlags_ = on ? static_cast<uint8_t>(stateFlags_ | flag) : static_cast<uint8_t>(stateFlags_ & ~flag);
  }
  widgets::Widget* ExistingControl() const noexcept { return control_.get(); }
  // Hands the widget over, no longer pointing back to this control (a form that must outlive
  // the message that ends it goes to the application to be destroyed later).
  std::unique_ptr<widgets::Widget> ReleaseControl();
  RefPtr<IUIControlOwner> OwnerControl() const;
  bool MultiSource() const noexcept { return multiSource_; }
  // The widget's enabled state from GetEnabled and "ParentEnabled"; the children follow.
  void UpdateEnabledState();
  // Whether geometry changes tell the owner (cleared by BeginLayout and while measuring).
  bool NotifyOwner() const noexcept { return notifyOwner_; }
  void SetNotifyOwner(bool value) noexcept { notifyOwner_ = value; }

 private:
  class DropTarget;
  void RealizeControl();
  RefPtr<IUIWindow> OtherWindow();
  void ApplyGeometryParam(std::string_view name, const Value& value);
  void ApplyConstraintParam(std::string_view name, const Value& value);
  void ApplyAppearanceParam(std::string_view name, const Value& value);
  void HookResize();
  void WriteClientSize(bool width);
  void ElementChanged(const std::string& path);
  void ElementReplaced(IUIElement* element);
  void SetAlignmentEnabled(bool enabled);
  void WithoutAlignment(void (TUIControl::*step)());
  // The context menu built anew for the widget at the ppi (the previous one freed).
  void BuildControlPopupMenu(int ppi);
  void FreeControlPopupMenu() noexcept;

  // The owner, not counted: a control never outlives being attached to it.
  IUIControlOwner* ownerControl_ = nullptr;
  std::unique_ptr<widgets::Widget> control_;
  RefPtr<IUIElement> uiElement_;
  bool notifyOwner_ = false;
  uint8_t stateFlags_ = 0;
  bool multiSource_ = false;
  bool dropRegistered_ = false;
  std::unique_ptr<DropTarget> dropTarget_;
  RefPtr<IUnknownLike> dropData_;  // the dragged data object (OleDataObject)
  TIUIControlArray contextControls_;
  RefPtr<IUIPopupMenu> popupMenu_;
  // Owns the built context menu and its image list.
  ComponentPtr<TComponent> popupOwner_;
  TPopupMenu* builtPopupMenu_ = nullptr;
  // Pixels per inch times UI font points the sizes in the params are at: set by the setup and
  // each DPI change, the description's scale while only its units were loaded, 0 while unknown
  // (a holder that never had a widget keeps what others put into it as it is).
  int sizeScale_ = 0;
};

// Registers "bomuicontrol". Call once at start, after the UI element classes.
void RegisterControlClasses();

}  // namespace cadrelle
