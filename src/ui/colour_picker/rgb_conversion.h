#pragma once
// The core's colours as Qt colours and back.

#include <QColor>

#include "core/display/colour.h"

namespace kavrel {

inline QColor ToQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

inline Rgb ToRgb(const QColor& c) {
    return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}

}  // namespace kavrel
