// The rows of the logic table: trees, their nodes, and the raw parts of a node, each of which holds
// the fields of every kind. logic_parts.h has the parts by kind. Any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/api/tables/list_wrapper.h"

namespace Tavro::Quarn {

struct QuarnTableLogicRawNodeRequire {
  std::string type;
  std::string name;
  int itemID = 0;
  std::string operator_;
  int value = 0;

  static void Fields(auto& self, auto field) {
    field("type", self.type);
    field("name", self.name);
    field("itemID", self.itemID);
    field("operator", self.operator_);
    field("value", self.value);
  }
};

struct QuarnTableLogicRawNodeVar {
  std::string type;
  std::string name;
  std::string operator_;
  int value = 0;
  float condValue = 0;

  static void Fields(auto& self, auto field) {
    field("type", self.type);
    field("name", self.name);
    field("operator", self.operator_);
    field("value", self.value);
    field("condValue", self.condValue);
  }
};

struct QuarnTableLogicRawNodeCheck {
  std::string type;
  std::string name;
  std::string operator_;
  int value = 0;

  static void Fields(auto& self, auto field) {
    field("type", self.type);
    field("name", self.name);
    field("operator", self.operator_);
    field("value", self.value);
  }
};

struct QuarnTableLogicRawNodeResult {
  std::string type;
  std::string name;
  std::string stringID;
  int value = 0;
  int itemID = 0;
  int amount = 0;
  std::string custom;
  int nodeID = 0;
  bool onFail = false;

  static void Fields(auto& self, auto field) {
    field("type", self.type);
    field("name", self.name);
    field("stringID", self.stringID);
    field("value", self.value);
    field("itemID", self.itemID);
    field("amount", self.amount);
    field("custom", self.custom);
    field("nodeID", self.nodeID);
    field("onFail", self.onFail);
  }
};

struct QuarnTableLogicNode {
  int id = 0;
  std::string name;
  std::string stringID;
  std::string note;
  bool hasConfirm = false;
  bool canClientFail = false;
  bool sendProgress = false;
  std::vector<QuarnTableLogicRawNodeRequire> requires_;
  std::vector<QuarnTableLogicRawNodeVar> vars;
  std::vector<QuarnTableLogicRawNodeCheck> checks;
  std::vector<QuarnTableLogicRawNodeResult> results;

  static void Fields(auto& self, auto field) {
    field("id", self.id);
    field("name", self.name);
    field("stringID", self.stringID);
    field("note", self.note);
    field("hasConfirm", self.hasConfirm);
    field("canClientFail", self.canClientFail);
    field("sendProgress", self.sendProgress);
    field("requires", self.requires_);
    field("vars", self.vars);
    field("checks", self.checks);
    field("results", self.results);
  }
};

// One tree.
struct QuarnTableLogicItem : QuarnTableItem {
  std::string name;
  std::string stringID;
  std::vector<std::string> tags;
  int entryNodeID = 0;
  int parentID = 0;
  std::vector<QuarnTableLogicNode> nodes;

  static void Fields(auto& self, auto field) {
    QuarnTableItem::Fields(self, field);
    field("name", self.name);
    field("stringID", self.stringID);
    field("tags", self.tags);
    field("entryNodeID", self.entryNodeID);
    field("parentID", self.parentID);
    field("nodes", self.nodes);
  }
};

class QuarnTableLogicItemsWrapper : public QuarnTableItemsListWrapper<QuarnTableLogicItem> {
 public:
  // Null unless "list" holds a list. Throws ConversionError.
  static std::unique_ptr<QuarnTableLogicItemsWrapper> FromTableData(
      const std::optional<base::Map>& tableData);
};

}  // namespace Tavro::Quarn
