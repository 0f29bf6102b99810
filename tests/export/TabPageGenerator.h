#pragma once
// Cross-tab printouts made up for tests: pages of the shapes real printouts
// take (narrow and wide tables, statistic lines across and past the columns,
// count lines above the column headings, wrapped row labels, tables indented
// as a whole, two tables on one page), with figures and labels drawn from a
// fixed seed so every run sees the same pages.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

class TabPageGenerator {
public:
    explicit TabPageGenerator(uint32_t seed) : m_state(seed) {}

    // The pages of one file, each ended by a form-feed line but the last.
    std::string file(int pages) {
        std::string out;
        for (int p = 0; p < pages; ++p) {
            if (p > 0) out += "\f\n";
            out += page(p);
        }
        return out;
    }

    // One page; the shape follows the index, the contents the seed.
    std::string page(int index) {
        m_table = index + 1;
        switch (index % 6) {
            case 0:
                return narrowTable(0) + statistics(0, 40);
            case 1:
                return wideTable();
            case 2:
                return countAboveHeadings();
            case 3:
                return wrappedLabels();
            case 4:
                return indentedTable();
            default:
                return twoTables();
        }
    }

private:
    uint32_t next() {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

    std::string word() {
        static const char* const words[] = {"Brand", "Often",   "Never", "Weekly",
                                            "North", "Quality", "Value", "Service",
                                            "Price", "Region7", "Agree", "Other"};
        return words[below(12)];
    }
    static std::string pad(const std::string& s, int width, bool right) {
        if (static_cast<int>(s.size()) >= width) return s;
        const std::string blanks(static_cast<size_t>(width) - s.size(), ' ');
        return right ? blanks + s : s + blanks;
    }
    std::string number(int digits) {
        std::string s = std::to_string(1 + below(9));
        for (int d = 1; d < digits; ++d) s += static_cast<char>('0' + below(10));
        return s;
    }
    std::string titles() {
        return "TABLE " + std::to_string(m_table) + "\nQ" + std::to_string(m_table) + ". " +
               word() + " by " + word() + "\n\n";
    }
    // A column heading line, a rule and the body rows under it.
    std::string table(int indent, int stub, int columns, int width, int rows, bool wrap) {
        const std::string lead(static_cast<size_t>(indent), ' ');
        std::string out = lead + pad("", stub, false);
        std::string rule = lead + pad("", stub, false);
        for (int c = 0; c < columns; ++c) {
            std::string caption =
                c == 0 ? "TOTAL" : word().substr(0, static_cast<size_t>(width - 1));
            out += pad(caption, width, true);
            rule += pad(std::string(static_cast<size_t>(width - 2), '-'), width, true);
        }
        out += "\n" + rule + "\n\n";
        out += lead + pad("Base", stub, false);
        for (int c = 0; c < columns; ++c) out += pad(number(3), width, true);
        out += "\n\n";
        for (int r = 0; r < rows; ++r) {
            std::string label = word() + " " + word();
            if (wrap) label += " and " + word();
            if (wrap && static_cast<int>(label.size()) >= stub) {
                out += lead + label.substr(0, label.rfind(' ')) + "\n";
                label = "  " + label.substr(label.rfind(' ') + 1);
            }
            out += lead + pad(label, stub, false);
            for (int c = 0; c < columns; ++c) out += pad(number(1 + below(3)), width, true);
            out += "\n";
            out += lead + pad("", stub, false);
            for (int c = 0; c < columns; ++c) out += pad(number(2) + "%", width, true);
            out += "\n";
        }
        return out;
    }
    std::string narrowTable(int indent) { return titles() + table(indent, 20, 3, 6, 3, false); }
    std::string wideTable() { return titles() + table(0, 24, 10, 8, 4, false) + statistics(4, 70); }
    // A test statistic under the table, starting in the stub and running
    // across the columns and, past `reach`, beyond them.
    std::string statistics(int indent, int reach) {
        char line[160];
        std::snprintf(line, sizeof line, "%*sChi^2 =  %d.%06d     d.f. =  %d     p =  0.%09d",
                      indent, "", below(40), below(1000000), 1 + below(5), below(1000000000));
        std::string s = line;
        if (static_cast<int>(s.size()) < reach) s += "   Fisher " + number(4);
        return "\n" + s + "\n";
    }
    std::string countAboveHeadings() {
        std::string out = titles();
        out += "Total Observations in Table:  " + number(4) + "\n\n";
        out += below(2) ? "             |\n" : "             | " + word() + "\n";
        out += "           x |         1 |         2 | Row Total |\n";
        out += "-------------|-----------|-----------|-----------|\n";
        for (int r = 1; r <= 3; ++r) {
            out += "           " + std::to_string(r) + " |" + pad(number(3), 10, true) + " |" +
                   pad(number(3), 10, true) + " |" + pad(number(3), 10, true) + " |\n";
            out += "             |     0." + number(3) + " |     0." + number(3) + " |     0." +
                   number(3) + " |\n";
            out += "-------------|-----------|-----------|-----------|\n";
        }
        out += "Column Total |" + pad(number(3), 10, true) + " |" + pad(number(3), 10, true) +
               " |" + pad(number(4), 10, true) + " |\n";
        return out;
    }
    std::string wrappedLabels() { return titles() + table(0, 18, 4, 7, 4, true); }
    std::string indentedTable() { return titles() + table(12, 18, 4, 7, 3, false); }
    std::string twoTables() {
        std::string out = narrowTable(0);
        ++m_table;
        out += "\n\n\n\n" + titles() + table(0, 20, 3, 6, 2, false);
        return out;
    }

    uint32_t m_state;
    int m_table = 1;
};

}  // namespace testsupport
