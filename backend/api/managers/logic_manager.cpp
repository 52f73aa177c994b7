/*
 * Keeps the logic nodes in step with the server and counts their timeleft down locally. A
 * "logic.get" answer is built into nodes, which Fill stores the first time and Update merges
 * later; then LogicUpdated is raised and the seconds counter is started unless one is running. A
 * node that runs out, a node exit and an answered "logic.incVar" each ask for the nodes again. The
 * tag index is rebuilt along with the nodes.
 */
#include "backend/api/managers/logic_manager.h"

#include <algorithm>

#include "backend/core/config/vocabulary.h"
#include "base/log.h"
#include "base/waits.h"

namespace Tavro::Quarn::Api {

LogicManager::LogicManager(base::Handle<QuarnCommunicator> communicator,
                           RequestFactoryMethod requestFactory,
                           std::shared_ptr<const IQuarnTable<QuarnTableLogicItem>> logicTable)
    : AbstractQuarnApiModuleManagerWithTable(communicator, std::move(requestFactory), logicTable),
      _logicTable(std::move(logicTable)) {}

void LogicManager::Dispose() {
  // Stopped first, so that no tick runs on nodes that are being cleared.
  _tasks.StopAll();
  AbstractQuarnApiModuleManagerWithTable::Dispose();
  _logicTable = nullptr;
  _nodes.Clear();
  _taggedNodes.clear();
}

LogicManager::Node LogicManager::GetNodeByTreeId(int id) const {
  return _nodes.FindFirst([&](const LogicNode& node) { return node.tree && node.tree->id == id; });
}

LogicManager::Node LogicManager::GetNodeByName(std::string_view name) const {
  return _nodes.FindFirst([&](const LogicNode& node) { return node.name() == name; });
}

LogicManager::Node LogicManager::GetNodeByTreeStringID(std::string_view stringID) const {
  return _nodes.FindFirst([&](const LogicNode& node) {
    // A node without a tree passes for one with an empty stringID.
    return node.tree ? node.tree->stringID == stringID : stringID.empty();
  });
}

LogicManager::Node LogicManager::GetNodeByTag(std::string_view tag) const {
  const auto found = _taggedNodes.find(tag);
  return found == _taggedNodes.end() ? nullptr : found->second;
}

void LogicManager::RequestLogicGet(bool force) {
  if (_logicTable) {
    const base::Duration now = base::Now();
    // The interval holds only while an answer is awaited, since OnNodes clears the time. A forced
    // request ignores it but starts it anew.
    if (!force && _updateRequestedTime && now - *_updateRequestedTime < UpdateMinTimeout) return;
    _updateRequestedTime = now;
  }
  Send("logic.get", QuarnObject{{"noDump", false}});
}

void LogicManager::IncVar(const Node& node, std::string_view name) {
  IncVar(name, node && node->tree ? node->tree->id : 0);
}

void LogicManager::IncVar(std::string_view name, int treeID) {
  QuarnObject data{{"name", name}};
  if (treeID != 0) data.Set("treeID", treeID);
  Send("logic.incVar", data);
  // Lets the next unforced request through even if an earlier one is still unanswered.
  _updateRequestedTime.reset();
}

void LogicManager::OnQuarnMessageReceived(const std::string& messageType,
                                          const std::string& errorCode, const MessageData& data,
                                          int) {
  if (messageType == "logic.get") {
    ProcessMessage(messageType, errorCode, data, [&] { OnNodes(errorCode, data); });
  } else if (messageType == "logic.exitNode") {
    ProcessMessage(messageType, errorCode, data, [&] { OnExitNode(DataOf(data)); });
  } else if (messageType == "logic.progress") {
    ProcessMessage(messageType, errorCode, data, [&] { OnProgress(DataOf(data)); });
  } else if (messageType == "logic.incVar") {
    ProcessMessage(messageType, errorCode, data, [&] { RequestLogicGet(true); });
  }
}

void LogicManager::OnNodes(const std::string& errorCode, const MessageData& data) {
  // Cleared before the checks, so that a failed answer does not hold back the next request.
  _updateRequestedTime.reset();
  if (!data || errorCode != QuarnErrorCodes::OK) return;

  // Built before anything is cleared, so that a throw here leaves the nodes and tags as they were.
  const std::vector<Node> reported = BuildNodes(*data);
  _taggedNodes.clear();
  if (_nodes.Empty()) {
    Fill(reported);
  } else if (!Update(reported)) {
    RequestLogicGet(true);
    return;
  }
  LogicUpdated.Raise(_nodes);
  // A handler may have disposed the manager.
  if (_logicTable && _secondsTimer.IsDone()) _secondsTimer = _tasks.Start(CountSeconds());
}

std::vector<LogicManager::Node> LogicManager::BuildNodes(const QuarnObject& data) const {
  std::vector<Node> nodes;
  for (const base::Value& element : data.SafeGetValue<base::List>("logic")) {
    const auto* tree = element.If<base::Map>();
    if (const auto* node = tree ? (*tree)["node"].If<base::Map>() : nullptr) {
      nodes.push_back(std::make_shared<LogicNode>(*node, *_logicTable));
    }
  }
  return nodes;
}

void LogicManager::Fill(const std::vector<Node>& reported) {
  for (const Node& node : reported) {
    // Only the first answer is held to unique ids; Update merges a repeated id into the node
    // already there.
    if (_nodes.Contains(node->id)) {
      throw base::FormatError(fmt::format("The node {0} is reported twice", node->id));
    }
    _nodes.Set(node->id, node);
    RegisterTags(node);
  }
}

bool LogicManager::Update(const std::vector<Node>& reported) {
  bool current = true;
  for (const Node& node : reported) {
    if (node->id < 1) continue;
    // A node at 0 has already run out, so the answer is out of date and OnNodes asks again instead
    // of raising LogicUpdated.
    if (node->timeleft == 0) current = false;
    if (const Node known = _nodes.Find(node->id)) {
      // The known object stays in the map, so pointers that callers hold still lead to the current
      // node.
      known->CopyVars(node.get());
    } else {
      _nodes.Set(node->id, node);
    }
    // Looked up again, because for a known id the map holds the older object and not this one.
    RegisterTags(_nodes.Find(node->id));
  }
  _nodes.RemoveIds([&](int id) { return std::ranges::count(reported, id, &LogicNode::id) == 0; });
  return current;
}

void LogicManager::RegisterTags(const Node& node) {
  if (!node->tree) return;
  for (const std::string& tag : node->tree->tags) {
    // When nodes share a tag, the last one registered gets it.
    if (!tag.empty()) _taggedNodes[tag] = node;
  }
}

void LogicManager::OnExitNode(const QuarnObject& data) {
  ExitNode.Raise(GetNodeById(data.SafeGetValue<int>("id")), data.GetList("results"));
  RequestLogicGet(true);
}

void LogicManager::OnProgress(const QuarnObject& data) {
  const Node node = GetNodeById(data.SafeGetValue<int>("id"));
  const auto vars = node ? node->vars : nullptr;
  const std::string name = data.SafeGetString("name");
  if (!vars || name.empty()) return;

  const auto variable = std::ranges::find(*vars, name, &QuarnLogicNodeVar::name);
  if (variable == vars->end()) return;
  // Stored before the event, so handlers find the new value in the node; the old one is taken from
  // the message.
  variable->value = data.SafeGetValue<int>("value");
  NodeProgress.Raise(*node, *variable, data.SafeGetValue<int>("oldValue"));
}

// Each tick is due a second after the last was due, so that late frames do not slow the timers.
base::Routine LogicManager::CountSeconds() {
  // The first tick comes at once. If a wait due at 101.0 ends at 101.3, the next lasts 0.7
  // seconds, and ticks missed in a long stall run back to back.
  for (base::Duration due = base::Now();; due += std::chrono::seconds(1)) {
    if (due > base::Now()) co_await base::RealTime(due - base::Now());
    base::LogFailure([this] { Tick(); });
  }
}

void LogicManager::Tick() {
  bool ranOut = false;
  for (const auto& [id, node] : _nodes) {
    // Going 2, 1, 0 sets ranOut once, since 0 and negative values are not counted down. Nodes that
    // run out in the same tick share one request after the loop.
    if (node && node->timeleft > 0 && --node->timeleft == 0) ranOut = true;
  }
  if (ranOut) RequestLogicGet(true);
}

}  // namespace Tavro::Quarn::Api
