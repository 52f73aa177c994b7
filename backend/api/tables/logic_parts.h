// The checks, requirements, results and variables of a logic node, one class for each type key.
// `From` makes one of a raw record; it gives null for no record or an unknown type. Any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backend/api/tables/logic_table.h"

namespace Tavro::Quarn {

struct QuarnTableLogicNodePart {
  virtual ~QuarnTableLogicNodePart() = default;

  std::string type;
};

struct QuarnTableLogicNodeCheck : QuarnTableLogicNodePart {
  static constexpr std::string_view TYPE_ATTR = "attr";
  static constexpr std::string_view TYPE_CLIENT = "client";
  static constexpr std::string_view TYPE_RELATIVE = "relative";
  static constexpr std::string_view TYPE_COUNTER = "counter";
  static constexpr std::string_view TYPE_COND_COUNTER = "condCounter";
  static constexpr std::string_view TYPE_TIMER = "timer";
  static constexpr std::string_view TYPE_TIMEOUT = "timeout";

  static std::shared_ptr<QuarnTableLogicNodeCheck> From(const QuarnTableLogicRawNodeCheck* raw);
};
struct QuarnTableLogicNodeCheckCounter : QuarnTableLogicNodeCheck {
  std::string name;
  int value = 0;
};
struct QuarnTableLogicNodeCheckCondCounter : QuarnTableLogicNodeCheckCounter {};
struct QuarnTableLogicNodeCheckRelative : QuarnTableLogicNodeCheckCounter {
  std::string operator_;
};
struct QuarnTableLogicNodeCheckClient : QuarnTableLogicNodeCheckRelative {};
struct QuarnTableLogicNodeCheckAttr : QuarnTableLogicNodeCheckRelative {};
struct QuarnTableLogicNodeCheckTimer : QuarnTableLogicNodeCheck {
  int value = 0;
};
struct QuarnTableLogicNodeCheckTimeout : QuarnTableLogicNodeCheckTimer {};

struct QuarnTableLogicNodeRequire : QuarnTableLogicNodePart {
  static constexpr std::string_view TYPE_ATTR = "attr";
  static constexpr std::string_view TYPE_ITEM = "item";

  static std::shared_ptr<QuarnTableLogicNodeRequire> From(const QuarnTableLogicRawNodeRequire* raw);

  std::string operator_;
  int value = 0;
};
struct QuarnTableLogicNodeRequireAttr : QuarnTableLogicNodeRequire {
  std::string name;
};
struct QuarnTableLogicNodeRequireItem : QuarnTableLogicNodeRequire {
  int itemID = 0;
};

struct QuarnTableLogicNodeResult : QuarnTableLogicNodePart {
  static constexpr std::string_view TYPE_ATTR = "attr";
  static constexpr std::string_view TYPE_ATTR_SET = "attrSet";
  static constexpr std::string_view TYPE_BADGE = "badge";
  static constexpr std::string_view TYPE_ITEM = "item";
  static constexpr std::string_view TYPE_ACTION = "action";
  static constexpr std::string_view TYPE_NODE = "node";
  static constexpr std::string_view TYPE_EXIT_TREE = "exitTree";

  static std::shared_ptr<QuarnTableLogicNodeResult> From(const QuarnTableLogicRawNodeResult* raw);
};
struct QuarnTableLogicNodeResultAttr : QuarnTableLogicNodeResult {
  std::string name;
  int value = 0;
};
struct QuarnTableLogicNodeResultAttrSet : QuarnTableLogicNodeResultAttr {};
struct QuarnTableLogicNodeResultBadge : QuarnTableLogicNodeResult {
  int itemID = 0;
  int value = 0;
};
struct QuarnTableLogicNodeResultItem : QuarnTableLogicNodeResult {
  int itemID = 0;
  int amount = 0;
};
struct QuarnTableLogicNodeResultAction : QuarnTableLogicNodeResult {
  std::string stringID;
  std::string custom;
};
struct QuarnTableLogicNodeResultExitTree : QuarnTableLogicNodeResult {
  bool onFail = false;
};
struct QuarnTableLogicNodeResultNode : QuarnTableLogicNodeResultExitTree {
  int nodeID = 0;
};

struct QuarnTableLogicNodeVar : QuarnTableLogicNodePart {
  static constexpr std::string_view TYPE_ATTR = "attr";
  static constexpr std::string_view TYPE_CLIENT = "client";
  static constexpr std::string_view TYPE_COUNTER = "counter";
  static constexpr std::string_view TYPE_COND_COUNTER = "condCounter";
  static constexpr std::string_view TYPE_RELATIVE = "relative";
  static constexpr std::string_view TYPE_TIMER = "timer";
  static constexpr std::string_view TYPE_TIMEOUT = "timeout";

  static std::shared_ptr<QuarnTableLogicNodeVar> From(const QuarnTableLogicRawNodeVar* raw);
  static std::shared_ptr<QuarnTableLogicNodeVar> From(const QuarnTableLogicRawNodeCheck* raw);

  std::string name;
};
struct QuarnTableLogicNodeVarAttr : QuarnTableLogicNodeVar {};
struct QuarnTableLogicNodeVarClient : QuarnTableLogicNodeVar {
  int value = 0;
};
struct QuarnTableLogicNodeVarCounter : QuarnTableLogicNodeVar {};
struct QuarnTableLogicNodeVarCondCounter : QuarnTableLogicNodeVar {
  std::string operator_;
  float condValue = 0;
};
struct QuarnTableLogicNodeVarCheckRelative : QuarnTableLogicNodeVar {
  std::string operator_;
  int value = 0;
};
struct QuarnTableLogicNodeVarTimer : QuarnTableLogicNodeVar {
  int value = 0;
};
struct QuarnTableLogicNodeVarTimeout : QuarnTableLogicNodeVarTimer {};

}  // namespace Tavro::Quarn
