#!/usr/bin/env python3
"""Writes a TAB file of varied cross-tables for the ZTC benchmark.

Every page has a title block, a banner of 2 to 4 heading levels over 5 to 30
columns, a base row, 10 to 80 answer rows with counts, percentages and
significance letters, and footnotes. With --small every table is small
instead: 3 to 13 columns under 2 or 3 heading levels and 3 to 14 answer rows,
the pages of a survey of many short tables. The same seed gives the same file.

Usage: make_bench_tab.py [--small] OUTPUT [PAGES] [SEED]
"""
import random
import sys

WIDTH = 8     # width of a figure column
STUB = 25     # width of the row labels

GROUPS = ["GENDER", "AGE", "REGION", "INCOME", "SEGMENT", "CHANNEL", "WAVE", "BRAND USER"]
LABELS = ["MALE", "FEMALE", "18-34", "35-54", "55+", "NORTH", "SOUTH", "EAST", "WEST",
          "LOW", "MID", "HIGH", "A", "B", "C", "ONLINE", "STORE", "W1", "W2", "W3",
          "USER", "LAPSED", "NEVER"]
ANSWERS = ["Very satisfied", "Fairly satisfied", "Neither", "Fairly dissatisfied",
           "Very dissatisfied", "Television", "Radio", "Newspapers", "Online",
           "Word of mouth", "Outdoor posters", "Cinema", "Don't know", "Refused",
           "Brand A", "Brand B", "Brand C", "Own label", "Other", "None of these"]


def centred(text, width):
    return text[:width].center(width)


def banner(rng, columns, levels):
    """Heading lines, top level first; each level spans groups of columns."""
    lines = []
    spans = [columns]
    for level in range(levels - 1):
        # Split each span of the level above into groups of 2 to 6 columns.
        new_spans = []
        for span in spans:
            left = span
            while left > 0:
                size = min(left, rng.randint(2, 6))
                new_spans.append(size)
                left -= size
        spans = new_spans
        text = " " * (STUB + WIDTH)
        rule = " " * (STUB + WIDTH)
        for span in spans:
            width = span * WIDTH
            text += centred(rng.choice(GROUPS), width)
            rule += "  " + "-" * (width - 2)
        lines.append(text.rstrip())
        lines.append(rule.rstrip())
    labels = " " * STUB + "TOTAL".rjust(WIDTH)
    letters = " " * (STUB + WIDTH)
    rules = " " * STUB + "-----".rjust(WIDTH)
    for c in range(columns):
        labels += rng.choice(LABELS).rjust(WIDTH)
        letters += ("(%s)" % chr(ord("A") + c % 26)).rjust(WIDTH)
        rules += "-----".rjust(WIDTH)
    return lines + [labels, letters, rules]


# Columns, heading levels and answer rows of a table: (least, most) each.
LARGE = ((5, 30), (2, 4), (10, 80))
SMALL = ((3, 13), (2, 3), (3, 14))


def page(rng, number, sizes=LARGE):
    columns = rng.randint(*sizes[0])
    levels = rng.randint(*sizes[1])
    rows = rng.randint(*sizes[2])
    out = ["PAGE %d" % number, "TABLE %d" % number]
    out[0] = out[0].rjust(STUB + WIDTH * (columns + 1))
    out.append("Q%d. %s" % (number, rng.choice(
        ["How satisfied are you overall?", "Where have you seen advertising?",
         "Which brands have you bought in the last month?", "Age of respondent"])))
    out.append("BASE: ALL RESPONDENTS")
    out.append("")
    out += banner(rng, columns, levels)
    out.append("")
    bases = [rng.randint(50, 900) for _ in range(columns)]
    total = sum(bases)
    out.append("BASE".ljust(STUB) + str(total).rjust(WIDTH) +
               "".join(str(b).rjust(WIDTH) for b in bases))
    out.append("")
    for r in range(rows):
        label = rng.choice(ANSWERS)
        if r % len(ANSWERS) != r:
            label += " %d" % r
        counts = [rng.randint(0, b) for b in bases]
        ctotal = sum(counts)
        out.append(label[:STUB - 1].ljust(STUB) + str(ctotal).rjust(WIDTH) +
                   "".join(str(c).rjust(WIDTH) for c in counts))
        pct = ["%d%%" % round(100 * ctotal / total)] + \
              ["%d%%" % round(100 * c / b) for c, b in zip(counts, bases)]
        out.append(" " * STUB + "".join(p.rjust(WIDTH) for p in pct))
        if rng.random() < 0.3:
            sig = " " * (STUB + WIDTH)
            for c in range(columns):
                sig += (chr(ord("A") + rng.randrange(columns) % 26)
                        if rng.random() < 0.2 else "").rjust(WIDTH)
            out.append(sig.rstrip())
        out.append("")
    out.append("Significance: columns tested at the 95% level.")
    out.append("Source: benchmark survey, wave %d" % (number % 5 + 1))
    return out


def main():
    args = sys.argv[1:]
    sizes = LARGE
    if "--small" in args:
        args.remove("--small")
        sizes = SMALL
    path = args[0]
    pages = int(args[1]) if len(args) > 1 else 2000
    rng = random.Random(int(args[2]) if len(args) > 2 else 7)
    with open(path, "wb") as f:
        for n in range(1, pages + 1):
            if n > 1:
                f.write(b"\f\r\n")
            f.write("\r\n".join(page(rng, n, sizes)).encode("cp1252") + b"\r\n")


if __name__ == "__main__":
    main()
