#pragma once
// The C interface of the phone number module, a small library built beside the program that wraps
// libphonenumber. It is opened on the first text searched for phone numbers, so that neither
// libphonenumber nor the protobuf and abseil libraries under it are mapped by an app that never looks.
#include <cstddef>

extern "C" {

// Called once per number found, with its place in the text in bytes of UTF-8.
typedef void (*HvnPhoneNumberFound)(void *context, size_t start, size_t length);

// Finds the valid phone numbers in `utf8` (`size` bytes) as read in `region` (two letters), in order.
// 0 when the search ran; anything else when it failed.
typedef int (*HvnFindPhoneNumbers)(const char *utf8, size_t size, const char *region,
                                   HvnPhoneNumberFound found, void *context);
}

namespace Platform::PhoneNumberModule {

// The module's file name (found through the program's run path: beside it in the build, in ../lib
// once installed) and the one symbol it exports.
inline constexpr const char *fileName = "halvenor-phonenumbers.so";
inline constexpr const char *findSymbol = "hvn_find_phone_numbers";

} // namespace Platform::PhoneNumberModule
