// Spell checking of multi-line edits: the misspelt words underlined while typing, suggestions and the
// switch in the field's German context menu.
#include "SpellChecking.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <chrono>

#include "Bridge.h"
#include "ControlWidgets.h"
#include "TestingState.h"
#include "Widgets.h"
#include "WindowImpl.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

namespace platform::qt {
namespace {

// How often the window thread looks whether the worker has loaded the dictionary.
constexpr int LoadPollMilliseconds = 20;
constexpr size_t SuggestionLimit = 7;
// The longest the dictionary is asked at a time before the window answers again.
constexpr int DeferredSliceMilliseconds = 8;

// Scripted menus are listed and chosen by their visible text: "&Kopieren" becomes "Kopieren".
QString withoutMnemonic(QString text) { return text.remove(QChar('&')); }

} // namespace

// ---- The checker of the program ----------------------------------------------------------------

SpellService& SpellService::instance() {
    static SpellService service;
    return service;
}

// Destroying a thread that is still joinable would terminate the program, so an unfinished load is
// waited for.
SpellService::~SpellService() {
    if (worker_.joinable()) worker_.join();
}

// Each field that turns checking on calls this; only the first call starts the worker and the
// timers. The application object must exist by then, as it owns both timers.
void SpellService::startLoading() {
    if (started_) return;
    started_ = true;
    // Opening the dictionary takes a quarter of a second: the window keeps answering meanwhile.
    worker_ = std::thread([this] {
        // The result is stored before the flag is set, because collect() takes the flag as the
        // sign that loaded_ is complete.
        loaded_ = spelling::openGermanDictionary();
        workerDone_ = true;
    });
    poll_ = new QTimer(QCoreApplication::instance());
    QObject::connect(poll_, &QTimer::timeout, poll_, [this] { collect(); });
    poll_->start(LoadPollMilliseconds);
    // Single shot with no delay: it fires once the event loop has dealt with what is pending, so
    // the keystroke is handled before the slow lookups begin.
    deferredCheck_ = new QTimer(QCoreApplication::instance());
    deferredCheck_->setSingleShot(true);
    deferredCheck_->setInterval(0);
    QObject::connect(deferredCheck_, &QTimer::timeout, deferredCheck_, [this] { checkDeferredWords(); });
}

// Called from within highlighting, so it only queues the words and arms the timer.
void SpellService::deferWords(std::vector<std::string> words) {
    deferred_.insert(std::make_move_iterator(words.begin()), std::make_move_iterator(words.end()));
    if (deferredCheck_ && !deferred_.empty()) deferredCheck_->start();
}

// Works off the queue in slices. The time is checked between words, so one slow word can overrun
// the 8 ms. Leftover words arm the timer again, which lets input in between, and each slice ends
// with a new highlighting pass that shows the answers learnt so far.
void SpellService::checkDeferredWords() {
    spelling::Checker* current = checker();
    if (!current) {
        // Nothing is lost by dropping them: highlighting reports unknown words again once a
        // checker is back.
        deferred_.clear();
        return;
    }
    // A German compound the dictionary does not know can take it ten milliseconds and more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DeferredSliceMilliseconds);
    while (!deferred_.empty() && std::chrono::steady_clock::now() < deadline) {
        current->learn(*deferred_.begin());
        deferred_.erase(deferred_.begin());
    }
    if (!deferred_.empty()) deferredCheck_->start();
    rehighlightAll();
}

// Runs on the window thread, from the poll timer or from finishLoading(); finished_ makes later
// calls do nothing. If the dictionary could not be opened, loaded_ is null and checker_ stays
// empty, yet loading still counts as finished and polling stops.
void SpellService::collect() {
    if (finished_ || !workerDone_) return;
    if (worker_.joinable()) worker_.join();
    if (loaded_) checker_ = std::make_unique<spelling::Checker>(std::move(loaded_));
    finished_ = true;
    if (poll_) poll_->stop();
    rehighlightAll();
}

// Blocks until the worker is through, for callers that need the answer at once, such as the
// context menu. Without a started load it returns immediately.
void SpellService::finishLoading() {
    if (!started_ || finished_) return;
    if (worker_.joinable()) worker_.join();
    workerDone_ = true;
    collect();
}

// Null while loading, without a dictionary and while it is hidden. The user's switch is not part
// of this: callers ask switchedOn() themselves, so the menu can tell a missing dictionary from
// checking turned off.
spelling::Checker* SpellService::checker() { return finished_ && !hidden_ ? checker_.get() : nullptr; }

// The choice is written to the profile only after rememberSwitchIn() has named a section.
void SpellService::setSwitchedOn(bool on) {
    on_ = on;
    if (!section_.empty()) WriteProfileString(section_, key_, on ? "1" : "0");
    rehighlightAll();
}

// A missing entry counts as on; only "0" turns checking off. There is one switch for all fields,
// so the section and key of the latest call are the ones written later.
void SpellService::rememberSwitchIn(std::string section, std::string key) {
    on_ = GetProfileString(section, key, "1") != "0";
    section_ = std::move(section);
    key_ = std::move(key);
}

void SpellService::enroll(SpellHighlighter* highlighter) { highlighters_.emplace_back(highlighter); }

// A highlighter goes away with its field's document and its QPointer turns null; such entries are
// removed before the rest are refreshed.
void SpellService::rehighlightAll() {
    std::erase_if(highlighters_, [](const QPointer<SpellHighlighter>& h) { return h.isNull(); });
    for (auto& highlighter : highlighters_) highlighter->refresh();
}

void SpellService::setDictionaryHidden(bool hidden) {
    // A load in progress is completed first, so the result is settled when this returns.
    finishLoading();
    hidden_ = hidden;
    rehighlightAll();
}

// ---- The underline -----------------------------------------------------------------------------

SpellHighlighter::SpellHighlighter(MultiLineEdit* edit) : QSyntaxHighlighter(edit->document()), edit_(edit) {}

// Qt clears the block's earlier marks before this runs, so each early return also removes the
// underlines. That is how they vanish when checking is switched off.
void SpellHighlighter::highlightBlock(const QString& text) {
    SpellService& service = SpellService::instance();
    spelling::Checker* checker = service.switchedOn() ? service.checker() : nullptr;
    if (!checker) return;
    // The checker counts in ANSI bytes and setFormat() in QString characters. With equal lengths
    // the offsets are used unchanged.
    std::string ansiText = fromQString(text);
    if (ansiText.size() != size_t(text.size())) return; // offsets would not match
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.setUnderlineColor(Qt::red);
    // The keystroke only looks up remembered answers; new words are checked right after it.
    const int blockStart = currentBlock().position();
    // The end of the typing relative to this block: 104 in a block starting at 100 gives 4. A
    // typingEnd_ of -1, or one before the block, gives npos.
    size_t typing = typingEnd_ >= blockStart ? size_t(typingEnd_ - blockStart) : std::string::npos;
    std::vector<std::string> unknown;
    for (const auto& word : checker->misspeltWords(ansiText, &unknown, typing))
        setFormat(int(word.start), int(word.length), mark);
    // Once these words are learnt, checkDeferredWords() highlights everything again and this block
    // gets its missing marks.
    if (!unknown.empty()) service.deferWords(std::move(unknown));
}

// When the caret leaves the place where typing ended, the block there is checked again. A negative
// typingEnd_ means that nothing is waiting for this.
void SpellHighlighter::caretMoved(int position) {
    if (typingEnd_ < 0 || position == typingEnd_) return;
    QTextBlock block = document()->findBlock(typingEnd_);
    // Reset before the refresh, since highlightBlock() reads it and would otherwise treat the word
    // as still being typed.
    typingEnd_ = -1;
    if (block.isValid()) refreshBlock(block);
}

// The restyling flag tells the edit that the change is one of formatting, not of text. The
// previous value is restored rather than false, so a nested refresh does not end the outer one's
// flag early.
void SpellHighlighter::refresh() {
    bool was = std::exchange(edit_->restyling, true);
    rehighlight();
    edit_->restyling = was;
}

void SpellHighlighter::refreshBlock(const QTextBlock& block) {
    bool was = std::exchange(edit_->restyling, true);
    rehighlightBlock(block);
    edit_->restyling = was;
}

// Returns document position and length, or {0, 0} when no misspelt word is there. No typing offset
// is passed to the checker here, unlike in highlightBlock().
std::pair<int, int> SpellHighlighter::misspeltWordAt(int position) {
    SpellService& service = SpellService::instance();
    spelling::Checker* checker = service.switchedOn() ? service.checker() : nullptr;
    QTextBlock block = document()->findBlock(position);
    if (!checker || !block.isValid()) return {0, 0};
    const QString text = block.text();
    std::string ansiText = fromQString(text);
    if (ansiText.size() != size_t(text.size())) return {0, 0};
    for (const auto& word : checker->misspeltWords(ansiText)) {
        int start = block.position() + int(word.start);
        // Both ends count: a word at 10 with length 5 matches positions 10 to 15, so a caret
        // directly behind it still finds it.
        if (start <= position && position <= start + int(word.length)) return {start, int(word.length)};
    }
    return {0, 0};
}

// ---- The field's side ---------------------------------------------------------------------------

void MultiLineEdit::enableSpellChecking() {
    SpellService& service = SpellService::instance();
    service.startLoading();
    if (spelling_) return;
    spelling_ = new SpellHighlighter(this);
    service.enroll(spelling_);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (spelling_) spelling_->caretMoved(textCursor().position());
    });
}

