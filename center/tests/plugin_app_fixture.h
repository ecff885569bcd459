#pragma once
// A test of plug-ins in this process under the stand-in application: the application of a
// document with its tree attached, loaded anew when a test asks, detached after each test.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "center/tests/plugin_test_app.h"

namespace cadrelle::testing {

// The application's document: the plug-ins' options (the objects below "PluginsOptions"), other
// options after them, and the plug-in rows in order, each of the type of its name + "Plugin".
inline std::string PluginDocument(std::string_view pluginOptions, std::initializer_list<std::string_view> plugins,
                                  std::string_view otherOptions = {}) {
  std::string xml = R"(<App>
  <Options type="object">
    <Registry type="object"><PluginsOptions type="object">
      )";
  xml.append(pluginOptions).append(R"(
    </PluginsOptions></Registry>
    )");
  xml.append(otherOptions).append(R"(
  </Options>
  <plugins>
    <content>)");
  for (std::string_view name : plugins) {
    xml.append("\n      <plugin name=\"").append(name).append("\" type=\"").append(name).append("Plugin\"/>");
  }
  return xml + R"(
    </content>
  </plugins>
</App>)";
}

class PluginAppTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (app_) app_->DetachTree();
    app_.reset();
  }
  // In place of the application before: the document's, running or not, attached.
  void Load(std::string_view xml, bool running = true) {
    if (app_) app_->DetachTree();
    app_ = TPluginTestApp::Load(xml);
    app_->SetRunning(running);
    ASSERT_TRUE(app_->AttachTree());
  }

  RefPtr<TPluginTestApp> app_;
};

}  // namespace cadrelle::testing
