/*
 * Decides, after each measurement of a page, how the table's widths and the text scale should
 * change before the next one. The caller runs beginPass, measures into the result fields and
 * colNeed, then calls fit(), and measures again while fit() returns Again. fit() runs passes in
 * which the paper check, the width computation, growth of the table and the stub rebalance work on
 * shared state: the caller's column starts (moved by widen), the scale, stubScale, colScale and
 * the stretch d. Growing the table repeats a pass without a new measurement. passesLeft is shared
 * by every pass of every call, so a page that never settles still ends.
 */
#include "engine/layout/LayoutFit.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>

// NaN gives 0 and out-of-range values clamp; the rest truncate towards zero, so 3.9 gives 3 and
// -3.9 gives -3.
int truncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

namespace {

// a / b, with a zero divisor giving a quotient larger than any the fit
// compares with (or 0 for 0 / 0), so that an empty measure never divides.
double quot(double a, double b) {
    if (b != 0.0) return a / b;
    if (a > 0) return 1e300;
    if (a < 0) return -1e300;
    return 0.0;
}

}  // namespace

// Needs ncols + 1 starts so that colstart[ncols] is in range: ncols 3 needs at least 4 entries.
bool ColumnFit::hasColumns() const {
    return colstart && ncols >= 1 && static_cast<int>(colstart->size()) >= ncols + 1;
}

int ColumnFit::tableWidthFromStarts() const {
    if (!hasColumns()) return std::min(availW, availW * 9 / 10);
    // The product is taken in 64 bits so it cannot overflow. For example, a last start of 60,
    // maxlen 80 and availW 8000 give 6000.
    long long w = static_cast<long long>((*colstart)[ncols]) * availW / std::max(maxlen, 1);
    return static_cast<int>(std::min<long long>(availW, w));
}

void ColumnFit::beginPass() {
    tableW = tableWidthFromStarts();
    int n = std::max(ncols, 0);
    colNeed.assign(n, 0);
    colStretch.assign(n, 1.0);
}

