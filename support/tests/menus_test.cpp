// Menu trees over Win32 handles: command ids, live handles read back with GetMenuItemInfo,
// group order, radio items, lookup, automatic hot keys, separators, merging and dispatch.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/menus/command_ids.h"
#include "support/menus/menu.h"
#include "support/menus/popup_menu.h"
#include "support/tests/menu_test_support.h"

namespace cadrelle {
namespace {

using namespace test;

template <class F>
std::string MenuErrorOf(F f) {
  try {
    f();
  } catch (const EMenuError& e) {
    return e.what();
  }
  return "";
}

TEST(MenuItems, CommandIdsComeFromOnePoolFrom1000) {
  // No other item lives in this process now: the pool's first id is the first free one.
  auto first = MakeComponent<TMenuItem>(nullptr);
  EXPECT_EQ(first->Command(), 1000);
  auto second = MakeComponent<TMenuItem>(nullptr);
  EXPECT_EQ(second->Command(), 1001);
  first.reset();
  EXPECT_FALSE(MenuCommandIdInUse(1000));
  auto third = MakeComponent<TMenuItem>(nullptr);
  EXPECT_EQ(third->Command(), 1000) << "a freed id is handed out again, lowest first";
}

TEST(MenuItems, AnExhaustedPoolRefusesNewItems) {
  std::vector<std::uint16_t> taken;
  for (std::uint16_t id = NewMenuCommandId(); id != 0; id = NewMenuCommandId()) taken.push_back(id);
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.back(), 65535);
  EXPECT_EQ(MenuErrorOf([] { MakeComponent<TMenuItem>(nullptr); }), kOutOfResourcesError)
      << "a live id handed out twice would send one item's command to another";
  ReleaseMenuCommandId(taken[7]);
  {
    auto item = MakeComponent<TMenuItem>(nullptr);
    EXPECT_EQ(item->Command(), taken[7]);
  }
  for (std::uint16_t id : taken) ReleaseMenuCommandId(id);
  EXPECT_EQ(MakeComponent<TMenuItem>(nullptr)->Command(), 1000);
}

TEST(MenuItems, HandleEntriesShowTheItems) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem& root = *popup->Items();
  TMenuItem* save = NewItem(root, L"Save");
  save->SetShortCut(0x4053);
  TMenuItem* line = NewItem(root, L"-");
  TMenuItem* gone = NewItem(root, L"Gone");
  gone->SetVisible(false);
  TMenuItem* off = NewItem(root, L"Off");
  off->SetEnabled(false);
  TMenuItem* bold = NewItem(root, L"Bold");
  bold->SetDefault(true);
  TMenuItem* radio = NewItem(root, L"Radio");
  radio->SetRadioItem(true);
  radio->SetChecked(true);
  radio->SetBreak(TMenuBreak::mbBarBreak);

  HMENU menu = popup->Handle();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(EntryTexts(menu), L"Save\tCtrl+S|-|Off|Bold|Radio") << "invisible items have no entry";
  EXPECT_EQ(ReadEntry(menu, 0).id, save->Command());
  EXPECT_TRUE(ReadEntry(menu, 1).type & MFT_SEPARATOR);
  EXPECT_EQ(ReadEntry(menu, 1).id, line->Command());
  EXPECT_TRUE(ReadEntry(menu, 2).state & MFS_DISABLED);
  EXPECT_TRUE(ReadEntry(menu, 3).state & MFS_DEFAULT);
  const Entry r = ReadEntry(menu, 4);
  EXPECT_TRUE(r.type & MFT_RADIOCHECK);
  EXPECT_TRUE(r.type & MFT_MENUBARBREAK);
  EXPECT_TRUE(r.state & MFS_CHECKED);
  EXPECT_FALSE(r.type & MFT_OWNERDRAW);

