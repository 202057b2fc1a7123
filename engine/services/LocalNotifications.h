#pragma once
// Local notifications: reminders the device shows at a later time, even while the game is
// not in front. The game needs two operations, cancel every scheduled one and schedule one
// after a delay; `NotificationService` is that, and `Notifications` its facade on the running
// engine.
//
// `RecordedNotifications` is the desktop's service: it keeps what is scheduled in a record
// file in the data folder (so a later run still knows it) and, while the game runs, hands a
// notification that falls due to a presenter (the desktop's notification daemon, made by
// engine/backend/Backends.h), or logs it when there is none. A record that the game finds
// already past due at start fell due while the game was not running: it is dropped, logged.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// What a notification says and how it looks.
struct NotificationContent {
  std::string title;
  std::string message;
  std::string smallIcon;  // the sprite drawn as its small icon ("Icon_Crown")
  Color smallIconColor{1, 1, 1, 1};
};

struct ScheduledNotification {
  int id = 0;
  double dueEpoch = 0;  // wall-clock seconds since the epoch
  NotificationContent content;
};

// Shows a notification that is due. Returns false when it could not be shown (no daemon).
class NotificationPresenter {
 public:
  virtual ~NotificationPresenter() = default;
  virtual bool Show(const ScheduledNotification& notification, std::string* why) = 0;
  // Told when a notification has been scheduled: a presenter that may show nothing until the
  // player allows it (a web page's) asks the player now, while the choice that scheduled it
  // is fresh.
  virtual void Scheduled(const ScheduledNotification& /*notification*/) {}
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // An id no scheduled or earlier notification of this service has had.
  virtual int FreshId() = 0;
  virtual void CancelAll() = 0;
  // Schedules a notification delaySeconds after nowEpoch; one with the same id is replaced.
  virtual void Schedule(int id, double nowEpoch, double delaySeconds,
                        NotificationContent content) = 0;
  // What is scheduled, soonest first.
  virtual std::vector<ScheduledNotification> Scheduled() const = 0;
  // Called once per frame: shows (and unschedules) every notification due by nowEpoch.
  virtual void Poll(double nowEpoch) = 0;
};

class RecordedNotifications final : public NotificationService {
 public:
  // The record file name in the data folder.
  static constexpr const char* kRecordFile = "notifications.xml";

  // record: the record file, read now (empty: kept in memory only); presenter: null logs a
  // due notification instead of showing it.
  RecordedNotifications(std::filesystem::path record, double nowEpoch,
                        std::unique_ptr<NotificationPresenter> presenter = nullptr);
  // The record file's path, empty when the schedule is kept in memory only.
  const std::filesystem::path& RecordPath() const { return _record; }

  int FreshId() override;
  void CancelAll() override;
  void Schedule(int id, double nowEpoch, double delaySeconds, NotificationContent content) override;
  std::vector<ScheduledNotification> Scheduled() const override { return _scheduled; }
  void Poll(double nowEpoch) override;

  // The record's text for a schedule, and back; false (nothing changed) for a text that is
  // not a record.
  static std::string RecordText(const std::vector<ScheduledNotification>& scheduled, int nextId);
  static bool ParseRecord(const std::string& text, std::vector<ScheduledNotification>& scheduled,
                          int& nextId, std::string* error);

 private:
  void Load(double nowEpoch);
  void Save();
  void Present(const ScheduledNotification& due);

  std::filesystem::path _record;
  std::unique_ptr<NotificationPresenter> _presenter;
  std::vector<ScheduledNotification> _scheduled;  // soonest first
  int _nextId = 1;
};

// The notification service of the running engine.
class Notifications {
 public:
  static int FreshId();
  static void CancelAll();
  // Due delaySeconds from the wall clock's now.
  static void Schedule(int id, double delaySeconds, NotificationContent content);
  static std::vector<ScheduledNotification> Scheduled();
};

}  // namespace eng
