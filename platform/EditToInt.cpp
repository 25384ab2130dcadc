// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditToInt.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace lumvale {

int32_t EditToInt(const QString& text) {
  return EditToInt(text, QLocale::system());
}

// Each locale is tried as an integer first, then as a fraction. Example: in a German locale
// "1.234" reads as 1234, and "2,5" reads as 2.5 and rounds to 2.
int32_t EditToInt(const QString& text, const QLocale& userLocale) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0;
  for (const QLocale& locale : {userLocale, QLocale::c()}) {
    bool ok = false;
    const qlonglong whole = locale.toLongLong(trimmed, &ok);
    if (ok) {
      // An integer the locale reads but that lies outside 32 bits ends the search with 0; the C
      // locale is not tried.
      return whole < std::numeric_limits<int32_t>::min() ||
                     whole > std::numeric_limits<int32_t>::max()
                 ? 0
                 : int32_t(whole);
    }
    const double real = locale.toDouble(trimmed, &ok);
    // isfinite turns away an infinity or NaN the locale reads, so the next locale gets its turn.
    if (ok && std::isfinite(real)) {
      const double rounded = std::nearbyint(real);
      return rounded < std::numeric_limits<int32_t>::min() ||
                     rounded > std::numeric_limits<int32_t>::max()
                 ? 0
                 : int32_t(rounded);
    }
  }
  return 0;
}

}  // namespace lumvale
