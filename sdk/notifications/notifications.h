// Notifications that the device shows at a set time, and those that a server pushes. Main thread,
// and so are their events.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/event.h"
#include "base/task.h"

namespace sdk {

struct Notification {
  std::string title;
  std::string body;
  std::optional<base::LocalTime> deliveryTime;
  std::string data;
  std::string smallIcon;
  std::string largeIcon;
  std::string group;
};

class NotificationScheduler {
 public:
  enum class Mode { NoQueue, Queue, ClearOnForegrounding };

  struct Channel {
    std::string id;
    std::string name;
    std::string description;
  };

  virtual ~NotificationScheduler() = default;

  // The Android API level, by which the system asks for a permission or does not. Throws when it
  // cannot be read.
  virtual int SystemApiLevel() const = 0;

  virtual void SetMode(Mode mode) = 0;
  virtual base::Routine Initialize(std::vector<Channel> channels) = 0;
  virtual bool IsInitialized() const = 0;

  // Nothing on a platform without notifications.
  virtual std::optional<Notification> CreateNotification() = 0;
  virtual void Schedule(const Notification& notification) = 0;
  virtual void CancelAll() = 0;

  base::Event<const std::optional<Notification>&> Delivered;
};

class Push {
 public:
  virtual ~Push() = default;

  virtual void SetConsentRequired(bool required) = 0;
  virtual void SetConsentGiven(bool given) = 0;
  virtual void Initialize(std::string_view appId) = 0;
  virtual void Login(std::string_view externalId) = 0;

  // With the notification's raw payload.
  base::Event<const std::string&> Clicked;
  // With the current push token, which may be empty.
  base::Event<const std::string&> SubscriptionChanged;
};

}  // namespace sdk
