// OLE drops reach the bound element as "AcceptData" (the drop target called directly, as OLE
// calls it: Wine's drag loop needs a real drag source); a refused drop shows no effect; the
// control's end revokes its target and unhooks its widget before the window goes; the wheel
// scrolls the window under the mouse.
#include <gtest/gtest.h>

#include "ui/controls/ole_data_object.h"
#include "ui/controls/tests/control_fixture.h"

namespace cadrelle::controltest {
namespace {

// A data object that answers nothing: the drop target only carries it.
class EmptyDataObject : public IDataObject {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
  ULONG refs = 1;
};

class ControlDrops : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    window = MakeWindow();
    target = AddControl(window.get(), "bomuicontrol{Left=10\\Top=10\\Width=120\\Height=80\\AllowDragDrop=1}", "target");
    element = CreateBOMObject("test_dropelement", "element").Query<TDropElement>();
    element->AddParam("Accepts", Value::Bool(false), 0);
    AttachRoot(element.get());
    AttachRoot(window.get());
    window->Realize();
  }
  void TearDown() override {
    if (window) DetachRoot(window.get());
    DetachRoot(element.get());
    ::OleUninitialize();
    ControlTest::TearDown();
  }
  // One drag over the control and a drop with the offered effect; the effects seen.
  std::pair<DWORD, DWORD> DragAndDrop(DWORD offered) {
    IDropTarget* drop = target->OleDropTarget();
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    drop->DragEnter(&data, MK_LBUTTON, POINTL{20, 20}, &effect);
    DWORD over = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    drop->DragOver(MK_LBUTTON, POINTL{21, 21}, &over);
    DWORD dropped = offered;
    drop->Drop(&data, 0, POINTL{21, 21}, &dropped);
    return {over, dropped};
  }

  EmptyDataObject data;
  RefPtr<TStandInWindow> window;
  RefPtr<TUIControl> target;
  RefPtr<TDropElement> element;
};

TEST_F(ControlDrops, AcceptDataDecidesTheEffectAndTheDrop) {
  EXPECT_TRUE(target->DropRegistered()) << "the control's window is no drop target";
  target->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(element.get())));
  struct Case {
    bool accepts;
    DWORD offered;
    DWORD overEffect;
    int drops;
  } cases[] = {{false, DROPEFFECT_COPY, DROPEFFECT_NONE, 0},
               {true, DROPEFFECT_MOVE, DROPEFFECT_COPY, 0},  // no copy bit: nothing runs
               {true, DROPEFFECT_COPY, DROPEFFECT_COPY, 1}};
  for (const Case& c : cases) {
    element->SetParam("Accepts", Value::Bool(c.accepts));
    element->drops = 0;
    const auto [over, dropped] = DragAndDrop(c.offered);
    EXPECT_EQ(over, c.overEffect) << "accepts " << c.accepts;
    EXPECT_EQ(dropped, c.offered) << "the drop changed the effect";
    EXPECT_EQ(element->drops, c.drops) << "offered " << c.offered;
  }
  RefPtr<OleDataObject> carried = element->lastData.Query<OleDataObject>();
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->Get(), static_cast<IDataObject*>(&data));
}

TEST_F(ControlDrops, WithoutElementNothingIsAccepted) {
  const auto [over, dropped] = DragAndDrop(DROPEFFECT_COPY);
  EXPECT_EQ(over, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(element->drops, 0);
  EXPECT_EQ(data.refs, 1u) << "the data object is still held after the drop";
}

TEST_F(ControlDrops, DestroyedControlRevokesItsTargetAndNoMessageFindsIt) {
  auto* widget = dynamic_cast<widgets::WinWidget*>(target->GetControl());
  HWND handle = widget->HandleIfExists();
  // Whatever the window hears while it goes must find no control behind it.
  bool ownerSeenWhileGoing = false;
  widget->OnResize.Set([&](widgets::Widget& w) { ownerSeenWhileGoing |= w.Owner() != nullptr; });
  DetachRoot(window.get());
  window.reset();
  EXPECT_FALSE(ownerSeenWhileGoing);
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_EQ(::RevokeDragDrop(handle), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(target->GetStateFlags() & kControlDestroying, 0);
  EXPECT_FALSE(target->HasControl());
}

TEST_F(ControlDrops, WheelScrollsTheWindowUnderTheMouse) {
  // A scrolling window of this program under the mouse, inside the control's frame.
  auto* frame = dynamic_cast<widgets::WinWidget*>(target->GetControl());
  HWND list = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0,
                                100, 60, frame->HandleIfExists(), nullptr, nullptr, nullptr);
  for (int i = 0; i < 40; ++i) ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"line"));
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  POINT inside{50, 30};
  ::ClientToScreen(list, &inside);
  ASSERT_TRUE(cadrelle::testing::MouseTo(inside));
  ::SetFocus(frame->HandleIfExists());
  INPUT wheel{};
  wheel.type = INPUT_MOUSE;
  wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
  wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
  ::SendInput(1, &wheel, sizeof wheel);
  EXPECT_TRUE(PumpUntil([&] { return ::SendMessageW(list, LB_GETTOPINDEX, 0, 0) > 0; })) << "the list did not scroll";
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace cadrelle::controltest
