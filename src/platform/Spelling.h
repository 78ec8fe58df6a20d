// Spell checking of German text through the desktop's shared checker (Enchant with its Hunspell
// dictionaries), so the personal word list is the one other desktop programs use. Texts are ANSI
// (Windows-1252); they are converted to UTF-8 for the checker and suggestions come back as ANSI.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::spelling {

// A word of a text: its first byte and its length.
struct WordSpan {
    size_t start = 0;
    size_t length = 0;
    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// The dictionary tags tried, best first: the German of the user's locale (de_AT, de_CH ...), then
// de_DE, then any other German dictionary that is installed.
std::vector<std::string> preferredLanguages(std::string_view localeName);

class Dictionary {
public:
    virtual ~Dictionary() = default;
    virtual bool check(std::string_view utf8Word) = 0;
    virtual std::vector<std::string> suggest(std::string_view utf8Word) = 0; // best first
    virtual void addToPersonal(std::string_view utf8Word) = 0;
    virtual void ignoreForSession(std::string_view utf8Word) = 0;
};

// Opens the first German dictionary that is installed; nothing when there is none (or Enchant
// finds no provider). Slow (a quarter of a second): call it away from the window thread.
std::unique_ptr<Dictionary> openGermanDictionary();

// Checks words of ANSI text against a dictionary, remembering every answer so that a text that is
// checked again costs only the look-ups of its words.
class Checker {
public:
    explicit Checker(std::unique_ptr<Dictionary> dictionary);
    ~Checker();
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // The words of `ansiText` that are misspelt, in text order. Words with digits, addresses
    // (e-mail, web, paths) and single letters are not checked; the parts of a hyphenated compound
    // are checked one by one unless the dictionary knows the whole compound; a word before a full
    // stop may be an abbreviation ("usw.").
    //
    // With `unknown` the dictionary is not asked: a word without a remembered answer is added there
    // and counts as correct for now (the window checks such words after the keystroke). A word that
    // ends at `skipEndingAt` (the word being typed) is neither checked nor reported.
    std::vector<WordSpan> misspeltWords(std::string_view ansiText, std::vector<std::string>* unknown = nullptr,
                                        size_t skipEndingAt = std::string_view::npos);
    // Asks the dictionary about a word that misspeltWords gave as unknown and remembers the answer.
    void learn(const std::string& ansiWord) { lookUp(ansiWord); }
    bool isCorrect(std::string_view ansiWord);
    // At most `limit` suggestions, best first, only those Windows-1252 can hold.
    std::vector<std::string> suggestions(std::string_view ansiWord, size_t limit = 7);
    void addToPersonal(std::string_view ansiWord);
    void ignore(std::string_view ansiWord); // for this run of the program
    // Forgets the remembered answers (a fresh start, for measurements).
    void forgetAnswers();

private:
    bool lookUp(std::string_view ansiWord);
    std::unique_ptr<Dictionary> dictionary_;
    struct Answers;
    std::unique_ptr<Answers> answers_;
    std::vector<std::string>* unknown_ = nullptr;
};

// Whether an ANSI byte is a letter (A-Z, a-z, the letters of Windows-1252 with accents, ß).
bool isLetter(unsigned char byte);

} // namespace platform::spelling