int ColumnFit::sumDataNeed() const {
    long long sum = 0;
    // Column 0 is the stub; only the data columns' needs are summed.
    for (int c = 1; c < ncols && c < static_cast<int>(colNeed.size()); ++c) sum += colNeed[c];
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void ColumnFit::widths() {
    if (hasColumns()) {
        const std::vector<int>& cs = *colstart;
        int last = cs[ncols];
        // For example, tableW 6000 over a last start of 60 gives 100 twips per character. With
        // cs[1] = 12, stubW is 1200 and dataW is 4800 at both scales 1; adding 0.5 rounds to the
        // nearest twip.
        twipsPerChar = last != 0 ? static_cast<double>(tableW) / last : 0.0;
        stubW = truncToInt(cs[1] * twipsPerChar * stubScale + 0.5);
        dataW = truncToInt((static_cast<double>(last) - cs[1]) * twipsPerChar * colScale + 0.5);
        stubNeed = colNeed.empty() ? 0 : colNeed[0];
    } else {
        // This is integer division, so the twips per character lose their fraction when there is
        // no table.
        twipsPerChar = maxlen > 0 ? tableW / maxlen : 0;
        stubW = 0;
        dataW = tableW;
        stubNeed = 0;
    }
}

// Called only when the page has columns, since it reads cs[1] and cs[ncols]. The fixed side width
// sideW becomes the stub's width and need.
void ColumnFit::sideText() {
    const std::vector<int>& cs = *colstart;
    const int sideW = sideTextWidth;
    double base = cs[1] * twipsPerChar;
    // If sideW beside the data fits the paper, only the stub scale changes, so that cs[1]
    // characters span sideW.
    if (static_cast<long long>(sideW) + dataW < availW) {
        if (base > 0) stubScale = sideW / base;
    } else {
        int span = cs[ncols] - cs[1];
        // Otherwise the data span is spread over what the table leaves beside sideW.
        if (span != 0) twipsPerChar = (static_cast<double>(tableW) - sideW) / span;
        base = cs[1] * twipsPerChar;
        if (base > 0) stubScale = std::min(1.0, sideW / base);
        if (colScale == 1.0 && dataW != 0) {
            colScale = (base + dataW - sideW) / dataW + 0.5;
            if (colScale > 1.0) colScale = 1.0;
        }
    }
    stubW = stubNeed = sideW;
    // This keeps stub plus data within the paper.
    if (static_cast<long long>(stubW) + dataW >= availW) dataW = availW - stubW;
    tableW = stubW + dataW;
}

double ColumnFit::stretch() {
    const std::vector<int>& cs = *colstart;
    double dd = 1.0;
    // k is need over width. For example, a need of 1500 in 1000 twips gives 1.5. colStretch keeps
    // the largest k seen; the result is damped, so 1.5 returns (4.5 + 1) / 4 = 1.375, and no short
    // column returns 1.
    for (int c = 1; c < ncols; ++c) {
        double have = (static_cast<double>(cs[c + 1]) - cs[c]) * twipsPerChar * colScale;
        if (colNeed[c] > have) {
            // A column without width is taken as one twip wide.
            double k = colNeed[c] / (have > 0 ? have : 1.0);
            colStretch[c] = std::max(colStretch[c], k);
            dd = std::max(dd, k);
        }
    }
    return (3 * dd + 1) / 4;
}

void ColumnFit::widen(double t) {
    std::vector<int>& cs = *colstart;
    for (int c = 1; c < ncols; ++c) {
        // The negated test also skips a stretch that is not a number.
        if (!(colStretch[c] > t)) continue;
        // A 10-character column stretched 1.5 adds 5, at least 1, to every later start. Earlier
        // shifts move both starts of later columns, so their own widths are kept (short of the
        // cap).
        double incReal = (static_cast<double>(cs[c + 1]) - cs[c]) * (colStretch[c] - 1);
        long long inc = std::clamp<long long>(truncToInt(incReal), 1, maxColumnStart);
        for (int j = c + 1; j <= ncols; ++j)
            cs[j] = static_cast<int>(std::min<long long>(cs[j] + inc, maxColumnStart));
    }
}

FitStep ColumnFit::shrink(double f) {
    scale *= f;
    // Once the scale would fall to DBL_MIN or below, stopShrink blocks every later shrink.
    if (scale > DBL_MIN) return FitStep::Again;
    stopShrink = true;
    return FitStep::Restart;
}

FitStep ColumnFit::leave() {
    // Only a trial changes the scale here. A stretch of 1.25 turns scale 1.0 into 0.8 for the next
    // measurement.
    if (!trial) return FitStep::Done;
    if (d >= 0.99 && d <= 1.01) return FitStep::Done;
    scale = quot(scale, d);
    if (scale <= 0) {
        stopShrink = true;
        return FitStep::Done;
    }
    return FitStep::Again;
}

std::optional<FitStep> ColumnFit::turnOrShrinkToPaper() {
    const int total = titleH + footerH + tableH;
    // In a trial with automatic orientation, content taller than 1.1 times the paper width turns
    // the page to portrait once. Setting 2 keeps this from firing again.
    if (trial && quot(total, availW) > 1.1 && !portrait && orientation == 0) {
        orientation = 2;
        return FitStep::Restart;
    }
    if (availH < total) {
        // For example, availH 10000 and a total of 12500 give v = 0.8, so the scale is multiplied
        // by 0.792. Turning to portrait is preferred when the paper is wider than it is tall.
        double v = quot(availH, total);
        if (trial) {
            if (orientation == 0 && v < quot(availW, total)) {
                orientation = 2;
                return FitStep::Restart;
            }
            if (v < 1 && !stopShrink) return shrink(v * 0.99);
        }
    }
    // Unlike the height check, this shrink also runs in real mode.
    if (availW < maxTextW) {
        double k = quot(availW, maxTextW) * 0.999;
        if (k < 1 && !stopShrink) return shrink(k);
    }
    return std::nullopt;
}

void ColumnFit::passWidths(bool k21, bool cols) {
    widths();
    // A fixed side text has no stub to scale on a page without a table.
    if (k21 && cols) sideText();
    dataNeed = cols ? sumDataNeed() : dataW;
    // A fixed side text widens the data to its summed need, with the table capped at the paper.
    if (k21 && dataW < dataNeed) {
        dataW = dataNeed;
        tableW =
            static_cast<int>(std::min<long long>(availW, static_cast<long long>(dataNeed) + stubW));
    }
}

bool ColumnFit::growTable(int cur, int need) {
    // For example, cur 5000, need 5600, availW 5400 and tableW 5000 give tableW 5400 and true. A
    // table already at the paper returns false.
    const int m = std::min(std::max(cur, need), availW);
    if (m <= tableW) return false;
    tableW = m;
    return true;
}

std::optional<FitStep> ColumnFit::settleBeforeRebalance(bool k21, int cur) {
    if ((!k21 || cur < availW * 0.97) && d > 1.1) {
        widen(0.9 * d);
        return FitStep::Again;
    }
    // The fit ends when the stretch is within 1%, the stub holds its need, and the widths are at
    // least 1% under the table width.
    if (d <= 1.01 && stubNeed <= stubW * 1.01 && cur * 1.01 <= tableW) return FitStep::Done;
    return std::nullopt;
}

FitStep ColumnFit::rebalanceFixedSide() {
    bool reset = false;
    // A stretch below the column scale resets the column scale to 1; the call then always ends
    // through leave().
    if (d < colScale) {
        colScale = 1.0;
        reset = true;
    }
    // For example, tableW 8000 on availW 9000 gives e = 1.125. With d = 1.05 and colScale 1,
    // colScale becomes 1.05.
    double e = quot(availW, tableW);
    if (tableW < availW && e > d && d > colScale)
        colScale = d;
    else if (tableW < availW && e > colScale)
        colScale = e;
    else
        return leave();
    return reset ? leave() : FitStep::Again;
}

std::optional<FitStep> ColumnFit::rebalanceStub(int cur, int need) {
    const std::vector<int>& cs = *colstart;
    // This is what the stub keeps once the data columns take their stretch. For example, cur 6000,
    // dataW 4800 and d 1.1 leave 720.
    const int left = truncToInt(cur - dataW * d);
    const double base = cs[1] * twipsPerChar;
    if (left < stubNeed && dataW > 0 && base + dataW - stubNeed <= 0) {
        // The stub alone needs the whole table: taking it from the data
        // columns would give them a width below zero. Nothing fits at
        // this scale; leave with the overflow as the stretch.
        d = std::max(d, quot(need, cur));
        return leave();
    }
    if (left < stubNeed) {
        // A stub needing 1000 over a base of 1200 gets stubScale 0.833. The data columns get (1200
        // + 4800 - 1000) / 4800 = 1.0417.
        if (base > 0) stubScale = stubNeed / base;
        if (dataW != 0) colScale = (base + dataW - stubNeed) / dataW;
    } else {
        if (base > 0) stubScale = left / base;
        colScale = d;
    }
    stubW = truncToInt(cs[1] * twipsPerChar * stubScale + 0.5);
    dataW = truncToInt((static_cast<double>(cs[ncols]) - cs[1]) * twipsPerChar * colScale + 0.5);
    std::fill(colStretch.begin(), colStretch.end(), 1.0);
    d = stretch();
    return std::nullopt;
}

std::optional<FitStep> ColumnFit::checkFitAfterRebalance(bool k21, int cur, bool fitsAfter) {
    if (!fitsAfter) {
        // When the widths overflow the paper, the overflow ratio becomes the stretch that leave()
        // divides the scale by.
        if (d >= 0.9999 && availW < cur) d = quot(cur, availW);
        return leave();
    }
    if ((!k21 || cur >= availW * 0.97) && d > 1.02) {
        widen(0.99 * d);
        return FitStep::Again;
    }
    if (d > 0.99 && d < 1.01) return FitStep::Done;
    return std::nullopt;
}

FitStep ColumnFit::settleAfterGrowth(int cur, int need, bool fitsAfter) {
    if (fitsAfter) {
        if (d > 1.02) {
            widen(0.99 * d);
            return FitStep::Again;
        }
        if (d > 0.99 && d < 1.01) return FitStep::Done;
    }
    if (!trial) return FitStep::Done;
    return correctTrialScale(cur, need);
}

FitStep ColumnFit::correctTrialScale(int cur, int need) {
    // The scale is moved towards cur / need, less 1%. For example, cur 5000, need 6000 and scale 1
    // give k = 0.825 and a new scale of 0.9125. A k within 0.5% of the scale loses another 1% so
    // that the scale still moves.
    double k = quot(cur * scale, need) * 0.99;
    if (scale * 0.995 < k && k < scale * 1.005) k *= 0.99;
    if (!(k < scale)) return FitStep::Done;  // a k that is not a number too
    scale = (k + scale) / 2;
    if (scale <= 0) {
        stopShrink = true;
        return FitStep::Done;
    }
    return FitStep::Again;
}

FitStep ColumnFit::fit() {
    const bool k21 = sideTextFixed != 0;
    const bool cols = hasColumns();
    // Sizes the vectors in case beginPass was not called for the current ncols.
    if (static_cast<int>(colNeed.size()) < std::max(ncols, 0)) colNeed.resize(ncols, 0);
    if (static_cast<int>(colStretch.size()) < std::max(ncols, 0)) colStretch.resize(ncols, 1.0);

    for (;;) {  // "repeat": back to the top without measuring
        // This counts every loop turn, those repeated by continue too.
        if (passesLeft-- <= 0) return FitStep::Done;
        if (const std::optional<FitStep> step = turnOrShrinkToPaper()) return *step;

        passWidths(k21, cols);
        // A page without a table ends after the paper check and its widths.
        if (!cols) return FitStep::Done;

        d = stretch();
        const int need = stubNeed + dataNeed;
        int cur = stubW + dataW;

        // Widths that hold the need get the fit check after the rebalance;
        // short ones go from the rebalance straight on to growth.
        const bool thenCheckFit = need <= cur * 1.01;
        if (thenCheckFit) {
            if (const std::optional<FitStep> step = settleBeforeRebalance(k21, cur)) return *step;
        }
        // A table that grows repeats the pass with the new tableW and the same measurement.
        if ((!thenCheckFit || d > 1.01) && growTable(cur, need)) continue;

        // Rebalance the stub against the data columns.
        if (k21) return rebalanceFixedSide();
        if (const std::optional<FitStep> step = rebalanceStub(cur, need)) return *step;
        cur = stubW + dataW;

        // For example, cur 6000, need 5000 and d 1.1 give 1.188 > 0.909, so the widths fit.
        const bool fitsAfter = quot(cur, need) * 0.99 > quot(1, d);
        if (thenCheckFit) {
            if (const std::optional<FitStep> step = checkFitAfterRebalance(k21, cur, fitsAfter))
                return *step;
        }

        // Growth, and in trial mode the correction of the scale.
        if (growTable(cur, need)) continue;
        return settleAfterGrowth(cur, need, fitsAfter);
    }
}
