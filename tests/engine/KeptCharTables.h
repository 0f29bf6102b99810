#pragma once
// The character tables belong to the process, and the tests that parse pages
// directly read them as they find them: a test that builds tables of its own
// (or loads a document, which builds them from its substitutions) puts back
// the ones it found, so the tests pass in any order.

#include "engine/tabread/TabPageParser.h"

class KeptCharTables {
public:
    KeptCharTables() = default;
    KeptCharTables(const KeptCharTables&) = delete;
    KeptCharTables& operator=(const KeptCharTables&) = delete;
    ~KeptCharTables() { tabCharTables() = m_kept; }

private:
    TabCharTables m_kept = tabCharTables();
};
