#pragma once
// Working state of one layout call, shared by the measuring, the grid
// construction and the placing of titles and footers. Internal to the engine.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/layout/LayoutEngine.h"
#include "engine/layout/LayoutFit.h"

struct ItemHeader;
struct TextMarks;
class ZunaCell;
class ZunaCellArray;
class ZunaSymbol;

// The style symbol of a default style id, interned and numbered when new. It
// must be a style: a template that named something else after a default
// style breaks the layout's invariant.
ZunaSymbol* layoutStyle(ZunaTable& table, int id);
// A style's point size (tenths) times the scale, rounded, at least 10.
int scaledStyleSize(const ZunaSymbol* style, double scale);
// Name of a default style id for measuring ("" outside 0..63, which measures
// as nothing).
const char* layoutStyleName(int id);
// The id measureTextById takes for a default style id: the style its name
// measures as.
int layoutMeasureId(int id);
// The same for all 64 ids at once.
const std::array<int, 64>& layoutMeasureIds();
// The unscaled width sum of a body text in a style's character widths, as
// textWidthUnits counts it (an empty text as one blank), and its marks, in
// one walk: the layout asks this of every body cell on every pass.
long long bodyTextUnits(const char* text, const std::int32_t* widths, TextMarks& marks);

class PageLayout {
public:
    PageLayout(ParsedPage& page, LayoutDocument& doc, FreeList& cellPool, FreeList& pagePool,
               FreeList& arrayPool, StringHeader& strings, double callerScale, int trial,
               int orientation);

    // The whole call: geometry, measuring and fitting until done, then the
    // trial's report or the real page. Column starts are restored.
    ZunaPage* run(double* scaleOut, int* orientationOut);

    // ---- stages, public for the engine's own files ----
    void geometry();  // the restart point
    void measure();   // one measurement pass ("again")
    ZunaPage* build();

    ParsedPage& page;
    LayoutDocument& doc;
    FreeList& cellPool;
    FreeList& pagePool;
    FreeList& arrayPool;
    StringHeader& strings;
    LayoutTextState& textState;
    const double callerScale;
    const int trial;

    ColumnFit fit;
    int pageW = 0;
    int pageH = 0;
    platform::Rect printRect{};  // printable rectangle, less the logo border
    std::vector<double> colEst;
    std::vector<double> rowHeight;
    int headingRows = 0;  // grid rows taken by the heading text lines

private:
    void measureTitles();
    void measureFooters();
    void measureHeadings();
    void measureBody();
    void stretchTable();
    ZunaCellArray* buildGrid(const platform::Rect& tableRect);
    void fillCell(ZunaCell* cell, const ItemHeader& item, int styleId);
    // layoutStyle, looked up once per id and page: the symbol of a style
    // stays put for the whole call.
    ZunaSymbol* cellStyle(int id);
    // scaledStyleSize of that style at the page's scale, worked out once.
    int cellStyleSize(int id, const ZunaSymbol* sy);
    void fillHeadings(ZunaCellArray* grid);
    void fillBody(ZunaCellArray* grid);
    void longLeftHeading(ZunaCellArray* grid, int r, const ItemHeader& stub);
    void classifyRow(ZunaCellArray* grid, int r, ZunaCell*& prevStub);
    void placeTitles(ZunaPage* zp);
    void placeFooters(ZunaPage* zp);
    void finishGrids(ZunaPage* zp);

    ZunaSymbol* styleCache[64] = {};
    int sizeCache[64] = {};
    // What a body text of a style id measures with at the pass's scale (the
    // style's widths, null when it measures as nothing; its scaled line
    // height and blank, digit and percent widths); entry 64: ids outside.
    struct BodyStyle {
        const std::int32_t* widths = nullptr;
        int height = 0;
        int space = 0;
        int digit = 0;
        int percent = 0;
    };
    BodyStyle bodyStyles[65];
    // The stub texts of the body row being measured, with their widths.
    std::vector<std::pair<ItemHeader*, int>> stubTexts;
};
