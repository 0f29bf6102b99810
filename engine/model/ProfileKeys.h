#pragma once
// Settings that go from a profile key straight into a member: a table of
// section, key, built-in value and member for each group, read in table order.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "platform/DeviceContext.h"
#include "platform/Profile.h"

template <class Owner>
struct ProfileKey {
    const char* section;
    const char* key;
    int builtIn;  // what a missing or empty key gives
    // The profile keeps numbers and colours alike as ints; a one-byte member
    // keeps the low byte.
    std::variant<int Owner::*, std::uint8_t Owner::*, platform::Colour Owner::*> member;
};

template <class Owner, std::size_t N>
void readProfileKeys(const platform::Profile& profile, const ProfileKey<Owner> (&keys)[N],
                     Owner& owner) {
    for (const ProfileKey<Owner>& k : keys) {
        const int value = profile.getInt(k.section, k.key, k.builtIn);
        std::visit(
            [&](auto member) {
                using Member = std::remove_reference_t<decltype(owner.*member)>;
                owner.*member = static_cast<Member>(value);
            },
            k.member);
    }
}
