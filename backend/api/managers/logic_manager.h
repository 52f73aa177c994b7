// Keeps the nodes on which the player stands in the server's logic trees, counts their timers down,
// and asks for them again when they may have changed. Main thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api/id_map.h"
#include "backend/api/managers/logic_node.h"
#include "backend/api/managers/manager_with_table.h"
#include "base/clock.h"
#include "base/event.h"

namespace Tavro::Quarn::Api {

class LogicManager : public AbstractQuarnApiModuleManagerWithTable {
 public:
  using Node = std::shared_ptr<LogicNode>;
  using NodeMap = IdMap<LogicNode>;
  using LogicUpdatedHandler = base::Delegate<const NodeMap&>;
  using ExitNodeHandler = base::Delegate<const Node&, const std::optional<base::List>&>;
  using NodeProgressHandler = base::Delegate<const LogicNode&, const QuarnLogicNodeVar&, int>;

  static constexpr base::Duration UpdateMinTimeout = std::chrono::seconds(30);

  LogicManager(base::Handle<QuarnCommunicator> communicator, RequestFactoryMethod requestFactory,
               std::shared_ptr<const IQuarnTable<QuarnTableLogicItem>> logicTable);

  void Dispose() override;

  const NodeMap& Nodes() const { return _nodes; }
  void SetNodes(NodeMap nodes) { _nodes = std::move(nodes); }

  // These give the first node that matches, or null. An empty text matches a missing one.
  Node GetNodeById(int id) const { return _nodes.Find(id); }
  Node GetNodeByTreeId(int id) const;
  Node GetNodeByName(std::string_view name) const;
  Node GetNodeByTreeStringID(std::string_view stringID) const;
  // Of two trees with one tag, the one reported last has it.
  Node GetNodeByTag(std::string_view tag) const;

  // Unless forced, sends nothing while a request younger than UpdateMinTimeout is unanswered.
  void RequestLogicGet(bool force = false);
  void IncVar(const Node& node, std::string_view name);
  void IncVar(std::string_view name, int treeID = 0);

  base::Event<const NodeMap&> LogicUpdated;
  // The node, null when it is unknown, and the results that it granted.
  base::Event<const Node&, const std::optional<base::List>&> ExitNode;
  // The node, its variable and the variable's old value.
  base::Event<const LogicNode&, const QuarnLogicNodeVar&, int> NodeProgress;

 protected:
  void OnQuarnMessageReceived(const std::string& messageType, const std::string& errorCode,
                              const MessageData& data, int requestId) override;

 private:
  void OnNodes(const std::string& errorCode, const MessageData& data);
  void OnExitNode(const QuarnObject& data);
  void OnProgress(const QuarnObject& data);

  std::vector<Node> BuildNodes(const QuarnObject& data) const;
  void Fill(const std::vector<Node>& reported);
  // False when a reported timer has run out, and the picture is already out of date.
  bool Update(const std::vector<Node>& reported);
  void RegisterTags(const Node& node);

  base::Routine CountSeconds();
  void Tick();

  NodeMap _nodes;
  std::map<std::string, Node, std::less<>> _taggedNodes;
  std::shared_ptr<const IQuarnTable<QuarnTableLogicItem>> _logicTable;
  std::optional<base::Duration> _updateRequestedTime;
  base::TaskHandle _secondsTimer;
  base::TaskScope _tasks;
};

}  // namespace Tavro::Quarn::Api
