// The window list form opened by "uiselectwindowcommand" in the tests' virtual desktop, over
// two testwindow.exe windows: its rows, OK only with a row selected, Refresh, sorting by
// header clicks, OK reporting the chosen window to the target and Cancel giving -2, and its
// place and sort kept in the UI preferences only for the DPI and font size they were taken at.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/storage/hier_storage.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/text/encoding.h"
#include "ui/controls/picker/select_window_form.h"
#include "ui/controls/picker/window_flash.h"
#include "ui/controls/tests/control_fixture.h"
#include "ui/controls/tests/picked_window_recorder.h"
#include "ui/controls/tests/windowless_ui.h"

namespace cadrelle::controltest {
namespace {

// "/UI" as far as the form needs it: the UI preferences, kept in memory by control name.
class TPreferencesUI : public TWindowlessUI {
 public:
  void LoadIntersessionParams(IIntersessionParamsHolder* holder) override {
    if (RefPtr<IHierStorage> node = Node(holder, false)) holder->LoadIntersessionParams(node.get());
  }
  void SaveIntersessionParams(IIntersessionParamsHolder* holder) override {
    ++saves;
    if (RefPtr<IHierStorage> node = Node(holder, true)) holder->SaveIntersessionParams(node.get());
  }
  RefPtr<IHierStorage> Node(IIntersessionParamsHolder* holder, bool create) {
    if (!document) document = NewXMLStorage("ui_preferences").Query<IHierStorage>();
    for (int i = 0; i < document->GetChildCount("control"); ++i)
      if (RefPtr<IHierStorage> node = document->GetChild("control", i);
          node->GetAttr("name", Value(std::string())).ToAnsi() == holder->GetName())
        return node;
    if (!create) return nullptr;
    RefPtr<IHierStorage> node = document->AddChild("control");
    node->SetAttr("name", Value(holder->GetName()));
    return node;
  }
  // A stored param, written as the file would hold it.
  void Store(const std::string& name, int value) {
    RefPtr<IHierStorage> node;
    RefPtr<IUIControl> holder = CreateBOMObject("bomuicontrol", "TSelectWindowFromListForm").Query<IUIControl>();
    node = Node(holder.Query<IIntersessionParamsHolder>().get(), true);
    RefPtr<IHierStorage> child = node->GetChild(name, 0);
    if (!child) child = node->AddChild(name);
    child->WriteText(Value(std::to_string(value)));
  }
  int Stored(const std::string& name) {
    RefPtr<IUIControl> holder = CreateBOMObject("bomuicontrol", "TSelectWindowFromListForm").Query<IUIControl>();
    RefPtr<IHierStorage> node = Node(holder.Query<IIntersessionParamsHolder>().get(), false);
    RefPtr<IHierStorage> child = node ? node->GetChild(name, 0) : nullptr;
    return child ? std::stoi(child->ReadText().ToAnsi()) : -99999;
  }


