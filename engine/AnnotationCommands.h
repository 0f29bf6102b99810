#pragma once
// Annotations without a window: a text box pointed at by a line, placed at
// the content rectangle's corner; the line type and style last chosen are
// kept in the profile. After an insert or a delete the contents list is
// rebuilt, so the page's entry shows (or loses) its annotation mark.

#include <string>

#include "engine/DocumentCommands.h"

class CTabvane32Doc;
class ZunaList;
class ZunaPage;
namespace platform {
class Profile;
}

struct AnnotationChoice {
    std::string text;   // any length
    int lineType = 0;   // 0 solid, 1 dotted, 2 dashed, 3 dash-dot
    int lineStyle = 2;  // 0 none, 1 line, 2 arrow
};

// The line word the painter reads: style x 4 + type.
int annotationLineWord(const AnnotationChoice& choice);

// [Settings] LineType (default 0) and LineStyle (default 2).
AnnotationChoice lastAnnotationChoice(const platform::Profile& profile);
void keepAnnotationChoice(platform::Profile& profile, const AnnotationChoice& choice);

// Creates the box (1440 x 720 twips, style "Annotation", thin frame) and its
// line (720 x 360 twips, from the corner to the box) at the head of page's
// items, the line first; keeps the choice in the profile, rebuilds the
// contents and marks the document modified. Returns the box.
ZunaList* insertAnnotation(CTabvane32Doc& doc, ZunaPage* page, const AnnotationChoice& choice,
                           platform::Profile& profile);

// The text an annotation box or attachment comment opens its dialog with:
// every carriage return followed by a line feed, so that a lone one shows
// as the line break it is and the dialog's answer compares equal when
// nothing was changed.
std::string withLineFeeds(const std::string& text);

// What the dialog of an annotation box opens with: its text (as
// withLineFeeds gives it) and the type and style of its line.
AnnotationChoice annotationChoiceOf(const ZunaList* box);

// The dialog's answer for an annotation box: when the text, type or style
// changed, the box takes the text, its line the line word, the profile the
// choice, and the document is modified. True when something changed.
bool editAnnotation(CTabvane32Doc& doc, ZunaList* box, const AnnotationChoice& choice,
                    platform::Profile& profile);

// The comment dialog's answer for an attachment comment cell: a changed text
// is set and modifies the document. True when it changed.
bool editComment(CTabvane32Doc& doc, ZunaList* comment, const std::string& text);

// Delete of a selected annotation box with its question: the box and its
// line leave the page, the contents are rebuilt.
CommandOutcome deleteAnnotation(CTabvane32Doc& doc, ZunaPage* page, ZunaList* box,
                                platform::Host& host);
