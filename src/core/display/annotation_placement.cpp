#include "core/display/annotation_placement.h"

#include "core/display/palette.h"

namespace kavrel {

AnnotationPlacement PlaceAnnotation(AnnotationMethod method, int rasterWidth,
                                    Rgb annotationColour) {
    AnnotationPlacement p;
    p.method = method;
    if (method == AnnotationMethod::kStrip) {
        // Black bold text starting 16 pixels down the strip; the strip is
        // turned over when it is laid in, so on the echogram the text reads
        // upward from 16 pixels above the bottom edge.
        p.originX = 16;
        p.originY = 16;
        p.fontWeight = 700;
        p.textColour = kBlack;
        p.stripFillIndex = kHighlightIndex;
    } else {
        // Down from the top along the newest columns, in the palette's
        // annotation colour on white.
        p.originX = rasterWidth - 10;
        p.originY = 0;
        p.fontWeight = 400;
        p.textColour = annotationColour;
        p.opaqueBackground = true;
        p.backgroundColour = kWhite;
    }
    return p;
}

}  // namespace kavrel
