#pragma once
// The user's locale as the environment names it (LC_ALL) set to an installed
// one, while the process's own locale stays as it is, as in the program,
// which resets its LC_NUMERIC to "C". The variable is put back when it ends.
// The locale must be in the system's archive (scripts/install-deps.sh makes
// de_DE.UTF-8): glibc's newlocale loses memory on every call that finds a
// locale through LOCPATH.

#include <locale.h>

#include <optional>
#include <string>

#include "tests/common/EnvValue.h"

class UserLocale {
public:
    explicit UserLocale(const std::string& name) {
        const locale_t found = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
        if (found == static_cast<locale_t>(0)) return;
        freelocale(found);
        m_all.emplace("LC_ALL", name);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

    // The locale is installed and the environment names it.
    bool ready() const { return m_all.has_value(); }

private:
    std::optional<EnvValue> m_all;
};
