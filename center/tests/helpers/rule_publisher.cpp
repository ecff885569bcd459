#include "center/tests/helpers/rule_publisher.h"

#include <cstring>
#include <exception>

#include "foundation/languages/multi_languages.h"
#include "model/tests/rule_tree_support.h"
#include "support/os/child_process.h"
#include "support/os/product_names.h"
#include "support/publication/packaged_objects.h"
#include "support/publication/packed_rule_tree.h"
#include "support/publication/service_mapping.h"
#include "support/text/crc32.h"

namespace cadrelle::testing {
namespace {

// The records of raw rules: a rule list holding one rule record per rule, each with its
// class-name criterion.
class RawRuleRecords final : public RefCounted<IPackagedObject> {
 public:
  RawRuleRecords(const std::vector<RawRule>& rules, std::string skin) : rules_(rules), skin_(std::move(skin)) {}

  void Pack(PackCursor& cursor) override {
    const std::size_t list = BeginPackedRecord(cursor, PackedKind::RuleList, packed::kListHeaderSize);
    PackStringField(cursor, list, packed::kListSkinField, skin_);
    PackStringField(cursor, list, packed::kListGlobalTextField, std::string_view());
    SetPackedOwnSize(cursor, list);
    for (const RawRule& rule : rules_) {
      const std::size_t record = BeginPackedRecord(cursor, PackedKind::Rule, packed::kRuleHeaderSize);
      PackStringField(cursor, record, packed::kRuleNameField, rule.name);
      PackStringField(cursor, record, packed::kRuleTextField, rule.text);
      cursor.WriteInt32(record + packed::kRuleTextCrcField, static_cast<std::int32_t>(Crc32OfText(rule.text)));
      PackStringField(cursor, record, packed::kRuleExtraListField, std::string_view());
      SetPackedOwnSize(cursor, record);
      const std::size_t criterion =
          BeginPackedRecord(cursor, PackedKind::ClassCriterion, packed::kCriterionHeaderSize);
      PackStringField(cursor, criterion, packed::kCriterionTextField, rule.windowClass);
      SetPackedOwnSize(cursor, criterion);
      SetPackedTotalSize(cursor, criterion);
      cursor.WriteInt32(record + packed::kRuleCriterionCountField, 1);
      SetPackedTotalSize(cursor, record);
    }
    cursor.WriteInt32(list + packed::kListChildCountField, static_cast<std::int32_t>(rules_.size()));
    SetPackedTotalSize(cursor, list);
    PackEndRecord(cursor);
  }

  std::size_t GetPackedSize() override {
    std::size_t size = packed::kListHeaderSize + PackedStringSize(skin_) + PackedStringSize(std::string_view()) +
                       packed::kEndRecordSize;
    for (const RawRule& rule : rules_)
      size += packed::kRuleHeaderSize + PackedStringSize(rule.name) + PackedStringSize(rule.text) +
              PackedStringSize(std::string_view()) + packed::kCriterionHeaderSize + PackedStringSize(rule.windowClass);
    return size;
  }

 private:
  std::vector<RawRule> rules_;
  std::string skin_;
};

}  // namespace

bool RulePublisher::WriteService(std::uint32_t rulesId) {
  if (!service_) {
    service_.reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(service_mapping::kSize), kServiceMappingName));
    if (!service_) return false;
  }
  win::MappedView view(::MapViewOfFile(service_.get(), FILE_MAP_WRITE, 0, 0, service_mapping::kSize));
  if (!view) return false;
  ServiceMappingValues values;
  // The folder of this program, as a center publishes its own.
  values.programFolder = ExecutableFolder();
  values.centerDpi = 96;
  values.rulesId = rulesId;
  values.eventLogEnabled = eventLog_;
  rulesId_ = rulesId;
  return WriteServiceMapping({static_cast<std::uint8_t*>(view.get()), service_mapping::kSize}, values);
}

std::uint32_t RulePublisher::Publish(std::string_view blXml, std::string& error) {
  std::string bytes;
  try {
    CenterRulesApp center(blXml);
    center.Root().ApplyRules();
    bytes = center.PackMapping();
  } catch (const std::exception& e) {
    error = e.what();
    return 0;
  }
  if (bytes.size() < 16 || bytes[0] == '<') {
    error = "packing failed: " + bytes.substr(0, 80);
    return 0;
  }
  return PublishBytes(bytes, error);
}

std::uint32_t RulePublisher::PublishRaw(const std::vector<RawRule>& rules, std::string& error) {
  RawRuleRecords records(rules, skin_);
  std::string bytes(PackedMappingSize(records), '\xCC');
  if (!PackMapping(records, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()}, &error)) return 0;
  return PublishBytes(bytes, error);
}

std::uint32_t RulePublisher::PublishDocumentRule(const std::string& ruleName, const std::string& windowClass,
                                                 std::string_view blXml, std::string& error) {
  std::string text;
  try {
    // The center's words go with the rule (its actions' localized params), from the built-in
    // language as the center selects it at its start.
    if (!GetLanguageManager()) {
      CreateLanguageManager();
      InitApplicationMacros();
    }
    CenterRulesApp center(blXml);
    text = center.RuleText("window_rules/" + ruleName);
  } catch (const std::exception& e) {
    error = e.what();
    return 0;
  }
  if (text.empty() || text[0] == '<') {
    error = "no rule " + ruleName;
    return 0;
  }
  return PublishRaw({RawRule{ruleName, windowClass, text}}, error);
}

std::uint32_t RulePublisher::PublishBytes(const std::string& bytes, std::string& error) {
  const std::uint32_t id = 0x5D000000u | ((::GetCurrentProcessId() & 0xFFFF) << 8) | (++count_ & 0xFF);
  win::Handle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           static_cast<DWORD>(bytes.size()), RulesMappingName(id).c_str()));
  if (!mapping) {
    error = "no rules mapping";
    return 0;
  }
  {
    win::MappedView view(::MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, bytes.size()));
    if (!view) {
      error = "no view";
      return 0;
    }
    std::memcpy(view.get(), bytes.data(), bytes.size());
  }
  publications_.push_back(std::move(mapping));
  if (!WriteService(id)) {
    error = "no service mapping";
    return 0;
  }
  return id;
}

void RulePublisher::Withdraw() { WriteService(0); }

void RulePublisher::SetEventLog(bool enabled) {
  eventLog_ = enabled;
  if (service_) WriteService(rulesId_);
}

}  // namespace cadrelle::testing