  // Live patches: enable and check marks change the entry in place.
  off->SetEnabled(true);
  EXPECT_FALSE(ReadEntry(menu, 2).state & MFS_DISABLED);
  save->SetChecked(true);
  EXPECT_TRUE(ReadEntry(menu, 0).state & MFS_CHECKED);
  // A shown property makes the parent fill its handle again.
  gone->SetVisible(true);
  EXPECT_EQ(EntryTexts(menu), L"Save\tCtrl+S|-|Gone|Off|Bold|Radio");
  EXPECT_EQ(popup->Handle(), menu) << "a popup keeps its handle";
  // Default is one item's only.
  off->SetDefault(true);
  EXPECT_FALSE(bold->Default());
  EXPECT_TRUE(ReadEntry(menu, 3).state & MFS_DEFAULT);
  EXPECT_FALSE(ReadEntry(menu, 4).state & MFS_DEFAULT);
  // Owner drawing follows the menu's flag.
  popup->SetOwnerDraw(true);
  EXPECT_TRUE(ReadEntry(menu, 0).type & MFT_OWNERDRAW);
}

TEST(MenuItems, FirstSubItemTurnsAShownEntryIntoASubMenu) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem* file = NewItem(*popup->Items(), L"File");
  NewItem(*popup->Items(), L"Exit");
  HMENU menu = popup->Handle();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(ReadEntry(menu, 0).subMenu, nullptr);
  EXPECT_EQ(file->HandleIfMade(), nullptr) << "an item without sub-items has no handle of its own";

  TMenuItem* open = NewItem(*file, L"Open");
  const Entry entry = ReadEntry(menu, 0);
  ASSERT_NE(entry.subMenu, nullptr);
  EXPECT_EQ(entry.subMenu, file->HandleIfMade());
  EXPECT_EQ(entry.text, L"File");
  EXPECT_EQ(EntryTexts(entry.subMenu), L"Open");
  EXPECT_EQ(ReadEntry(entry.subMenu, 0).id, open->Command());

  // Sub-menu entries are built afresh when disabled (they are not found by command id).
  file->SetEnabled(false);
  EXPECT_TRUE(ReadEntry(menu, 0).state & MFS_DISABLED);
  // Freed, the last sub-item leaves, and the entry is a plain one again.
  FreeComponent(open);
  EXPECT_EQ(file->Count(), 0);
  EXPECT_EQ(ReadEntry(menu, 0).subMenu, nullptr);
  EXPECT_EQ(ReadEntry(menu, 0).id, file->Command());
}

// An item that, when it goes, counts the entries of a menu that open a menu no longer there.
class WatchingItem : public TMenuItem {
 public:
  WatchingItem(TComponent* owner, HMENU watched, int* deadEntries) : TMenuItem(owner), watched_(watched), dead_(deadEntries) {}
  ~WatchingItem() override {
    for (int i = 0; i < ::GetMenuItemCount(watched_); ++i)
      if (const HMENU sub = ::GetSubMenu(watched_, i); sub && !::IsMenu(sub)) ++*dead_;
  }

 private:
  HMENU watched_;
  int* dead_;
};

TEST(MenuItems, AMenuThatGoesNeverListsASubMenuItsItemDestroyed) {
  int deadEntries = 0;
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem* file = NewItem(*popup->Items(), L"File");
  NewItem(*file, L"Open");
  const HMENU root = popup->Handle();
  ASSERT_NE(ReadEntry(root, 0).subMenu, nullptr);
  // Freed after "File" (items go first to last): it sees the root's handle as "File" left it.
  popup->Items()->Add(MakeComponent<WatchingItem>(nullptr, root, &deadEntries));
  popup.reset();
  EXPECT_EQ(deadEntries, 0);
}

