// The center's application base: loading and re-loading the whole tree from one document,
// and the hidden handler window other processes find by class and title.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "center/core/ui_application.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/objects/class_registry.h"
#include "support/os/child_process.h"
#include "support/text/encoding.h"

namespace cadrelle::center {
namespace {

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// A node that tells when it is attached, detached and freed.
class TProbeNode : public TBOMObject {
 protected:
  ~TProbeNode() override { Events().push_back("freed " + name_); }
  void Initialize() override {
    TBOMObject::Initialize();
    typeName_ = "UIAPPPROBE";
    elementTag_ = "UIAPPPROBE";
  }
  void SetOwner(IBOMObjectOwner* owner) override {
    TBOMObject::SetOwner(owner);
    Events().push_back("attach " + name_);
  }
  void ClearOwner() override {
    Events().push_back("detach " + name_);
    TBOMObject::ClearOwner();
  }
};

class TTestApp : public TUIApplication {
 protected:
  void HandlerWindowProc(HWND window, hook::WindowMessage& message) override { CallDefaultHandler(window, message); }
  std::string GetHandlerWindowClassName() override { return "CadrelleUiApplicationTestWindow"; }
  std::string GetHandlerWindowTitle() override { return "Cadrelle application test"; }
};

class UIApplication : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static std::once_flag once;
    std::call_once(once, [] {
      // Other tests of this program may have registered the object model already.
      if (!FindObjectClass("BOMOBJECT")) RegisterObjectModelClasses(ObjectModelHost::Center);
      RegisterObjectClass(ClassRef<TProbeNode>, "UIAPPPROBE");
    });
  }

  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"cadrelle-uiapp-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    Events().clear();
  }

  void TearDown() override {
    for (const auto& file : files_) ::DeleteFileW(file.c_str());
    ::RemoveDirectoryW(folder_.c_str());
  }

  std::wstring Document(const std::wstring& name, const std::string& text) {
    const std::wstring path = folder_ + name;
    std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc) << text;
    files_.push_back(path);
    return path;
  }

  static std::vector<std::string> ChildNames(TUIApplication& app) {
    std::vector<std::string> names;
    auto children = app.GetChildren();
    for (int i = 0; i < children->Count(); ++i) names.push_back(children->GetItemI(i)->GetName());
    return names;
  }

  std::wstring folder_;
  std::vector<std::wstring> files_;
};

TEST_F(UIApplication, LoadsTheTreeFromOneDocument) {
  const std::wstring good = Document(L"good.ini", R"(<App Version="8.15.1"><object name="first"/><object name="second"/></App>)");
  const std::wstring broken = Document(L"broken.ini", R"(<App><object name="first"/><object name=)");
  const std::wstring empty = Document(L"empty.ini", "");
  struct Case {
    std::wstring path;
    bool loaded;
    std::vector<std::string> children;
  };
  const Case cases[] = {
      {good, true, {"first", "second"}},
      {folder_ + L"missing.ini", false, {}},
      {broken, false, {}},
      {empty, false, {}},
      {L"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.path));
    RefPtr<TTestApp> app = TAbstractObject::Create<TTestApp>();
    EXPECT_EQ(app->GetName(), "App");
    EXPECT_EQ(app->GetTypeName(), "App");
    EXPECT_FALSE(app->IsLoaded());
    app->LoadFromFile(c.path);
    EXPECT_EQ(app->IsLoaded(), c.loaded);
    EXPECT_EQ(ChildNames(*app), c.children);
    EXPECT_EQ(app->ModelFilePath(), c.path);
    if (c.loaded) {
      EXPECT_EQ(app->GetParamDef("Version", Value()).ToAnsi(), "8.15.1");
    }
  }
}

TEST_F(UIApplication, ReloadDetachesTheOldChildrenBeforeRemovingThemAndAttachesTheNew) {
  const std::wstring first = Document(L"first.ini", R"(<App><UIAPPPROBE name="a"/><UIAPPPROBE name="b"/></App>)");
  const std::wstring second = Document(L"second.ini", R"(<App><UIAPPPROBE name="c"/></App>)");
  RefPtr<TTestApp> app = TAbstractObject::Create<TTestApp>();
  app->LoadFromFile(first);
  ASSERT_TRUE(app->IsLoaded());
  EXPECT_TRUE(Events().empty());  // a detached application attaches nothing
  app->Attach(nullptr);
  ASSERT_TRUE(app->IsAttached());
  EXPECT_EQ(Events(), (std::vector<std::string>{"attach a", "attach b"}));

  Events().clear();
  app->LoadFromFile(second);
  EXPECT_TRUE(app->IsLoaded());
  // Detached (last first), then removed (in whatever order the list lets go), then the new one.
  ASSERT_EQ(Events().size(), 5u);
  EXPECT_EQ(std::vector<std::string>(Events().begin(), Events().begin() + 2),
            (std::vector<std::string>{"detach b", "detach a"}));
  std::vector<std::string> freed(Events().begin() + 2, Events().begin() + 4);
  std::sort(freed.begin(), freed.end());
  EXPECT_EQ(freed, (std::vector<std::string>{"freed a", "freed b"}));
  EXPECT_EQ(Events().back(), "attach c");

  // A document that cannot be read leaves nothing behind.
  Events().clear();
  app->LoadFromFile(folder_ + L"missing.ini");
  EXPECT_FALSE(app->IsLoaded());
  EXPECT_TRUE(ChildNames(*app).empty());
  EXPECT_EQ(Events(), (std::vector<std::string>{"detach c", "freed c"}));
  app->Detach();
}

TEST_F(UIApplication, AnotherProcessFindsTheHandlerWindow) {
  testing::ChildProcess host;
  ASSERT_TRUE(host.Start(ExecutableFolder() + L"center_test_host.exe")) << host.Transcript();
  const std::string ready = host.WaitFor("ready ").value_or("");
  ASSERT_FALSE(ready.empty()) << host.Transcript();
  const std::string pid = testing::Split(ready)[1];
  const std::string answer = host.Ask("window", "window ").value_or("");
  ASSERT_FALSE(answer.empty()) << host.Transcript();
  const HWND window = testing::ParseHandle(testing::Split(answer)[1]);

  const std::string title = "Cadrelle test host " + pid;
  EXPECT_EQ(::FindWindowA("CadrelleTestCenterHandlerWindow", title.c_str()), window);
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_EQ(::GetAncestor(window, GA_PARENT), ::GetDesktopWindow());  // top-level, not message-only
  // Its messages reach the host's application object.
  DWORD_PTR result = 0;
  ASSERT_TRUE(::SendMessageTimeoutW(window, WM_APP + 7, 0, 0, SMTO_ABORTIFHUNG, 10000, &result));
  EXPECT_EQ(std::to_string(result), pid);

  const std::wstring document = Document(L"host.ini", R"(<App><object name="one"/></App>)");
  EXPECT_EQ(host.Ask("load " + WideToUtf8(document), "loaded ").value_or(""), "loaded 1 1");
  EXPECT_EQ(host.Ask("load " + WideToUtf8(folder_) + "missing.ini", "loaded ").value_or(""), "loaded 0 0");
}

}  // namespace
}  // namespace cadrelle::center
