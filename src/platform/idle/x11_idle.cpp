/*
 * Turns the X server's idle counter into Idle and Active changes. Open connects, finds the
 * counter, arms one alarm for each direction and then reads the counter once, for a session that
 * is idle already. Dispatch matches incoming events to the two alarm ids and passes the change to
 * Tell. The object owns the connection from its construction, so its destructor also cleans up
 * when Open gives up halfway.
 */
#include "platform/idle/x11_idle.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace ravelmoor::idle {
namespace {

// The high half goes through an unsigned type so that no sign bits spread before the shift: hi 1
// and lo 5 give 4294967301.
std::int64_t Value(xcb_sync_int64_t v) {
    return static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.hi)) << 32) | v.lo);
}

// The inverse of Value. Negative numbers survive the split: -1 becomes hi -1 and lo 0xffffffff.
xcb_sync_int64_t SyncValue(std::int64_t v) {
    return {static_cast<std::int32_t>(v >> 32), static_cast<std::uint32_t>(v & 0xffffffffu)};
}

// The IDLETIME system counter, 0 when the server has none. The list is
// read by hand: each entry is padded to four bytes on the wire, which the
// library's own iterator (libxcb 1.15) steps over wrongly.
xcb_sync_counter_t IdleCounter(xcb_connection_t* connection) {
    xcb_sync_list_system_counters_reply_t* reply = xcb_sync_list_system_counters_reply(
        connection, xcb_sync_list_system_counters(connection), nullptr);
    if (!reply) return 0;
    const auto* at = reinterpret_cast<const std::uint8_t*>(reply + 1);
    // The reply's length counts four-byte units after the 32-byte header, so this points just past
    // the last entry.
    const std::uint8_t* const end = at + std::size_t{reply->length} * 4;
    xcb_sync_counter_t found = 0;
    constexpr std::size_t kFixed = 14;  // counter, resolution, name length
    for (std::uint32_t i = 0; i < reply->counters_len && at + kFixed <= end; ++i) {
        xcb_sync_counter_t counter = 0;
        std::uint16_t length = 0;
        std::memcpy(&counter, at, sizeof counter);
        std::memcpy(&length, at + 12, sizeof length);
        if (at + kFixed + length > end) break;
        const std::string_view name(reinterpret_cast<const char*>(at + kFixed), length);
        if (name == "IDLETIME") found = counter;
        // Rounds the entry up to four bytes: IDLETIME has 8 letters, so 14 + 8 = 22 and the next
        // entry starts 24 bytes on.
        at += (kFixed + length + 3) & ~std::size_t{3};
    }
    std::free(reply);
    return found;
}

}  // namespace

std::unique_ptr<X11Idle> X11Idle::Open(std::uint32_t timeoutMs, std::string& why) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        why = "no X display answers";
        return nullptr;
    }
    std::unique_ptr<X11Idle> idle(new X11Idle(connection));
    // This reply belongs to the connection's cache and must not be freed, unlike the others here.
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(connection, &xcb_sync_id);
    if (!sync || !sync->present) {
        why = "the X server has no SYNC extension";
        return nullptr;
    }
    // The server assigns each extension its event base at run time, so the alarm's event number
    // has to be worked out per connection.
    idle->alarmEvent_ = static_cast<std::uint8_t>(sync->first_event + XCB_SYNC_ALARM_NOTIFY);
    // SYNC requires this request before any other of its own; the version in the reply is not
    // used.
    std::free(
        xcb_sync_initialize_reply(connection, xcb_sync_initialize(connection, 3, 1), nullptr));
    const xcb_sync_counter_t counter = IdleCounter(connection);
    if (!counter) {
        why = "the X server has no IDLETIME counter";
        return nullptr;
    }
    // Up through the idle time: idle. Back below it: input came.
    idle->idleAlarm_ = idle->Alarm(counter, timeoutMs, true);
    // With 600000 ms, idle fires on reaching 600000 and active on falling to 599999 or less.
    // Widening before the subtraction makes a time-out of 0 give -1 instead of wrapping round.
    idle->activeAlarm_ = idle->Alarm(counter, std::int64_t{timeoutMs} - 1, false);
    // Read after the alarms are made, so that a crossing in between is seen by the alarm, the
    // query or both.
    xcb_sync_query_counter_reply_t* now = xcb_sync_query_counter_reply(
        connection, xcb_sync_query_counter(connection, counter), nullptr);
    if (now) {
        // Already idle that long: the alarm would wait for input first.
        idle->idleAtStart_ = Value(now->counter_value) >= timeoutMs;
        std::free(now);
    }
    xcb_flush(connection);
    return idle;
}

xcb_sync_alarm_t X11Idle::Alarm(xcb_sync_counter_t counter, std::int64_t value, bool upwards) {
    const xcb_sync_alarm_t alarm = xcb_generate_id(connection_);
    xcb_sync_create_alarm_value_list_t values{};
    values.counter = counter;
    values.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
    values.value = SyncValue(value);
    values.testType =
        upwards ? XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION : XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION;
    // A transition alarm with no delta stays armed after it fires.
    values.delta = SyncValue(0);
    values.events = 1;
    // Only fields whose bit is in the mask are sent, so a new field needs its bit here too.
    xcb_sync_create_alarm_aux(connection_, alarm,
                              XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                                  XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS,
                              &values);
    return alarm;
}

X11Idle::~X11Idle() {
    if (!xcb_connection_has_error(connection_)) {
        // An id is still 0 when Open gave up before making the alarms.
        if (idleAlarm_) xcb_sync_destroy_alarm(connection_, idleAlarm_);
        if (activeAlarm_) xcb_sync_destroy_alarm(connection_, activeAlarm_);
        xcb_flush(connection_);
    }
    xcb_disconnect(connection_);
}

bool X11Idle::Dispatch(bool) {
    // Told once and ahead of the queued events, so an Active that has arrived since Open comes
    // after it.
    if (idleAtStart_) {
        idleAtStart_ = false;
        Tell(IdleChange::Idle);
    }
    // Drained to the end: xcb may have read several events at once, and the descriptor does not
    // signal for those already in its queue.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks an event sent by another client and is masked off to leave the plain
        // number.
        if ((event->response_type & 0x7f) == alarmEvent_) {
            const auto* notify = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(event);
            if (notify->alarm == idleAlarm_) Tell(IdleChange::Idle);
            if (notify->alarm == activeAlarm_) Tell(IdleChange::Active);
        }
        std::free(event);
    }
    return xcb_connection_has_error(connection_) == 0;
}

}  // namespace ravelmoor::idle
