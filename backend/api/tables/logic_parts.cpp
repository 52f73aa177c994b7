#include "backend/api/tables/logic_parts.h"

#include <concepts>

namespace Tavro::Quarn {
namespace {

// Copies the fields that the kind has.
template <class Kind, class Raw>
std::shared_ptr<Kind> Make(const Raw& raw) {
  auto part = std::make_shared<Kind>();
  part->type = raw.type;
  // A timer is known by its type alone.
  if constexpr (requires { part->name; } && !std::derived_from<Kind, QuarnTableLogicNodeVarTimer>) {
    part->name = raw.name;
  }
  if constexpr (requires { part->operator_; }) part->operator_ = raw.operator_;
  if constexpr (requires { part->value; }) part->value = raw.value;
  if constexpr (requires { part->condValue; }) part->condValue = raw.condValue;
  if constexpr (requires { part->itemID; }) part->itemID = raw.itemID;
  if constexpr (requires { part->amount; }) part->amount = raw.amount;
  if constexpr (requires { part->stringID; }) part->stringID = raw.stringID;
  if constexpr (requires { part->custom; }) part->custom = raw.custom;
  if constexpr (requires { part->nodeID; }) part->nodeID = raw.nodeID;
  if constexpr (requires { part->onFail; }) part->onFail = raw.onFail;
  return part;
}

}  // namespace

std::shared_ptr<QuarnTableLogicNodeCheck> QuarnTableLogicNodeCheck::From(
    const QuarnTableLogicRawNodeCheck* raw) {
  if (!raw) return nullptr;
  if (raw->type == TYPE_ATTR) return Make<QuarnTableLogicNodeCheckAttr>(*raw);
  if (raw->type == TYPE_CLIENT) return Make<QuarnTableLogicNodeCheckClient>(*raw);
  if (raw->type == TYPE_RELATIVE) return Make<QuarnTableLogicNodeCheckRelative>(*raw);
  if (raw->type == TYPE_COUNTER) return Make<QuarnTableLogicNodeCheckCounter>(*raw);
  if (raw->type == TYPE_COND_COUNTER) return Make<QuarnTableLogicNodeCheckCondCounter>(*raw);
  if (raw->type == TYPE_TIMER) return Make<QuarnTableLogicNodeCheckTimer>(*raw);
  if (raw->type == TYPE_TIMEOUT) return Make<QuarnTableLogicNodeCheckTimeout>(*raw);
  return nullptr;
}

std::shared_ptr<QuarnTableLogicNodeRequire> QuarnTableLogicNodeRequire::From(
    const QuarnTableLogicRawNodeRequire* raw) {
  if (!raw) return nullptr;
  if (raw->type == TYPE_ATTR) return Make<QuarnTableLogicNodeRequireAttr>(*raw);
  if (raw->type == TYPE_ITEM) return Make<QuarnTableLogicNodeRequireItem>(*raw);
  return nullptr;
}

std::shared_ptr<QuarnTableLogicNodeResult> QuarnTableLogicNodeResult::From(
    const QuarnTableLogicRawNodeResult* raw) {
  if (!raw) return nullptr;
  if (raw->type == TYPE_ATTR) return Make<QuarnTableLogicNodeResultAttr>(*raw);
  if (raw->type == TYPE_ATTR_SET) return Make<QuarnTableLogicNodeResultAttrSet>(*raw);
  if (raw->type == TYPE_BADGE) return Make<QuarnTableLogicNodeResultBadge>(*raw);
  if (raw->type == TYPE_ITEM) return Make<QuarnTableLogicNodeResultItem>(*raw);
  if (raw->type == TYPE_ACTION) return Make<QuarnTableLogicNodeResultAction>(*raw);
  if (raw->type == TYPE_NODE) return Make<QuarnTableLogicNodeResultNode>(*raw);
  if (raw->type == TYPE_EXIT_TREE) return Make<QuarnTableLogicNodeResultExitTree>(*raw);
  return nullptr;
}

std::shared_ptr<QuarnTableLogicNodeVar> QuarnTableLogicNodeVar::From(
    const QuarnTableLogicRawNodeVar* raw) {
  if (!raw) return nullptr;
  if (raw->type == TYPE_ATTR) return Make<QuarnTableLogicNodeVarAttr>(*raw);
  if (raw->type == TYPE_CLIENT) return Make<QuarnTableLogicNodeVarClient>(*raw);
  if (raw->type == TYPE_COUNTER) return Make<QuarnTableLogicNodeVarCounter>(*raw);
  if (raw->type == TYPE_COND_COUNTER) return Make<QuarnTableLogicNodeVarCondCounter>(*raw);
  return nullptr;
}

std::shared_ptr<QuarnTableLogicNodeVar> QuarnTableLogicNodeVar::From(
    const QuarnTableLogicRawNodeCheck* raw) {
  if (!raw) return nullptr;
  if (raw->type == TYPE_RELATIVE) return Make<QuarnTableLogicNodeVarCheckRelative>(*raw);
  if (raw->type == TYPE_TIMER) return Make<QuarnTableLogicNodeVarTimer>(*raw);
  if (raw->type == TYPE_TIMEOUT) return Make<QuarnTableLogicNodeVarTimeout>(*raw);
  return nullptr;
}

}  // namespace Tavro::Quarn
