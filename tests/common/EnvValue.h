#pragma once
// Sets an environment variable for the life of the object, then puts back
// what was there (or unsets it), so a test leaves the process as it found it.

#include <stdlib.h>

#include <optional>
#include <string>

class EnvValue {
public:
    EnvValue(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvValue() { m_old ? (void)setenv(m_name, m_old->c_str(), 1) : (void)unsetenv(m_name); }
    EnvValue(const EnvValue&) = delete;
    EnvValue& operator=(const EnvValue&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};