void MultiLineEdit::replaceWord(int start, int length, const QString& replacement) {
    // With a limit of 100 and 98 characters in the field, replacing 5 letters by 8 would give 101:
    // it beeps and changes nothing. A limit of 0 means none.
    if (limit > 0 && windowsLength() - length + int(replacement.size()) > limit) {
        MessageBeep();
        return;
    }
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    // One edit block: a single Undo brings the word back.
    cursor.beginEditBlock();
    cursor.insertText(replacement);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void MultiLineEdit::addSpellingEntries(QMenu& menu, int position) {
    SpellService& service = SpellService::instance();
    // The first right click may come before the dictionary is loaded; waiting here gives it
    // suggestions as well.
    service.finishLoading();
    spelling::Checker* checker = service.switchedOn() ? service.checker() : nullptr;
    if (!checker) return;
    auto [start, length] = spelling_->misspeltWordAt(position);
    if (length == 0) return;
    // toPlainText() has one character per document position, line ends included, so the document
    // offsets fit.
    const std::string word = fromQString(document()->toPlainText().mid(start, length));
    const auto suggestions = checker->suggestions(word, SuggestionLimit);
    for (const auto& suggestion : suggestions) {
        QString replacement = toQString(suggestion);
        // The position is captured when the menu is built and holds only while the text stays
        // unchanged, which is the case for the span of the menu.
        connect(menu.addAction(replacement), &QAction::triggered, this,
                [this, start, length, replacement] { replaceWord(start, length, replacement); });
    }
    if (suggestions.empty()) menu.addAction(QStringLiteral("(keine Vorschläge)"))->setEnabled(false);
    // The word is captured by value because this function has returned by the time the entry is
    // chosen. All fields are highlighted again, since the word may occur in others too.
    connect(menu.addAction(QStringLiteral("Zum Wörterbuch hinzufügen")), &QAction::triggered, this, [word] {
        if (auto* current = SpellService::instance().checker()) current->addToPersonal(word);
        SpellService::instance().rehighlightAll();
    });
    connect(menu.addAction(QStringLiteral("Ignorieren")), &QAction::triggered, this, [word] {
        if (auto* current = SpellService::instance().checker()) current->ignore(word);
        SpellService::instance().rehighlightAll();
    });
    // Reached only when a misspelt word was found, so other menus do not begin with a separator.
    menu.addSeparator();
}

// The position decides which word gets suggestions; the editing entries act on the field's current
// selection. Entries are enabled by the state at opening.
void MultiLineEdit::openContextMenu(int position, QPoint globalPosition) {
    QMenu menu(this);
    addSpellingEntries(menu, position);
    const bool editable = !isReadOnly();
    const bool selection = textCursor().hasSelection();
    auto add = [&](const QString& text, bool enabled, auto action) {
        QAction* entry = menu.addAction(text);
        entry->setEnabled(enabled);
        connect(entry, &QAction::triggered, this, action);
    };
    add(QStringLiteral("&Rückgängig"), editable && document()->isUndoAvailable(), [this] { undo(); });
    menu.addSeparator();
    add(QStringLiteral("&Ausschneiden"), editable && selection, [this] { cut(); });
    add(QStringLiteral("&Kopieren"), selection, [this] { copy(); });
    add(QStringLiteral("&Einfügen"), editable && canPaste(), [this] { paste(); });
    add(QStringLiteral("&Löschen"), editable && selection, [this] { textCursor().removeSelectedText(); });
    menu.addSeparator();
    add(QStringLiteral("Alles &markieren"), !document()->isEmpty(), [this] { selectAll(); });
    menu.addSeparator();
    SpellService& service = SpellService::instance();
    QAction* toggle = menu.addAction(QStringLiteral("Rechtschreibprüfung"));
    toggle->setCheckable(true);
    // Without a dictionary the switch has nothing to switch.
    toggle->setEnabled(service.checker() != nullptr);
    toggle->setChecked(service.checker() && service.switchedOn());
    // The triggered signal carries the new check state, so it is passed on as it is.
    connect(toggle, &QAction::triggered, this, [](bool on) { SpellService::instance().setSwitchedOn(on); });

    ScriptedState& script = scripted();
    // Under a script no menu is shown: its entries are recorded, and a queued choice is triggered
    // as a click would do it.
    if (!script.on) {
        menu.exec(globalPosition);
        return;
    }
    std::vector<std::string> entries;
    for (QAction* action : menu.actions())
        entries.push_back(action->isSeparator() ? "-" : fromQString(withoutMnemonic(action->text())));
    script.shownContextMenus.push_back(entries);
    // Without a queued choice the menu counts as dismissed.
    if (script.contextMenuChoices.empty()) return;
    QString choice = toQString(script.contextMenuChoices.front());
    // Consumed even if no enabled entry matches, so each choice belongs to exactly one menu.
    script.contextMenuChoices.pop_front();
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->isEnabled() && withoutMnemonic(action->text()) == choice) {
            action->trigger();
            break;
        }
}

