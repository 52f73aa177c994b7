// A node of a logic tree on which the player stands: what the server reports of it, joined with its
// row in the logic table. Main thread.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api/tables/logic_parts.h"
#include "backend/core/message/quarn_object.h"

namespace Tavro::Quarn::Api {

struct UserLogicVar;

struct QuarnLogicNodeVar {
  std::string name() const { return var ? var->name : ""; }
  // 0 unless this is a cond-counter.
  float condValue() const;

  // Null for a type that the client does not know.
  std::shared_ptr<const QuarnTableLogicNodeVar> var;
  int value = 0;
  int maxValue = 0;
};

class LogicNode {
 public:
  // A node that the table lacks keeps only its id. Throws for a variable that is not a map.
  LogicNode(const QuarnObject& data, const IQuarnTable<QuarnTableLogicItem>& logicTable);

  std::string name() const { return node ? node->name : ""; }
  std::string stringID() const { return node ? node->stringID : ""; }
  std::span<const QuarnTableLogicRawNodeResult> results() const;

  bool HasCheckType(std::string_view type) const;
  bool HasCheckName(std::string_view name) const;

  // Sets the timer when the type is "timer" or "timeout", and tells whether it is.
  bool RefreshTimerVar(std::string_view type, int value);
  // Shares the source's variables, when it has any, and takes the timer that they carry.
  void CopyVars(const LogicNode* source);

  int id = 0;
  std::shared_ptr<const QuarnTableLogicItem> tree;
  std::shared_ptr<const QuarnTableLogicNode> node;
  // Null when the server sent no list.
  std::shared_ptr<std::vector<QuarnLogicNodeVar>> vars;
  // In seconds; -1 without a timer.
  int timeleft = -1;
  bool isTimeout = false;

 private:
  void FindRow(const IQuarnTable<QuarnTableLogicItem>& logicTable);
  void AddVar(const UserLogicVar& reported);
};

}  // namespace Tavro::Quarn::Api
