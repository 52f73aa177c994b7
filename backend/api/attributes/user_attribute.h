// The client's typed copy of one of the values that the server keeps for a player. A read-only
// attribute takes what the server reports; a writable one also sends its changes, in batches.
// `QuarnApiUserAttribute<>` is the base of both. Main thread.
#pragma once

#include <string>
#include <typeindex>
#include <utility>

#include "backend/api/attributes/pending_writes.h"
#include "backend/api/fields.h"
#include "backend/core/message/type_converter.h"
#include "base/event.h"

namespace Tavro::Quarn::Api {

template <class TAttrValue = void>
class QuarnApiUserAttribute;

template <>
class QuarnApiUserAttribute<> {
 public:
  using SetCallback = PendingWrites::SetCallback;

  // The service outlives the attribute.
  QuarnApiUserAttribute(AbstractQuarnApiService& quarnApi, std::string key)
      : _quarnApi(quarnApi), _key(std::move(key)) {}
  QuarnApiUserAttribute(const QuarnApiUserAttribute&) = delete;
  QuarnApiUserAttribute& operator=(const QuarnApiUserAttribute&) = delete;
  virtual ~QuarnApiUserAttribute() = default;

  const std::string& Key() const { return _key; }

  // Throws base::ConversionError, and changes nothing, for a value that does not convert to the
  // attribute's type. The callback gets "ok" at once unless the value goes to the server.
  virtual void SetValue(const base::Value& val, const SetCallback& callback = {}) = 0;

  // Values of different kinds differ, except that null equals an empty collection.
  static bool AreEqual(const base::Value& objA, const base::Value& objB);
  static bool AreCollectionsEqual(const base::List& collectionA, const base::List& collectionB);
  // In the order of the entries; a list or a map in an entry equals only itself.
  static bool AreCollectionsEqual(const base::Map& collectionA, const base::Map& collectionB);

 protected:
  void AnswerOk(const SetCallback& callback, const base::Value& value) const;
  void AddSetRequest(std::type_index valueType, base::Value val, SetCallback callback) const;

 private:
  AbstractQuarnApiService& _quarnApi;
  std::string _key;
};

template <class TAttrValue>
class QuarnApiReadOnlyUserAttribute : public QuarnApiUserAttribute<> {
 public:
  using ValueChangedHandler = base::Delegate<const TAttrValue&, const TAttrValue&>;

  using QuarnApiUserAttribute<>::QuarnApiUserAttribute;

  const TAttrValue& Value() const { return _value; }
  operator const TAttrValue&() const { return _value; }
  std::string ToString() const { return base::ToText(WriteValue(_value)); }

  void SetValue(const base::Value& val, const SetCallback& callback = {}) override {
    DoSetValue(TypeConverter::Convert<TAttrValue>(val), callback);
  }

  // The old value and the new one. Not raised for the first value.
  base::Event<const TAttrValue&, const TAttrValue&> ValueChanged;

 protected:
  virtual void DoSetValue(const TAttrValue& val, const SetCallback& callback) {
    const bool changed = !Holds(val);
    const bool wasInitialized = std::exchange(_initialized, true);
    const TAttrValue oldValue = std::exchange(_value, val);
    AnswerOk(callback, WriteValue(val));
    if (wasInitialized && changed) ValueChanged.Raise(oldValue, val);
  }

  bool Holds(const TAttrValue& val) const { return AreEqual(WriteValue(val), WriteValue(_value)); }

  TAttrValue _value{};
  bool _initialized = false;
};

// The first value that it gets, from the server or from the game, is only stored. Every later
// change is sent, even one that the server reported.
template <class TAttrValue>
class QuarnApiUserAttribute : public QuarnApiReadOnlyUserAttribute<TAttrValue> {
 public:
  using QuarnApiReadOnlyUserAttribute<TAttrValue>::QuarnApiReadOnlyUserAttribute;

 protected:
  void DoSetValue(const TAttrValue& val, const PendingWrites::SetCallback& callback) override {
    const bool wasInitialized = std::exchange(this->_initialized, true);
    if (!this->Holds(val)) {
      const TAttrValue oldValue = std::exchange(this->_value, val);
      if (wasInitialized) {
        // A handler may set the attribute again, and what it leaves is what is sent.
        this->ValueChanged.Raise(oldValue, val);
        this->AddSetRequest(typeid(TAttrValue), WriteValue(this->_value), callback);
        return;
      }
    }
    this->AnswerOk(callback, WriteValue(this->_value));
  }
};

}  // namespace Tavro::Quarn::Api