  RefPtr<IHierStorage> document;
  int saves = 0;
};

BOOL CALLBACK FindListForm(HWND window, LPARAM found) {
  if (::IsWindowVisible(window))
    if (auto* form = dynamic_cast<TSelectWindowFromListForm*>(widgets::WinWidget::FromHandle(window)))
      *reinterpret_cast<TSelectWindowFromListForm**>(found) = form;
  return TRUE;
}

TSelectWindowFromListForm* ShownListForm() {
  TSelectWindowFromListForm* form = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindListForm, reinterpret_cast<LPARAM>(&form));
  return form;
}

void Click(widgets::Button& button) { ::SendMessageW(button.Handle(), BM_CLICK, 0, 0); }

bool Enabled(widgets::Button& button) { return ::IsWindowEnabled(button.Handle()) != FALSE; }

class SelectWindowForm : public ControlTest {
 protected:
  static void SetUpTestSuite() {
    for (int i = 0; i < 2; ++i) {
      targets_[i] = std::make_unique<testing::ChildProcess>();
      ASSERT_TRUE(targets_[i]->Start(testing::ProgramFolder() + L"testwindow.exe", i == 0 ? L"bravo" : L"Alpha"))
          << "testwindow " << i << " did not start: " << targets_[i]->Transcript();
      const std::optional<std::string> line = targets_[i]->WaitFor("window ");
      // Once, under load, no line came and the suite had taken 56 ms: whether the program ended
      // (and how), or its output ended while it runs (exit code 259), tells the two apart.
      ASSERT_TRUE(line) << "testwindow " << i << " wrote no window line, exit code "
                        << targets_[i]->WaitExit(0) << "; its output: " << targets_[i]->Transcript();
      windows_[i] = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(line->substr(7), nullptr, 16)));
    }
  }
  static void TearDownTestSuite() {
    for (int i = 0; i < 2; ++i) {
      if (windows_[i]) ::PostMessageW(windows_[i], WM_CLOSE, 0, 0);
      windows_[i] = nullptr;
      targets_[i].reset();
    }
  }

  void SetUp() override {
    ControlTest::SetUp();
    ui_ = TAbstractObject::Create<TPreferencesUI>();
    ui_->SetName("UI");
    root_ = CreateBOMObject("object", "App").Query<TBOMObject>();
    root_->GetChildren()->Add(RefPtr<IBOMObject>(ui_.get()));
    window_ = MakeWindow();
    window_->AddParam("WindowHandle", Value(0), 0);
    select_ = AddCommandNode(window_.get(), "uiselectwindowcommand", "Select").Query<IUICommand>();
    AttachRoot(window_.get());
    window_->Realize();
    recorder_ = MakeRef<PickedWindowRecorder>(window_.get());
    window_->AddSession(recorder_.get());
  }

  void TearDown() override {
    if (TSelectWindowFromListForm* form = ShownListForm()) {
      Click(form->CancelButton());
      PumpUntil([] { return ShownListForm() == nullptr; });
    }
    window_->RemoveSession(recorder_.get());
    DetachRoot(window_.get());
    root_->Detach();
    ControlTest::TearDown();
  }

  // Runs the command and waits for its form.
  TSelectWindowFromListForm& Show() {
    select_->Execute();
    TSelectWindowFromListForm* form = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (form = ShownListForm()) != nullptr; }));
    if (!form) throw std::runtime_error("no list form");
    return *form;
  }

  // The command's target is under the root that holds "/UI".
  void UnderTheRoot() {
    DetachRoot(window_.get());
    root_->AddContentItem(RefPtr<IBOMObject>(window_.get()));
    root_->Attach(nullptr);
    window_->Realize();
  }

  static int RowOf(TSelectWindowFromListForm& form, HWND window) {
    for (int row = 0; row < form.WindowsListView().RowCount(); ++row)
      if (form.RowWindow(row) == window) return row;
    return -1;
  }

  static void SelectRowOf(TSelectWindowFromListForm& form, HWND window) {
    LVITEMW state{};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(form.WindowsListView().Handle(), LVM_SETITEMSTATE, RowOf(form, window),
                   reinterpret_cast<LPARAM>(&state));
  }

  // Column texts of the rows in the list's order.
  static std::vector<std::wstring> ColumnTexts(TSelectWindowFromListForm& form, int column) {
    std::vector<std::wstring> texts;
    for (int row = 0; row < form.WindowsListView().RowCount(); ++row)
      texts.push_back(form.RowText(row, column));
    return texts;
  }

  static inline std::unique_ptr<testing::ChildProcess> targets_[2];
  static inline HWND windows_[2] = {};
  RefPtr<TPreferencesUI> ui_;
  RefPtr<TBOMObject> root_;
  RefPtr<TStandInWindow> window_;
  RefPtr<IUICommand> select_;
  RefPtr<PickedWindowRecorder> recorder_;
};

TEST_F(SelectWindowForm, RowsDescribeTheWindowsAndOkReportsTheSelectedOne) {
  TSelectWindowFromListForm& form = Show();
  const int row = RowOf(form, windows_[1]);
  ASSERT_GE(row, 0);
  const std::wstring folder = testing::ProgramFolder();
  const std::vector<std::wstring> expected = {L"Alpha", L"testwindow.exe", folder.substr(0, folder.size() - 1),
                                              L"CadrelleTestWindow"};
  for (int column = 0; column < 4; ++column)
    EXPECT_EQ(_wcsicmp(form.RowText(row, column).c_str(), expected[column].c_str()), 0)
        << column << ": " << WideToUtf8(form.RowText(row, column));
  EXPECT_EQ(RowOf(form, form.HandleIfExists()), -1);  // the form itself is not offered
  // OK and Flash Window wait for a row; Refresh takes the choice away again.
  EXPECT_FALSE(Enabled(form.OKButton()));
  EXPECT_FALSE(Enabled(form.FlashWindowButton()));
  EXPECT_TRUE(Enabled(form.CancelButton()));
  SelectRowOf(form, windows_[0]);
  ASSERT_TRUE(PumpUntil([&] { return form.SelectedWindow() == windows_[0]; }));
  EXPECT_TRUE(Enabled(form.OKButton()));
  EXPECT_TRUE(Enabled(form.FlashWindowButton()));
  Click(form.RefreshButton());
  EXPECT_EQ(form.SelectedWindow(), nullptr);
  EXPECT_FALSE(Enabled(form.OKButton()));
  EXPECT_GE(RowOf(form, windows_[0]), 0);

  SelectRowOf(form, windows_[1]);
  ASSERT_TRUE(PumpUntil([&] { return form.SelectedWindow() == windows_[1]; }));
  Click(form.OKButton());
  ASSERT_TRUE(PumpUntil([&] { return ShownListForm() == nullptr && recorder_->changes > 0; }));
  // The chosen window's record for the length of the change (after a 0, which the param held
  // already); the token is dead after.
  ASSERT_EQ(recorder_->reported.size(), 1u);
  EXPECT_EQ(recorder_->reported[0], windows_[1]);
  EXPECT_EQ(ResolvePickedWindow(recorder_->lastToken), nullptr);
  EXPECT_EQ(select_->GetHandled(), -1);
  EXPECT_TRUE(::IsWindowEnabled(window_->GetForm()->Handle()));
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : WideToUtf8(errors[0]));
}

