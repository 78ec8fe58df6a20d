// Times the spell checking of the diary editor's text with the installed German dictionary:
//  - a full entry (the editor's 10000 characters) checked from a fresh start, paragraph by paragraph
//    as the field checks its blocks, with no answer remembered;
//  - one keystroke: the paragraph that changed checked again, once as a short paragraph and once as a
//    single paragraph holding the whole entry, while a new word is typed; and the look-up of the new
//    word that the field makes after the keystroke.
//   spelling_bench [rounds]   (default 20)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Ansi.h"
#include "platform/Spelling.h"

namespace {

// The time the checking thread spends working: on a machine shared with other work, wall time would
// count the moments other programs run instead.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec spec{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spec);
        return time_point(duration(spec.tv_sec * 1000000000LL + spec.tv_nsec));
    }
};
using platform::spelling::Checker;

constexpr size_t EntryLimit = 10000;

// Diary sentences (UTF-8), a few with mistakes, cycled until the entry is full.
const char* const Sentences[] = {
    "Heute war ein langer Tag mit vielen Terminen und einem Spaziergang am Fluss.",
    "Am Abend waren wir bei Freunden eingeladen, die wir lange nicht gesehen hatten.",
    "Wir sprachen bis spät in die Nacht über alte Zeiten, neue Pläne und das Wetter.",
    "Die Straße vor dem Haus wird seit Wochen aufgerissen; der Lärm ist kaum auszuhalten.",
    "Frau Müller aus dem dritten Stock brachte uns einen Kuchen mit Äpfeln und Zimt.",
    "Im Büro gab es eine Bindestrich-Wortverbindung nach der anderen: Projekt-Leitung, Kosten-Nutzen-Rechnung.",
    "Morgen fahre ich um 7:30 Uhr mit dem Zug nach Köln, Gleis 12, Wagen 3.",
    "Das Tagebuhc liegt wieder auf dem Nachttisch, daneben eine Tasse Tee.",
    "Ich habe mir vorgenommen, öfter zu schreiben und weniger fernzusehen.",
    "Die Kinder haben im Garten ein Baumhaus gebaut und wollen dort übernachten.",
    "Beim Bäcker an der Ecke gab es heute frische Brezeln und Pflaumenkuchen.",
    "Der Arzt meinte, ich solle mehr Wasser trinken und jeden Tag eine halbe Stunde gehen.",
    "Großmutter hat angerufen; sie feiert im Mai ihren neunzigsten Geburtstag.",
    "Abends las ich noch ein Kapitel in dem Buch, das mir Peter geschenkt hat.",
    "Die Rechnung für die Heizung war höher als erwartet, wir müssen sparen.",
    "Ein schöner Sonnenuntergang über den Weinbergen, rot und golden.",
    "Im Radio lief ein Konzert von Beethoven, die sechste Sinfonie.",
    "Nachmittags regnete es, also räumte ich den Keller auf und fand alte Briefe.",
    "Wir haben beschlossen, im Sommer an die Ostsee zu fahren, vielleicht nach Rügen.",
    "Die Katze des Nachbarn sitzt wieder auf unserem Fensterbrett und schaut hinein.",
};

std::string fullEntry(size_t paragraphLength) {
    std::string text;
    std::string paragraph;
    for (size_t i = 0; text.size() + paragraph.size() < EntryLimit - 200; ++i) {
        paragraph += platform::ansi(Sentences[i % std::size(Sentences)]) + " ";
        if (paragraph.size() >= paragraphLength) {
            text += paragraph + "\n";
            paragraph.clear();
        }
    }
    return text + paragraph;
}

std::vector<std::string> paragraphsOf(const std::string& text) {
    std::vector<std::string> paragraphs;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        paragraphs.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return paragraphs;
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double median = 0, percentile99 = 0, worst = 0;
};

Figures summary(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100], times.back()};
}

