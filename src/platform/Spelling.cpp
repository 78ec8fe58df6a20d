/*
 * Finds the misspelt words of Windows-1252 text by cutting it into words and asking an Enchant
 * dictionary about each. Text is first split at blanks into tokens, then into runs of letters and
 * digits, then at hyphens into parts, so spans always refer to bytes of the text passed in. Every
 * question goes through lookUp, which answers from memory, puts the word on the caller's list of
 * unknown words, or asks the dictionary. A caller using that list passes its words to learn and
 * checks the text again.
 */
#include "Spelling.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <enchant.h>
#include <unordered_map>

#include "platform/Ansi.h"

namespace platform::spelling {
namespace {

// Remembered answers beyond this many are forgotten at once; a diary holds far fewer words.
constexpr size_t AnswerLimit = 200000;

// Owns both the broker and the dictionary it is given. The dictionary belongs to the broker, so
// the destructor has to release it first.
class EnchantDictionary : public Dictionary {
public:
    EnchantDictionary(EnchantBroker* broker, EnchantDict* dict) : broker_(broker), dict_(dict) {}
    ~EnchantDictionary() override {
        enchant_broker_free_dict(broker_, dict_);
        enchant_broker_free(broker_);
    }
    bool check(std::string_view word) override {
        // Enchant returns 0 for a known word, a positive number for an unknown one and a negative
        // one on an error, so an error counts as misspelt. The length is passed because a
        // string_view need not end in a null byte.
        return enchant_dict_check(dict_, word.data(), ssize_t(word.size())) == 0;
    }
    std::vector<std::string> suggest(std::string_view word) override {
        size_t count = 0;
        char** list = enchant_dict_suggest(dict_, word.data(), ssize_t(word.size()), &count);
        std::vector<std::string> result;
        for (size_t i = 0; list && i < count; ++i) result.emplace_back(list[i]);
        // The list belongs to Enchant and goes back to it only after its strings have been copied.
        if (list) enchant_dict_free_string_list(dict_, list);
        return result;
    }
    void addToPersonal(std::string_view word) override { enchant_dict_add(dict_, word.data(), ssize_t(word.size())); }
    void ignoreForSession(std::string_view word) override {
        enchant_dict_add_to_session(dict_, word.data(), ssize_t(word.size()));
    }

private:
    EnchantBroker* broker_;
    EnchantDict* dict_;
};

// Callback for enchant_broker_list_dicts; `data` is the vector of strings that
// openGermanDictionary passes in.
void collectTag(const char* tag, const char*, const char*, const char*, void* data) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(tag);
}

bool isBlank(unsigned char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == 0xA0; }
bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
bool isWordCharacter(unsigned char byte) { return isLetter(byte) || isDigit(byte); }
// ' and the typographic apostrophe ’ (0x92) inside a word: "geht's", "Hans’".
bool isApostrophe(unsigned char byte) { return byte == '\'' || byte == 0x92; }
bool isUpper(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) || byte == 0x8A ||
           byte == 0x8C || byte == 0x8E || byte == 0x9F;
}

// Addresses and paths are no words: e-mail, web addresses, file names with folders.
bool isAddress(std::string_view token) {
    // One such character rules out the whole token, so "und/oder" is skipped as well.
    if (token.find_first_of("@/\\_") != std::string_view::npos) return true;
    std::string lower(token.substr(0, 4));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower == "www.";
}

bool hasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return isDigit(c); });
}

// Words written in capitals only are abbreviations and names ("ADAC", "TÜV").
bool allCapitals(std::string_view word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return !isLetter(c) || isUpper(c); });
}

} // namespace

// 0xD7 and 0xF7 are the multiplication and division signs, which lie among the accented letters.
bool isLetter(unsigned char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return true;
    if (byte >= 0xC0) return byte != 0xD7 && byte != 0xF7;
    return byte == 0x8A || byte == 0x8C || byte == 0x8E || byte == 0x9A || byte == 0x9C || byte == 0x9E || byte == 0x9F;
}

