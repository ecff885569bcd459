#pragma once
// When the product was installed, as the setup wrote it: identifies an installation in
// uploads without naming the user.
#include <string>

namespace cadrelle {

// The value "InstallationTimeStamp" of the product key, per user and then per machine when
// that is missing or empty; empty when neither holds a text.
std::string ReadInstallationTimeStamp();

}  // namespace cadrelle
