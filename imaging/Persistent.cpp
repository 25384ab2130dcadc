// SPDX-License-Identifier: GPL-3.0-or-later
#include "Persistent.h"

#include "Exception.h"

namespace lumvale {

void TNotifiablePersistent::NotifyChanged() {
  // Nothing is notified while a BeginChange is open, and EndChange itself sends no notification.
  if (updateCount_ == 0 && OnChange) OnChange(*this);
}

void TNotifiablePersistent::EndChange() {
  // An unmatched EndChange throws before the decrement, so the counter never goes below 0.
  if (updateCount_ <= 0) {
    throw Exception(QStringLiteral("EndChange without a matching BeginChange"));
  }
  --updateCount_;
}

}  // namespace lumvale
