/*
 * Turns a day, a sign and a few characters of name and password into ten scores and a sentence
 * number by plain integer and floating-point arithmetic. MakeHoroscopeInput reduces the texts to
 * signed bytes, and the other functions work on that input alone. The day total adds up the
 * scores, and the month and year totals repeat it for each day. The only state is the sentence
 * table, built at its first use. Changing a constant, a cast or the order of the steps changes the
 * horoscope of days already shown.
 */
#include "horoscope/HoroscopeArithmetic.h"

#include <cmath>

#include "platform/Ansi.h"
#include "storage/Calendar.h"

namespace {

// One score's formula: (day + monthFactor * month + year + password character + constant) * (sign
// + factor). passwordPosition counts from 1, so the index into the password is one less.
struct ScoreRule {
    int monthFactor;
    int passwordPosition; // 1, 2, 3 or 5
    int constant;
    double factor;
};
// In Category order.
constexpr ScoreRule ScoreRules[CategoryCount] = {
    {1, 5, 445, 14.31},    {12, 3, 6543, 37.98}, {12, 2, 2992, 18.77}, {12, 1, 7228, 28.12}, {12, 3, 3147, 28.39},
    {12, 2, 17557, 11.17}, {12, 3, 2475, 32.71}, {12, 5, 8210, 41.44}, {12, 3, 8807, 39.91}, {12, 2, 4022, 33.88},
};

// The position is what horoscopeTextIndex selects, so reordering changes the sentence of a day.
// After the leading blank, 44 characters fit; HoroscopeTextTable cuts the rest. With fewer than
// HoroscopeSentenceCount entries the array would still compile, with null pointers at its end.
constexpr const char* Sentences[HoroscopeSentenceCount] = {
    "Der Tag ist ein günstiger für Sie.",
    "Venus verspricht gute Aussichten.",
    "Auch Mars spielt einigermaßen mit.",
    "Jupiter verheißt leider nicht gutes.",
    "Dieser Tag ist Ihr Tag.",
    "Heute beleiben Sie besser im Bett.",
    "Mit diesen Aussichten kann man leben.",
    "Keine schlechten Aussichten für Sie.",
    "Ihr Wunsch könnte in Erfüllung gehen.",
    "Wehren Sie einen Angriff ab.",
    "Lassen Sie sich nicht einschüchtern.",
    "Ihre Familie macht Ihnen Kummer.",
    "In der Liebe kommt Neues auf Sie zu.",
    "Viele Köche verderben den Brei.",
    "Der Tag ist gut für Ihre Karriere.",
    "Gott ist heute ganz und gar mit Ihnen.",
    "Dieser Tag wurde für Sie geschaffen.",
    "Packen Sie endlich Ihr Problem an.",
    "Wie lange wollen Sie denn noch warten?",
    "Endlich finden Sie den richtigen Mut.",
    "Geben Sie auf Ihre Gesundheit acht.",
    "Nachwuchs könnte sich anbahnen.",
    "Ein Geldregen wartet auf Sie.",
    "Steh endlich mal zu Deinen Prinzipien.",
    "Sie können es heute packen.",
    "Essen und Trinken Sie mit Bedacht.",
    "Lassen Sie sich die Laune nicht verderben.",
    "Zwischenmenschlich ist heute alles ok.",
    "Verfolgen Sie Ihre Idee.",
    "Geben Sie nicht so schnell auf",
    "Lassen Sie sich die Laune nicht verderben.",
    "Treiben Sie mal wieder Sport.",
    "Gönnen Sie sich mal wieder was.",
    "Heute sollten Sie sparsamer sein als sonst.",
    "Versuchen Sie es mal mit Lotto.",
    "Heute treffen Sie gute alte Bekannte.",
    "Vorsicht mit Ihrem neuen Umgang.",
    "Nehmen Sie auch mal einen Rat an.",
    "Seien Sie nicht immer so stur.",
    "Suchen Sie nach neuen Zielen.",
    "Ein guter Tag für Zwischenmenschliches!",
    "Tolle Tage kommen auf Sie zu.",
    "Jemand versucht Sie auszunutzen.",
    "Jupiter weiß nichts zu diesem Tag.",
    "Werden Sie nicht wankelmütig.",
    "Teilen Sie Ihre Zeit besser ein.",
    "Gehen Sie mal wieder aus.",
    "Ein angenehmer Anruf steht an.",
    "Packe heute besser nichts an.",
    "Der heutige Tag ist nicht der Ihre.",
    "Einfach schön.",
    "Schaffen Sie mal wieder Ordnung.",
    "Heute wirds eventuell anstrengend.",
    "Irgendjemand nervt gewaltig.",
    "Nur weiter so.",
    "Nur einige Ihrer Ideen sind wirklich gut.",
    "Wählen Sie ihre Freunde sorgfältiger aus.",
    "Am besten Sie machen heute Kultur.",
    "Der Tag verspricht Verheißungsvolles.",
    "Die Sterne tun sich heute schwer.",
    "Wie wärs mal mit etwas Pause.",
    "Sie sollten Ihre Situation überdenken.",
    "Streit steht ins Haus.",
    "Verzichten Sie heute auf Alkohol.",
    "Ein günstiger Tag für einen Flirt.",
    "Ihr Beruf streßt Sie wirklich sehr.",
    "Vorsicht vor Gegnern ist angebracht.",
    "Machen Sie sich keine Feinde.",
    "Sie machen heute eine gute Erfahrung.",
    "Eine Enttäuschung steht bevor.",
    "Keine Angst vor neuen Herausforderungen.",
    "Sie werden heute gefordert werden.",
    "Schlechte Chancen in der Liebe.",
    "Legen Sie Ihr Geld günstig an.",
    "Eine größere Anschaffung bahnt sich an.",
    "Irgendwas geht heute kaputt.",
    "Nur keine Eile.",
    "Nehmen Sie sich nicht zu viel vor.",
    "Sie sollten vorsichtig zu Werke gehen.",
    "Sie sollten mal wieder einen Trinken gehen.",
    "Seien Sie maßvoller.",
    "Viel Spaß steht an.",
    "Widmen Sie sich mehr der Familie.",
    "Eine Rechnung steht ins Haus.",
    "Ein Tag fürs Theater.",
    "Ein Tag für körperliche Ertüchtigung",
    "Die Sterne sagen heute kaum etwas.",
    "Überprüfen Sie Ihre Finanzen.",
    "Das Trinken gefährdet Ihre Gesundheit.",
    "Verderben Sie sich nicht den Magen.",
    "Trauen Sie sich mehr zu.",
    "Treten Sie besser in den Hintergrund.",
    "Setzen Sie Prioritäten.",
    "Ein bischen Schweigen tut not.",
    "Seien Sie heute besonders ehrgeizig.",
    "Jemand wird neidisch auf Sie sein.",
    "Ordnen Sie Ihr Leben.",
    "Seien Sie auf der Hut vor Nebenbuhlern.",
    "Ihr Vertrauen könnte misbraucht werden.",
    "Der Tag heute wird einfach gut werden.",
};

// The step through unsigned char makes the result independent of whether char is signed: "ü" is
// byte 0xFC and gives -4 on every platform.
int8_t characterAt(const std::string& text, size_t position) {
    return position < text.size() ? static_cast<int8_t>(static_cast<unsigned char>(text[position])) : 0;
}

// The text of a stored field up to its terminator.
std::string upToTerminator(const std::string& field) { return field.substr(0, field.find('\0')); }

} // namespace