// A field without spell checking keeps Qt's own menu. With it, a mouse click looks up the word
// under the pointer, while the keyboard uses the caret.
void MultiLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!spelling_) {
        QPlainTextEdit::contextMenuEvent(event);
        return;
    }
    // The menu key opened the menu already when it was pressed.
    if (event->reason() == QContextMenuEvent::Keyboard && std::exchange(menuKeyOpened_, false)) return;
    if (event->reason() == QContextMenuEvent::Mouse) {
        openContextMenu(cursorForPosition(event->pos()).position(), event->globalPos());
        return;
    }
    openContextMenu(textCursor().position(), viewport()->mapToGlobal(cursorRect().bottomRight()));
}

// Returns true when the key was used up by opening the menu.
bool MultiLineEdit::openMenuFromKey(QKeyEvent* event) {
    bool menuKey = event->key() == Qt::Key_Menu;
    bool shiftF10 = event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier);
    if (!spelling_ || !(menuKey || shiftF10)) return false;
    // Set before opening, because the menu runs its own event loop in which the context event of
    // the same key can arrive. Shift+F10 leaves it false.
    menuKeyOpened_ = menuKey;
    openContextMenu(textCursor().position(), viewport()->mapToGlobal(cursorRect().bottomRight()));
    return true;
}

} // namespace platform::qt

