/*
 * Maps a style symbol to the kind the export writers act on. It walks the ordered list of 62
 * names, interns each in the document's symbol table and compares the numbered symbol with the one
 * asked about. The first match gives the kind. Since a lookup can add symbols, the table must be
 * writable.
 */
#include "export/StyleKind.h"

#include "engine/model/ZunaList.h"
#include "engine/model/ZunaTable.h"

// Kinds follow StyleKindValue: 1 body, 2 caption, 3 main title, -1 empty line. The order sets how
// much a lookup interns; a Caption style, for example, stops after the first ten names.
const std::array<StyleKindRow, 62> styleKindTable{{
    {"TotalPercent", 1},
    {"TotalNormal", 1},
    {"Percent", 1},
    {"Normal", 1},
    {"PercentU", 1},
    {"NormalU", 1},
    {"SubtotNormal", 1},
    {"SubtotPercent", 1},
    {"TopCaption", 2},
    {"Caption", 2},
    {"TotalCaption", 2},
    {"BottomCaption", 1},
    {"EmptyLine", -1},
    {"BaseDataHeading", 1},
    {"BaseTextHeading", 1},
    {"LeftHeading", 1},
    {"LeftBoldHeading", 1},
    {"LeftSubHeading", 1},
    {"UserDefinedHeading", 1},
    {"PageNumber", 1},
    {"Date", 1},
    {"MainTitle", 3},
    {"SubTitle", 2},
    {"LeftTitle", 2},
    {"LeftUnderlineTitle", 2},
    {"LeftSubTitle", 2},
    {"LeftUnderlineSubTitle", 2},
    {"UserDefinedTitle", 2},
    {"VariableNamesTitle", 1},
    {"FilterTitle", 1},
    {"LevelTitle", 1},
    {"WeightTitle", 1},
    {"UnitsTitle", 1},
    {"MeansTitle", 1},
    {"TypeTitle", 1},
    {"LeftBaseTitle", 2},
    {"TableTitle", 2},
    {"BoldFooter", 2},
    {"BoldRightFooter", 2},
    {"BoldCenterFooter", 2},
    {"Footer", 2},
    {"RightFooter", 2},
    {"CenterFooter", 2},
    {"Annotation", 1},
    {"RightTitle", 2},
    {"BaseNormal", 1},
    {"BaseNormalU", 1},
    {"BasePercent", 1},
    {"BasePercentU", 1},
    {"LeftMainTitle", 1},
    {"RightMainTitle", 1},
    {"WtBaseDataHeading", 1},
    {"UnwBaseDataHeading", 1},
    {"SigNormal", 1},
    {"SigNormalU", 1},
    {"SigPercent", 1},
    {"SigPercentU", 1},
    {"UserDef1", 1},
    {"UserDef2", 1},
    {"UserDef3", 1},
    {"UserDef4", 1},
    {"UserDef5", 1},
}};

int styleKind(ZunaTable& table, const ZunaSymbol* style) {
    // The walk interns the rows it passes, so the symbols the document lacks
    // are made as it goes, up to the match.
    for (const StyleKindRow& row : styleKindTable) {
        if (table.numbered(table.intern(row.name)) == style) return row.kind;
    }
    // Reached only after all 62 names have been interned.
    return SK_BODY;
}

int styleKind(ZunaTable& table, const ZunaList* element) {
    // A null element is looked up as a null style.
    return styleKind(table, element ? element->style : nullptr);
}