std::vector<std::string> preferredLanguages(std::string_view localeName) {
    std::vector<std::string> tags;
    // Cuts off encoding and modifier: "de_AT.UTF-8" gives de_AT, de_DE, de, while "en_US.UTF-8"
    // gives only de_DE, de.
    std::string_view tag = localeName.substr(0, localeName.find_first_of(".@"));
    if (tag.size() >= 5 && tag.substr(0, 3) == "de_") tags.emplace_back(tag);
    for (const char* fallback : {"de_DE", "de"})
        if (std::find(tags.begin(), tags.end(), fallback) == tags.end()) tags.emplace_back(fallback);
    return tags;
}

std::unique_ptr<Dictionary> openGermanDictionary() {
    EnchantBroker* broker = enchant_broker_init();
    if (!broker) return nullptr;
    const char* locale = nullptr;
    // A variable that is set but empty is passed over like an unset one, and the search goes on to
    // the next.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if ((locale = std::getenv(variable)) && *locale) break;
    std::vector<std::string> tags = preferredLanguages(locale ? locale : "");
    std::vector<std::string> installed;
    enchant_broker_list_dicts(broker, collectTag, &installed);
    // Sorted so that the choice among other German dictionaries does not depend on the order in
    // which Enchant lists them.
    std::sort(installed.begin(), installed.end());
    for (const auto& other : installed)
        if (other.rfind("de", 0) == 0 && (other.size() == 2 || other[2] == '_' || other[2] == '-'))
            tags.push_back(other);
    for (const auto& tag : tags) {
        if (!enchant_broker_dict_exists(broker, tag.c_str())) continue;
        // From here the returned object owns the broker; it is freed below only when no tag could
        // be opened.
        if (EnchantDict* dict = enchant_broker_request_dict(broker, tag.c_str()))
            return std::make_unique<EnchantDictionary>(broker, dict);
    }
    enchant_broker_free(broker);
    return nullptr;
}

struct Checker::Answers {
    std::unordered_map<std::string, bool> correct;
};

Checker::Checker(std::unique_ptr<Dictionary> dictionary)
    : dictionary_(std::move(dictionary)), answers_(std::make_unique<Answers>()) {}

// Defined here because destroying answers_ needs the complete type Answers.
Checker::~Checker() = default;

void Checker::forgetAnswers() { answers_->correct.clear(); }

bool Checker::lookUp(std::string_view ansiWord) {
    auto& correct = answers_->correct;
    auto found = correct.find(std::string(ansiWord));
    if (found != correct.end()) return found->second;
    // While misspeltWords collects unknown words, nothing is remembered here, so a word that
    // occurs twice is listed twice.
    if (unknown_) {
        unknown_->emplace_back(ansiWord);
        return true;
    }
    if (correct.size() >= AnswerLimit) correct.clear();
    bool answer = dictionary_ && dictionary_->check(ansiToUtf8(ansiWord));
    correct.emplace(ansiWord, answer);
    return answer;
}

// Tries the word as written, then with its first apostrophe made straight, then the part before it
// if that has two bytes or more: "geht's" falls back to "geht". While unknown words are being
// collected, the first form without an answer ends the search, so a later form is listed only in a
// later pass, once the earlier ones were learnt as wrong.
bool Checker::isCorrect(std::string_view word) {
    if (lookUp(word)) return true;
    // "geht's", "Hans'": the word before the apostrophe carries the meaning.
    size_t apostrophe = std::find_if(word.begin(), word.end(), [](char c) { return isApostrophe(c); }) - word.begin();
    if (apostrophe < word.size()) {
        std::string straight(word);
        if (word[apostrophe] != '\'') straight[apostrophe] = '\'';
        if (straight != word && lookUp(straight)) return true;
        return apostrophe >= 2 && lookUp(word.substr(0, apostrophe));
    }
    return false;
}

