// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exception.h"

#include <utility>

namespace lumvale {

// message_ is declared before utf8_, so utf8_ is built from the moved-in text.
Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toUtf8().toStdString()) {}

}  // namespace lumvale
