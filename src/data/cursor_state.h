// Keeps what a form left on an alias: its order, filter and current row, put back when
// the work on the cursor ends, whichever way it ends.
#pragma once

#include "engine/cursor.h"

#include <QString>

namespace lumhold::data {

class KeepCursorState {
  public:
    explicit KeepCursorState(engine::Cursor& c)
        : c_(c), order_(c.order()), filter_(c.filter()), position_(c.position()) {}
    ~KeepCursorState() {
        (void)c_.setOrder(order_);
        c_.setFilter(filter_);
        c_.restore(position_);
    }
    KeepCursorState(const KeepCursorState&) = delete;
    KeepCursorState& operator=(const KeepCursorState&) = delete;

  private:
    engine::Cursor& c_;
    QString order_;
    engine::RecordPredicate filter_;
    engine::Cursor::Position position_;
};

}  // namespace lumhold::data
