/*
 * Keeps scheduled notifications in a list sorted by due time and mirrors the list in an XML
 * record, so that it outlives the process. Schedule puts entries in, and Poll, given the current
 * time, takes the due ones off the front and hands them to the presenter, or logs them when none
 * shows them. Changes to the list or to the next id end in Save; Load runs once, in the
 * constructor. The Notifications functions at the end forward to the instance owned by the current
 * Engine.
 */
#include "engine/services/LocalNotifications.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/services/WallClock.h"

namespace eng {
namespace {

// Leaves out untouched when the text is not a finite number.
bool ParseNumber(const char* text, double& out) {
  const std::optional<double> value = ParseFiniteDouble(text);
  if (value) out = *value;
  return value.has_value();
}

std::string ColorText(const Color& c) {
  return fmt::format("{} {} {} {}", c.r, c.g, c.b, c.a);
}

// Reads what ColorText writes: exactly four finite numbers. "1 1 1" and "1 1 1 1 x" both fail, and
// out is set only on success.
bool ParseColor(const char* text, Color& out) {
  std::istringstream in(text);
  float v[4];
  for (float& x : v) {
    if (!(in >> x) || !std::isfinite(x)) return false;
  }
  std::string rest;
  if (in >> rest) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// A stable sort, so notifications due at the same moment keep the order in which they were
// scheduled. Poll needs the earliest at the front.
void SortByDue(std::vector<ScheduledNotification>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.dueEpoch < b.dueEpoch; });
}

}  // namespace

RecordedNotifications::RecordedNotifications(std::filesystem::path record, double nowEpoch,
                                             std::unique_ptr<NotificationPresenter> presenter)
    : _record(std::move(record)), _presenter(std::move(presenter)) {
  // An empty path means no record: nothing is loaded here, and Save does nothing.
  if (!_record.empty()) Load(nowEpoch);
}

// Saves the counter before the id is used, so that a restart does not hand the same id out again.
// At the largest int it stops counting rather than overflow.
int RecordedNotifications::FreshId() {
  const int id = _nextId;
  if (_nextId < std::numeric_limits<int>::max()) ++_nextId;
  Save();
  return id;
}

void RecordedNotifications::CancelAll() {
  if (!_scheduled.empty()) Log::Info("Notifications: {} scheduled cancelled", _scheduled.size());
  // _nextId is left alone, so cancelled ids are not given out again by FreshId.
  _scheduled.clear();
  Save();
}

void RecordedNotifications::Schedule(int id, double nowEpoch, double delaySeconds,
                                     NotificationContent content) {
  // A NaN due time would break the ordering the sort relies on. A delay of 0 makes the
  // notification due at the next Poll.
  if (!std::isfinite(delaySeconds) || delaySeconds < 0) delaySeconds = 0;
  // Scheduling an id again replaces the earlier entry, so ids stay unique in the list.
  std::erase_if(_scheduled, [id](const auto& n) { return n.id == id; });
  // Keeps FreshId clear of ids the caller chose: id 12 with _nextId at 5 moves it to 13.
  if (id >= _nextId && id < std::numeric_limits<int>::max()) _nextId = id + 1;
  ScheduledNotification n{id, nowEpoch + delaySeconds, std::move(content)};
  Log::Info("Notification {} scheduled for {}: {}", n.id,
            LocalDateTime::FromEpoch(n.dueEpoch).ToIso(), n.content.title);
  // Must come before the move below, which empties n.
  if (_presenter) _presenter->Scheduled(n);
  _scheduled.push_back(std::move(n));
  SortByDue(_scheduled);
  Save();
}

void RecordedNotifications::Poll(double nowEpoch) {
  // The list is sorted, so one look at the front is enough when nothing is due.
  if (_scheduled.empty() || _scheduled.front().dueEpoch > nowEpoch) return;
  std::vector<ScheduledNotification> due;
  while (!_scheduled.empty() && _scheduled.front().dueEpoch <= nowEpoch) {
    due.push_back(std::move(_scheduled.front()));
    _scheduled.erase(_scheduled.begin());
  }
  // The due entries are out of the list and the record before any is shown, so a crash while
  // showing does not bring them back, and a presenter that schedules more does not disturb the
  // loop.
  Save();
  for (const auto& n : due) Present(n);
}

void RecordedNotifications::Present(const ScheduledNotification& due) {
  // The reason logged when there is no presenter; Show can put its own in its place.
  std::string why = "no notification daemon is used";
  if (_presenter && _presenter->Show(due, &why)) {
    Log::Info("Notification {} shown: {}", due.id, due.content.title);
    return;
  }
  Log::Info("Notification {} is due ({}): {} - {}", due.id, why, due.content.title,
            due.content.message);
}

// --- the record file ---

