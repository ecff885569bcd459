#include "ui/controls/root/ui_application.h"

#include "ui/widgets/error_report.h"

namespace cadrelle {

void TUIApplication::LoadFailed() { widgets::ReportCurrentException("model document"); }

}  // namespace cadrelle