TEST(MenuItems, TreeMisuseRaisesAndChangesNothing) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem& root = *popup->Items();
  TMenuItem* a = NewItem(root, L"A");
  TMenuItem* b = NewItem(*a, L"B");
  EXPECT_EQ(MenuErrorOf([&] { root.Add(b); }), kMenuReinsertedError);
  EXPECT_EQ(MenuErrorOf([&] { b->Add(a); }), kMenuReinsertedError) << "an item under its own sub-item";
  EXPECT_EQ(MenuErrorOf([&] { b->Add(&root); }), kMenuReinsertedError);
  auto loose = MakeComponent<TMenuItem>(nullptr);
  EXPECT_EQ(MenuErrorOf([&] { root.Insert(3, loose.get()); }), kMenuIndexError);
  EXPECT_EQ(MenuErrorOf([&] { root.Delete(1); }), kMenuIndexError);
  EXPECT_EQ(MenuErrorOf([&] { b->Delete(0); }), kMenuIndexError) << "no sub-items";
  EXPECT_EQ(MenuErrorOf([&] { root.Items(-1); }), kMenuIndexError);
  EXPECT_EQ(MenuErrorOf([&] { root.Remove(loose.get()); }), kMenuNotFoundError);
  EXPECT_EQ(MenuErrorOf([&] { root.InsertNewLineBefore(b); }), kMenuNotFoundError);
  EXPECT_EQ(Captions(root), L"A");
  EXPECT_EQ(Captions(*a), L"B");

  // Deleted, an item is the caller's; an item with a component owner goes with the owner,
  // leaving the tree (and its live entry).
  TMenuItem* taken = root.Delete(0);
  EXPECT_EQ(taken, a);
  EXPECT_EQ(a->Parent(), nullptr);
  FreeComponent(a);
  auto holder = MakeComponent<TMainMenu>(nullptr);
  auto* owned = MakeOwnedComponent<TMenuItem>(*holder);
  owned->SetCaption(L"Owned");
  root.Add(owned);
  NewItem(root, L"Kept");
  HMENU menu = popup->Handle();
  EXPECT_EQ(EntryTexts(menu), L"Owned|Kept");
  holder.reset();
  EXPECT_EQ(Captions(root), L"Kept");
  EXPECT_EQ(EntryTexts(menu), L"Kept");

  // MenuIndex moves an item, clamped to the parent's items.
  TMenuItem* first = NewItem(root, L"First");
  first->SetMenuIndex(-5);
  EXPECT_EQ(Captions(root), L"First|Kept");
  first->SetMenuIndex(9);
  EXPECT_EQ(Captions(root), L"Kept|First");
  EXPECT_EQ(EntryTexts(menu), L"Kept|First");
}

TEST(MenuItems, GroupIndexNeverFallsAlongTheItems) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem& root = *popup->Items();
  TMenuItem* a = NewItem(root, L"A");
  TMenuItem* b = NewItem(root, L"B");
  TMenuItem* c = NewItem(root, L"C");
  b->SetGroupIndex(2);
  EXPECT_EQ(c->GroupIndex(), 2) << "a raised earlier item raises the later ones";
  EXPECT_EQ(a->GroupIndex(), 0);
  EXPECT_EQ(MenuErrorOf([&] { c->SetGroupIndex(1); }), kGroupIndexTooLowError);
  EXPECT_EQ(c->GroupIndex(), 2);
  TMenuItem* d = NewItem(root, L"D");
  EXPECT_EQ(d->GroupIndex(), 2) << "an inserted item takes its predecessor's group at least";
  auto e = MakeComponent<TMenuItem>(nullptr);
  e->SetGroupIndex(5);
  root.Insert(1, std::move(e));
  EXPECT_EQ(b->GroupIndex(), 5);
  EXPECT_EQ(d->GroupIndex(), 5);
  EXPECT_EQ(a->GroupIndex(), 0);
}

