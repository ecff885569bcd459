// Modal forms without a nested loop: ShowModal returns first, the result comes through the
// callback, the owner is enabled and active again; a form destroyed before it has a result
// reports nothing but still enables its owner; a DPI change scales the form once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/components/invalid_operation.h"
#include "ui/widgets/button.h"
#include "ui/widgets/modal/base_modal_form.h"
#include "ui/widgets/tests/widget_test_support.h"

namespace cadrelle::widgets {
namespace {

using test::ExpectBoundsMatchWindow;
using test::SendKey;

class ModalForm : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    owner.SetBounds(30, 30, 500, 400);
    owner.SetCaption(L"Owner");
    owner.Show();
    ASSERT_TRUE(Foreground(owner.HandleIfExists()));
  }

  // A modal form with an OK (default, mrOk) and a Cancel (mrCancel) button, kept by the
  // application until it is released.
  TBaseModalForm* MakeModal(HWND parentWindow) {
    auto made = std::make_unique<TBaseModalForm>(parentWindow);
    TBaseModalForm* form = made.get();
    form->SetBounds(100, 100, 260, 140);
    form->SetCaption(L"Modal");
    auto ok = std::make_unique<Button>(), cancel = std::make_unique<Button>();
    ok->SetBounds(20, 40, 80, 26);
    ok->SetParent(form);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel->SetBounds(120, 40, 80, 26);
    cancel->SetParent(form);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    buttons.push_back(std::move(ok));
    buttons.push_back(std::move(cancel));
    form->SetOnModalResult([this](Form&, int result) { results.push_back(result); });
    app.Adopt(std::move(made));
    return form;
  }

  Form owner;
  std::vector<std::unique_ptr<Button>> buttons;  // after the forms: they go first
  std::vector<int> results;
};

TEST_F(ModalForm, ReturnsFirstThenReportsTheResultAndGivesTheOwnerBack) {
  struct Case {
    WORD key;
    int expected;
  } cases[] = {{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}};
  for (const Case& c : cases) {
    results.clear();
    TBaseModalForm* form = MakeModal(owner.HandleIfExists());
    bool destroyed = false;
    form->OnDestroy.Set([&](Form&) { destroyed = true; });
    EXPECT_EQ(form->ShowModal(), 0);
    EXPECT_TRUE(results.empty()) << "ShowModal waited for the answer";
    EXPECT_FALSE(::IsWindowEnabled(owner.HandleIfExists()));
    EXPECT_EQ(::GetWindow(form->HandleIfExists(), GW_OWNER), owner.HandleIfExists());
    ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == form->HandleIfExists(); }));
    SendKey(c.key);
    ASSERT_TRUE(PumpUntil([&] { return destroyed; })) << "the form did not end";
    ASSERT_EQ(results, std::vector<int>{c.expected});
    EXPECT_TRUE(::IsWindowEnabled(owner.HandleIfExists()));
    EXPECT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == owner.HandleIfExists(); }));
    buttons.clear();
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(ModalForm, CloseEndsWithCancel) {
  TBaseModalForm* form = MakeModal(owner.HandleIfExists());
  form->ShowModal();
  ::PostMessageW(form->HandleIfExists(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<int>{mrCancel});
  EXPECT_TRUE(::IsWindowEnabled(owner.HandleIfExists()));
}

TEST_F(ModalForm, DestroyedWithoutResultReportsNothingButEnablesTheOwner) {
  TBaseModalForm* form = MakeModal(owner.HandleIfExists());
  form->ShowModal();
  ASSERT_FALSE(::IsWindowEnabled(owner.HandleIfExists()));
  ::DestroyWindow(form->HandleIfExists());  // as when the program ends under it
  EXPECT_TRUE(::IsWindowEnabled(owner.HandleIfExists()));
  Fence();
  EXPECT_TRUE(results.empty());
}

TEST_F(ModalForm, SecondShowModalRaisesAndWithoutOwnerTheActiveWindowIsDisabled) {
  TBaseModalForm* form = MakeModal(nullptr);
  form->ShowModal();
  EXPECT_FALSE(::IsWindowEnabled(owner.HandleIfExists())) << "the active window was not disabled";
  try {
    form->ShowModal();
    ADD_FAILURE() << "a second ShowModal was accepted";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Cannot make a visible window modal");
  }
  form->SetModalResult(mrOk);
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  EXPECT_TRUE(::IsWindowEnabled(owner.HandleIfExists()));
}

TEST_F(ModalForm, DpiChangeScalesTheFormOnce) {
  TBaseModalForm* form = MakeModal(owner.HandleIfExists());
  Frame top, anchored;
  top.SetBounds(0, 0, 10, 40);
  top.SetAlign(Align::Top);
  top.SetParent(form);
  anchored.SetBounds(140, 60, 40, 20);
  anchored.SetAnchors(akRight | akBottom);
  anchored.SetParent(form);
  form->ShowModal();
  const int ppi = form->FormPixelsPerInch();
  ASSERT_EQ(ppi, 96);
  const int clientWidth = form->ClientWidth(), clientHeight = form->ClientHeight();
  const RECT before = anchored.BoundsRect();
  RECT suggested;
  ::GetWindowRect(form->HandleIfExists(), &suggested);
  for (int round = 0; round < 2; ++round)  // the second message of the same DPI changes nothing
    ::SendMessageW(form->HandleIfExists(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(form->FormPixelsPerInch(), 144);
  EXPECT_EQ(form->ClientWidth(), ::MulDiv(clientWidth, 3, 2));
  EXPECT_EQ(form->ClientHeight(), ::MulDiv(clientHeight, 3, 2));
  EXPECT_EQ(top.Height(), 60);
  EXPECT_EQ(top.Width(), form->ClientWidth());
  EXPECT_EQ(anchored.Left(), ::MulDiv(before.left, 3, 2));
  EXPECT_EQ(anchored.Top(), ::MulDiv(before.top, 3, 2));
  EXPECT_EQ(anchored.Width(), 60);
  ExpectBoundsMatchWindow(top, "top");
  ExpectBoundsMatchWindow(anchored, "anchored");
  // The anchors measure from the scaled place: a resize now keeps the scaled distances.
  const int rightGap = form->ClientWidth() - anchored.BoundsRect().right;
  form->SetWidth(form->Width() + 30);
  EXPECT_EQ(form->ClientWidth() - anchored.BoundsRect().right, rightGap);
  form->SetModalResult(mrCancel);
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
}

}  // namespace
}  // namespace cadrelle::widgets