HoroscopeInput MakeHoroscopeInput(int16_t day, int16_t month, int16_t year, int16_t sign, const std::string& name,
                                  const std::string& password) {
    HoroscopeInput input;
    input.day = day;
    input.month = month;
    input.year = year;
    input.sign = sign;
    // Cut before the characters are picked, so that bytes left behind the terminator cannot
    // influence the horoscope. A field without a NUL is taken whole, because substr accepts npos
    // as its length.
    const std::string nameText = upToTerminator(name);
    const std::string passwordText = upToTerminator(password);
    for (size_t i = 0; i < 2; ++i) input.name[i] = characterAt(nameText, i);
    for (size_t i = 0; i < 5; ++i) input.password[i] = characterAt(passwordText, i);
    return input;
}

void computeHoroscopeScores(const HoroscopeInput& input, int8_t (&scores)[CategoryCount]) {
    for (int i = 0; i < CategoryCount; ++i) {
        const ScoreRule& rule = ScoreRules[i];
        // Example for the first rule: day 16, month 12, year 126 and "a" (97) as fifth password
        // character give 16 + 12 + 126 + 97 + 445 = 696. With sign 3 the product is 696 * 17.31 =
        // 12047.76, cut to 12047, and the score is 7.
        const auto sum = static_cast<int16_t>(input.day + rule.monthFactor * input.month + input.year +
                                              input.password[rule.passwordPosition - 1] + rule.constant);
        const double product = double(sum) * (double(input.sign) + rule.factor);
        // |sum| < 2^15 and |sign + factor| < 2^15 + 42: the product always fits in 32 bits.
        const auto truncated = static_cast<int32_t>(std::trunc(product));
        const int32_t remainder = truncated % 10;
        // The last digits 0 and 1 both give 1, so a score is never 0. The range 1 to 9 needs a
        // product that is not negative, as it is for signs 0 to 11 and years from 1900 on.
        scores[i] = static_cast<int8_t>(remainder == 0 ? 1 : remainder);
    }
}

