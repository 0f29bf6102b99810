#pragma once
// Column fitting: after each measurement of a page the fit decides whether the
// table fits the paper. It may turn the page to portrait, shrink the text
// scale, widen the character span of columns whose texts do not fit, grow the
// table, or rebalance the stub column against the data columns, and then asks
// for another measurement ("again"), a fresh start ("restart") or ends.

#include <optional>
#include <vector>

enum class FitStep {
    Done,     // the widths agree: build the page (or report the trial)
    Again,    // measure again with the current scale, scales and column starts
    Restart,  // back to the page geometry, with the caller's scale
};

// Real numbers of the fit truncated towards zero into an int; values beyond
// the int range (or not numbers) are clamped, so a page that does not fit in
// any sense still gives a defined width.
int truncToInt(double v);

struct ColumnFit {
    // Settings of the call.
    int trial = 0;
    int sideTextFixed = 0;  // K21
    int sideTextWidth = 0;  // K22, twips

    // Page state the fit reads and may change.
    int portrait = 0;
    int orientation = 0;                   // 0 automatic, 1 landscape, 2 portrait; a switch sets 2
    std::vector<int>* colstart = nullptr;  // ncols + 1 character positions
    int ncols = 0;
    int maxlen = 0;

    // Results of the measurement.
    int availW = 0;
    int availH = 0;
    int tableW = 0;
    int titleH = 0;
    int footerH = 0;
    int tableH = 0;
    int maxTextW = 0;
    std::vector<int> colNeed;
    std::vector<double> colStretch;

    double stubScale = 1.0;
    double colScale = 1.0;
    double scale = 1.0;
    bool stopShrink = false;

    // Widths as the last pass left them.
    double twipsPerChar = 0.0;
    int stubW = 0;
    int dataW = 0;
    int stubNeed = 0;
    int dataNeed = 0;
    double d = 1.0;

    // Every pass (measured or not) takes one; a page that does not converge
    // ends with the widths of its last pass. Converging pages need a few dozen.
    int passesLeft = 500;
    static constexpr int maxColumnStart = 1000000;

    // True when the page has a table (column starts).
    bool hasColumns() const;
    // The table width the column starts give: colstart[ncols] x availW /
    // maxlen, at most availW; 9/10 of availW without a table.
    int tableWidthFromStarts() const;
    // Start of a measurement pass: the table width from the starts, every
    // stretch back to 1 and the needs cleared.
    void beginPass();

    FitStep fit();

    // Moves the column starts after every column stretched beyond t.
    void widen(double t);

private:
    // The steps of fit(), in its order. A step that returns a FitStep ends
    // the call with it; nullopt goes on to the next step.

    // Turns the page to portrait, or shrinks the scale, when the measured
    // page is taller or wider than the paper.
    std::optional<FitStep> turnOrShrinkToPaper();
    // The pass's widths: stub, data columns, the fixed side text, the need.
    void passWidths(bool k21, bool cols);
    // Grows the table towards the larger of the widths and the need, up to
    // the paper; true when it grew (the pass is then repeated).
    bool growTable(int cur, int need);
    // Widths that hold the need: widens stretched columns, or ends when
    // everything agrees.
    std::optional<FitStep> settleBeforeRebalance(bool k21, int cur);
    // The rebalance with a fixed side text: only the column scale moves.
    FitStep rebalanceFixedSide();
    // Moves width between the stub and the data columns and measures the
    // stretch again.
    std::optional<FitStep> rebalanceStub(int cur, int need);
    std::optional<FitStep> checkFitAfterRebalance(bool k21, int cur, bool fitsAfter);
    FitStep settleAfterGrowth(int cur, int need, bool fitsAfter);
    // A trial that still does not fit lowers the scale towards the widths.
    FitStep correctTrialScale(int cur, int need);

    FitStep shrink(double f);
    FitStep leave();
    void widths();
    void sideText();
    double stretch();
    int sumDataNeed() const;
};
