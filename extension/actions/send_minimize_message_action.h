#pragma once
// The minimize-message action ("SENDMINIMIZEMESSAGEACTION", operation "SENDMINIMIZEMESSAGE"):
// minimizes a visible, not minimized window by sending it its own minimize command, so that the
// program and the rule's minimize trigger see it as the user's. A message box of outlook.exe
// ("#32770") is minimized without activation instead and its minimize trigger told through
// ServiceMessage 5 (that program's boxes mishandle the command).
#include "hookengine/framework/action.h"

namespace cadrelle::hook {

inline constexpr char kSendMinimizeMessageActionType[] = "SENDMINIMIZEMESSAGEACTION";
inline constexpr char kSendMinimizeMessageOperation[] = "SENDMINIMIZEMESSAGE";

class TEASendMinimizeMessageAction : public TEAAction {
 public:
  std::string ClassName() const override { return "TEASendMinimizeMessageAction"; }
  void AttachWindow() override;
  bool IsOutlookMessageBox() const noexcept { return isOutlookMessageBox_; }

 protected:
  void AddOperations() override;
  // False for a minimized or hidden window.
  bool ApplyOperation(std::string_view operationName, const RefPtr<IAgent>& context) override;

 private:
  bool isOutlookMessageBox_ = false;
};

}  // namespace cadrelle::hook
