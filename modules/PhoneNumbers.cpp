// The phone number module: libphonenumber's matcher behind a C function the app opens on first use.
#include "Platform/PhoneNumberModule.h"

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>
#include <string>

extern "C" __attribute__((visibility("default"))) int hvn_find_phone_numbers(const char *utf8, size_t size,
                                                                             const char *region,
                                                                             HvnPhoneNumberFound found,
                                                                             void *context) {
    using namespace i18n::phonenumbers;
    // Nothing may unwind into the caller, which knows no C++ exceptions of this library.
    try {
        const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
        PhoneNumberMatcher matcher(util, std::string(utf8, size), region, PhoneNumberMatcher::VALID, 65535);
        PhoneNumberMatch match;
        while (matcher.HasNext() && matcher.Next(&match))
            found(context, size_t(match.start()), match.raw_string().size());
        return 0;
    } catch (...) {
        return 1;
    }
}
