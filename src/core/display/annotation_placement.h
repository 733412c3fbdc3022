#pragma once
// Where and how a text annotation goes into the echogram. Drawing the glyphs
// is the painter's job; it renders the text as described here into a mask and
// hands the mask back to the raster (EchogramRaster::AddAnnotationStrip or
// StampMask).
//
// Two methods exist. The strip method scrolls the echogram and lays the text
// on its own band of the highlight colour (palette entry 255), so no echo is
// hidden. The overlay method writes the text straight over the newest columns
// without scrolling; it shows with the next ping.
//
// Text runs downward: it is turned 90 degrees clockwise about its origin, so
// the glyphs extend downward from the origin and to its left.

#include <cstdint>

#include "core/display/colour.h"

namespace kavrel {

enum class AnnotationMethod { kStrip, kOverlay };

inline constexpr const char* kAnnotationFontFamily = "Arial";

struct AnnotationPlacement {
    AnnotationMethod method = AnnotationMethod::kOverlay;
    // Text origin: in strip coordinates for the strip method (a strip
    // kAnnotationStripWidth wide and as high as the raster), in raster display
    // coordinates for the overlay method.
    int originX = 0;
    int originY = 0;
    int fontHeight = 12;
    int fontWeight = 400;      // 400 normal, 700 bold
    int rotationDegrees = 90;  // clockwise
    Rgb textColour{};
    // Overlay only: the text is drawn on an opaque white background.
    bool opaqueBackground = false;
    Rgb backgroundColour = kWhite;
    // Strip only: the palette index the strip is filled with before the text.
    std::uint8_t stripFillIndex = 255;
};

// The placement for a method; rasterWidth is the raster's width in pixels and
// annotationColour the current palette's annotation text colour.
AnnotationPlacement PlaceAnnotation(AnnotationMethod method, int rasterWidth, Rgb annotationColour);

}  // namespace kavrel