namespace platform::qt {

// Does nothing if the id names no multi-line edit. The stored switch is read first, so the field
// starts with the user's last choice.
void WindowImpl::EnableSpellChecking(int id, std::string_view profileSection, std::string_view profileKey) {
    Control* c = control(id);
    auto* edit = c ? dynamic_cast<MultiLineEdit*>(c->widget) : nullptr;
    if (!edit) return;
    SpellService::instance().rememberSwitchIn(std::string(profileSection), std::string(profileKey));
    edit->enableSpellChecking();
}

} // namespace platform::qt

namespace platform::testing {

// Blocks until loading is over; false means that there is no dictionary or that it is hidden.
bool WaitForSpellChecker() {
    qt::SpellService& service = qt::SpellService::instance();
    service.startLoading();
    service.finishLoading();
    return service.checker() != nullptr;
}

void HideSpellDictionary(bool hidden) { qt::SpellService::instance().setDictionaryHidden(hidden); }

std::vector<std::string> UnderlinedWords(Window& window, int id) {
    std::vector<std::string> words;
    auto* edit = dynamic_cast<qt::MultiLineEdit*>(qt::implOf(&window)->controlWidget(id));
    if (!edit) return words;
    // What the user sees once the words met by the last keystrokes are checked.
    for (int round = 0; round < 1000 && qt::SpellService::instance().hasDeferredWords(); ++round) ProcessEvents();
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        if (!block.layout()) continue;
        // The highlighter keeps its marks as additional formats of the layout, not in the text's
        // own character formats, so they are looked for here.
        for (const auto& range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                words.push_back(qt::fromQString(block.text().mid(range.start, range.length)));
    }
    return words;
}

void RightClickText(Window& window, int id, int offset) {
    auto* edit = dynamic_cast<qt::MultiLineEdit*>(qt::implOf(&window)->controlWidget(id));
    if (!edit) return;
    QTextCursor cursor(edit->document());
    cursor.setPosition(qt::toDocumentPosition(edit->document(), offset));
    // The caret rectangle lies on the boundary between two characters; one pixel to the right
    // moves the click into the one that follows.
    QPoint place = edit->cursorRect(cursor).center() + QPoint(1, 0);
    QContextMenuEvent click(QContextMenuEvent::Mouse, place, edit->viewport()->mapToGlobal(place));
    // Sent to the viewport, where a real click arrives, and handled before this returns.
    QCoreApplication::sendEvent(edit->viewport(), &click);
}

// Choices are used up in the order queued, one per menu, and must match the visible text without
// "&".
void QueueContextMenuChoice(std::string ansiEntry) {
    qt::scripted().contextMenuChoices.push_back(std::move(ansiEntry));
}
const std::vector<std::vector<std::string>>& ShownContextMenus() { return qt::scripted().shownContextMenus; }

} // namespace platform::testing