int horoscopeDayTotal(const HoroscopeInput& input) {
    // A local array, so that totals can be computed for other days without overwriting the scores
    // of an entry.
    int8_t scores[CategoryCount];
    computeHoroscopeScores(input, scores);
    int total = 0;
    for (int8_t score : scores) total += score;
    return total;
}

const std::string& HoroscopeTextTable() {
    // Built once, at the first call; the returned reference stays valid for the rest of the
    // program run.
    static const std::string table = [] {
        std::string text;
        text.reserve(HoroscopeSentenceCount * HoroscopeSentenceLength);
        for (const char* sentence : Sentences) {
            // Converted before it is padded: in UTF-8 an umlaut takes two bytes, so padding first
            // would leave such an entry shorter than 45 and shift the sentences behind it.
            std::string entry = " " + platform::ansi(sentence);
            entry.resize(HoroscopeSentenceLength, ' ');
            text += entry;
        }
        return text;
    }();
    return table;
}

int horoscopeTextIndex(const HoroscopeInput& input) {
    // Example: day 16, month 12, year 126, sign 3 give 192 + 126 + 3 = 321. With "c" (99) as third
    // password character it is 420, times "M" (77) 32340, divided by "a" (97) 333, less "a" (97)
    // as first password character 236: index 36. The cast to 16 bits keeps the later product
    // within 32 bits.
    int32_t a = static_cast<int16_t>(input.day * input.month + input.year + input.sign);
    a += input.password[2];
    a *= input.name[0];
    // A one-letter name has no second character to divide by: its quotient is left out.
    if (input.name[1] != 0) a /= input.name[1];
    // An empty name makes the value before this step 0, so a password that begins with "a" gives
    // -97 and, after the correction below, index 3.
    a -= input.password[0];
    int32_t remainder = a % 100;
    // Umlauts in the name or password count negative and can make the remainder negative.
    if (remainder < 0) remainder += 100;
    return remainder;
}

// Takes the input by value, so the loop can set the day without changing the caller's copy; the
// day passed in does not matter. Elements behind the last day of the month are not written.
int horoscopeMonthTotals(HoroscopeInput input, int16_t (&totals)[31]) {
    // The input counts years from 1900, while the calendar takes the full year, which decides the
    // length of February.
    const int days = DaysInMonth(input.month, 1900 + input.year);
    for (int day = 1; day <= days && day <= 31; ++day) {
        input.day = static_cast<int16_t>(day);
        totals[day - 1] = static_cast<int16_t>(horoscopeDayTotal(input));
    }
    return days;
}

void horoscopeYearTotals(HoroscopeInput input, int16_t (&totals)[12][31]) {
    for (int month = 1; month <= 12; ++month) {
        input.month = static_cast<int16_t>(month);
        // Cleared first because horoscopeMonthTotals writes only the days that exist: in a
        // February of 28 days, elements 28 to 30 keep this 0.
        for (int day = 0; day < 31; ++day) totals[month - 1][day] = 0;
        horoscopeMonthTotals(input, totals[month - 1]);
    }
}