std::string RecordedNotifications::RecordText(const std::vector<ScheduledNotification>& scheduled,
                                              int nextId) {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  doc.append_child(pugi::node_comment)
      .set_value(" The local notifications Quillmoor has scheduled; rewritten by the game. ");
  pugi::xml_node root = doc.append_child("notifications");
  root.append_attribute("nextId") = nextId;
  for (const auto& n : scheduled) {
    pugi::xml_node e = root.append_child("notification");
    e.append_attribute("id") = n.id;
    // fmt writes the shortest text that reads back as the same double, so the due time survives
    // the round trip exactly.
    e.append_attribute("due") = fmt::format("{}", n.dueEpoch).c_str();
    // For human readers only; ParseRecord goes by "due".
    e.append_attribute("dueLocal") = LocalDateTime::FromEpoch(n.dueEpoch).ToIso().c_str();
    e.append_attribute("title") = n.content.title.c_str();
    e.append_attribute("message") = n.content.message.c_str();
    e.append_attribute("smallIcon") = n.content.smallIcon.c_str();
    e.append_attribute("smallIconColor") = ColorText(n.content.smallIconColor).c_str();
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

bool RecordedNotifications::ParseRecord(const std::string& text,
                                        std::vector<ScheduledNotification>& scheduled, int& nextId,
                                        std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
  if (!parsed) return fail(std::string("not XML: ") + parsed.description());
  pugi::xml_node root = doc.child("notifications");
  if (!root) return fail("no notifications element");
  // Entries gather here and reach the caller's list only at the end, so a failure halfway leaves
  // both outputs as they were.
  std::vector<ScheduledNotification> list;
  int next = root.attribute("nextId").as_int(1);
  for (pugi::xml_node e : root.children("notification")) {
    ScheduledNotification n;
    n.id = e.attribute("id").as_int(0);
    // A missing id reads as 0 and is caught here too. One bad id or due time refuses the whole
    // record, while a bad colour merely turns white.
    if (n.id <= 0) return fail("a notification without a positive id");
    if (!ParseNumber(e.attribute("due").value(), n.dueEpoch)) {
      return fail(fmt::format("notification {} has no due time", n.id));
    }
    n.content.title = e.attribute("title").value();
    n.content.message = e.attribute("message").value();
    n.content.smallIcon = e.attribute("smallIcon").value();
    if (!ParseColor(e.attribute("smallIconColor").value(), n.content.smallIconColor)) {
      n.content.smallIconColor = {1, 1, 1, 1};
    }
    // Lifts the counter above every id in the file: nextId 3 with an entry 5 gives 6.
    if (n.id >= next && n.id < std::numeric_limits<int>::max()) next = n.id + 1;
    list.push_back(std::move(n));
  }
  SortByDue(list);
  scheduled = std::move(list);
  nextId = next < 1 ? 1 : next;
  return true;
}

void RecordedNotifications::Load(double nowEpoch) {
  std::error_code ec;
  if (!std::filesystem::exists(_record, ec)) return;
  std::ifstream in(_record, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  // Reading to the end sets eof, which is normal; a stream that is neither good nor at its end
  // could not be opened or read.
  if (!in.good() && !in.eof()) error = "cannot be read";
  if (error.empty() && ParseRecord(text, _scheduled, _nextId, &error)) {
    const auto before = _scheduled.size();
    // Notifications that came due while the game was closed are dropped without being shown.
    std::erase_if(_scheduled, [&](const auto& n) { return n.dueEpoch <= nowEpoch; });
    if (_scheduled.size() != before) {
      Log::Info("Notifications: {} fell due while the game was not running; dropped",
                before - _scheduled.size());
      Save();
    }
    return;
  }
  // Kept aside rather than overwritten, so whoever looks can see what was wrong with it.
  std::filesystem::path aside = _record;
  aside += ".damaged";
  std::filesystem::rename(_record, aside, ec);
  Log::Warn("Notifications: the record {} {}; kept aside as {}, nothing is scheduled",
            _record.string(), error, ec ? "(could not be moved)" : aside.string());
  _scheduled.clear();
}

void RecordedNotifications::Save() {
  if (_record.empty()) return;
  std::filesystem::path temp = _record;
  temp += ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << RecordText(_scheduled, _nextId);
    // Closed by hand so that an error in the last flush is seen by the test, and so that the file
    // is shut before the rename. On failure the old record stays.
    out.close();
    if (!out) {
      Log::Warn("Notifications: the record {} cannot be written", temp.string());
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, _record, ec);
  if (ec)
    Log::Warn("Notifications: the record {} cannot be replaced: {}", _record.string(),
              ec.message());
}

// --- facade ---

int Notifications::FreshId() {
  return Engine::Current().GetNotifications().FreshId();
}
void Notifications::CancelAll() {
  Engine::Current().GetNotifications().CancelAll();
}
void Notifications::Schedule(int id, double delaySeconds, NotificationContent content) {
  // Adds the current time, so callers give only a delay.
  Engine::Current().GetNotifications().Schedule(id, Clock::NowEpoch(), delaySeconds,
                                                std::move(content));
}
std::vector<ScheduledNotification> Notifications::Scheduled() {
  return Engine::Current().GetNotifications().Scheduled();
}

}  // namespace eng
