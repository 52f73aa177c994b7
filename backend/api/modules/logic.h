// The user's logic trees and their pushes. Unlike LogicManager, it keeps nothing. Main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api/api_module.h"
#include "backend/api/record.h"

namespace Tavro::Quarn::Api {

// Fields is the single list behind both directions: ReadFields fills the members through it, and
// Record's ConvertToQuarnObject writes them through it. A new member must be added there too, or
// it is neither read nor sent.
struct UserLogicVar : Record<UserLogicVar> {
  UserLogicVar() = default;
  // Implicit, so that a QuarnObject can stand where the record is wanted, as when Reply::Read
  // returns the result of ParseRecordText.
  UserLogicVar(const QuarnObject& data) { ReadFields(*this, data); }

  std::string type;
  std::string name;
  int value = 0;
  int maxValue = 0;
  // A float, unlike value and maxValue, so the type must be minded when it is compared with them.
  float condValue = 0;

  static void Fields(auto& self, auto field) {
    field("type", self.type);
    field("name", self.name);
    field("value", self.value);
    field("maxValue", self.maxValue);
    field("condValue", self.condValue);
  }
};

struct UserLogicNode : Record<UserLogicNode> {
  UserLogicNode() = default;
  UserLogicNode(const QuarnObject& data) { ReadFields(*this, data); }

  int id = 0;
  int completion = 0;
  // Empty in a default-built node, which is a different state from a list with no elements. Check
  // it before dereferencing.
  std::optional<std::vector<UserLogicVar>> vars;

  static void Fields(auto& self, auto field) {
    field("id", self.id);
    field("completion", self.completion);
    field("vars", self.vars);
  }
};

struct UserLogicTree : Record<UserLogicTree> {
  UserLogicTree() = default;
  UserLogicTree(const QuarnObject& data) { ReadFields(*this, data); }

  int id = 0;
  UserLogicNode node;

  static void Fields(auto& self, auto field) {
    field("id", self.id);
    field("node", self.node);
  }
};

// One of the results that ExitNode passes on.
struct UserLogicResult : Record<UserLogicResult> {
  UserLogicResult() = default;
  // ExitNode hands over its results as MessageData, not as this type. A handler gets the typed
  // record by passing the object in such an element here, once it has checked that the element
  // holds one.
  UserLogicResult(const QuarnObject& data) { ReadFields(*this, data); }

  std::string name;
  std::string type;
  std::string stringID;
  // Kept as a raw base::Value, so the reader must check its type before use.
  base::Value custom;
  int nodeID = 0;
  bool onFail = false;
  int itemID = 0;
  int value = 0;

  static void Fields(auto& self, auto field) {
    field("name", self.name);
    field("type", self.type);
    field("stringID", self.stringID);
    field("custom", self.custom);
    field("nodeID", self.nodeID);
    field("onFail", self.onFail);
    field("itemID", self.itemID);
    field("value", self.value);
  }
};

// The bool of a request is what Send returns, not the server's verdict, which comes later as the
// callback's error code. Pushes arrive through the events, whether or not a request was made here.
class QuarnApiModuleLogic : public QuarnApiModule {
 public:
  using GetCallback =
      Callback<void(const std::string& errorCode, const std::vector<UserLogicTree>& o_logic)>;
  using IncVarCallback = Callback<void(const std::string& name, const std::string& errorCode)>;
  using FailCallback = Callback<void(const std::string& errorCode)>;
  using ConfirmCallback = Callback<void(const std::string& errorCode)>;
  using ExitNodeHandler = Callback<void(int id, int treeID, const std::string& name,
                                        const std::vector<MessageData>& o_results)>;
  using ProgressHandler = Callback<void(int id, const std::string& name, int treeID, int oldValue,
                                        int value, int maxValue)>;
  using ExitReadyHandler = Callback<void(int id, int treeID)>;

  explicit QuarnApiModuleLogic(AbstractQuarnApiService& quarnApiService);

  bool Get(bool noDump, const GetCallback& callback = {});
  // The defaults of 0 for treeID and amount go through IfSet, whereas Fail and Confirm put their
  // treeID in the message as it is.
  bool IncVar(std::string_view name, int treeID = 0, int amount = 0,
              const IncVarCallback& callback = {});
  bool Fail(int treeID, const FailCallback& callback = {});
  bool Confirm(int treeID, const ConfirmCallback& callback = {});

  EventOf<ExitNodeHandler> ExitNode;
  // Here the name comes second and treeID third, while ExitNode has treeID second and the name
  // third. The keys in OnMessageReceived follow this order, so change both together.
  EventOf<ProgressHandler> Progress;
  EventOf<ExitReadyHandler> ExitReady;

 private:
  void OnMessageReceived(const std::string& messageType, const std::string& errorCode,
                         const MessageData& data, int requestId);
};

}  // namespace Tavro::Quarn::Api