std::vector<WordSpan> Checker::misspeltWords(std::string_view text, std::vector<std::string>* unknown,
                                             size_t skipEndingAt) {
    unknown_ = unknown;
    std::vector<WordSpan> misspelt;
    auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t i = 0;
    while (i < text.size()) {
        if (isBlank(at(i))) {
            ++i;
            continue;
        }
        size_t tokenEnd = i;
        while (tokenEnd < text.size() && !isBlank(at(tokenEnd))) ++tokenEnd;
        if (isAddress(text.substr(i, tokenEnd - i))) {
            i = tokenEnd;
            continue;
        }
        while (i < tokenEnd) {
            if (!isWordCharacter(at(i))) {
                ++i;
                continue;
            }
            // A run of letters and digits, joined by hyphens and apostrophes between them.
            size_t runEnd = i;
            // A hyphen or apostrophe belongs to the run only between two word characters, so a run
            // never ends in one. The look back at runEnd - 1 stays inside the run, which starts
            // with a word character.
            while (runEnd < tokenEnd && (isWordCharacter(at(runEnd)) ||
                                         ((at(runEnd) == '-' || isApostrophe(at(runEnd))) && runEnd + 1 < tokenEnd &&
                                          isWordCharacter(at(runEnd + 1)) && isWordCharacter(at(runEnd - 1)))))
                ++runEnd;
            std::string_view run = text.substr(i, runEnd - i);
            bool beforeFullStop = runEnd < tokenEnd && text[runEnd] == '.';
            bool compound = run.find('-') != std::string_view::npos;
            bool typing = i + run.size() == skipEndingAt;
            // A compound the dictionary knows needs no look at its parts. One with digits, or one
            // still being typed, goes straight to them: in "A4-Blatt" only "Blatt" is checked.
            if (!(compound && !hasDigit(run) && !typing && isCorrect(run))) {
                size_t partStart = 0;
                // For "Test-Wort" at offset 0 the parts are {0,4} and {5,4}; partStart then
                // becomes 10, past the size of 9, which ends the loop.
                while (partStart <= run.size()) {
                    size_t partEnd = std::min(run.find('-', partStart), run.size());
                    std::string_view part = run.substr(partStart, partEnd - partStart);
                    size_t letters = std::count_if(part.begin(), part.end(), [](char c) { return isLetter(c); });
                    bool checked = !hasDigit(part) && letters >= 2 && !allCapitals(part);
                    bool last = partEnd == run.size();
                    if (i + partEnd == skipEndingAt) checked = false;
                    // Only the last part can carry the full stop: "usw" is reported only if "usw."
                    // is wrong too.
                    if (checked && !isCorrect(part) && !(last && beforeFullStop && lookUp(std::string(part) + ".")))
                        misspelt.push_back({i + partStart, part.size()});
                    partStart = partEnd + 1;
                }
            }
            i = runEnd;
        }
    }
    // Must be cleared before returning, or learn would add words to the caller's list instead of
    // asking the dictionary.
    unknown_ = nullptr;
    return misspelt;
}

std::vector<std::string> Checker::suggestions(std::string_view ansiWord, size_t limit) {
    std::vector<std::string> result;
    if (!dictionary_) return result;
    for (const auto& suggestion : dictionary_->suggest(ansiToUtf8(ansiWord))) {
        // Counts accepted suggestions, so those dropped below as unconvertible, repeated or equal
        // to the word do not use up the limit.
        if (result.size() >= limit) break;
        auto converted = utf8ToAnsi(suggestion);
        if (converted && !converted->empty() && *converted != ansiWord &&
            std::find(result.begin(), result.end(), *converted) == result.end())
            result.push_back(std::move(*converted));
    }
    return result;
}

void Checker::addToPersonal(std::string_view ansiWord) {
    if (dictionary_) dictionary_->addToPersonal(ansiToUtf8(ansiWord));
    // Assigned, not emplaced, because the word usually has a remembered "wrong" that must be
    // replaced.
    answers_->correct[std::string(ansiWord)] = true;
}

void Checker::ignore(std::string_view ansiWord) {
    if (dictionary_) dictionary_->ignoreForSession(ansiToUtf8(ansiWord));
    answers_->correct[std::string(ansiWord)] = true;
}

} // namespace platform::spelling
