#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "hookengine/messenger/event_log_client.h"
#include "support/messenger/wire_format.h"
#include "support/text/packed_values.h"

namespace cadrelle::messenger {
namespace {

TEST(MessengerWire, RequestRoundTripAndFieldLayout) {
  const std::string frame = PackRequest(-1, PackRequestBody("Echo", 75, "", 1234));
  // id, receiver, code, empty data (a field of length 0), process id.
  const std::string expected = PackValues({-1, "Echo", 75, "", 1234});
  EXPECT_EQ(frame, expected);
  const RequestFrame request = ReadRequest(frame);
  ASSERT_TRUE(request.complete);
  EXPECT_EQ(request.id, -1);
  EXPECT_EQ(request.receiver, "Echo");
  EXPECT_EQ(request.code, 75);
  EXPECT_EQ(request.data, "");
  EXPECT_EQ(request.senderProcessId, 1234u);
}

TEST(MessengerWire, TruncatedAndCorruptFramesAreUnreadable) {
  const std::string request = PackRequest(5, PackRequestBody("Echo", 1, "data", 77));
  for (size_t cut = 0; cut < request.size(); ++cut) {
    const RequestFrame frame = ReadRequest(std::string_view(request).substr(0, cut));
    EXPECT_FALSE(frame.complete) << cut;
    EXPECT_EQ(frame.idRead, cut >= 8) << cut;
  }
  std::string hugeLength = request;
  hugeLength[8] = '\xFF';  // receiver length word becomes huge
  hugeLength[11] = '\x7F';
  EXPECT_FALSE(ReadRequest(hugeLength).complete);
  std::string negativeLength = request;
  negativeLength[11] = '\xFF';
  EXPECT_FALSE(ReadRequest(negativeLength).complete);

  const std::string command = PackCommand(0x1234, "plugins/RuleDispatcher", 2, "x");
  for (size_t cut = 0; cut < command.size(); ++cut)
    EXPECT_FALSE(ReadCommand(std::string_view(command).substr(0, cut)).has_value()) << cut;
  EXPECT_FALSE(ReadReply(PackValues({7})).has_value());
  EXPECT_FALSE(ReadFirstId(PackValues({"ab"})).has_value());  // a 2-byte first field
}

TEST(MessengerWire, CommandAndReplyFrames) {
  const auto command = ReadCommand(PackCommand(0xABCD, "plugins/RuleDispatcher", 4, "EventLogEnabled"));
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->id, kNoRequestId);
  EXPECT_EQ(command->receiverWindow, 0xABCDu);
  EXPECT_EQ(command->receiver, "plugins/RuleDispatcher");
  EXPECT_EQ(command->code, 4);
  EXPECT_EQ(command->data, "EventLogEnabled");
  const auto reply = ReadReply(PackReply(99, "result"));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->id, 99);
  EXPECT_EQ(reply->result, "result");
}

TEST(MessengerWire, CommandReceiverWindowTravelsAsItsLowHalfAndWidensBySign) {
  const std::pair<std::uint32_t, std::intptr_t> cases[] = {
      {0u, 0}, {0x1234u, 0x1234}, {0x7FFFFFFFu, 0x7FFFFFFF},
      {0x80000000u, -std::intptr_t{0x7FFFFFFF} - 1}, {0xFFFFFFFFu, -1}};
  for (const auto& [wire, handle] : cases) {
    const HWND window = reinterpret_cast<HWND>(handle);
    const std::string frame = PackCommand(PackedHandle(window), "plugins/RuleDispatcher", 2, "");
    EXPECT_EQ(frame, PackValues({-1, wire, "plugins/RuleDispatcher", 2, ""})) << std::hex << wire;
    const auto command = ReadCommand(frame);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->receiverWindow, wire);
    EXPECT_EQ(HandleFromPacked<HWND>(command->receiverWindow), window) << std::hex << wire;
  }
}

TEST(MessengerEventLog, LineFormat) {
  EXPECT_EQ(FormatEventLogLine(1234, 5678, L"abc"), L"000004D2;0000162E;abc");
  EXPECT_EQ(FormatEventLogLine(0xFFFFFFFF, 0, L""), L"FFFFFFFF;00000000;");
}

}  // namespace
}  // namespace cadrelle::messenger