TEST_F(SelectWindowForm, CancelGivesMinusTwoAndReportsNothing) {
  TSelectWindowFromListForm& form = Show();
  SelectRowOf(form, windows_[0]);
  ASSERT_TRUE(PumpUntil([&] { return form.SelectedWindow() == windows_[0]; }));
  Click(form.CancelButton());
  ASSERT_TRUE(PumpUntil([&] { return ShownListForm() == nullptr; }));
  EXPECT_EQ(select_->GetHandled(), -2);
  EXPECT_EQ(recorder_->changes, 0);
}

// A header click sorts by its column, a second one on the same header reverses, another
// header sorts ascending again; captions compare without regard to case.
TEST_F(SelectWindowForm, HeaderClicksSortAndReverse) {
  TSelectWindowFromListForm& form = Show();
  HWND header = reinterpret_cast<HWND>(::SendMessageW(form.WindowsListView().Handle(), LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(header);
  auto clickHeader = [&](int column) {
    RECT item{};
    ::SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&item));
    ::MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&item), 2);
    // Near the header's left end: the last columns reach past the list's right edge.
    const POINT at{item.left + 10, (item.top + item.bottom) / 2};
    ASSERT_TRUE(testing::MouseTo(at));
    const int before = form.ColumnToSort() * 10 + form.SortDirection();
    testing::ClickInputAt(at);
    ASSERT_TRUE(PumpUntil([&] { return form.ColumnToSort() * 10 + form.SortDirection() != before; }));
  };
  auto sorted = [](std::vector<std::wstring> texts, int direction) {
    for (std::size_t i = 1; i < texts.size(); ++i)
      if (direction * (::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, texts[i - 1].c_str(), -1,
                                        texts[i].c_str(), -1) -
                       CSTR_EQUAL) >
          0)
        return false;
    return true;
  };
  // Opened sorted by caption, ascending: "Alpha" before "bravo".
  EXPECT_EQ(form.ColumnToSort(), 0);
  EXPECT_TRUE(sorted(ColumnTexts(form, 0), 1));
  EXPECT_LT(RowOf(form, windows_[1]), RowOf(form, windows_[0]));
  clickHeader(0);
  EXPECT_EQ(form.SortDirection(), -1);
  EXPECT_TRUE(sorted(ColumnTexts(form, 0), -1));
  EXPECT_GT(RowOf(form, windows_[1]), RowOf(form, windows_[0]));
  clickHeader(3);
  EXPECT_EQ(form.ColumnToSort(), 3);
  EXPECT_EQ(form.SortDirection(), 1);
  EXPECT_TRUE(sorted(ColumnTexts(form, 3), 1));
}