// A fresh checker answers every word from the dictionary: a full entry opened for the first time.
Figures fullEntryCold(Checker& checker, const std::vector<std::string>& paragraphs, int rounds, size_t& misspelt) {
    std::vector<double> times, wall;
    for (int round = 0; round < rounds; ++round) {
        checker.forgetAnswers();
        misspelt = 0;
        auto start = Clock::now();
        auto wallStart = std::chrono::steady_clock::now();
        for (const auto& paragraph : paragraphs) misspelt += checker.misspeltWords(paragraph).size();
        times.push_back(milliseconds(Clock::now() - start));
        wall.push_back(milliseconds(std::chrono::steady_clock::now() - wallStart));
    }
    std::sort(wall.begin(), wall.end());
    std::printf("full entry on the clock on the wall (other programs' turns included): median %.2f ms\n",
                wall[wall.size() / 2]);
    return summary(times);
}

// Typing a new word at the end of a paragraph, as the field does it: each keystroke checks the
// paragraph again from remembered answers, leaving the word being typed alone; words without an
// answer are checked right after the keystroke, from the message loop (timed on their own). Every
// round starts with only the paragraph's words known.
struct TypingFigures {
    Figures keystroke, afterKeystroke;
};

TypingFigures typing(Checker& checker, const std::string& paragraph, int rounds) {
    std::vector<double> keystrokes, lookups;
    const std::string word = platform::ansi("Regenschirmständer");
    for (int round = 0; round < rounds; ++round) {
        checker.forgetAnswers();
        checker.misspeltWords(paragraph);
        std::string text = paragraph + " ";
        for (char letter : word + " ") {
            text += letter;
            std::vector<std::string> unknown;
            auto start = Clock::now();
            checker.misspeltWords(text, &unknown, letter == ' ' ? std::string::npos : text.size());
            keystrokes.push_back(milliseconds(Clock::now() - start));
            start = Clock::now();
            for (const auto& newWord : unknown) checker.learn(newWord);
            if (!unknown.empty()) lookups.push_back(milliseconds(Clock::now() - start));
        }
    }
    return {summary(keystrokes), summary(lookups)};
}

} // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    auto opened = std::chrono::steady_clock::now();
    auto dictionary = platform::spelling::openGermanDictionary();
    double openTime = milliseconds(std::chrono::steady_clock::now() - opened);
    if (!dictionary) {
        std::printf("no German dictionary installed (hunspell-de-de): nothing to time\n");
        return 0;
    }
    Checker checker(std::move(dictionary));
    std::printf("opening the dictionary (on the worker thread): %.1f ms\n", openTime);

    const std::string entry = fullEntry(600);
    const auto paragraphs = paragraphsOf(entry);
    size_t misspelt = 0;
    Figures cold = fullEntryCold(checker, paragraphs, rounds, misspelt);
    std::printf("full entry, %zu characters in %zu paragraphs, %zu misspelt words, nothing remembered: "
                "median %.2f ms, 99%% %.2f ms, worst %.2f ms (limit 20 ms)\n",
                entry.size(), paragraphs.size(), misspelt, cold.median, cold.percentile99, cold.worst);

    const std::string oneParagraph = fullEntry(EntryLimit);
    for (const std::string* paragraph : {&paragraphs.front(), &oneParagraph}) {
        TypingFigures figures = typing(checker, *paragraph, rounds);
        std::printf("keystroke in a paragraph of %zu characters: median %.3f ms, 99%% %.3f ms, worst %.3f ms "
                    "(limit 1 ms)\n",
                    paragraph->size(), figures.keystroke.median, figures.keystroke.percentile99,
                    figures.keystroke.worst);
        std::printf("  the finished word checked after the keystroke: median %.3f ms, 99%% %.3f ms, worst %.3f ms\n",
                    figures.afterKeystroke.median, figures.afterKeystroke.percentile99, figures.afterKeystroke.worst);
    }
    return 0;
}
