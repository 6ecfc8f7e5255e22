/*
 * Makes up details of people, places and room types by picking from fixed lists and filling
 * patterns with random letters and digits. Each function that takes a generator moves it forward,
 * so the order of calls and the number of draws inside them decide what a seed yields. The lists
 * are part of that too: adding, removing or reordering entries changes the generated data. Room
 * type names are the exception, as they depend only on the index.
 */
#include "Names.h"

#include <QStringList>
#include <array>

namespace Names {

namespace {

// Each entry is equally likely. The arrays state their length, and one with fewer entries than
// stated would end in null pointers that could be picked here, so the number must change with the
// list.
template <size_t N>
QString pick(Rng &rng, const std::array<const char *, N> &list)
{
    return QLatin1String(list[rng.below(quint32(N))]);
}

// Real surnames come first and are drawn most often.
constexpr std::array<const char *, 40> common{
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Miller", "Davis", "Wilson", "Anderson", "Taylor",
    "Thomas", "Moore", "Martin", "Jackson", "Thompson", "White", "Harris", "Clark", "Lewis", "Robinson",
    "Walker", "Young", "Allen", "King", "Wright", "Scott", "Hill", "Green", "Adams", "Baker",
    "Nelson", "Carter", "Mitchell", "Roberts", "Turner", "Phillips", "Campbell", "Parker", "Evans", "Smyth"};
// Joined with the tails below by lastName(), 60 * 50 = 3000 combinations. Its index runs through
// all heads before it moves to the next tail, so the first tails turn up most.
constexpr std::array<const char *, 60> heads{
    "Ab", "Al", "Ar", "Bal", "Bar", "Bel", "Ber", "Bra", "Bro", "Cal", "Car", "Cha", "Col", "Cor", "Dal",
    "Dar", "Del", "Dun", "Ed", "El", "Far", "Fel", "Fin", "Gal", "Gar", "Gil", "Gra", "Hal", "Har", "Hol",
    "Kel", "Ken", "Kin", "Lan", "Lar", "Lin", "Mac", "Mar", "Mor", "Nor", "Ol", "Pal", "Pem", "Ral", "Ren",
    "Ros", "Sal", "Sel", "Sm", "Sta", "Sut", "Tal", "Tor", "Val", "Ven", "War", "Wel", "Whit", "Wil", "Yar"};
constexpr std::array<const char *, 50> tails{
    "by", "den", "don", "ford", "ham", "ley", "ton", "wood", "worth", "field", "son", "ston", "man", "ner",
    "ett", "ell", "ick", "ins", "ison", "ard", "wick", "more", "well", "burn", "cott", "dale", "gate", "hurst",
    "land", "low", "mer", "nett", "ridge", "shaw", "stead", "thorpe", "vale", "way", "win", "yard", "er",
    "ith", "yth", "art", "all", "erton", "ington", "ley-Ross", "o'Neil", "ey"};
constexpr std::array<const char *, 80> firsts{
    "James", "Mary", "John", "Patricia", "Robert", "Jennifer", "Michael", "Linda", "William", "Elizabeth",
    "David", "Barbara", "Richard", "Susan", "Joseph", "Jessica", "Thomas", "Sarah", "Charles", "Karen",
    "Daniel", "Nancy", "Matthew", "Lisa", "Anthony", "Betty", "Mark", "Margaret", "Donald", "Sandra",
    "Steven", "Ashley", "Paul", "Kimberly", "Andrew", "Emily", "Joshua", "Donna", "Kenneth", "Michelle",
    "Kevin", "Dorothy", "Brian", "Carol", "George", "Amanda", "Edward", "Melissa", "Ronald", "Deborah",
    "Timothy", "Stephanie", "Jason", "Rebecca", "Jeffrey", "Sharon", "Ryan", "Laura", "Jacob", "Cynthia",
    "Gary", "Kathleen", "Nicholas", "Amy", "Eric", "Shirley", "Jonathan", "Angela", "Stephen", "Helen",
    "Larry", "Anna", "Justin", "Brenda", "Scott", "Pamela", "Brandon", "Nicole", "Benoit", "Chantal"};
// Places refer to these by position, so a new entry belongs at the end.
constexpr std::array<const char *, 13> provinces{
    "ON", "QC", "BC", "AB", "MB", "SK", "NS", "NB", "NL", "PE", "YT", "NT", "NU"};
// `province` is an index into the list above, not checked when it is used.
struct Place { const char *city; int province; };
constexpr std::array<Place, 30> places{{
    {"Toronto", 0}, {"Ottawa", 0}, {"Hamilton", 0}, {"London", 0}, {"Kingston", 0}, {"Windsor", 0},
    {"Sudbury", 0}, {"Montreal", 1}, {"Quebec", 1}, {"Gatineau", 1}, {"Sherbrooke", 1}, {"Vancouver", 2},
    {"Victoria", 2}, {"Kelowna", 2}, {"Calgary", 3}, {"Edmonton", 3}, {"Red Deer", 3}, {"Winnipeg", 4},
    {"Brandon", 4}, {"Regina", 5}, {"Saskatoon", 5}, {"Halifax", 6}, {"Sydney", 6}, {"Moncton", 7},
    {"Fredericton", 7}, {"St. John's", 8}, {"Charlottetown", 9}, {"Whitehorse", 10}, {"Yellowknife", 11},
    {"Iqaluit", 12}}};
constexpr std::array<const char *, 30> streets{
    "Maple", "Oak", "King", "Queen", "Main", "Church", "Park", "Elm", "Pine", "Cedar", "Victoria", "Wellington",
    "Albert", "George", "Richmond", "Dundas", "Bank", "Elgin", "Bay", "Front", "Water", "Mill", "Lake",
    "River", "Hill", "College", "Union", "Bloor", "Yonge", "Rideau"};
constexpr std::array<const char *, 6> streetKinds{"Street", "Avenue", "Road", "Drive", "Crescent", "Boulevard"};
constexpr std::array<const char *, 12> charges{
    "Minibar", "Room service", "Restaurant", "Bar", "Telephone", "Laundry", "Parking", "Spa",
    "Breakfast", "Movie", "Dry cleaning", "Late check-out"};
// The generator's prices rise with the type's index, so grades further down the list cost more.
constexpr std::array<const char *, 6> grades{"Standard", "Superior", "Deluxe", "Executive", "Junior Suite", "Suite"};
constexpr std::array<const char *, 5> beds{"Single", "Double", "Twin", "Queen", "King"};

QString letter(Rng &rng)
{
    return QString(QChar(u'A' + rng.below(26)));
}

// Returns text rather than a number so that leading zeros survive: four digits may well be 0042.
QString digits(Rng &rng, int n)
{
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + rng.below(10));
    return s;
}

} // namespace