// The place, size, column widths and sort come back at the DPI they were stored at; stored at
// another DPI they are ignored and the form opens at its designed size, centred. Closing stores
// them with the form's DPI.
TEST_F(SelectWindowForm, GeometryComesBackOnlyAtTheDpiItWasStoredAt) {
  // Centred in the work area of its monitor.
  const auto expectCentred = [](HWND form) {
    RECT placed{};
    ::GetWindowRect(form, &placed);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(form, MONITOR_DEFAULTTOPRIMARY), &monitor);
    EXPECT_LE(std::abs((placed.left + placed.right) - (monitor.rcWork.left + monitor.rcWork.right)), 1);
    EXPECT_LE(std::abs((placed.top + placed.bottom) - (monitor.rcWork.top + monitor.rcWork.bottom)), 1);
  };
  UnderTheRoot();
  const int dpi = Show().FormDPI();
  TSelectWindowFromListForm* first = ShownListForm();
  const RECT designed = first->BoundsRect();
  {
    SCOPED_TRACE("nothing stored yet");
    expectCentred(first->Handle());
  }
  Click(first->CancelButton());
  ASSERT_TRUE(PumpUntil([] { return ShownListForm() == nullptr; }));
  EXPECT_EQ(ui_->Stored("OriginalDPI"), dpi);
  EXPECT_EQ(ui_->Stored("Width"), designed.right - designed.left);

  const struct {
    int storedDpi;
    bool restored;
  } cases[] = {{dpi, true}, {dpi == 120 ? 96 : 120, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedDpi);
    for (const auto& [name, value] :
         {std::pair<const char*, int>{"Left", 20}, {"Top", 30}, {"Width", 600}, {"Height", 400}, {"Width2", 77},
          {"ColumnToSort", 2}, {"SortDirection", -1}, {"FontSize", 8}})
      ui_->Store(name, value);
    ui_->Store("OriginalDPI", c.storedDpi);
    TSelectWindowFromListForm& form = Show();
    RECT placed{};
    ::GetWindowRect(form.Handle(), &placed);
    if (c.restored) {
      EXPECT_EQ(placed.left, 20);
      EXPECT_EQ(placed.top, 30);
      EXPECT_EQ(placed.right - placed.left, 600);
      EXPECT_EQ(placed.bottom - placed.top, 400);
      EXPECT_EQ(form.WindowsListView().ColumnWidth(1), 77);
    } else {
      EXPECT_EQ(placed.right - placed.left, designed.right - designed.left);
      EXPECT_EQ(placed.bottom - placed.top, designed.bottom - designed.top);
      expectCentred(form.Handle());
      EXPECT_EQ(form.WindowsListView().ColumnWidth(1), 100);
    }
    // The sort is taken back either way.
    EXPECT_EQ(form.ColumnToSort(), 2);
    EXPECT_EQ(form.SortDirection(), -1);
    Click(form.CancelButton());
    ASSERT_TRUE(PumpUntil([] { return ShownListForm() == nullptr; }));
    EXPECT_EQ(ui_->Stored("OriginalDPI"), dpi);
  }
}

// Without "/UI" above the target nothing is read or stored.
TEST_F(SelectWindowForm, WithoutTheUIRootNothingIsStored) {
  TSelectWindowFromListForm& form = Show();
  Click(form.CancelButton());
  ASSERT_TRUE(PumpUntil([] { return ShownListForm() == nullptr; }));
  EXPECT_EQ(ui_->saves, 0);
}

// The flash's frame: four 3-pixel strips just inside the window, inverted on the screen, and
// the screen as it was after the second drawing; nothing at all for a handle that is no window.
TEST_F(SelectWindowForm, TheFlashFrameInvertsStripsInsideTheWindowAndDrawingAgainRestores) {
  HWND form = window_->GetForm()->Handle();
  // The strips are read on the screen, so no other window may come in front of them between
  // the readings. A test window may: when an earlier case's form closed, the activation went to
  // a test window, and a process that takes it late (under load) raises its window then, over
  // the bottom and right strips of a form that overlaps it. So the form moves below the test
  // windows, where neither reaches.
  RECT targets{};
  for (HWND target : windows_) {
    RECT t{};
    ASSERT_TRUE(::GetWindowRect(target, &t));
    ::UnionRect(&targets, &targets, &t);
  }
  ASSERT_TRUE(::SetWindowPos(form, nullptr, 40, targets.bottom + 8, 360, 120, SWP_NOZORDER | SWP_NOACTIVATE));
  ASSERT_TRUE(Foreground(form));
  RECT r{};
  ::GetWindowRect(form, &r);
  for (HWND target : windows_) {
    RECT t{}, common{};
    ::GetWindowRect(target, &t);
    ASSERT_FALSE(::IntersectRect(&common, &r, &t)) << "the form overlaps a test window";
  }
  ASSERT_LE(r.bottom, ::GetSystemMetrics(SM_CYSCREEN));
  // Drawn at its new place before the first reading.
  ASSERT_TRUE(testing::SettledScreen(r));
  const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  // The frame's rectangle is the window's moved by (1, 1) and 2 pixels smaller on each side:
  // the middle of each strip, and just past the left one.
  const POINT points[] = {{midX, r.top + 4}, {midX, r.bottom - 3}, {r.left + 4, midY}, {r.right - 3, midY},
                          {r.left + 7, midY}};
  auto read = [&] {
    std::vector<COLORREF> colours;
    HDC screen = ::GetDC(nullptr);
    for (const POINT& p : points) colours.push_back(::GetPixel(screen, p.x, p.y) & 0xFFFFFF);
    ::ReleaseDC(nullptr, screen);
    return colours;
  };
  const std::vector<COLORREF> before = read();
  InvertWindowFlashFrame(form);
  const std::vector<COLORREF> framed = read();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(framed[i], ~before[i] & 0xFFFFFF) << i;
  EXPECT_EQ(framed[4], before[4]);
  InvertWindowFlashFrame(form);
  EXPECT_EQ(read(), before);
  InvertWindowFlashFrame(reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7FFE)));
  EXPECT_TRUE(StartWindowFlash(nullptr));
  EXPECT_EQ(read(), before);
}

}  // namespace
}  // namespace cadrelle::controltest