TEST(MenuItems, CheckingARadioItemUnchecksItsGroupLiveMarksIncluded) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem& root = *popup->Items();
  std::vector<TMenuItem*> radios;
  for (const wchar_t* caption : {L"One", L"Two", L"Three"}) {
    radios.push_back(NewItem(root, caption));
    radios.back()->SetRadioItem(true);
    radios.back()->SetGroupIndex(1);
  }
  TMenuItem* other = NewItem(root, L"Other");
  other->SetRadioItem(true);
  other->SetGroupIndex(2);
  other->SetChecked(true);
  TMenuItem* plain = NewItem(root, L"Plain");
  plain->SetGroupIndex(2);
  plain->SetChecked(true);
  HMENU menu = popup->Handle();

  radios[0]->SetChecked(true);
  radios[2]->SetChecked(true);
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_TRUE(radios[2]->Checked());
  EXPECT_FALSE(ReadEntry(menu, 0).state & MFS_CHECKED) << "the live mark goes too";
  EXPECT_TRUE(ReadEntry(menu, 2).state & MFS_CHECKED);
  EXPECT_TRUE(other->Checked()) << "another group is left alone";
  EXPECT_TRUE(ReadEntry(menu, 3).state & MFS_CHECKED);
  EXPECT_TRUE(plain->Checked()) << "a plain item of the group is no radio item";
  // Joining a group whose item is checked unchecks the others of that group.
  radios[2]->SetGroupIndex(2);
  EXPECT_FALSE(other->Checked());
  EXPECT_FALSE(ReadEntry(menu, 3).state & MFS_CHECKED);
}

TEST(MenuItems, FindIgnoresHotKeyMarkersAndCase) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem& root = *popup->Items();
  NewItem(root, L"Save");
  TMenuItem* open = NewItem(root, L"Op&en");
  EXPECT_EQ(root.Find(L"&Open"), open);
  EXPECT_EQ(root.Find(L"OPEN"), open);
  EXPECT_EQ(root.Find(L"Opens"), nullptr);
  EXPECT_EQ(popup->FindItem(open->Command(), TFindItemKind::fkCommand), open);
  EXPECT_EQ(popup->FindItem(0, TFindItemKind::fkCommand), nullptr);
}

TEST(MenuItems, AutomaticHotKeys) {
  struct Case {
    std::vector<std::wstring> captions;
    std::wstring expected;
    bool changed;
  };
  const Case cases[] = {
      {{L"Open", L"Options", L"Exit"}, L"&Open|O&ptions|&Exit", true},
      // A caption that marks a free letter keeps it; the others take their first free one.
      {{L"Preview", L"&Print", L"Page"}, L"P&review|&Print|P&age", true},
      // A letter marked twice: the later caption loses its marker and gets another letter.
      {{L"&Save", L"&Send"}, L"&Save|S&end", true},
      // More captions than free characters: the rest stay unmarked.
      {{L"X", L"X", L"X"}, L"&X|X|X", true},
      {{L"&Open", L"&Close"}, L"&Open|&Close", false},
      // Separators and empty captions take none.
      {{L"-", L"", L"Tools"}, L"-||&Tools", true},
  };
  for (const Case& c : cases) {
    auto popup = MakeComponent<TPopupMenu>(nullptr);
    for (const std::wstring& caption : c.captions) NewItem(*popup->Items(), caption);
    EXPECT_EQ(popup->Items()->AssignAutoHotkeys(false), c.changed) << c.expected;
    EXPECT_EQ(Captions(*popup->Items()), c.expected);
  }

  // Hidden and WideString items take none; a manual menu gets none unless forced.
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem& root = *popup->Items();
  NewItem(root, L"Hidden")->SetVisible(false);
  NewItem(root, L"Wide")->SetWideString(true);
  NewItem(root, L"Plain");
  popup->SetAutoHotkeys(TMenuAutoFlag::maManual);
  EXPECT_FALSE(root.AssignAutoHotkeys(false));
  EXPECT_EQ(Captions(root), L"Hidden|Wide|Plain");
  HMENU menu = popup->Handle();
  EXPECT_TRUE(root.RethinkHotkeys());
  EXPECT_EQ(Captions(root), L"Hidden|Wide|&Plain");
  EXPECT_EQ(EntryTexts(menu), L"Wide|&Plain") << "rethinking fills the handle again";

  // Far-East form: captions with double-byte characters take a "(&X)" suffix, before "...".
  const HotkeyLocale japanese{true, 932};
  auto east = MakeComponent<TPopupMenu>(nullptr);
  NewItem(*east->Items(), L"Open");
  NewItem(*east->Items(), L"\x30D5\x30A1\x30A4\x30EB...");
  NewItem(*east->Items(), L"\x7DE8\x96C6");
  EXPECT_TRUE(east->Items()->AssignAutoHotkeys(false, japanese));
  EXPECT_EQ(Captions(*east->Items()), L"&Open|\x30D5\x30A1\x30A4\x30EB(&Y)...|\x7DE8\x96C6(&Z)");
}