QString lastName(Rng &rng)
{
    // One in five from the common list, the rest spread over the 3,000
    // made-up names, the earlier ones more often.
    if (rng.chance(0.2))
        return pick(rng, common);
    // Squaring favours small values: the first 30 of the 3000 names, one in a hundred, get a tenth
    // of these draws, since the square root of 0.01 is 0.1.
    const double u = rng.unit();
    // As u stays below 1, the index stays below 3000. For u = 0.5 it is 750, which gives head 750
    // % 60 = 30 and tail 750 / 60 = 12: "Kelman".
    const auto i = quint32(u * u * double(heads.size() * tails.size()));
    return QLatin1String(heads[i % heads.size()]) + QLatin1String(tails[i / heads.size()]);
}

QString firstName(Rng &rng)
{
    return pick(rng, firsts);
}

QString city(Rng &rng, QString &province)
{
    // One draw settles both city and province, so the two agree. Places are equally likely, which
    // gives the first province, with 7 of the 30, the most customers.
    const Place &p = places[rng.below(quint32(places.size()))];
    province = QLatin1String(provinces[size_t(p.province)]);
    return QLatin1String(p.city);
}

QString street(Rng &rng)
{
    return QStringLiteral("%1 %2 %3").arg(rng.between(1, 9999)).arg(pick(rng, streets), pick(rng, streetKinds));
}

QString postalCode(Rng &rng)
{
    // Has the shape of a Canadian code, but the letters come from the whole alphabet, so the code
    // need not exist.
    return letter(rng) + digits(rng, 1) + letter(rng) + QLatin1Char(' ') + digits(rng, 1) + letter(rng)
           + digits(rng, 1);
}

QString phone(Rng &rng)
{
    // The first two parts start at 201 and 200, so they have three digits without padding; the
    // last part may start with zeros.
    return QStringLiteral("(%1) %2-%3").arg(rng.between(201, 989)).arg(rng.between(200, 999)).arg(digits(rng, 4));
}

QString cardNumber(Rng &rng)
{
    // Sixteen digits, of which the last is as random as the others and no computed check digit.
    // The customer load throws the result away but counts on its 15 draws, so another length would
    // change the customers that follow.
    return QStringLiteral("4") + digits(rng, 15);
}

QString chargeDescription(Rng &rng)
{
    return pick(rng, charges);
}

QString roomTypeName(int i)
{
    const int distinct = int(grades.size() * beds.size());
    // The bed changes with each index and the grade after five: 7 is grade 1 and bed 2, "Superior
    // Twin". The grade wraps around after 30, so 30 is "Standard Single" again and gets the number
    // 30 / 30 + 1 = 2. The index must not be negative.
    QString name = QLatin1String(grades[size_t(i / int(beds.size())) % grades.size()]) + QLatin1Char(' ')
                   + QLatin1String(beds[size_t(i) % beds.size()]);
    if (i >= distinct)
        name += QStringLiteral(" %1").arg(i / distinct + 1);
    return name;
}

} // namespace Names
