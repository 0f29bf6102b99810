#include "platform/ListSeparator.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/Profile.h"

namespace platform {

std::string chooseListSeparator(std::string_view profileValue, std::string_view decimalPoint) {
    if (!profileValue.empty()) return std::string(profileValue);
    return decimalPoint == "," ? ";" : ",";
}

std::string userDecimalPoint() {
    // Programs reset their own LC_NUMERIC to "C", so ask for the user's
    // locale separately instead of reading the process's.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return ".";
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    std::string result = radix && *radix ? radix : ".";
    freelocale(loc);
    return result;
}

std::string listSeparator() {
    return chooseListSeparator(profile().getString("Settings", "ListSeparator"),
                               userDecimalPoint());
}

}  // namespace platform