TEST(MenuItems, SeparatorReduction) {
  // "x" stands for a hidden item; the result shows the visible items.
  struct Case {
    std::vector<std::wstring> layout;
    std::wstring visible;
    bool changed;
  };
  const Case cases[] = {
      {{L"-", L"A", L"-", L"-", L"B", L"-"}, L"A|-|B", true},
      {{L"-", L"-"}, L"", true},
      {{L"A", L"-", L"x", L"-", L"B"}, L"A|-|B", true},
      {{L"A", L"-", L"x"}, L"A", true},
      {{L"A", L"B"}, L"A|B", false},
  };
  for (const Case& c : cases) {
    auto popup = MakeComponent<TPopupMenu>(nullptr);
    TMenuItem& root = *popup->Items();
    for (const std::wstring& caption : c.layout) NewItem(root, caption == L"x" ? L"Hidden" : caption)
                                                    ->SetVisible(caption != L"x");
    // Popup runs the automatic passes and fills the handle; without a window the menu does not
    // show.
    popup->SetAutoHotkeys(TMenuAutoFlag::maManual);
    EXPECT_EQ(root.ReduceSeparators(false), c.changed) << c.visible;
    popup->Popup(0, 0);
    EXPECT_EQ(EntryTexts(popup->Handle()), c.visible);
  }
  // A hidden separator shows again when it separates something.
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem& root = *popup->Items();
  NewItem(root, L"A");
  TMenuItem* line = NewItem(root, L"-");
  TMenuItem* b = NewItem(root, L"B");
  b->SetVisible(false);
  root.RethinkLines();
  EXPECT_FALSE(line->Visible());
  b->SetVisible(true);
  root.RethinkLines();
  EXPECT_TRUE(line->Visible());
  root.SetAutoLineReduction(TMenuItemAutoFlag::maManual);
  b->SetVisible(false);
  EXPECT_FALSE(root.ReduceSeparators(false));
}

TEST(MenuItems, SeparatorInsertion) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem& root = *popup->Items();
  EXPECT_EQ(root.NewTopLine(), 0);
  EXPECT_EQ(Captions(root), L"-");
  root.Clear();
  TMenuItem* a = NewItem(root, L"A");
  NewItem(root, L"B");
  TMenuItem* c = NewItem(root, L"C");
  EXPECT_EQ(root.InsertNewLineAfter(a), 2);
  EXPECT_EQ(Captions(root), L"A|-|B|C");
  root.Items(1)->SetVisible(false);
  EXPECT_EQ(root.InsertNewLineAfter(a), 2) << "the separator after it is reused";
  EXPECT_TRUE(root.Items(1)->Visible());
  EXPECT_EQ(root.InsertNewLineBefore(c), 3);
  EXPECT_EQ(Captions(root), L"A|-|B|-|C");
  EXPECT_EQ(root.InsertNewLineBefore(c), 3) << "the separator before it is reused";
  EXPECT_EQ(root.NewTopLine(), 0);
  EXPECT_EQ(root.NewBottomLine(), 7);
  EXPECT_EQ(Captions(root), L"-|A|-|B|-|C|-");
  // In the library build separators hold command ids like every item.
  EXPECT_NE(root.Items(0)->Command(), 0);
}

