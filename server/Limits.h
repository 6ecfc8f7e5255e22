#pragma once

// How much text each text column of the hotel tables holds, and the plain
// words a refusal names it by. The schema declares its columns with these
// and the screens cap their boxes with them, so the two never disagree.
// Lengths count characters as the database does.
struct TextLimit
{
    const char *column;
    const char *words;
    int maxLength;
};

namespace Limits {

inline constexpr TextLimit FirstName{"FirstName", "first name", 50};
inline constexpr TextLimit LastName{"LastName", "last name", 50};
inline constexpr TextLimit Initial{"Initial", "middle initial", 10};
inline constexpr TextLimit StreetAddress{"StreetAddress", "street address", 100};
inline constexpr TextLimit AptNumber{"AptNumber", "apartment number", 20};
inline constexpr TextLimit City{"City", "city", 50};
inline constexpr TextLimit PCode{"PCode", "postal code", 20};
inline constexpr TextLimit Province{"Province", "province or state", 50};
inline constexpr TextLimit HomePhone{"HomePhone", "home phone number", 30};
inline constexpr TextLimit BusPhone{"BusPhone", "business phone number", 30};
inline constexpr TextLimit Fax{"Fax", "fax number", 30};
inline constexpr TextLimit Email{"Email", "e-mail address", 100};
// Stored sealed, in a longer column; the server holds the number to this.
inline constexpr TextLimit CreditCard{"CreditCard", "credit card number", 30};

inline constexpr TextLimit TypeName{"TypeName", "room type name", 50};
inline constexpr TextLimit TypeDetails{"TypeDetails", "room type details", 255};

inline constexpr TextLimit Description{"Description", "charge description", 255};

inline constexpr TextLimit PayMethod{"PayMethod", "method of payment", 40};

} // namespace Limits
