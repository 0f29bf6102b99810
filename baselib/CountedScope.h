#pragma once

// One more in a count for as long as it lives: how many commands run, jobs
// pump or dialogs hold a document, whatever way their scope is left.
class CountedScope {
public:
    explicit CountedScope(int& count) : m_count(count) { ++m_count; }
    ~CountedScope() { --m_count; }
    CountedScope(const CountedScope&) = delete;
    CountedScope& operator=(const CountedScope&) = delete;

private:
    int& m_count;
};
