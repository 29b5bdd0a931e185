/*
 * Answers time queries from one process-wide override when set, otherwise from the system clock.
 */
#include "text/clock.h"

#include <optional>

namespace lumhold::text {

namespace {
// A second pin replaces the first; the moments do not stack.
std::optional<QDateTime>& pinned() {
    static std::optional<QDateTime> moment;
    return moment;
}
}  // namespace

QDate Clock::today() {
    return now().date();
}

QDateTime Clock::now() {
    if (pinned()) {
        return *pinned();
    }
    return QDateTime::currentDateTime();
}

void Clock::pin(const QDateTime& moment) {
    pinned() = moment;
}

void Clock::unpin() {
    pinned().reset();
}

}  // namespace lumhold::text
