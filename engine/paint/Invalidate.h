#pragma once
// Repaint areas of the elements (engine/paint/Invalidate.cpp) and the one
// place a moved template picture takes its copies on every page along.

#include <cstdint>

class ElementView;
class ZunaList;
class ZunaPage;

namespace paint {

// Device units of the margin every repainted rectangle is widened by: 80
// twips at the view's zoom, so that borders and shadows drawn just outside
// an element are repainted with it.
int repaintMargin(ElementView& view);

// A template picture (a picture placed on all pages) keeps one place on
// every page: its rectangle is copied to every other picture, on every page
// from firstPage on, with the same file (compared without regard to case)
// and the same placement value. Returns the number of pictures moved.
int syncTemplatePicture(ZunaPage* firstPage, const ZunaList& picture);

}  // namespace paint
