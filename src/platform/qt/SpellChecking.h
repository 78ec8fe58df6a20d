// Spell checking of multi-line edits (internal to the layer): the program's one checker, loaded on a
// worker thread, and the highlighter that underlines the misspelt words of a field.
#pragma once
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Spelling.h"

namespace platform::qt {

class MultiLineEdit;
class SpellHighlighter;

class SpellService {
public:
    static SpellService& instance();
    ~SpellService();

    // Starts loading the dictionary on a worker thread, once; the fields are checked when it is there.
    void startLoading();
    // Waits for the load that is under way (a menu needs the answer now).
    void finishLoading();
    // The checker, null while loading and when no German dictionary is installed.
    spelling::Checker* checker();
    bool switchedOn() const { return on_; }
    // The switch of the context menus, remembered in WIN.INI when a field named where.
    void setSwitchedOn(bool on);
    void rememberSwitchIn(std::string section, std::string key);

    // Words that a keystroke met without a remembered answer: the dictionary is asked about them
    // from the message loop right after, a slice at a time, and the fields are marked again.
    void deferWords(std::vector<std::string> words);
    bool hasDeferredWords() const { return !deferred_.empty(); }

    void enroll(SpellHighlighter* highlighter);
    void rehighlightAll();
    // Tests: act as if no dictionary were installed.
    void setDictionaryHidden(bool hidden);

private:
    SpellService() = default;
    void collect();
    void checkDeferredWords();

    std::thread worker_;
    std::atomic<bool> workerDone_{false};
    std::unique_ptr<spelling::Dictionary> loaded_;
    std::unique_ptr<spelling::Checker> checker_;
    bool started_ = false;
    bool finished_ = false;
    bool hidden_ = false;
    bool on_ = true;
    bool switchRead_ = false;
    std::string section_, key_;
    QTimer* poll_ = nullptr;
    QTimer* deferredCheck_ = nullptr;
    std::set<std::string> deferred_;
    std::vector<QPointer<SpellHighlighter>> highlighters_;
};

// Underlines the misspelt words of a field with a wavy red line. Display only: the document's text,
// its undo steps and its modified state stay as they are.
class SpellHighlighter : public QSyntaxHighlighter {
public:
    explicit SpellHighlighter(MultiLineEdit* edit);
    // The word being typed at the caret is not marked until the caret leaves it.
    void typingEndsAt(int position) { typingEnd_ = position; }
    void caretMoved(int position);
    // The misspelt word at a document position (its end included): start and length, or length 0.
    std::pair<int, int> misspeltWordAt(int position);
    // Checks the whole text (or one block) again. The document reports that as a change of its
    // contents; the field does not pass it on, as the text stays the same.
    void refresh();
    void refreshBlock(const QTextBlock& block);

protected:
    void highlightBlock(const QString& text) override;

private:
    MultiLineEdit* edit_;
    int typingEnd_ = -1;
};

} // namespace platform::qt
