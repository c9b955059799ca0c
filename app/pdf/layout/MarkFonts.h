#pragma once

#include "pdf/layout/Style.h"

typedef struct _PangoAttrList PangoAttrList;

namespace covenly::layout {

class LayoutContext;

// Keeps every letter and its combining marks in one font. The shaper picks the font of each character
// on its own, the first of the fallback list that has it: in "ɛ̃" the letter comes from a fallback font
// and the tilde from the first font, and a mark shaped apart from its letter is not placed on it. Where
// a mark's font is not its letter's, or the letter's font leaves one of its marks beside the letter (it
// has no anchor for the pair, as Public Sans for "q̣̇"), the letter with its marks is set in the first
// font of the list that has them all and places them (for marks of one script, that has them all).
// `text` is the UTF-8 text of the layout `attrs` belong to.
void keepMarksWithTheirLetters(LayoutContext& ctx, PangoAttrList* attrs, const char* text, int length,
                               FontWeight weight);

} // namespace covenly::layout