TEST(MenuItems, MergedMenusStandInForTheirGroups) {
  auto main = MakeComponent<TMainMenu>(nullptr);
  auto other = MakeComponent<TMainMenu>(nullptr);
  auto add = [](TMainMenu& menu, const wchar_t* caption, std::uint8_t group) {
    TMenuItem* item = NewItem(*menu.Items(), caption);
    item->SetGroupIndex(group);
    return item;
  };
  add(*main, L"&File", 0);
  TMenuItem* edit = add(*main, L"&Edit", 1);
  add(*main, L"&Help", 2);
  add(*main, L"&Last", 255);
  TMenuItem* tools = add(*other, L"&Tools", 1);
  add(*other, L"&View", 1);
  EXPECT_EQ(EntryTexts(main->Handle()), L"&File|&Edit|&Help|&Last") << "group 255 is an item like any";

  main->Merge(other.get());
  EXPECT_EQ(EntryTexts(main->Handle()), L"&File|&Tools|&View|&Help|&Last");
  EXPECT_EQ(main->FindItem(tools->Command(), TFindItemKind::fkCommand), tools);
  EXPECT_EQ(main->FindItem(edit->Command(), TFindItemKind::fkCommand), nullptr) << "its group is stood in for";
  // A change of a merged item shows in the menu it is merged into.
  tools->SetCaption(L"T&ools");
  EXPECT_EQ(EntryTexts(main->Handle()), L"&File|T&ools|&View|&Help|&Last");

  main->Unmerge(nullptr);
  EXPECT_EQ(EntryTexts(main->Handle()), L"&File|T&ools|&View|&Help|&Last") << "only the merged menu unmerges";
  // A merged menu that goes ends the merge.
  other.reset();
  EXPECT_EQ(EntryTexts(main->Handle()), L"&File|&Edit|&Help|&Last");
  EXPECT_EQ(main->Items()->Merged(), nullptr);
}

TEST(MenuDispatch, TypedCharactersInAnOpenMenu) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  popup->SetAutoHotkeys(TMenuAutoFlag::maManual);
  TMenuItem& root = *popup->Items();
  for (const wchar_t* caption : {L"&Save", L"&Send", L"&Open", L"&Print", L"&Pause", L"Help", L"Quit", L"&Zoom"})
    NewItem(root, caption);
  root.Items(3)->SetEnabled(false);  // &Print
  root.Items(6)->SetEnabled(false);  // Quit
  root.Items(7)->SetEnabled(false);  // &Zoom
  HMENU menu = popup->Handle();
  auto typed = [&](wchar_t ch) {
    MenuMessage message{WM_MENUCHAR, MAKEWPARAM(ch, MF_POPUP), reinterpret_cast<LPARAM>(menu), 99};
    popup->ProcessMenuChar(message);
    return message.Result;
  };
  auto highlight = [&](int position, bool on) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    ::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
    info.fState = on ? (info.fState | MFS_HILITE) : (info.fState & ~MFS_HILITE);
    ::SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
  };
  struct Case {
    wchar_t ch;
    int highlighted;
    LRESULT result;
  };
  const Case cases[] = {
      {L'o', -1, MAKELRESULT(2, MNC_EXECUTE)},  // one entry: executed
      {L'O', -1, MAKELRESULT(2, MNC_EXECUTE)},
      {L's', -1, MAKELRESULT(0, MNC_SELECT)},   // several: the first selected
      {L's', 0, MAKELRESULT(1, MNC_SELECT)},    // several, one highlighted: a later match
      {L'p', -1, MAKELRESULT(0, MNC_CLOSE)},    // a disabled first match closes the menu
      {L'h', -1, MAKELRESULT(5, MNC_EXECUTE)},  // no marker anywhere: the first letter counts
      {L'q', -1, MAKELRESULT(0, MNC_CLOSE)},    // ... and a disabled one closes
      {L'z', -1, MAKELRESULT(0, MNC_CLOSE)},
      {L'x', -1, 0},
  };
  for (const Case& c : cases) {
    if (c.highlighted >= 0) highlight(c.highlighted, true);
    EXPECT_EQ(typed(c.ch), c.result) << char(c.ch) << " highlighted " << c.highlighted;
    if (c.highlighted >= 0) highlight(c.highlighted, false);
  }
}

