#include "backend/api/managers/logic_node.h"

#include <algorithm>

#include "backend/api/modules/logic.h"
#include "backend/core/services/services.h"

namespace Tavro::Quarn::Api {
namespace {

using RawCheck = QuarnTableLogicRawNodeCheck;
using TypedVar = QuarnTableLogicNodeVar;

template <class Row, class Key, class Member>
const Row* FindBy(const std::vector<Row>& rows, Member member, const Key& key) {
  const auto row = std::ranges::find(rows, key, member);
  return row == rows.end() ? nullptr : &*row;
}

}  // namespace

float QuarnLogicNodeVar::condValue() const {
  const auto* counter = dynamic_cast<const QuarnTableLogicNodeVarCondCounter*>(var.get());
  return counter ? counter->condValue : 0;
}

LogicNode::LogicNode(const QuarnObject& data, const IQuarnTable<QuarnTableLogicItem>& logicTable)
    : id(data.SafeGetValue<int>("id")) {
  FindRow(logicTable);
  if (!node) {
    QuarnServices::LogService()
        ->GetLogger("LogicNode")
        ->Error("Table node not found. id = {0}", id);
    return;
  }
  for (const RawCheck& check : node->checks) RefreshTimerVar(check.type, check.value);

  if (const auto reported = data.GetList("vars")) {
    vars = std::make_shared<std::vector<QuarnLogicNodeVar>>();
    for (const base::Value& element : *reported) AddVar(UserLogicVar(AsMap(element)));
  }
}

void LogicNode::FindRow(const IQuarnTable<QuarnTableLogicItem>& logicTable) {
  for (const auto& [treeId, candidate] : logicTable) {
    if (const auto* row = FindBy(candidate->nodes, &QuarnTableLogicNode::id, id)) {
      tree = candidate;
      node = {candidate, row};
      return;
    }
  }
}

void LogicNode::AddVar(const UserLogicVar& reported) {
  if (const auto* raw = FindBy(node->vars, &QuarnTableLogicRawNodeVar::name, reported.name)) {
    vars->push_back({TypedVar::From(raw), reported.value, reported.maxValue});
  } else if (const auto* check = FindBy(node->checks, &RawCheck::type, reported.type);
             check && !reported.type.empty()) {
    vars->push_back({TypedVar::From(check), reported.value, reported.maxValue});
    RefreshTimerVar(reported.type, reported.value);
  }
}

std::span<const QuarnTableLogicRawNodeResult> LogicNode::results() const {
  if (!node) return {};
  return node->results;
}

bool LogicNode::HasCheckType(std::string_view type) const {
  return node && FindBy(node->checks, &RawCheck::type, type);
}

bool LogicNode::HasCheckName(std::string_view name) const {
  return node && FindBy(node->checks, &RawCheck::name, name);
}

bool LogicNode::RefreshTimerVar(std::string_view type, int value) {
  if (type != TypedVar::TYPE_TIMEOUT && type != TypedVar::TYPE_TIMER) return false;
  timeleft = value;
  isTimeout = type == TypedVar::TYPE_TIMEOUT;
  return true;
}

void LogicNode::CopyVars(const LogicNode* source) {
  if (!source || !source->vars) return;
  vars = source->vars;
  for (const QuarnLogicNodeVar& variable : *vars) {
    if (variable.var) RefreshTimerVar(variable.var->type, variable.value);
  }
}

}  // namespace Tavro::Quarn::Api