TEST(MenuDispatch, CommandsAndOpeningSubMenus) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem& root = *popup->Items();
  std::vector<std::wstring> clicks;
  auto log = [&](TComponent& sender) { clicks.push_back(static_cast<TMenuItem&>(sender).Caption()); };
  TMenuItem* run = NewItem(root, L"Run");
  run->SetOnClick(log);
  TMenuItem* off = NewItem(root, L"Off");
  off->SetOnClick(log);
  off->SetEnabled(false);
  TMenuItem* more = NewItem(root, L"More");
  more->SetOnClick(log);
  NewItem(*more, L"Alpha");
  NewItem(*more, L"-");
  NewItem(*more, L"Beta");
  NewItem(*more, L"-");
  HMENU menu = popup->Handle();

  EXPECT_TRUE(popup->DispatchCommand(run->Command()));
  EXPECT_TRUE(popup->DispatchCommand(off->Command())) << "found, though its click does nothing";
  EXPECT_FALSE(popup->DispatchCommand(999));
  EXPECT_EQ(clicks, std::vector<std::wstring>{L"Run"});

  // A sub-menu opening runs its item's click, then its automatic passes, shown at once.
  EXPECT_TRUE(popup->DispatchPopup(more->HandleIfMade()));
  EXPECT_EQ(clicks.back(), L"More");
  EXPECT_EQ(Captions(*more), L"&Alpha|-|&Beta|-");
  EXPECT_EQ(EntryTexts(more->HandleIfMade()), L"&Alpha|-|&Beta");
  EXPECT_FALSE(popup->DispatchPopup(menu)) << "the root handle is no sub-menu";
  EXPECT_EQ(popup->GetHelpContext(reinterpret_cast<std::uintptr_t>(menu), false), 0);
  popup->SetHelpContext(12);
  more->SetHelpContext(34);
  EXPECT_EQ(popup->GetHelpContext(reinterpret_cast<std::uintptr_t>(menu), false), 12);
  EXPECT_EQ(popup->GetHelpContext(more->Items(0)->Command(), true), 34) << "an ancestor's";
}

TEST(MenuDispatch, ShortCutsRunTheirAncestorsFirst) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem& root = *popup->Items();
  std::vector<std::wstring> clicks;
  auto log = [&](TComponent& sender) { clicks.push_back(static_cast<TMenuItem&>(sender).Caption()); };
  TMenuItem* tools = NewItem(root, L"Tools");
  tools->SetOnClick(log);
  TMenuItem* run = NewItem(*tools, L"Run");
  run->SetOnClick(log);
  constexpr TShortCut kAltR = 0x8000 | 'R';
  run->SetShortCut(kAltR);
  // Alt is bit 29 of the key data.
  const MenuMessage altR{WM_SYSKEYDOWN, 'R', 0x20000000, 0};
  const MenuMessage plainR{WM_KEYDOWN, 'R', 0, 0};

  EXPECT_TRUE(popup->IsShortCut(altR));
  EXPECT_EQ(clicks, (std::vector<std::wstring>{L"Tools", L"Run"}));
  clicks.clear();
  EXPECT_FALSE(popup->IsShortCut(plainR));

  tools->SetEnabled(false);
  EXPECT_TRUE(popup->IsShortCut(altR));
  EXPECT_TRUE(clicks.empty()) << "a disabled ancestor stops the walk";
  tools->SetEnabled(true);

  // A click that hands the shortcut on: the new holder runs next.
  TMenuItem* next = NewItem(root, L"Next");
  next->SetOnClick(log);
  run->SetOnClick([&](TComponent&) {
    clicks.push_back(L"Run");
    run->SetShortCut(0);
    next->SetShortCut(kAltR);
  });
  EXPECT_TRUE(popup->IsShortCut(altR));
  EXPECT_EQ(clicks, (std::vector<std::wstring>{L"Tools", L"Run", L"Next"}));

  // A click that frees its own item is noticed.
  clicks.clear();
  next->SetOnClick([&](TComponent& sender) { FreeComponent(&sender); });
  EXPECT_FALSE(popup->IsShortCut(altR));
  EXPECT_EQ(root.Find(L"Next"), nullptr);
}

}  // namespace
}  // namespace cadrelle
